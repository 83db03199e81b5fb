// Canvas drawing of the work plate's furniture: the grid, the guide marks and the material.
#include <cmath>

#include "objects/grille.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/prefview.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"

namespace {

// The grid never walks more nodes than this along an axis, whatever the window and steps say
// (thinning keeps it near 100; rounding far from the origin could otherwise stop a step from
// advancing).
constexpr int kMaxGridNodes = 1000;

bool IsAxisView(int mode) { return mode >= 1 && mode <= 3; }

// Thinning: every g-th node, so that about 100 nodes lie along the span.
double ThinStep(double span, double step) {
  const double g = std::ceil(std::ceil(std::fabs(span) / step) / 100.0);
  return g >= 1.0 ? step * g : step;
}

// The material of the document being drawn: the root's, else the one of the plate above the
// object.
CSupport* MaterialOf(CanvasDrawState& s, CObDrafta* object) {
  if (s.root) return s.root->GetSupport();
  for (CObDrafta* o = object; o; o = o->GetParent())
    if (o->IsKindOf(RUNTIME_CLASS(CTravail))) return static_cast<CTravail*>(o)->GetSupport();
  return nullptr;
}

void Segment(CD3toD2& dc, const CVect3D& a, const CVect3D& b) {
  dc.BeginShape();
  dc.BeginPolyline();
  dc.LineTo(a);
  dc.LineTo(b);
  dc.EndPolyline();
  dc.EndShapeOutline();
}

// A closed rectangle of four corners, the fifth point back on the first.
void Rectangle(CD3toD2& dc, const CVect3D& a, const CVect3D& b, const CVect3D& c, const CVect3D& d) {
  dc.BeginPolyline();
  dc.LineTo(a);
  dc.LineTo(b);
  dc.LineTo(c);
  dc.LineTo(d);
  dc.LineTo(a);
  dc.EndPolyline();
}

}  // namespace

void DrawGrid(CanvasDrawState& s, CGrille* grid, int record) {
  CD3toD2& dc = *s.dc;
  if (record) dc.BeginObject(grid->GetParent(), grid, 1);
  if (grid->IsVisible()) {
    dc.SetPen(PS_SOLID, 0, s.prefs->GrilleCouleur);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    double steps[3];
    grid->GetSteps(steps[0], steps[1], steps[2]);
    const int mode = dc.GetViewMode();
    // The axes of the view: (x, y) from above, (x, z) from the front, (y, z) from the side.
    const int ua = mode == 3 ? 1 : 0;
    const int va = mode == 1 ? 1 : 2;
    // A step is taken by its size (a hand-edited profile may hold a negative one; the nodes are
    // the same); a step of 0 or one that is not a number disables the drawing.
    double su = std::fabs(steps[ua]), sv = std::fabs(steps[va]);
    bool draw = IsAxisView(mode) && steps[0] != 0.0 && steps[1] != 0.0 && steps[2] != 0.0;
    for (double st : steps) draw = draw && std::isfinite(st);
    double umin = 0, vmin = 0, umax = 0, vmax = 0;
    if (draw) {
      dc.GetWorldWindow(umin, vmin, umax, vmax);
      umin -= su;
      umax += su;
      vmin -= sv;
      vmax += sv;
      draw = std::isfinite(umin) && std::isfinite(umax) && std::isfinite(vmin) && std::isfinite(vmax);
    }
    if (draw) {
      sv = ThinStep(vmax - vmin, sv);
      su = ThinStep(umax - umin, su);
      if (mode != 1 && (std::fabs(vmax - vmin) / sv >= 100.0 || std::fabs(umax - umin) / su >= 100.0)) draw = false;
    }
    if (draw) {
      const int kind = s.prefs->GrilleType;
      for (int j = 0; j < kMaxGridNodes; ++j) {
        const double v = vmin + j * sv;
        if (!(v < vmax)) break;
        for (int i = 0; i < kMaxGridNodes; ++i) {
          const double u = umin + i * su;
          if (!(u < umax)) break;
          double p[3] = {0.0, 0.0, 0.0};
          p[ua] = u;
          p[va] = v;
          CVect3D node(p[0], p[1], p[2]);
          grid->Snap(node);
          dc.PointMark(node, kind);
        }
      }
    }
  }
  if (record) dc.EndObject(grid->GetParent(), grid);
}

void DrawGuides(CanvasDrawState& s, CPlanRepere* guides, int record) {
  CD3toD2& dc = *s.dc;
  if (record) {
    dc.BeginObject(guides->GetParent(), guides, 1);
    dc.PushObject(guides);
  }
  if (IsAxisView(dc.GetViewMode())) {
    const int n = guides->GetChildCount();
    for (int i = 0; i < n; ++i) {
      CObDrafta* child = guides->GetChild(i);
      if (child && child->IsKindOf(RUNTIME_CLASS(CRepere))) DrawGuide(s, static_cast<CRepere*>(child), 1);
    }
  }
  if (record) dc.EndObject(guides->GetParent(), guides);
}

void DrawGuide(CanvasDrawState& s, CRepere* guide, int record) {
  CD3toD2& dc = *s.dc;
  if (record) dc.BeginObject(guide->GetParent(), guide, 1);
  const int mode = dc.GetViewMode();
  if (IsAxisView(mode)) {
    dc.SetPen(PS_DOT, 0, s.prefs->RepereCouleur);
    dc.SetBrush(BS_HOLLOW, 0, 0);
    int kind = 0;
    double v = 0;
    CVect3D a;
    guide->GetGuide(kind, v, a);
    double x0 = 0, y0 = 0, z0 = 0, w = 0, h = 0, t = 0;
    if (CSupport* m = MaterialOf(s, guide)) m->GetDimensions(&x0, &y0, &z0, &w, &h, &t);
    constexpr double kFar = 1e101;
    switch (kind) {
      case kGuideHorizontal:
        if (mode != 2) Segment(dc, CVect3D(-kFar, v, z0), CVect3D(kFar, v, z0));
        break;
      case kGuideVertical:
        if (mode != 3) Segment(dc, CVect3D(v, -kFar, z0), CVect3D(v, kFar, z0));
        break;
      case kGuideDepth:
        if (mode != 1) Segment(dc, CVect3D(x0, y0, v), CVect3D(x0 + w, y0 + h, v));
        break;
      case kGuideInclined:
        if (mode != 2) {
          const double c = std::cos(v) * 1e11, sn = std::sin(v) * 1e11;
          Segment(dc, CVect3D(a.x - c, a.y - sn, z0), CVect3D(a.x + c, a.y + sn, z0));
          dc.PointMark(a, 30);
        }
        break;
      default:
        break;
    }
  }
  if (record) dc.EndObject(guide->GetParent(), guide);
}

void DrawMaterialGeometry(CD3toD2& dc, CSupport& m, int visible, int edgeColour, int marginColour) {
  dc.SetPen(PS_SOLID, 0, edgeColour);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  if (!visible) return;
  double x0 = 0, y0 = 0, z0 = 0, w = 0, h = 0, t = 0;
  m.GetDimensions(&x0, &y0, &z0, &w, &h, &t);
  double left = 0, right = 0, bottom = 0, top = 0, upper = 0, lower = 0;
  m.GetMarginsX(&left, &right);
  m.GetMarginsY(&bottom, &top);
  m.GetMarginsZ(&upper, &lower);
  const double x1 = x0 + w, y1 = y0 + h, zb = z0 - t;

  dc.BeginShape();
  Rectangle(dc, CVect3D(x0, y0, z0), CVect3D(x1, y0, z0), CVect3D(x1, y1, z0), CVect3D(x0, y1, z0));
  Rectangle(dc, CVect3D(x0, y0, zb), CVect3D(x1, y0, zb), CVect3D(x1, y1, zb), CVect3D(x0, y1, zb));
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const auto& c : corners) {
    dc.BeginPolyline();
    dc.LineTo(CVect3D(c[0], c[1], z0));
    dc.LineTo(CVect3D(c[0], c[1], zb));
    dc.EndPolyline();
  }
  dc.EndShapeOutline();

  // Margin rectangles, each in its own plane, left out when the view sees it face-on.
  const int mode = dc.GetViewMode();
  dc.SetPen(PS_DOT, 0, marginColour);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  const double ya = y0 + bottom, yb = y1 - top, xa = x0 + left, xb = x1 - right;
  const double za = z0 - upper, zc = zb + lower;
  auto sideX = [&](double x) {
    Rectangle(dc, CVect3D(x, ya, za), CVect3D(x, yb, za), CVect3D(x, yb, zc), CVect3D(x, ya, zc));
  };
  auto sideY = [&](double y) {
    Rectangle(dc, CVect3D(xa, y, za), CVect3D(xb, y, za), CVect3D(xb, y, zc), CVect3D(xa, y, zc));
  };
  auto sideZ = [&](double z) {
    Rectangle(dc, CVect3D(xa, ya, z), CVect3D(xb, ya, z), CVect3D(xb, yb, z), CVect3D(xa, yb, z));
  };
  if (mode != 3) {
    if (left != 0.0) sideX(xa);
    if (right != 0.0) sideX(xb);
  }
  if (mode != 2) {
    if (bottom != 0.0) sideY(ya);
    if (top != 0.0) sideY(yb);
  }
  if (mode != 1) {
    if (upper != 0.0) sideZ(za);
    if (lower != 0.0) sideZ(zc);
  }
  dc.EndShapeOutline();
}

void DrawMaterial(CanvasDrawState& s, CSupport* material, int record) {
  CD3toD2& dc = *s.dc;
  if (record) dc.BeginObject(material->GetParent(), material, 1);
  DrawMaterialGeometry(dc, *material, s.prefs->SupportVisible, s.prefs->SupportCouleurBord,
                       s.prefs->SupportCouleurMarge);
  if (record) dc.EndObject(material->GetParent(), material);
}
