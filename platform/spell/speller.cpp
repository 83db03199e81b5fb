/*
 * Splits UTF-16 text into words and judges them with a Hunspell dictionary, overlaid by user
 * words, exclusions, ignored words and replacements. Open fills an Impl and hands it to m only
 * after the last step that can fail, so a null m means closed, and the methods that need a
 * dictionary test for it. Check walks the text with NextWord, looks in the replacements, then asks
 * Accepts, which consults exclusions, ignored words and the engine in that order. Words reach the
 * engine through UTF-8 and then the dictionary's encoding; suggestions come back the same way.
 */
#include "speller.h"

#include <hunspell/hunspell.hxx>
#include <iconv.h>

#include <QChar>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace qv::spell {

namespace {

struct U16Hash {
  size_t operator()(const std::u16string& s) const noexcept {
    return std::hash<std::u16string_view>()(std::u16string_view(s));
  }
};

// stat follows symbolic links; a directory of that name counts as missing.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Code point at text[i] (a lone surrogate stands for itself); `units` receives 1 or 2.
char32_t CodePointAt(const char16_t* text, int length, int i, int* units) {
  char16_t c = text[i];
  // The test of i + 1 keeps a high surrogate at the very end of the text from reading past it.
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    *units = 2;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  }
  *units = 1;
  return c;
}

// Marks count so that a word with separate combining accents is not split at them; digits count so
// that NextWord sees "abc123" as one run and can drop it whole.
bool IsWordChar(char32_t c) {
  return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool IsApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019'; }

}  // namespace

// Stricter than CodePointAt: a lone surrogate fails the conversion, and *out then keeps its old
// value.
bool Utf16ToUtf8(std::u16string_view in, std::string* out) {
  std::string r;
  // A single unit gives at most three bytes and a pair gives four, so the buffer does not grow
  // while it is filled.
  r.reserve(in.size() * 3);
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      r.push_back(char(c));
    } else if (c < 0x800) {
      r.push_back(char(0xC0 | (c >> 6)));
      r.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
      r.push_back(char(0xE0 | (c >> 12)));
      r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(char(0x80 | (c & 0x3F)));
    } else {
      r.push_back(char(0xF0 | (c >> 18)));
      r.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      r.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      r.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  *out = std::move(r);
  return true;
}

bool Utf8ToUtf16(std::string_view in, std::u16string* out) {
  std::u16string r;
  r.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    char32_t c;
    int extra;
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      extra = 3;
    } else {
      // Reached by a stray continuation byte, by C0 and C1, which could only begin an overlong
      // ASCII character, and by F5 and above, which lie past the last code point. The overlong
      // check below therefore needs no two-byte case.
      return false;
    }
    // The lead byte counts among the bytes left, hence <=: with a three-byte lead and two bytes
    // left, 2 <= 2 fails before the loop reads past the end.
    if (in.size() - i <= size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(in[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    if (c >= 0x10000) {
      c -= 0x10000;
      r.push_back(char16_t(0xD800 + (c >> 10)));
      r.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      r.push_back(char16_t(c));
    }
    i += size_t(extra) + 1;
  }
  *out = std::move(r);
  return true;
}

// The word found is [start, end) in UTF-16 units; passing end back as `from` continues the walk.
// On false neither output is written.
bool NextWord(const char16_t* text, int length, int from, int* start, int* end) {
  if (!text || length <= 0) return false;
  int i = std::max(from, 0);
  while (i < length) {
    int units;
    char32_t c = CodePointAt(text, length, i, &units);
    if (!IsWordChar(c)) {
      i += units;
      continue;
    }
    int s = i;
    bool digit = false;
    while (i < length) {
      c = CodePointAt(text, length, i, &units);
      if (IsWordChar(c)) {
        digit = digit || QChar::isDigit(c);
        i += units;
        continue;
      }
      // An apostrophe belongs to the word when a letter follows it (l'homme, don't).
      if (IsApostrophe(c) && i + 1 < length) {
        // A separate variable, so that `units` still holds the apostrophe's own size for the step
        // below. An apostrophe cannot begin a word and a closing one is left out: 'dogs' in quotes
        // yields dogs.
        int next;
        if (QChar::isLetter(CodePointAt(text, length, i + 1, &next))) {
          i += units;
          continue;
        }
      }
      break;
    }
    // One decimal digit anywhere drops the whole run, and the outer loop goes on behind it:
    // "abc123 def" yields "def".
    if (!digit) {
      *start = s;
      *end = i;
      return true;
    }
  }
  return false;
}

// Appends to *words. A line that is not valid UTF-8, is too long or holds a control character is
// skipped without failing the rest.
void ParseWordList(std::string_view bytes, std::vector<std::u16string>* words) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t eol = bytes.find('\n', pos);
    if (eol == std::string_view::npos) eol = bytes.size();
    std::string_view line = bytes.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::u16string word;
    // The limit is in UTF-16 units, so it is tested after the conversion and not on the bytes.
    if (!Utf8ToUtf16(line, &word) || word.size() > size_t(kMaxWordUnits)) continue;
    bool control = false;
    for (char16_t c : word) control = control || c < 0x20 || c == 0x7F;
    if (!control) words->push_back(std::move(word));
  }
}

// A missing file succeeds with no words, which lets Open work before the user has added any;
// `exists` tells that case from an empty file.
bool ReadWordList(const std::string& path, std::vector<std::u16string>* words, bool* exists) {
  if (exists) *exists = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (exists) *exists = true;
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxWordListBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes;
  bytes.resize(size_t(st.st_size));
  in.read(bytes.data(), std::streamsize(bytes.size()));
  // The file may have shrunk since stat: only the bytes really read are kept. A short read does
  // not set the bad bit, so it is not a failure.
  bytes.resize(size_t(in.gcount()));
  if (in.bad()) return false;
  ParseWordList(bytes, words);
  return true;
}

// Everything tied to one open dictionary, so releasing it also forgets the ignored words and the
// replacements, which are held only here.
struct Speller::Impl {
  std::unique_ptr<Hunspell> engine;
  iconv_t toDict = iconv_t(-1);    // UTF-8 to the dictionary's encoding (none when UTF-8)
  iconv_t fromDict = iconv_t(-1);  // and back
  std::string aff, dic;
  std::string userPath;
  std::vector<std::u16string> userWords;
  std::unordered_set<std::u16string, U16Hash> excluded;
  std::unordered_set<std::u16string, U16Hash> ignored;
  std::unordered_map<std::u16string, std::u16string, U16Hash> changes;

  ~Impl() { CloseConverters(); }

  // Copes with just one converter open, as when the second iconv_open fails, and resets both so
  // that a second call does nothing.
  void CloseConverters() {
    if (toDict != iconv_t(-1)) iconv_close(toDict);
    if (fromDict != iconv_t(-1)) iconv_close(fromDict);
    toDict = fromDict = iconv_t(-1);
  }

  // A descriptor of -1 means the dictionary itself is UTF-8, and the text is copied as it is.
  static bool Convert(iconv_t cd, const std::string& in, std::string* out) {
    if (cd == iconv_t(-1)) {
      *out = in;
      return true;
    }
    // Returns the descriptor to its initial state, since an earlier conversion may have stopped
    // half way.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // 5 bytes in give room for 28 out. Should the result not fit, iconv fails and the word counts
    // as not convertible.
    std::string r(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = r.data();
    size_t dstLeft = r.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return false;
    r.resize(r.size() - dstLeft);
    *out = std::move(r);
    return true;
  }

  // The word in the dictionary's encoding; false when it cannot be written in it.
  bool ToDict(std::u16string_view word, std::string* out) const {
    std::string utf8;
    return Utf16ToUtf8(word, &utf8) && Convert(toDict, utf8, out);
  }

  bool FromDict(const std::string& in, std::u16string* out) const {
    std::string utf8;
    return Convert(fromDict, in, &utf8) && Utf8ToUtf16(utf8, out);
  }

  bool Accepts(std::u16string_view word) const {
    // The sets match exact units, so ignoring "foo" does not cover "Foo".
    std::u16string key(word);
    if (excluded.count(key)) return false;
    if (ignored.count(key)) return true;
    std::string encoded;
    // A word the dictionary's character set cannot hold is not in the dictionary.
    if (!ToDict(word, &encoded)) return false;
    return engine->spell(encoded);
  }
};

Speller::Speller() = default;
Speller::~Speller() = default;

// The previous dictionary is closed first, so a failed Open leaves the speller closed and not on
// the old one.
bool Speller::Open(const std::string& dictionaryBase, const std::string& userDictionary,
                   const std::string& exclusion, std::string* error) {
  Close();
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    m.reset();
    return false;
  };
  std::string aff = dictionaryBase;
  aff.append(".aff");
  std::string dic = dictionaryBase;
  dic.append(".dic");
  if (!FileExists(aff) || !FileExists(dic)) return fail(std::string("no dictionary ").append(dictionaryBase));
  auto impl = std::make_unique<Impl>();
  impl->engine = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  std::string encoding = impl->engine->get_dict_encoding();
  if (encoding.empty()) encoding = "ISO8859-1";
  if (encoding != "UTF-8" && encoding != "utf-8") {
    // iconv_open takes the target encoding first, then the source.
    impl->toDict = iconv_open(encoding.c_str(), "UTF-8");
    impl->fromDict = iconv_open("UTF-8", encoding.c_str());
    if (impl->toDict == iconv_t(-1) || impl->fromDict == iconv_t(-1))
      return fail(std::string("unknown dictionary encoding ").append(encoding));
  }
  std::vector<std::u16string> words;
  if (!ReadWordList(userDictionary, &words)) return fail(std::string("cannot read ").append(userDictionary));
  std::vector<std::u16string> excluded;
  if (!exclusion.empty() && !ReadWordList(exclusion, &excluded))
    return fail(std::string("cannot read ").append(exclusion));
  impl->aff = aff;
  impl->dic = dic;
  impl->userPath = userDictionary;
  for (auto& w : words) {
    std::string encoded;
    // Encoded before the move below empties w. A word the encoding cannot hold stays out of the
    // engine but is still listed by UserWords.
    if (impl->ToDict(w, &encoded)) impl->engine->add(encoded);
    impl->userWords.push_back(std::move(w));
  }
  for (auto& w : excluded) impl->excluded.insert(std::move(w));
  m = std::move(impl);
  return true;
}

void Speller::Close() { m.reset(); }

bool Speller::IsOpen() const { return m != nullptr; }

// Reports only the first finding, with its offset counted from the start of `text`.
SpellFinding Speller::Check(const char16_t* text, int length) const {
  SpellFinding f;
  if (!m) return f;
  int start = 0, end = 0, from = 0;
  while (NextWord(text, length, from, &start, &end)) {
    std::u16string word(text + start, size_t(end - start));
    auto change = m->changes.find(word);
    // Looked up before Accepts, so a word with a replacement is reported even if the dictionary
    // knows it.
    if (change != m->changes.end()) {
      f.status = kSpellReplacement;
      f.replacement = change->second;
    } else if (!m->Accepts(word)) {
      f.status = kSpellUnknownWord;
    }
    if (f.status != kSpellNoError) {
      f.offset = start;
      f.length = end - start;
      return f;
    }
    from = end;
  }
  return f;
}

bool Speller::IsAccepted(std::u16string_view word) const {
  return m && !m->changes.count(std::u16string(word)) && m->Accepts(word);
}

std::vector<std::u16string> Speller::Suggest(std::u16string_view word) const {
  std::vector<std::u16string> result;
  // A word longer than any dictionary word gets none (the search would only take time).
  if (!m || word.empty() || word.size() > size_t(kMaxWordUnits)) return result;
  std::string encoded;
  if (!m->ToDict(word, &encoded)) return result;
  for (const std::string& s : m->engine->suggest(encoded)) {
    std::u16string w;
    if (!m->FromDict(s, &w) || w.empty()) continue;
    // A linear search drops duplicates while keeping the engine's order.
    if (std::find(result.begin(), result.end(), w) == result.end()) result.push_back(std::move(w));
  }
  return result;
}

bool Speller::IgnoreAll(std::u16string_view word) {
  if (!m || word.empty()) return false;
  m->ignored.insert(std::u16string(word));
  return true;
}

bool Speller::AddToUserDictionary(std::u16string_view word) {
  if (!m || word.empty() || word.size() > size_t(kMaxWordUnits)) return false;
  // A line break inside the word would turn it into two entries, and ParseWordList would skip a
  // line with any other control character refused here.
  for (char16_t c : word)
    if (c < 0x20 || c == 0x7F) return false;
  std::string utf8;
  if (!Utf16ToUtf8(word, &utf8)) return false;
  // A word already listed is not written again, but still goes on to the engine and out of the
  // exclusions.
  if (std::find(m->userWords.begin(), m->userWords.end(), word) == m->userWords.end()) {
    // The file may end without a line break (edited by hand): start the word on a line of its own.
    std::string line;
    struct stat st {};
    if (::stat(m->userPath.c_str(), &st) == 0 && st.st_size > 0) {
      std::ifstream in(m->userPath, std::ios::binary);
      in.seekg(-1, std::ios::end);
      // A file ending in "abc" gets "\ndef\n" for the word def; if the last byte cannot be read,
      // no break is added.
      char last = '\n';
      if (in.get(last) && last != '\n') line.push_back('\n');
    }
    line.append(utf8);
    line.push_back('\n');
    std::FILE* f = std::fopen(m->userPath.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose comes first in the test so that the file is closed even after a failed write;
    // buffered data may also fail only here. The lists in memory change only once the file is
    // written.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return false;
    m->userWords.emplace_back(word);
  }
  std::string encoded;
  if (m->ToDict(word, &encoded)) m->engine->add(encoded);
  // Accepts tests exclusions before the engine, so the word would otherwise stay rejected. The
  // exclusion file is not written.
  m->excluded.erase(std::u16string(word));
  return true;
}

bool Speller::ChangeAll(std::u16string_view word, std::u16string_view replacement) {
  if (!m || word.empty()) return false;
  // A later call for the same word overwrites the earlier replacement, and an empty replacement is
  // stored too.
  m->changes[std::u16string(word)] = std::u16string(replacement);
  return true;
}

bool Speller::ClearUserDictionary() {
  if (!m) return false;
  // Opening with "wb" already empties the file, or creates it; nothing needs writing.
  std::FILE* f = std::fopen(m->userPath.c_str(), "wb");
  if (!f) return false;
  if (std::fclose(f) != 0) return false;
  // The engine's own removal marks a word forbidden, which would also reject it where the main
  // dictionary holds it: the engine is made again from the main dictionary instead.
  m->engine = std::make_unique<Hunspell>(m->aff.c_str(), m->dic.c_str());
  // Exclusions, ignored words and replacements stay, and the converters still fit because the
  // dictionary is the same.
  m->userWords.clear();
  return true;
}

const std::vector<std::u16string>& Speller::UserWords() const {
  // Gives the reference something to refer to while closed. With a dictionary open it points into
  // m, so it does not outlive Close or the next Open.
  static const std::vector<std::u16string> none;
  return m ? m->userWords : none;
}

}  // namespace qv::spell
