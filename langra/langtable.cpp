/*
 * Fixed tables drive the lookups: a language index is a position in the row table, and a Windows
 * language identifier is reduced to such an index. The lookups return null or -1 for what they
 * don't know and leave the default to the caller. Nothing here changes after compilation, so calls
 * need no order.
 */
#include "langtable.h"

#include <cstring>

namespace langra {

namespace {

// The position of a row is its public index. kPrimaryIndexes and the 5 and 6 in IndexOfLanguageId
// refer to these positions, so moving a row means changing them too.
constexpr LanguageRow kLanguages[kLanguageCount] = {
    {"US", "English", kGroupEuropean, 1},
    {"FR", "French", kGroupEuropean, 2},
    {"IT", "Italian", kGroupEuropean, 5},
    {"SP", "Spanish", kGroupEuropean, 4},
    {"GE", "German", kGroupEuropean, 3},
    {"CP", "People chinese", kGroupFarEast, 6},
    {"TW", "Taiwan", kGroupFarEast, 0},
    {"JP", "Japanese", kGroupFarEast, 8},
    {"KR", "Korean", kGroupFarEast, 0},
    {"FL", "Finnish", kGroupEuropean, 0},
    {"PO", "Portuguese", kGroupEuropean, 0},
    {"SV", "Swedish", kGroupEuropean, 0},
    {"DU", "Dutch", kGroupEuropean, 0},
    {"DK", "Danish", kGroupEuropean, 0},
    {"HE", "Hebrew", kGroupMiddleEast, 0},
    {"TU", "Turkish", kGroupMiddleEast, 0},
    {"NO", "Norvegian", kGroupEuropean, 0},
    {"AR", "Arabic", kGroupMiddleEast, 0},
    {"CZ", "Czech", kGroupEuropean, 0},
    {"PL", "Polish", kGroupEuropean, 0},
    {"RU", "Russian", kGroupEast, 9},
};

// Windows primary language identifiers and the index each one gives. Chinese (0x04) is decided by
// its sublanguage and is not listed.
struct PrimaryIndex {
  unsigned primary;
  int index;
};
constexpr PrimaryIndex kPrimaryIndexes[] = {
    {0x00, 0},  {0x09, 0},  {0x0C, 1},  {0x10, 2},  {0x0A, 3},  {0x07, 4},  {0x11, 7},
    {0x12, 8},  {0x0B, 9},  {0x16, 10}, {0x1D, 11}, {0x13, 12}, {0x06, 13}, {0x0D, 14},
    {0x1F, 15}, {0x14, 16}, {0x01, 17}, {0x05, 18}, {0x15, 19}, {0x19, 20},
};

constexpr unsigned kPrimaryChinese = 0x04;
constexpr unsigned kSubChineseSimplified = 2;

}  // namespace

const LanguageRow* LanguageAt(int index) {
  return index >= 0 && index < kLanguageCount ? &kLanguages[index] : nullptr;
}

const char* GroupName(int code) {
  switch (code) {
    case kGroupEuropean: return "EUROPEAN";
    case kGroupFarEast: return "FAREAST";
    case kGroupMiddleEast: return "MIDDLEAST";
    case kGroupWest: return "WEST";
    case kGroupEast: return "EAST";
    default: return nullptr;
  }
}

int IndexOfLanguageId(unsigned languageId) {
  const unsigned primary = languageId & 0x3FFu;
  const unsigned sub = (languageId & 0xFFFFu) >> 10;
  // Simplified is the one sublanguage that gives row 5; the others, neutral included, give row 6.
  // 0x0804 splits into primary 0x04 and sublanguage 2, so 5; 0x0C04 has sublanguage 3, so 6.
  if (primary == kPrimaryChinese) return sub == kSubChineseSimplified ? 5 : 6;
  for (const PrimaryIndex& p : kPrimaryIndexes)
    if (p.primary == primary) return p.index;
  return -1;
}

void CopyText(const char* text, char* buf, int len) {
  if (!buf || len <= 0) return;
  // The text must not be null; callers put their default in its place first.
  size_t n = std::strlen(text);
  // One byte is kept for the terminator. "People chinese" has 14 characters: a len of 15 takes it
  // whole, a len of 14 takes 13.
  if (n > static_cast<size_t>(len) - 1) n = static_cast<size_t>(len) - 1;
  std::memcpy(buf, text, n);
  buf[n] = '\0';
}

}  // namespace langra
