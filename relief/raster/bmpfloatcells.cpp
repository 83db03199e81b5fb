// Operations on the cells of the float height image: the height range, scaling, the 3 x 3
// kernel filter, the difference with re-filtering along an area's border, and the marking of a
// drainage basin.
#include <cmath>

#include "imagelib/bmpfloat.h"
#include "imagelib/bmpkernels.h"

namespace {
// Four neighbours, in the order the blend looks at them.
constexpr int kFloatCellsFour[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

constexpr int kFloatCellsGreen = 0x00FF00, kFloatCellsBlue = 0x0000FF, kFloatCellsRed = 0xFF0000;
}  // namespace

BmpFloat& BmpFloat::UpdateZRange() {
  float lowest = kBmpEmptyHeight, highest = -kBmpEmptyHeight;
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) {
      const float v = GetValue(x, y);
      if (v == kBmpEmptyHeight) continue;
      if (v < lowest) lowest = v;
      if (v > highest) highest = v;
    }
  m_zMin = lowest;
  m_zMax = highest;
  return *this;
}

BmpFloat& BmpFloat::Scale(double factor) {
  m_xMin *= factor;
  m_yMin *= factor;
  m_xMax *= factor;
  m_yMax *= factor;
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) {
      const float v = GetValue(x, y);
      if (v != kBmpEmptyHeight) SetValue(x, y, static_cast<float>(v * factor));
    }
  return UpdateZRange();
}

float BmpFloat::ConvolvePixel(int x, int y, const BmpKernel& kernel) const {
  float sum = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int cx = x + i - 1, cy = y + j - 1;
      if (!IsInside(cx, cy)) continue;
      const float v = GetValue(cx, cy);
      if (v != kBmpEmptyHeight) sum += static_cast<float>(kernel.At(i, j)) * v;
    }
  return sum;
}

BmpFloat* BmpFloat::Convolve(const BmpKernel& kernel, int divisor) const {
  if (divisor == 0) return nullptr;
  auto* result = new BmpFloat(m_width, m_height, m_physWidth, m_physHeight);
  result->SetXRange(m_xMin, m_xMax);
  result->SetYRange(m_yMin, m_yMax);
  const float d = static_cast<float>(divisor);
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) result->SetValue(x, y, ConvolvePixel(x, y, kernel) / d);
  result->UpdateZRange();
  return result;
}

void BmpFloat::SubtractAndBlend(const BmpFloat& other, int boxFlag, int crossFlag) {
  if (other.m_width != m_width || other.m_height != m_height) return;
  const int box = boxFlag != 0, cross = crossFlag != 0;
  const int weight = 9 * box + 6 * cross;
  const BmpKernel* kernel = box ? &kernelBox : cross ? &kernelSharpen10 : nullptr;
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) {
      const float a = GetValue(x, y), b = other.GetValue(x, y);
      // An undefined height on either side leaves no difference to take.
      SetValue(x, y, a == kBmpEmptyHeight || b == kBmpEmptyHeight ? kBmpEmptyHeight : a - b);
    }
  if (weight == 0 || !kernel) return;
  for (int x = 0; x < m_width; ++x)
    for (int y = 0; y < m_height; ++y) {
      if (other.GetValue(x, y) != 0.0f) continue;
      for (const auto& d : kFloatCellsFour) {
        const int nx = x + d[0], ny = y + d[1];
        if (!IsInside(nx, ny) || other.GetValue(nx, ny) == 0.0f) continue;
        // Written in place, so later cells see the values already blended; a cell left without
        // height stays so.
        if (nx >= 1 && nx < m_width - 1 && ny >= 1 && ny < m_height - 1 && GetValue(nx, ny) != kBmpEmptyHeight)
          SetValue(nx, ny, ConvolvePixel(x, y, *kernel) / static_cast<float>(weight));
        break;
      }
    }
}

void BmpFloat::MarkBasin(int seedX, int seedY, Bmp1& mask, Bmp* trace) const {
  if (mask.GetWidth() != m_width || mask.GetHeight() != m_height)
    mask.ReInit(m_width, m_height, m_physWidth, m_physHeight);
  mask.Clear();
  if (!IsInside(seedX, seedY)) return;
  auto draw = [trace](int x, int y, int colour) {
    if (trace && trace->IsInside(x, y)) trace->SetPixel(x, y, colour);
  };
  BmpPolyline seeds;
  seeds.reserve(10);

  // Rising rays from the seed along its row and column.
  static constexpr int kRays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& ray : kRays) {
    int px = seedX, py = seedY;
    for (int x = seedX + ray[0], y = seedY + ray[1]; IsInside(x, y); x += ray[0], y += ray[1]) {
      const float v = GetValue(x, y);
      if (!(v > GetValue(px, py)) || v == kBmpEmptyHeight) break;
      seeds.push_back({x, y});
      draw(x, y, kFloatCellsGreen);
      px = x, py = y;
    }
  }

  float level = GetValue(seedX, seedY);
  BmpIntPoint current{seedX, seedY};
  DescendFrom(seedX, seedY, current, level);
  seeds.push_back(current);

  // A cell rises from a neighbour when it lies higher, or as high and at the basin's level.
  auto rises = [&](int x, int y, int fromX, int fromY) {
    const float v = GetValue(x, y), from = GetValue(fromX, fromY);
    if (v == kBmpEmptyHeight) return false;
    return v > from || (v == from && v == level);
  };
  for (;;) {
    const int x = current.x, y = current.y;
    if (!mask.GetPixel(x, y) && GetValue(x, y) != kBmpEmptyHeight) {
      mask.SetPixel(x, y, 1);
      draw(x, y, kFloatCellsBlue);
      int left = x, right = x;
      for (int cx = x - 1; cx >= 0 && rises(cx, y, cx + 1, y) && !mask.GetPixel(cx, y); --cx) {
        mask.SetPixel(cx, y, 1);
        draw(cx, y, kFloatCellsBlue);
        left = cx;
      }
      for (int cx = x + 1; cx < m_width && rises(cx, y, cx - 1, y) && !mask.GetPixel(cx, y); ++cx) {
        mask.SetPixel(cx, y, 1);
        draw(cx, y, kFloatCellsRed);
        right = cx;
      }
      for (const int row : {y - 1, y + 1}) {
        if (row < 0 || row >= m_height) continue;
        int runStart = -1;
        for (int cx = left; cx <= right; ++cx) {
          const bool qualifies = !mask.GetPixel(cx, row) && rises(cx, row, cx, y);
          if (qualifies && runStart < 0) runStart = cx;
          if (runStart >= 0 && (!qualifies || cx == right)) {
            FindRowMinima(runStart, qualifies ? cx : cx - 1, row, seeds);
            runStart = -1;
          }
        }
      }
    }
    // The cell taken last from the list is not processed: the bottom of the list is the first
    // rising ray cell (or the minimum, already processed first).
    current = seeds.back();
    seeds.pop_back();
    if (seeds.empty()) break;
  }
}
