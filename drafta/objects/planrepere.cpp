#include "objects/planrepere.h"

#include <cmath>
#include <vector>

#include "objects/repere.h"

IMPLEMENT_SERIAL(CPlanRepere, CObDraftaCtn, 1)

namespace {

constexpr double kFar = 1e101;
// Below this determinant two guide lines are taken as parallel.
constexpr double kParallel = 1e-10;

double& Axis(CVect3D& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The axis a guide of this kind is fixed on (vertical: x, horizontal: y, depth: z); -1 for an
// inclined line.
int AxisOfKind(int kind) {
  switch (kind) {
    case kGuideVertical:
      return 0;
    case kGuideHorizontal:
      return 1;
    case kGuideDepth:
      return 2;
    default:
      return -1;
  }
}

struct Match {
  int kind;
  double value;
  CVect3D anchor;
};

// A guide line as P + t * D.
void AsLine(const Match& g, CVect3D& p, CVect3D& d) {
  if (g.kind == kGuideHorizontal) {
    p = CVect3D(0.0, g.value, 0.0);
    d = CVect3D(1.0, 0.0, 0.0);
  } else if (g.kind == kGuideVertical) {
    p = CVect3D(g.value, 0.0, 0.0);
    d = CVect3D(0.0, 1.0, 0.0);
  } else {
    p = g.anchor;
    d = CVect3D(std::cos(g.value), std::sin(g.value), 0.0);
    d.Normalize();
  }
}

}  // namespace

void CPlanRepere::UpdateBox() {
  m_box.SetEmpty();
  CObDraftaCtn::UpdateBox();
}

void CPlanRepere::SnapPoint(CVect3D& point, double tolerance) {
  if (m_children.IsEmpty()) return;
  CVect3D candidate = point;
  double bestX = kFar;  // shared by vertical and inclined lines
  double bestY = kFar;
  double bestZ = kFar;
  // The lines in reach, in the order they became the nearest. A horizontal (vertical) line that
  // becomes the nearest replaces the earlier horizontal (vertical) one: two parallel lines have
  // no crossing, and pairing them would leave the point unsnapped, or snap it to the farther
  // line, depending only on the order in which the guides were laid.
  std::vector<Match> matches;
  auto append = [&](const Match& m) {
    if (m.kind == kGuideHorizontal || m.kind == kGuideVertical) {
      for (auto it = matches.begin(); it != matches.end(); ++it) {
        if (it->kind == m.kind) {
          matches.erase(it);
          break;
        }
      }
    }
    matches.push_back(m);
  };
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    CObject* child = m_children.GetNext(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CRepere))) continue;
    Match g;
    static_cast<CRepere*>(child)->GetGuide(g.kind, g.value, g.anchor);
    switch (g.kind) {
      case kGuideHorizontal: {
        const double d = std::fabs(point.y - g.value);
        if (d < tolerance && d < bestY) {
          candidate.y = g.value;
          bestY = d;
          append(g);
        }
        break;
      }
      case kGuideVertical: {
        const double d = std::fabs(point.x - g.value);
        if (d < tolerance && d < bestX) {
          candidate.x = g.value;
          bestX = d;
          append(g);
        }
        break;
      }
      case kGuideDepth: {
        const double d = std::fabs(point.z - g.value);
        if (d < tolerance && d < bestZ) {
          candidate.z = g.value;
          bestZ = d;
        }
        break;
      }
      case kGuideInclined: {
        CVect3D p, u;
        AsLine(g, p, u);
        const CVect3D q = p + u * Dot3D(point - p, u);
        const double d = (point - q).Norm();
        if (d < tolerance && d < bestX) {
          candidate = q;
          bestX = d;
          append(g);
        }
        break;
      }
      default:
        break;
    }
  }
  if (matches.size() == 1) {
    point = candidate;
    return;
  }
  // Each consecutive pair of lines meets at a point; the last pair that meets decides.
  for (size_t i = 0; i + 1 < matches.size(); ++i) {
    CVect3D p0, d0, p1, d1;
    AsLine(matches[i], p0, d0);
    AsLine(matches[i + 1], p1, d1);
    const double det = d0.y * d1.x - d0.x * d1.y;
    if (std::fabs(det) <= kParallel) continue;
    const double t = ((p0.x - p1.x) * d0.y + (p1.y - p0.y) * d0.x) / det;
    point = p1 + d1 * t;
  }
}

void CPlanRepere::SnapBox(CVect3D& cornerA, CVect3D& cornerB, double tolerance) {
  CVect3D a = cornerA;
  CVect3D b = cornerB;
  double best[3] = {kFar, kFar, kFar};
  for (POSITION pos = m_children.GetHeadPosition(); pos;) {
    CObject* child = m_children.GetNext(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CRepere))) continue;
    int kind;
    double v;
    CVect3D anchor;
    static_cast<CRepere*>(child)->GetGuide(kind, v, anchor);
    const int axis = AxisOfKind(kind);
    if (axis < 0) continue;
    const double ca = Axis(cornerA, axis);
    const double cb = Axis(cornerB, axis);
    const double dA = std::fabs(ca - v);
    if (dA < tolerance && dA < best[axis]) {
      Axis(a, axis) = v;
      Axis(b, axis) = cb - (ca - v);
      best[axis] = dA;
    }
    const double dB = std::fabs(cb - v);
    if (dB < tolerance && dB < best[axis]) {
      Axis(b, axis) = v;
      Axis(a, axis) = ca - (cb - v);
      best[axis] = dB;
    }
  }
  cornerA = a;
  cornerB = b;
}
