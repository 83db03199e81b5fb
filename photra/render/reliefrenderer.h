// The relief renderer: the shaded top view of a float height grid (one directional light, every
// cell lit through look-up tables, no trigonometry per pixel) and its 800 x 800 perspective
// picture (every cell a flat quadrilateral of its shaded grey, painted far to near).
//
// Pixel (x, y) of the shaded picture stands for cell (x, y) of the relief; its outer frame and
// every pixel next to a cell without height are black. The 3D picture's rows are stored
// bottom-up like every image of the library.
#pragma once

#include <cstdint>
#include <memory>

#include "afx/cobject.h"
#include "geomclasses/vect.h"
#include "gxspans.h"
#include "imagelib/bmp.h"
#include "imagelib/bmppoints.h"
#include "photra/render/reliefcamera.h"

class BmpFloat;

class CReliefRenderer : public CObject {
 public:
  static constexpr int kPictureSize = 800;
  static constexpr int kSpanEntryBytes = kGxSpanEntryBytes;
  static constexpr int kSpanTableBytes = static_cast<int>(kGxSpanTableBytes);

  // The light comes from (1, 1, -1) (not normalised); no relief, both pictures empty.
  CReliefRenderer();
  ~CReliefRenderer() override;
  CReliefRenderer(const CReliefRenderer&) = delete;
  CReliefRenderer& operator=(const CReliefRenderer&) = delete;

  // A new relief: the pictures are sized to it and cleared. Not owned.
  void SetRelief(BmpFloat* relief);
  // Only the pointer: for a relief that kept its size.
  void SetSource(BmpFloat* relief) { m_relief = relief; }
  BmpFloat* GetRelief() const { return m_relief; }

  // The direction in which the light travels; whoever writes it calls BuildIntensityTable.
  CVect3D m_light;
  CReliefCamera m_camera;

  void BuildIntensityTable();
  void RenderShaded();
  // The shaded picture over the inclusive cell rectangle for the relief minus other (a grid of
  // the relief's size): what the relief will look like once a tool buffer is taken off.
  void RenderShadedDifference(const BmpFloat& other, int x0, int y0, int x1, int y1);
  // Intensity table, shaded picture, then the perspective, under the wait cursor.
  void RenderAll();

  // Takes the process's span table (gxspans.h, built on its first use); later calls do nothing.
  void PrepareSpanTable();
  // Paints the relief into the 3D picture over what it holds (the shaded picture gives the
  // greys, so it is rendered first). Builds the span table when it is not there yet.
  void RenderPerspective();
  // -(height - zmin) / cell size in x; a cell without height counts as zmin (0).
  float HeightAt(int column, int row) const;
  // The eight corners of the relief's box projected (corner 4i + 2j + l), display coordinates
  // with y growing downward.
  BmpPointArray ProjectedBounds() const;

  Bmp32& GetShadedPicture() { return m_shaded; }
  Bmp8& GetPicture3D() { return m_picture3d; }
  const Bmp32& GetShadedPicture() const { return m_shaded; }
  const Bmp8& GetPicture3D() const { return m_picture3d; }

  // The tables, for the code that checks them.
  uint8_t Intensity(int i, int j) const { return m_intensity[i * 256 + j]; }
  const uint8_t* SpanEntry(int n) const { return m_spans ? m_spans + kSpanEntryBytes * n : nullptr; }
  // The packed position (row x 65536 + column) of node (column, row) after RenderPerspective, or
  // -1 when the node is not shown.
  int32_t ProjectedNode(int column, int row) const;
  // One triangle of packed points into the 3D picture, from the span table when it fits one.
  void PaintTriangle(uint32_t p1, uint32_t p2, uint32_t p3, int grey);

 private:
  struct ReliefFrame;
  ReliefFrame Frame() const;
  uint8_t ShadeOf(float l, float r, float u, float d, float kx, float ky) const;

  std::unique_ptr<uint8_t[]> m_slopeAngle;  // 65536
  std::unique_ptr<double[]> m_norm;         // 256 x 256
  double m_sine[256];
  std::unique_ptr<uint8_t[]> m_intensity;   // 256 x 256
  const uint8_t* m_spans = nullptr;  // the shared span table once prepared
  BmpFloat* m_relief = nullptr;
  std::unique_ptr<int32_t[]> m_projected;
  int m_projectedCount = 0;
  Bmp32 m_shaded;
  Bmp8 m_picture3d;
};
