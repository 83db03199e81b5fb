// The font registry: the one list of installed fonts, whatever their technology, and the one
// "current font" that every measurement and glyph outline is asked of.
//
// A font is named in memory by its 0-based index in the list. FontsInit fills the list ordered by
// engine kind (1 own vector font, 2 VYQ, 3 Baublys, 5 TrueType) and, within a kind, by name
// compared without regard to ASCII case; a font added after that (a new or saved own font, a file
// picked in the font combo) goes at the end, so that no index held by an open drawing moves.
// Lengths are in font units: a character height is 1.
//
// Everything here runs on the user-interface thread, one operation at a time; nothing is locked.
#pragma once

#include <cstdint>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CCourbe;
class CCube3D;
class CDC;
struct RECT;

// The device context handed to the engines' drawing operation.
typedef CDC* HDC;

// Engine kinds.
enum : int {
  FONT_KIND_KXF = 1,
  FONT_KIND_VYQ = 2,
  FONT_KIND_BAUBLYS = 3,
  FONT_KIND_TRUETYPE = 5,
};

// Maps font units to curve or device coordinates: X = a·x + b·y + c, Y = d·x + e·y + f.
class CGlyphTransform : public CObject {
 public:
  CGlyphTransform() = default;
  CGlyphTransform(double a_, double b_, double c_, double d_, double e_, double f_)
      : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_) {}
  CGlyphTransform(const CGlyphTransform&) = default;
  CGlyphTransform& operator=(const CGlyphTransform&) = default;

  double X(double x, double y) const { return a * x + b * y + c; }
  double Y(double x, double y) const { return d * x + e * y + f; }

  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};

// One installed font. The engines derive from it; the registry owns every record from
// FontListAdd on.
class CFontEngine : public CObject {
 public:
  CFontEngine();
  ~CFontEngine() override;
  CFontEngine(const CFontEngine&) = delete;
  CFontEngine& operator=(const CFontEngine&) = delete;

  // Makes the font usable (loads or fetches its data); called when the font becomes current.
  virtual int Select() = 0;
  // Gives up what Select took; called when another font becomes current and at exit.
  virtual void Release() = 0;
  // Appends the glyph's contours to the curve, every point mapped through t, z = 0.
  virtual void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) = 0;
  // Left side bearing, width of the black box, right side bearing; the advance is their sum.
  virtual void GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) = 0;
  virtual void GetFontMetrics(double* ascent, double* descent, double* descentWithGap) = 0;
  // Extra advance between the two codes; 0 when the font has no such pair.
  virtual double GetKerning(int first, int second) = 0;
  virtual void GetCharRange(int* first, int* last) = 0;
  virtual int HasGlyph(int code) = 0;
  // Size factor and vertical shift (in character heights) of an index, then of an exponent.
  virtual void GetSubscript(double* scale, double* shift) = 0;
  virtual void GetSuperscript(double* scale, double* shift) = 0;
  virtual void GetStrikeout(double* position, double* thickness) = 0;
  virtual void GetUnderline(double* position, double* thickness) = 0;
  // Draws the glyph's outline with the current pen (no filling), every point mapped through t.
  virtual void DrawGlyph(int code, const CGlyphTransform& t, HDC dc) = 0;
  // The box of a curve that holds the glyph's contours from GetGlyphOutline, once brought up to
  // date; 0 (box untouched) when the glyph has no contour. The base asks GetGlyphOutline; an
  // engine that knows its contours' boxes answers without building them.
  virtual int GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box);

  // The display name (UTF-8, at most 63 bytes, no leading or trailing blanks) and the engine kind.
  char name[64];
  int kind = 0;

  // Stores a name, cut to 63 bytes on a character boundary.
  void SetName(const char* text);
};

// The base of the records that are read from one font file (kinds 1, 2 and 3): the path lies
// with the record, so that FontGetFilePath reads it without knowing the engine.
class CFontFileEngine : public CFontEngine {
 public:
  CFontFileEngine();
  // Stores the path, cut to 259 bytes on a character boundary.
  void SetPath(const char* text);

  char path[260];
};

// Data read from one font file, shared through the font data cache; the key is the file path.
class CFontData : public CObject {
 public:
  explicit CFontData(const char* key);
  ~CFontData() override;
  CFontData(const CFontData&) = delete;
  CFontData& operator=(const CFontData&) = delete;

  CString key;
};

// The loaded font files, most recently used first, at most kCapacity of them. The cache owns
// its entries.
class CFontDataCache {
 public:
  static constexpr int kCapacity = 10;

  CFontDataCache();
  ~CFontDataCache();
  CFontDataCache(const CFontDataCache&) = delete;
  CFontDataCache& operator=(const CFontDataCache&) = delete;

  // The entry whose key equals the path exactly (with case), moved to the front; null when absent.
  CFontData* Find(const char* path);
  // Puts a new entry at the front (an entry already listed stays where it is); the entry past
  // the capacity is deleted.
  void Add(CFontData* entry);
  // Releases the current font, then deletes every entry: the next Select reads its file afresh.
  void Clear();
  int GetCount() const { return m_count; }

 private:
  CFontData* m_entries[kCapacity + 1];
  int m_count = 0;
};

// The one font data cache of the process.
extern CFontDataCache FontDataCache;

// Set by FontsInit: the wide-character glyph functions are available (always, here).
extern int FontWideApiAvailable;

// ---- registry

// Fills the list at start-up (own vector fonts, TrueType, VYQ, Baublys); returns the count.
int FontsInit();
// Releases the current font, deletes every record, lets each engine family free its state.
void FontsExit();
// Inserts a record in order while FontsInit fills the list, appends it afterwards; the list takes
// it over, or deletes it when a record of the same kind and the same name (without regard to case)
// is already listed.
void FontListAdd(CFontEngine* record);
// FontListAdd, answering 1 when the record was listed and 0 when it was not (a duplicate).
int FontListAddNew(CFontEngine* record);
int FontGetCount();
// Changes whenever the list changes (filled, emptied, a record added): what was found out about the
// record at an index under one value holds while the value stays.
unsigned FontRegistryGeneration();
// The record at index, null when there is none.
CFontEngine* FontGetRecord(int index);
// Null when there is no such record.
const char* FontGetName(int index);
// 5 when there is no such record.
int FontGetKind(int index);
// The file path of a kind 1 or kind 2 record; null otherwise.
const char* FontGetFilePath(int index);
// The index of the font of that name (case-sensitive, trailing blanks ignored); when none
// matches, *notFound = 1 and the index of "Arial" (0 without one).
int FontFindByName(const char* name, int* notFound = nullptr);
// Makes the record current; a bad index leaves the current font as it is.
void FontSelect(int index);
// The current font's record and index (null and -1 when none).
CFontEngine* FontGetCurrent();
int FontGetCurrentIndex();

// ---- the current font (a font must have been selected)

// Empties the curve, then appends the glyph (nothing for 0, 9, 13 and 32).
void FontGlyphOutline(int code, CGlyphTransform* t, CCourbe* curve);
// The box of the outline FontGlyphOutline gives, once brought up to date; 0 (box untouched) when
// it has no contour.
int FontGlyphBox(int code, CGlyphTransform* t, CCube3D* box);
// 0, 9 and 13 measure nothing; 32 gives its whole advance as width and bearings of 0.
void FontGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing);
// Sum of the advances of the codes up to count or to the first 0 code.
double FontTextWidth(const char16_t* text, int count);
void FontMetrics(double* ascent, double* descent, double* descentWithGap);
double FontKerning(int first, int second);
void FontCharRange(int* first, int* last);
int FontHasGlyph(int code);
void FontSubscript(double* scale, double* shift);
void FontSuperscript(double* scale, double* shift);
void FontStrikeout(double* position, double* thickness);
void FontUnderline(double* position, double* thickness);
// Draws the glyph (nothing for 0, 9, 13 and 32).
void FontDrawGlyph(int code, CGlyphTransform* t, HDC dc);
// Draws a sample of the text in the font, sized to the rectangle's height; bit 0 of flags
// centres it. The count bounds the width used for centring; the drawing runs to the 0 code.
void FontDrawSample(CDC* dc, int fontIndex, const char16_t* text, int count, RECT* rect, unsigned flags);

// ---- text code helpers (the ANSI code page is Windows-1252)

// One UTF-16 code to its Windows-1252 byte ('?' when it has none).
int WideToAnsiChar(int code);
// A Windows-1252 byte to its UTF-16 code; a code above 255 is returned unchanged.
int AnsiToWideChar(int code);
// The terminated UTF-16 text to Windows-1252; returns the bytes written with the terminator, or
// 0 when out is too small (out then holds as much as fits, terminated).
int WideToAnsi(char* out, const char16_t* in, int outSize);
// The terminated Windows-1252 text to UTF-16; returns the units written with the terminator, or
// 0 when out is too small (out then holds as much as fits, terminated).
int AnsiToWide(char16_t* out, const char* in, int outCount);
// 1 for tab, carriage return and space, judged on the low 16 bits.
int IsTextSeparator(int code);
