// Slice levels and pictures, and the cut of a relief.
#include "commands/relief/reliefslice.h"

#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

// Computes slice heights, pictures the cells at or above a height, and copies the masked part of a
// relief into a new one. A level from SliceLevel feeds DrawSlice, while CutRelief stands apart.
// Their pixels read oppositely: 1 marks cells reaching the level, 0 the inside of a cut.
float SliceLevel(int i, int direction, double zmin, double zmax, double topOffset, double bottomOffset, double step) {
  double level = direction == 0 ? zmax - topOffset - i * step : zmin + bottomOffset + i * step;
  if (level > zmax) level = zmax;
  if (level < zmin) level = zmin;
  return static_cast<float>(level);
}

void DrawSlice(const ZmVectoriel& map, float level, Bmp1& image) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* cells = map.GetCells();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float z = cells[i + static_cast<long long>(j) * nx];
      image.SetPixel(i, j, z != ZmVectoriel::kEmpty && z >= level ? 1 : 0);
    }
}

CVbitmap* CutRelief(const CVbitmap& relief, const Bmp1& mask) {
  const int nx = relief.GetNbX(), ny = relief.GetNbY();
  // The bounds start inverted, so a mask without inside leaves c1 at -1 and is refused below.
  int c0 = nx, c1 = -1, r0 = ny, r1 = -1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (mask.GetPixel(i, j) == 0) {
        if (i < c0) c0 = i;
        if (i > c1) c1 = i;
        if (j < r0) r0 = j;
        if (j > r1) r1 = j;
      }
  if (c1 <= c0 || r1 <= r0) return nullptr;
  const int cx = c1 - c0 + 1, cy = r1 - r0 + 1;
  auto* cut = new CVbitmap;
  const double x0 = relief.GetNodeX(c0), y0 = relief.GetNodeY(r0);
  // Size runs from first to last node: columns 3 to 7 give 5 nodes across 4 spacings.
  cut->Set(x0, y0, relief.GetNodeX(c1) - x0, relief.GetNodeY(r1) - y0, cx, cy, nullptr);
  for (int j = r0; j <= r1; ++j)
    for (int i = c0; i <= c1; ++i)
      if (mask.GetPixel(i, j) == 0) cut->SetPixel(i - c0, j - r0, relief.GetZ(i, j));
  cut->SetFlags(1);
  cut->UpdateBox();
  return cut;
}
