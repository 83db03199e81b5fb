// Canvas drawing of markers (built-in looks as point marks, other looks as symbol files) and of
// holes (a cylinder outline that reads in every view direction).
#include <string>

#include "geomclasses/mat4x4.h"
#include "objects/marker.h"
#include "objects/trou.h"
#include "shell/prefview.h"
#include "shell/symbolswnd.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

namespace {

constexpr int kMarkCross = 40;

// Point-mark kinds of looks 0 to 9.
constexpr int kLookKinds[10] = {40, 42, 4, 2, 12, 14, 20, 22, 30, 32};

bool IsVisible(CanvasDrawTarget& t, CObDrafta* object) { return t.dc->IsBoxVisible(*object->GetBoxPtr()) != 0; }

// The colour of a marker or hole: the neutral colour while contours are coloured by orientation.
COLORREF MarkColor(const CanvasDrawTarget& t, int own) {
  return COLORREF(t.prefs->VisuSens ? t.prefs->CoulNeutre : own);
}

// A full circle of radius r about (x, y) at height z as four quarter arcs, counter-clockwise from
// (x - r, y, z), continuing the current polyline.
void Rim(CD3toD2& dc, double x, double y, double z, double r) {
  const CVect3D centre(x, y, z);
  const CVect3D p[5] = {{x - r, y, z}, {x, y - r, z}, {x + r, y, z}, {x, y + r, z}, {x - r, y, z}};
  dc.BeginPolyline();
  dc.LineTo(p[0]);
  for (int i = 0; i < 4; ++i) dc.ArcCCW(p[i], p[i + 1], centre);
  dc.EndPolyline();
}

}  // namespace

int MarkerLookKind(int look) { return look >= 0 && look <= 9 ? kLookKinds[look] : -1; }

void DrawMarker(CanvasDrawTarget& t, CMarker* m, int record) {
  if (!m) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = m->GetParent();
  if (record) {
    dc.BeginObject(parent, m, 1);
    dc.PushObject(m);
  }
  if (IsVisible(t, m)) {
    CVect3D p;
    m->GetPositionInto(p);
    const int kind = MarkerLookKind(m->GetLook());
    if (kind >= 0) {
      int a, b, colour;
      m->GetStyle(a, b, colour);
      dc.SetPen(PS_SOLID, 0, MarkColor(t, colour));
      dc.SetBrush(BS_NULL, 0, 0);
      dc.PointMark(p, kind);
    } else if (t.drawSymbolFile) {
      // The configured marker folder, else the installation's symbol folder: never a path at the
      // file-system root.
      const std::string path = MarkerSymbolPath(m->GetLook());
      CMat4x4 placement;
      placement.SetTranslation(p);
      t.drawSymbolFile(t, path.c_str(), placement);
    }
  }
  if (record) dc.EndObject(parent, m);
}

void DrawHole(CanvasDrawTarget& t, CTrou* h, int record) {
  if (!h) return;
  CD3toD2& dc = *t.dc;
  CObDrafta* parent = h->GetParent();
  if (record) {
    dc.BeginObject(parent, h, 1);
    dc.PushObject(h);
  }
  if (IsVisible(t, h)) {
    double x, y, z;
    h->GetPosition(x, y, z);
    const double r = h->GetRadius(), d = h->GetDepth();
    int style, width, colour;
    h->GetStyle(style, width, colour);
    dc.SetPen(PS_SOLID, 0, MarkColor(t, colour));
    dc.SetBrush(BS_NULL, 0, 0);
    // One outline shape holds the rims and side lines: polylines are drawn at the end of their
    // shape when the list is played back.
    dc.BeginShape();
    dc.PointMark(CVect3D(x, y, z), kMarkCross);
    Rim(dc, x, y, z, r);
    Rim(dc, x, y, z - d, r);
    const double c = r * 0.7071067811865;
    const double side[8][2] = {{x + r, y}, {x - r, y}, {x, y - r}, {x, y + r},
                               {x + c, y + c}, {x - c, y + c}, {x - c, y - c}, {x + c, y - c}};
    for (const auto& s : side) {
      dc.BeginPolyline();
      dc.LineTo(CVect3D(s[0], s[1], z));
      dc.LineTo(CVect3D(s[0], s[1], z - d));
      dc.EndPolyline();
    }
    dc.EndShapeOutline();
  }
  if (record) dc.EndObject(parent, h);
}
