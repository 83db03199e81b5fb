// System TrueType font engine: every scalable TrueType/OpenType style installed on the system
// (found through fontconfig, read through FreeType) is an installed font of kind 5 under its full
// name ("DejaVu Sans Bold"). "Arial", "Times New Roman" and "Courier New" are listed as well when
// fontconfig resolves them to an installed font of the same metrics.
//
// Glyphs come from the font's outlines in design units, in their native form: polygons of line
// runs, quadratic spline runs (implied on-curve midpoints between consecutive control points) and
// cubic runs. They become curve contours exactly (quadratic pieces stay quadratic, cubic pieces
// stay cubic). A font whose name contains "(KX Open)" is a single-line engraving font stored as
// outlines: each stroke is drawn once and its contours stay open.
//
// Font units: glyph coordinates, glyph metrics and kerning are design units times `unitScale`
// (1 / the height of the capital "M"), so 1 is the cap height; index, exponent, strike-out and
// underline values are design units divided by the em size. Every glyph's black box is centred
// on x = 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/fontengine.h"

// Lists the system's TrueType styles in the installed font list. Returns the number of records
// added.
int FontsInitTrueType();
// Frees the engine family's state once its records are gone.
void FontsExitTrueType();
// The family the system's font configuration lists the face `index` of `file` under (the face of
// a listed style); empty when it lists no such face. Reads the configuration's loaded list only:
// no matching.
std::string TtSystemFamilyOf(const char* file, int index);

class CGdiFontEngine : public CFontEngine {
 public:
  // A style of the font file `file` (face `faceIndex` of a collection; a named instance in the
  // upper 16 bits), listed as `fullName`. The em size is read when the font is first selected.
  CGdiFontEngine(const char* fullName, const char* file, int faceIndex);
  ~CGdiFontEngine() override;

  int Select() override;
  void Release() override;
  void GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) override;
  void GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) override;
  void GetFontMetrics(double* ascent, double* descent, double* descentWithGap) override;
  double GetKerning(int first, int second) override;
  void GetCharRange(int* first, int* last) override;
  int HasGlyph(int code) override;
  void GetSubscript(double* scale, double* shift) override;
  void GetSuperscript(double* scale, double* shift) override;
  void GetStrikeout(double* position, double* thickness) override;
  void GetUnderline(double* position, double* thickness) override;
  void DrawGlyph(int code, const CGlyphTransform& t, HDC dc) override;
  int GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box) override;

  // The black-box measures of a glyph in design units: A = left edge of the black box from the
  // origin, B = its width, C = advance - B - A. Returns 0 (outputs untouched) when the glyph
  // cannot be read.
  int GetGlyphABC(int code, int* a, unsigned* b, int* c);

  // Where the style was found.
  const char* GetFile() const;
  int GetFaceIndex() const;
  // Known once the font has been selected (0 before, or when the file cannot be read).
  int GetEmSize() const;
  double GetUnitScale() const;
  int GetKerningPairCount() const;
  int IsSingleLine() const;
  // True while the font file is open (between the first glyph read after Select and Release).
  bool IsFileOpen() const;

 private:
  struct State;
  std::unique_ptr<State> m;
};

// ---- native outlines
//
// A glyph's native outline as a flat array of 32-bit values, in design units:
//   polygon: kTtPolygon, number of records, start x, start y, then its records;
//   record:  curve code (kTtLine 1, kTtQSpline 2, kTtCSpline 3), point count n, then n (x, y).
enum : int32_t { kTtPolygon = 0x504F4C59, kTtLine = 1, kTtQSpline = 2, kTtCSpline = 3 };

// Appends the outline to the curve: each point (x, y) becomes ((x - shiftX)·scale, y·scale)
// mapped through t. `shiftX` is half the black-box width (integer division) plus the black box's
// left edge. With singleLine the pen lifts where a line run turns back on itself and no polygon
// is closed. Values that break the layout above end the conversion.
void TtOutlineToCurve(const int32_t* outline, int count, int shiftX, double scale, int singleLine,
                      const CGlyphTransform& t, CCourbe* curve);
// Draws the outline on the device context with the same rules, quadratic pieces as cubic
// Béziers from the current position, cubic pieces as they are.
void TtOutlineToDC(const int32_t* outline, int count, int shiftX, double scale, int singleLine,
                   const CGlyphTransform& t, HDC dc);
