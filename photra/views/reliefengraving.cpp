/*
 * Computes how much a stamp or a gouge stroke takes off the relief, writing the amounts into a
 * buffer that is later subtracted. The engraving tool precomputes a footprint and a height grid,
 * both d x d, which Stamp lays over the relief; the gouge fills one quadrilateral for a segment
 * and passes its normal on through the caller's direction array. Target heights come from the
 * relief and not from the buffer, so repeated passes within a gesture do not dig ever deeper.
 */
#include "photra/views/reliefengraving.h"

#include <algorithm>
#include <cmath>

#include "imagelib/bmppoints.h"

namespace {

bool EngravingInside(const Bmp& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight();
}

}  // namespace

// The grids are resized here without being filled, so BuildFootprint and BuildProfile have to
// follow.
void CEngravingTool::MakeGrids() {
  const int d = std::max(m_diameter, 0);
  m_profileGrid.ReInit(d, d, 1.0, 1.0);
  m_footprint.ReInit(d, d, 1.0, 1.0);
}

void CEngravingTool::SetUp(float height, float toolHeight, int diameter) {
  m_profile = 1;
  m_toolHeight = toolHeight;
  m_height = height;
  m_diameter = diameter;
  m_machiningMode = m_borderTreatment = m_actionOnSurface = 0;
  MakeGrids();
  BuildFootprint(kDisc);
  BuildProfile();
}

void CEngravingTool::SetUp(float height, float toolHeight, int diameter, int base, int section) {
  m_base = base;
  m_section = section;
  SetUp(height, toolHeight, diameter);
}

void CEngravingTool::Assign(const CEngravingTool& other) {
  m_profile = other.m_profile;
  m_base = other.m_base;
  m_toolHeight = other.m_toolHeight;
  m_height = other.m_height;
  m_diameter = other.m_diameter;
  m_section = other.m_section;
  m_machiningMode = other.m_machiningMode;
  m_borderTreatment = other.m_borderTreatment;
  m_actionOnSurface = other.m_actionOnSurface;
  m_profileGrid.Assign(other.m_profileGrid);
  m_footprint.Assign(other.m_footprint);
}

void CEngravingTool::SetDiameter(int diameter) {
  m_diameter = diameter;
  MakeGrids();
  BuildFootprint(m_section);
  BuildProfile();
}

void CEngravingTool::SetProfileKind(int kind) {
  m_profile = kind;
  BuildProfile();
}

void CEngravingTool::BuildFootprint(int section) {
  m_section = section;
  const int d = m_diameter;
  if (d <= 0) return;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) m_footprint.SetPixel(x, y, 0);
  const int h = d / 2;
  switch (section) {
    case kDisc: m_footprint.FillCircle(0, 0, d - 1, d - 1, 1); break;
    case kSquare:
      for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) m_footprint.SetPixel(x, y, 1);
      break;
    case kDiamond:
      m_footprint.FillPolygon(BmpPolyline{{0, h}, {h, d - 1}, {d, h}, {h, 0}}, 1);
      break;
    case kCross:
      for (int i = 0; i < d; ++i) {
        m_footprint.SetPixel(i, h, 1);
        m_footprint.SetPixel(h, i, 1);
      }
      break;
    // kFree ends up here with the grid cleared above: its cells are set through GetFootprint, and
    // a change of diameter blanks them again.
    default: break;
  }
}

// SetHeight, SetToolHeight and SetBase do not rebuild the grid; this has to run again before their
// values reach Stamp.
void CEngravingTool::BuildProfile() {
  const int d = m_diameter;
  if (d <= 0) return;
  const int h = d / 2;
  const float c = d / 2.0f;
  const float t = m_toolHeight;
  const float delta = std::fabs(m_toolHeight - m_height);
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < d; ++i) {
      float value;
      if (m_profile == 1) {
        const float r = std::sqrt((c - i) * (c - i) + (c - j) * (c - j));
        // A half ellipse: with d = 32, delta = 0 and t = 0.0004 the value is 0.0004 at the centre,
        // about 0.00035 at r = 8 and 0 at r = 16.
        value = r <= h ? delta + std::fabs(std::sin(std::acos(std::min(2.0f * r / d, 1.0f))) * t) : delta;
      } else {
        const int half = m_base / 2;
        const int m = std::max(std::max(std::abs(static_cast<int>(i - c)), std::abs(static_cast<int>(j - c))) - half, 0);
        const int span = h - half;
        // A base as wide as the tool leaves no slope: the flat top at the tool height.
        value = span != 0 ? (static_cast<float>(m) * delta + static_cast<float>(h - m) * t) / static_cast<float>(span)
                          : t;
      }
      m_profileGrid.SetValue(i, j, value);
    }
}

// Scans the d x d square round the cell, leaving out holes and cells off the relief: heights 1, 2
// and a hole give a mean of 1.5 or a lowest of 1.
float CEngravingTool::ReferenceHeight(int x, int y, const BmpFloat& relief) const {
  double zmin, zmax;
  relief.GetZRange(zmin, zmax);
  const int d = m_diameter, h = d >> 1;
  if (m_actionOnSurface == 1) {
    double sum = 0;
    int count = 0;
    for (int j = 0; j < d; ++j)
      for (int i = 0; i < d; ++i) {
        const int u = x + i - h, v = y + j - h;
        if (!EngravingInside(relief, u, v)) continue;
        const float z = relief.GetValue(u, v);
        if (z == kBmpEmptyHeight) continue;
        sum += z;
        ++count;
      }
    return count ? static_cast<float>(sum / count) : static_cast<float>(zmin);
  }
  float lowest = static_cast<float>(zmax);
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < d; ++i) {
      const int u = x + i - h, v = y + j - h;
      if (!EngravingInside(relief, u, v)) continue;
      const float z = relief.GetValue(u, v);
      if (z != kBmpEmptyHeight) lowest = std::min(lowest, z);
    }
  return lowest == kBmpEmptyHeight ? static_cast<float>(zmin) : lowest;
}

void CEngravingTool::Stamp(int x, int y, BmpFloat& relief, BmpFloat& buffer) const {
  const int d = m_diameter, h = d >> 1;
  if (d <= 0) return;
  double zmin, zmax;
  relief.GetZRange(zmin, zmax);
  // Taken before the loop, which fills holes with zmin: a hole under this stamp therefore does not
  // pull its reference down.
  const float reference = ReferenceHeight(x, y, relief);
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < d; ++i) {
      if (!m_footprint.GetPixel(i, j)) continue;
      const int u = x + i - h, v = y + j - h;
      if (!EngravingInside(relief, u, v) || !EngravingInside(buffer, u, v)) continue;
      const float p = m_profileGrid.GetValue(i, j);
      float z = relief.GetValue(u, v);
      if (z == kBmpEmptyHeight) {
        z = static_cast<float>(zmin);
        relief.SetValue(u, v, z);
      }
      const float left = z - buffer.GetValue(u, v);
      if (m_machiningMode == 0) {
        const float target = reference - p;
        // With z = 5, reference 4 and p = 1 the target is 3 and the buffer gets 2. A later stamp
        // aiming at 3.5 changes nothing, since 3 is already left: the deepest cut wins.
        if (left > target) buffer.SetValue(u, v, z - target);
      } else {
        const float target = reference + p;
        // Adding stores a negative amount, which the subtraction turns into a rise: z = 5 and
        // target 7 give -2.
        if (left < target) buffer.SetValue(u, v, z - target);
      }
    }
}

CGougeRecord& CGougeRecord::operator=(const CGougeRecord& other) {
  m_profileKind = other.m_profileKind;
  m_spare1 = other.m_spare1;
  m_spare2 = other.m_spare2;
  m_edgeMode = other.m_edgeMode;
  m_depth = other.m_depth;
  m_secondHeight = other.m_secondHeight;
  m_spare3 = other.m_spare3;
  m_ramp = other.m_ramp;
  m_width = other.m_width;
  return *this;
}

void CGougeRecord::SetUp(float secondHeight, float depth, int width, int profileKind) {
  m_secondHeight = secondHeight;
  m_depth = depth;
  m_width = width;
  m_profileKind = profileKind;
  m_spare1 = m_spare2 = m_edgeMode = 0;
}

void CGougeRecord::Sweep(double direction[2], const BmpIntPoint& a, const BmpIntPoint& b, const BmpFloat& relief,
                         BmpFloat& buffer, BmpIntPoint rect[2]) {
  if (a == b) return;
  double zmin, zmax;
  relief.GetZRange(zmin, zmax);
  const double lx = b.x - a.x, ly = b.y - a.y;
  const double length = std::sqrt(lx * lx + ly * ly);
  const double nx = ly / length, ny = -lx / length;
  // (0, 0) marks the start of a gesture, so the swept length restarts and the first edge is square
  // to the segment.
  if (direction[0] == 0 && direction[1] == 0) {
    m_swept = 0;
    direction[0] = nx, direction[1] = ny;
  }
  const int w = m_width / 2;
  const BmpIntPoint offsetB{static_cast<int>(nx * w), static_cast<int>(ny * w)};
  // The start edge uses the previous segment's normal, the end edge this segment's. Segments that
  // follow on from each other thus share an edge and leave no wedge open at a bend.
  const BmpIntPoint offsetA{static_cast<int>(direction[0] * w), static_cast<int>(direction[1] * w)};
  // For a first segment from (0, 0) to (10, 0) and width 15: w = 7, e = (10, -7), m = (10, 7), t =
  // (0, -7), v = (0, 7).
  BmpIntPoint e{b.x + offsetB.x, b.y + offsetB.y}, m{b.x - offsetB.x, b.y - offsetB.y};
  const BmpIntPoint t{a.x + offsetA.x, a.y + offsetA.y}, v{a.x - offsetA.x, a.y - offsetA.y};
  auto side = [&](const BmpIntPoint& p) {
    const long long cross = static_cast<long long>(b.x - a.x) * (p.y - a.y) - static_cast<long long>(b.y - a.y) * (p.x - a.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
  };
  // When the path turns back, the two normals may point to opposite sides; without the swap the
  // outline e, t, v, m would cross itself.
  if (side(e) != side(t)) std::swap(e, m);

  auto middleHeight = [&](const BmpIntPoint& p, const BmpIntPoint& q) {
    const BmpPointArray cells = RasterizeLine(p.x, p.y, q.x, q.y);
    if (cells.empty()) return static_cast<float>(zmin);
    const BmpIntPoint c = cells[cells.size() / 2];
    if (!EngravingInside(relief, c.x, c.y)) return static_cast<float>(zmin);
    const float z = relief.GetValue(c.x, c.y);
    return z == kBmpEmptyHeight ? static_cast<float>(zmin) : z;
  };
  const float hE = middleHeight(e, m), hS = middleHeight(t, v);

  const int left = std::min({e.x, t.x, v.x, m.x}), right = std::max({e.x, t.x, v.x, m.x});
  const int top = std::min({e.y, t.y, v.y, m.y}), bottom = std::max({e.y, t.y, v.y, m.y});
  rect[0] = {left, top};
  rect[1] = {right, bottom};
  Bmp1 mask(right - left + 1, bottom - top + 1, 1.0, 1.0);
  mask.Clear();
  mask.FillPolygon(BmpPolyline{{e.x - left, e.y - top}, {t.x - left, t.y - top}, {v.x - left, v.y - top},
                               {m.x - left, m.y - top}},
                   1);
  const double d1x = t.x - e.x, d1y = t.y - e.y, d2x = m.x - e.x, d2y = m.y - e.y;
  const double det = d1x * d2y - d1y * d2x;
  for (int j = top; j <= bottom; ++j)
    for (int i = left; i <= right; ++i) {
      if (!EngravingInside(relief, i, j) || !EngravingInside(buffer, i, j)) continue;
      if (!mask.GetPixel(i - left, j - top)) continue;
      const double px = i - e.x, py = j - e.y;
      // u is the share of the way from the end edge (0) to the start edge (1): halfway, with hS =
      // 2 and hE = 4, the reference is 3. A gouge of width 1 has det = 0 and takes hE throughout.
      double u = det != 0 ? (px * d2y - py * d2x) / det : 0.0;
      u = std::clamp(u, 0.0, 1.0);
      const float reference = static_cast<float>(u * hS + (1 - u) * hE);
      const float z = relief.GetValue(i, j);
      if (z == kBmpEmptyHeight) continue;
      // A plain overwrite: where segments overlap, the last one decides. With reference 3 and
      // depth 1 the floor is 2, and a cell at 5 gets 3.
      buffer.SetValue(i, j, z - (reference - m_depth));
    }
  m_swept += length;
  direction[0] = nx, direction[1] = ny;
}
