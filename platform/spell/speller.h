// The spelling engine of the suite: a main dictionary (Hunspell affix and word files), a user
// dictionary (a word list file the user grows with "Add") and an exclusion dictionary (a word
// list of forms always reported), plus the two lists of a checking session: words ignored
// everywhere and words changed everywhere.
//
// Texts are UTF-16 as the paragraphs hold them; offsets and lengths are UTF-16 code units of
// the text given, so a caller can replace exactly the characters reported. Word lists on disk
// are UTF-8, one word per line.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::spell {

// What Check found in a text.
enum SpellStatus {
  kSpellNoError = 0,      // no rejected word in the rest of the text
  kSpellUnknownWord = 1,  // a word that no dictionary accepts
  kSpellReplacement = 2,  // a word of the change-everywhere list; `replacement` holds its new form
};

struct SpellFinding {
  int status = kSpellNoError;
  int offset = 0;  // first code unit of the word, from the start of the text given
  int length = 0;  // code units of the word
  std::u16string replacement;
};

class Speller {
 public:
  Speller();
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  // Opens the engine on the main dictionary <dictionaryBase>.aff / .dic, the user dictionary file
  // and the exclusion file. A word list file that does not exist counts as empty (the user
  // dictionary file is created by the first Add). False, with the engine closed and `error`
  // naming the fault, when the main dictionary cannot be read or a word list file exists but
  // cannot be read.
  bool Open(const std::string& dictionaryBase, const std::string& userDictionary, const std::string& exclusion,
            std::string* error = nullptr);
  void Close();
  bool IsOpen() const;

  // The first word of text[0, length) that is rejected, or kSpellNoError.
  SpellFinding Check(const char16_t* text, int length) const;
  // True when the word alone is accepted (the session lists count).
  bool IsAccepted(std::u16string_view word) const;
  // Suggestions for a word, best first, each given once.
  std::vector<std::u16string> Suggest(std::u16string_view word) const;

  // Accepts the word for the rest of the session.
  bool IgnoreAll(std::u16string_view word);
  // Accepts the word from now on and stores it in the user dictionary file.
  bool AddToUserDictionary(std::u16string_view word);
  // Reports the word as kSpellReplacement with this replacement for the rest of the session.
  bool ChangeAll(std::u16string_view word, std::u16string_view replacement);
  // Forgets every word of the user dictionary and empties its file.
  bool ClearUserDictionary();

  // The words read from or added to the user dictionary, in order.
  const std::vector<std::u16string>& UserWords() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

// Reads a word list file: UTF-8, one word per line (CR LF or LF), blank lines skipped. Lines that
// are not valid UTF-8, hold control characters or are longer than kMaxWordUnits code units are
// skipped; a file larger than kMaxWordListBytes is refused. False when the file exists but cannot
// be read or is too large; a missing file gives true and no words.
inline constexpr int kMaxWordUnits = 100;
inline constexpr long kMaxWordListBytes = 16L * 1024 * 1024;
bool ReadWordList(const std::string& path, std::vector<std::u16string>* words, bool* exists = nullptr);
// Parses the bytes of a word list as ReadWordList does.
void ParseWordList(std::string_view bytes, std::vector<std::u16string>* words);

// UTF-8 and UTF-16 of one another; invalid input gives false and leaves out untouched.
bool Utf16ToUtf8(std::u16string_view in, std::string* out);
bool Utf8ToUtf16(std::string_view in, std::u16string* out);

// The next word of text[from, length): sets start and end (end excluded) and returns true, or
// false when there is none. A word is a run of letters, marks and digits, with apostrophes inside
// it (l'homme); words that hold a digit are skipped (references, sizes, dates).
bool NextWord(const char16_t* text, int length, int from, int* start, int* end);

}  // namespace qv::spell
