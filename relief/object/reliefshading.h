// Relief shading and object masks.
//
// CReliefShader turns a height map into an 8-bit grey picture lit by a directional light. Three
// tables built once (the angle of a slope, the sine of an angle, the length of a normal) and one
// rebuilt with every change of light (the grey level of each pair of slope angles) make the
// shading of a cell two clamps, three look-ups and a byte store: the view shades every relief it
// draws, so a 2000 x 2000 relief must shade at screen speed. The program holds one shader,
// theReliefShader; the view, the dialog previews and the light dialog share it.
//
// Images come out with image row r holding grid row r (the image library's rows are bottom-up,
// so the picture shows the relief with y upward); the outer ring of pixels, and every pixel one of
// whose four neighbours is empty, is black (0).
//
// RasterizeObjectMask and CombineReliefInMask restrict a relief command to the outline of a set of
// drawing objects.
#pragma once

#include <cstdint>

class Bmp1;
class Bmp32;
class Bmp8;
class CCube3D;
class CObList;
class CSelectionList;
class CVbitmap;
class ZmVectoriel;

class CReliefShader {
 public:
  // Builds the tables; the light comes from (-1, -1, -1); no height map.
  CReliefShader();
  ~CReliefShader();
  CReliefShader(const CReliefShader&) = delete;
  CReliefShader& operator=(const CReliefShader&) = delete;

  // The map that Shade reads; kept (not owned) until the next call.
  void SetHeightMap(ZmVectoriel* map) { m_map = map; }
  ZmVectoriel* GetHeightMap() const { return m_map; }
  // The direction in which the light travels (from the light toward the surface), stored
  // normalised; the grey table is rebuilt. A zero vector is refused (the light stays).
  void SetLightDirection(double x, double y, double z);
  void GetLightDirection(double& x, double& y, double& z) const;

  // A new grey image of nx x ny pixels of the current map, with its physical size and the grey
  // ramp palette; the caller owns it. Null without a map or for a map without nodes.
  Bmp8* Shade() const;
  // Shade, and through mask a second image that is white (255) where the first is left black
  // and holds the same grey level elsewhere; the caller owns both. Null (mask null) as Shade.
  Bmp8* ShadeWithMask(Bmp8** mask) const;

  // The tables, for the code that checks them.
  uint8_t SlopeAngle(int i) const { return m_slopeAngle[i]; }
  double Sine(int k) const { return m_sine[k]; }
  double Norm(int i, int j) const { return m_norm[i * 256 + j]; }
  uint8_t ShadeLevel(int a, int b) const { return m_shade[a * 256 + b]; }

 private:
  void BuildTables();
  void BuildShadeTable();
  Bmp8* ShadeInto(Bmp8** mask) const;

  uint8_t* m_slopeAngle;  // 65536 entries
  double* m_norm;         // 256 x 256
  double m_sine[256];
  uint8_t* m_shade;       // 256 x 256, row a (slope along x), column b (slope along y)
  ZmVectoriel* m_map = nullptr;
  double m_light[3];
};

// The program's shader.
extern CReliefShader theReliefShader;

// The listed objects drawn from above, in their own colours with the active view's preferences
// (the defaults without a drawing view), into a new true-colour image of width x height pixels
// (0x00RRGGBB, rows bottom-up, physical size 1 x 1) whose picture covers the list's box; white
// where nothing is drawn, all white for an empty list. The realistic view takes it as texture.
// Null for a size of no pixels or past 65535. With an extent, the picture covers it instead of the
// list's box (a colour map laid on a relief's grid).
Bmp32* RenderObjectsToImage(CSelectionList& objects, int width, int height, const CCube3D* extent = nullptr);

// The listed drawing objects drawn into a new 1-bit image of the relief's cell counts (the caller
// owns it), one pixel per cell with y upward over the relief's box: 0 inside the objects (closed
// shapes filled), 1 outside. An empty list gives an image all 0 (everything inside).
Bmp1* RasterizeObjectMask(CObList& objects, CVbitmap& relief);

// A new relief (the caller owns it): a copy of target with other combined in, in the mode 0
// replace, 1 add, 2 subtract, 3 max, 4 min, 5 mean. With objects listed, the cells of other
// outside them are emptied first; with the switch "Modifications only on previously defined
// area" on, so are the cells empty in target. Other is changed in place. Reliefs of different
// cell counts, or another mode, give an unchanged copy of target.
CVbitmap* CombineReliefInMask(CVbitmap& target, CObList& objects, int mode, CVbitmap& other);
// The application-wide switch "Modifications only on previously defined area" of the
// combination-mode dialog, which the relief commands set from it; off at start.
void SetReliefDefinedAreaOnly(int on);
int GetReliefDefinedAreaOnly();
