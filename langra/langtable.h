// The suite's language table and the copying of its texts into callers' buffers.
#pragma once

namespace langra {

inline constexpr int kLanguageCount = 21;

// Group codes.
inline constexpr int kGroupEuropean = 1001;
inline constexpr int kGroupFarEast = 1002;
inline constexpr int kGroupMiddleEast = 1003;
inline constexpr int kGroupWest = 1004;
inline constexpr int kGroupEast = 1005;

struct LanguageRow {
  const char* abbreviation;  // "US", "FR" ...
  const char* name;          // English name
  int group;                 // kGroup...
  int olderIndex;            // the language number of the earlier table, 0 for none
};

// The row of a language index, null outside 0 to 20.
const LanguageRow* LanguageAt(int index);

// The name of a group code, null for any other code.
const char* GroupName(int code);

// The language index of a Windows language identifier (primary language in the low 10 bits,
// sublanguage above them); -1 when the table has no row for it.
int IndexOfLanguageId(unsigned languageId);

// Copies an ASCII text into a caller's buffer of len bytes: at most len - 1 characters and a zero
// byte. Nothing is written for len <= 0 or a null buffer.
void CopyText(const char* text, char* buf, int len);

}  // namespace langra
