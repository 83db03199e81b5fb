// The editable own vector font: a .kxf file held as a name, glyphs as command lists and kerning
// pairs, for the font editor. Nothing reaches the font registry until Save.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

#include "text/kxfformat.h"

class CCourbe;

class CKxfEditFont {
 public:
  // An empty font under a random key byte.
  CKxfEditFont();
  ~CKxfEditFont();
  CKxfEditFont(const CKxfEditFont&) = delete;
  CKxfEditFont& operator=(const CKxfEditFont&) = delete;

  // 1 loaded; 0 refused (unreadable, not a font file, or damaged), the font then empty.
  int Load(const char* path);
  // The same on a whole file image already in memory.
  int LoadImage(const uint8_t* bytes, size_t size);
  // 1 written and registered; 0 when the file could not be written in full, or when the font
  // holds a value no reader accepts (not finite, or a control point of weight 0); the old file,
  // if any, is then left as it was.
  int Save(const char* path);

  // Copies the name, cut to maximum - 1 units and terminated.
  void GetName(char16_t* buffer, int maximum) const;
  void SetName(const char16_t* text);

  int GetKerningCount() const;
  // A value other than 0 replaces or adds the pair; 0 removes it.
  void SetKerning(int first, int second, double value);
  double GetKerning(int first, int second) const;
  // The pairs ordered by first then second code, at most `maximum`; returns how many.
  int ListKerning(KxfKerningPair* pairs, int maximum) const;
  void ClearKerning();
  void LoadDefaultKerning();

  int HasGlyph(int code) const;
  void RemoveGlyph(int code);
  // Builds the glyph from a curve in stored units; bearings in font units.
  void SetGlyph(int code, CCourbe& curve, double leftBearing, double rightBearing);

  // The glyph mapped to the code, or null.
  const CKxfGlyph* GetGlyph(int code) const;
  // Number of mapped glyphs, and the code of the i-th in ascending order (-1 when out of range).
  int GetGlyphCount() const;
  int GetGlyphCode(int i) const;

  uint8_t GetKey() const { return m_key; }
  const std::u16string& GetSecondText() const { return m_secondText; }
  const uint8_t* GetReserved() const { return m_reserved; }

 private:
  void Empty();

  std::u16string m_name;
  uint8_t m_key = 0;
  uint8_t m_reserved[2] = {0, 0};
  std::u16string m_secondText;
  std::list<CKxfGlyph> m_glyphs;               // in the order they were added
  std::map<uint16_t, CKxfGlyph*> m_glyphMap;   // code -> its glyph in the list
  std::map<std::pair<uint16_t, uint16_t>, double> m_kerning;
};
