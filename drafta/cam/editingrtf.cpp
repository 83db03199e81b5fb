// The rich-text reader of the paste command (see editingrtf.h).
#include "cam/editingrtf.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Windows-1252 codes 0x80 to 0x9F (0 where the code page has no character: kept as the byte).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Codes outside 0x80 to 0x9F are the same in Unicode and are returned unchanged. Byte 0x93 takes
// table entry 19 and becomes 0x201C; byte 0x81 has a zero entry and stays 0x81.
char16_t FromCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0 && kCp1252High[byte - 0x80]) return kCp1252High[byte - 0x80];
  return byte;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The state a group carries and restores at its end.
struct GroupState {
  bool bold = false, italic = false, underline = false, strikeOut = false;
  // Sizes are in half points, so 24 is 12 points. A font of -1 means none chosen: no table entry
  // has a negative number, so the lookup in Text finds nothing.
  int halfPoints = 24;
  int font = -1;
  int offset = 0;
  int alignment = 1;         // \ql, \qr, \qc, \qj; \pard goes back to the left
  int skipAfterUnicode = 1;  // \uc
  bool skip = false;         // a destination whose text is not part of the document
  bool fontTable = false;    // inside \fonttbl
};

struct Font {
  std::string name;
  int charset = 0;
};

// One forward pass over the bytes. state_ belongs to the innermost open group and stack_ holds the
// states to return to. In the parsing methods false means the whole read is abandoned.
class Reader {
 public:
  Reader(const char* data, size_t size, std::vector<RtfCharacter>& out) : p_(data), end_(data + size), out_(out) {}

  bool Run() {
    // The check consumes nothing: the opening brace is then pushed like any other, so the stack
    // empties only when the document's own group closes. Bytes after that are not read.
    static const char kHead[] = "{\\rtf";
    if (static_cast<size_t>(end_ - p_) < sizeof kHead - 1 || std::memcmp(p_, kHead, sizeof kHead - 1) != 0)
      return false;
    while (p_ < end_) {
      const char c = *p_++;
      switch (c) {
        case '{':
          if (static_cast<int>(stack_.size()) >= rtf::kMaxDepth) return false;
          stack_.push_back(state_);
          break;
        case '}':
          // The font entry must end before the state is restored, because EndFontEntry needs the
          // closing group's font number and table flag.
          if (stack_.empty() || !EndFontEntry()) return false;
          state_ = stack_.back();
          stack_.pop_back();
          if (stack_.empty()) return Finish();  // the document's group is closed
          break;
        case '\\':
          if (!ControlWord()) return false;
          break;
        // Bare line ends only lay out the source; paragraph breaks come from control words.
        case '\r':
        case '\n':
          break;
        default:
          if (!Text(FromCp1252(static_cast<unsigned char>(c)))) return false;
      }
    }
    return false;  // the document's group never closed
  }

 private:
  bool Finish() {
    // Drops a single closing paragraph break, so text ending in two keeps one.
    if (!out_.empty() && out_.back().code == 13) out_.pop_back();
    return true;
  }

  // The font entry being read inside the font table ends at its ';' or its group; false when
  // the table holds more fonts than the bound.
  bool EndFontEntry() {
    // The first entry for a font number wins; a later one with the same number is discarded.
    if (state_.fontTable && state_.font >= 0 && fonts_.count(state_.font) == 0) {
      if (fonts_.size() >= rtf::kMaxFonts) return false;
      std::string name = entryName_;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      fonts_[state_.font] = Font{name, entryCharset_};
    }
    // Cleared even when nothing was stored, so the next entry cannot inherit this name or charset.
    entryName_.clear();
    entryCharset_ = 0;
    return true;
  }

  bool Text(char16_t code) {
    // Tested before the font table, so a skipped group nested in an entry adds nothing to the
    // font's name.
    if (state_.skip) return true;
    if (state_.fontTable) {
      if (code == ';') return EndFontEntry();
      if (entryName_.size() < 64 && code < 0x80) entryName_ += static_cast<char>(code);
      return true;
    }
    if (out_.size() >= rtf::kMaxCharacters) return false;
    RtfCharacter ch;
    ch.code = code;
    ch.bold = state_.bold;
    ch.italic = state_.italic;
    ch.underline = state_.underline;
    ch.strikeOut = state_.strikeOut;
    ch.halfPoints = state_.halfPoints;
    ch.offsetHalfPoints = state_.offset;
    ch.alignment = state_.alignment;
    // Resolved as each character is read, so a font has to be defined before the text using it. An
    // unknown number leaves the face and charset at their initial values.
    auto font = fonts_.find(state_.font);
    if (font != fonts_.end()) {
      ch.face = font->second.name;
      ch.charset = font->second.charset;
    }
    out_.push_back(std::move(ch));
    return true;
  }

  // After the backslash.
  bool ControlWord() {
    if (p_ >= end_) return false;
    const char c = *p_;
    // A control symbol is a single character with no number and no delimiter: a space after it is
    // text.
    if (!IsLetter(c)) {
      ++p_;
      switch (c) {
        case '\\':
        case '{':
        case '}': return Text(static_cast<unsigned char>(c));
        case '~': return Text(0xA0);
        case '_': return Text(0x2011);
        case '-': return true;  // optional hyphen
        // Skips the rest of this group, whatever word follows; the closing brace restores the
        // outer state.
        case '*': state_.skip = true; return true;
        case '\'': {
          if (end_ - p_ < 2) return false;
          const int hi = HexDigit(p_[0]), lo = HexDigit(p_[1]);
          if (hi < 0 || lo < 0) return false;
          p_ += 2;
          // For example \'93 gives 9 * 16 + 3 = 147, which is 0x93 and so a left double quote.
          return Text(FromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
        }
        case '\r':
        case '\n': return Text(13);  // a backslash before a line end is \par
        default: return true;        // other control symbols carry nothing read here
      }
    }
    std::string word;
    while (p_ < end_ && IsLetter(*p_)) {
      if (word.size() >= 32) return false;
      word += *p_++;
    }
    bool hasValue = false;
    long value = 0;
    bool negative = false;
    if (p_ < end_ && *p_ == '-') {
      negative = true;
      ++p_;
    }
    int digits = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      if (++digits > 10) return false;
      value = value * 10 + (*p_++ - '0');
      hasValue = true;
    }
    if (negative && !hasValue) return false;
    if (negative) value = -value;
    // Only one space is swallowed; a second one is text.
    if (p_ < end_ && *p_ == ' ') ++p_;  // the delimiter belongs to the word
    return Apply(word, hasValue, value);
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  bool Apply(const std::string& w, bool hasValue, long value) {
    // A switch without a number is on: \b and \b1 set bold, \b0 clears it.
    auto on = [&] { return !hasValue || value != 0; };
    if (w == "fonttbl") {
      state_.fontTable = true;
      // Forgets the font in force outside, so that nothing is stored under its number before the
      // table's first \f.
      state_.font = -1;
    } else if (w == "colortbl" || w == "stylesheet" || w == "info" || w == "pict" || w == "object" ||
               w == "header" || w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" ||
               w == "footerr" || w == "footnote" || w == "listtable" || w == "listoverridetable" ||
               w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "datastore" ||
               w == "xmlnstbl" || w == "rsidtbl" || w == "generator" || w == "fldinst" || w == "pntext" ||
               w == "pntxta" || w == "pntxtb" || w == "bkmkstart" || w == "bkmkend") {
      state_.skip = true;
    } else if (w == "f") {
      if (!hasValue || value < 0) return true;
      // The previous entry is stored before the number changes, or its name would go under the new
      // number.
      if (state_.fontTable && !EndFontEntry()) return false;
      state_.font = static_cast<int>(value);
    } else if (w == "fcharset") {
      if (state_.fontTable && hasValue) entryCharset_ = static_cast<int>(value);
    } else if (w == "b") {
      state_.bold = on();
    } else if (w == "i") {
      state_.italic = on();
    } else if (w == "ul") {
      state_.underline = on();
    } else if (w == "ulnone") {
      state_.underline = false;
    } else if (w == "strike") {
      state_.strikeOut = on();
    } else if (w == "fs") {
      if (hasValue && value > 0 && value <= 3276) state_.halfPoints = static_cast<int>(value);
    } else if (w == "up") {
      // Up is positive and down negative, in half points; without a number the shift is 6, or 3
      // points. The remainder keeps it within 9999 either way.
      state_.offset = hasValue ? static_cast<int>(value % 10000) : 6;
    } else if (w == "dn") {
      state_.offset = -(hasValue ? static_cast<int>(value % 10000) : 6);
    } else if (w == "plain") {
      // The skip and table flags must survive the reset, or the rest of a skipped destination
      // would come out as document text.
      const int font = state_.font;
      const bool skip = state_.skip, table = state_.fontTable;
      const int uc = state_.skipAfterUnicode, alignment = state_.alignment;
      state_ = GroupState();
      state_.alignment = alignment;  // a paragraph property: \plain leaves it
      state_.font = font;
      state_.skip = skip;
      state_.fontTable = table;
      state_.skipAfterUnicode = uc;
    } else if (w == "pard" || w == "ql") {
      state_.alignment = 1;
    } else if (w == "qr") {
      state_.alignment = 2;
    } else if (w == "qc") {
      state_.alignment = 3;
    } else if (w == "qj") {
      state_.alignment = 4;
    } else if (w == "uc") {
      if (hasValue && value >= 0 && value <= 16) state_.skipAfterUnicode = static_cast<int>(value);
    } else if (w == "u") {
      if (!hasValue) return true;
      // Codes above 32767 are written as negative 16-bit numbers: -10179 + 65536 = 55357, or
      // 0xD83D. Surrogate halves are stored as two separate characters.
      const long code = value < 0 ? value + 65536 : value;
      if (code < 0 || code > 0xFFFF) return false;
      if (!Text(static_cast<char16_t>(code))) return false;
      // The replacement characters that follow stand for the same character.
      for (int left = state_.skipAfterUnicode; left > 0 && p_ < end_;) {
        // A hex escape counts as one replacement character though it takes four bytes. Braces and
        // other control words end the skipping early, so that groups stay balanced.
        if (*p_ == '\\' && end_ - p_ >= 4 && p_[1] == '\'') {
          p_ += 4;
        } else if (*p_ == '{' || *p_ == '}' || *p_ == '\\') {
          break;
        } else {
          ++p_;
        }
        --left;
      }
    } else if (w == "bin") {
      // Raw bytes follow (a picture's data, any byte a brace or a backslash): skipped by their
      // count, which must lie within the data.
      if (value < 0 || value > end_ - p_) return false;
      // The delimiter is already consumed, so p_ stands on the first raw byte. This also runs in
      // skipped groups, where picture data usually lies.
      p_ += value;
    } else if (w == "par" || w == "line" || w == "sect" || w == "page") {
      return Text(13);
    } else {
      // Words that stand for one character.
      static const std::map<std::string, char16_t> kCharacters = {
          {"tab", 9},          {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018},
          {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},
      };
      // Any other word is ignored without failing, and the text after it is kept.
      if (auto it = kCharacters.find(w); it != kCharacters.end()) return Text(it->second);
    }
    return true;
  }

  const char* p_;
  const char* end_;
  std::vector<RtfCharacter>& out_;
  GroupState state_;
  std::vector<GroupState> stack_;
  std::map<int, Font> fonts_;
  // The entry being read is kept outside GroupState, so braces do not restore it; EndFontEntry
  // resets it.
  std::string entryName_;
  int entryCharset_ = 0;
};

}  // namespace

// True with an empty result is possible, as for a document without text.
bool ReadRichText(const char* data, size_t size, std::vector<RtfCharacter>& out) {
  out.clear();
  if (!data || size > rtf::kMaxInput) return false;
  Reader reader(data, size, out);
  if (reader.Run()) return true;
  // Characters read before the failure are discarded, so the caller never gets part of a document.
  out.clear();
  return false;
}
