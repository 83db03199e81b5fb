// The box tool: two corners of the base, then the height; the rubber band is a wireframe that
// follows the direction of the view. F2 opens the box dialog.
#include <cmath>

#include "commands/soliddlgs.h"
#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/modelbrep/breputil.h"
#include "objects/zone.h"
#include "tools/canvastool.h"
#include "tools/toolsolids.h"
#include "tools/toolsolids_internal.h"

using namespace solidtools;

namespace {

// Base directions of the boxes made here, so a box stands square to the world axes whether it
// comes from the mouse or from the dialog. Both ways bring the base to one convention, a with the
// smaller x and larger y and b opposite, then test the sizes and pass these directions to the
// document's CreateBox.
const CVect3D kBoxX(1, 0, 0), kBoxY(0, 1, 0);

// Base corners and height point of the gesture, kept between gestures.
CVect3D boxPoints[3];

// Returns 1 with the unit vector in out, or 0 with out left as it was.
int Unit(const CVect3D& v, CVect3D& out) {
  GxVector3 unit;
  if (!BrepGxUnitVector(GxVector3(v.x, v.y, v.z), unit)) return 0;
  out = CVect3D(unit[0], unit[1], unit[2]);
  return 1;
}

// The height point as the box tool reads it: from above, the cursor's y gives the height.
CVect3D HeightPoint(const CVect3D& cursor, int viewDirection) {
  // Swaps y and z: a cursor at (2, 7, 0) gives (2, 0, 7), a height of 7 over a base at z = 0. A
  // second pass would undo the swap.
  if (viewDirection != 1) return cursor;
  return CVect3D(cursor.x, cursor.z, cursor.y);
}

}  // namespace

void OrderBoxCorners(const CVect3D& v, const CVect3D& w, const CVect3D& x, const CVect3D& y, CVect3D& a, CVect3D& b) {
  // a and b must be other objects than v and w, which are still read below.
  a = v;
  b = w;
  CVect3D ux, uy;
  if (!Unit(x, ux) || !Unit(y, uy)) return;
  // With v = (1, 1, 0) and w = (3, 4, 5) the second branch gives a = (1, 4, 0) and b = (3, 1, 5).
  // Corners that share an x or a y match no branch and stay as given; HasSize then refuses them.
  if (v.x > w.x && v.y < w.y) {
    a = w;
    b = v;
  } else if (v.x < w.x && v.y < w.y) {
    a = CVect3D(v.x, w.y, v.z);
    b = CVect3D(w.x, v.y, w.z);
  } else if (v.x > w.x && v.y > w.y) {
    a = CVect3D(w.x, v.y, w.z);
    b = CVect3D(v.x, w.y, v.z);
  }
}

CCourbe* NewAxisRectangleCurve(const CVect3D& s, const CVect3D& t, int mode) {
  CVect3D corners[4];
  switch (mode) {
    case 1:
      corners[0] = CVect3D(s.x, s.y, s.z), corners[1] = CVect3D(s.x, t.y, s.z);
      corners[2] = CVect3D(t.x, t.y, s.z), corners[3] = CVect3D(t.x, s.y, s.z);
      break;
    case 2:
      corners[0] = CVect3D(s.x, s.y, s.z), corners[1] = CVect3D(s.x, s.y, t.z);
      corners[2] = CVect3D(t.x, s.y, t.z), corners[3] = CVect3D(t.x, s.y, s.z);
      break;
    case 3:
      corners[0] = CVect3D(s.x, s.y, s.z), corners[1] = CVect3D(s.x, s.y, t.z);
      corners[2] = CVect3D(s.x, t.y, t.z), corners[3] = CVect3D(s.x, t.y, s.z);
      break;
    default: return nullptr;
  }
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, corners[0].x, corners[0].y, corners[0].z);
  // The index wraps to 0 on the fourth step, which draws the side back to the first corner.
  for (int i = 1; i <= 4; ++i) CourbeLineTo(curve, corners[i % 4].x, corners[i % 4].y, corners[i % 4].z);
  curve->ClosePath();
  curve->SetFlags(1);
  return curve;
}

CCourbe* NewLineCurve(const CVect3D& p, const CVect3D& q) {
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, p.x, p.y, p.z);
  CourbeLineTo(curve, q.x, q.y, q.z);
  curve->SetFlags(1);
  return curve;
}

CObDrafta* NewBoxPreviewZone(const CVect3D& x, const CVect3D& y, const CVect3D& a, const CVect3D& b, double height,
                             int viewDirection) {
  CVect3D ux, uy;
  if (!Unit(x, ux) || !Unit(y, uy)) return nullptr;
  const CVect3D z = ux ^ uy;
  const double w = std::fabs(a.x - b.x);
  // height keeps its sign, so a negative one draws the box below its base.
  const CVect3D up = z * height, across = ux * w;
  CCourbe* curves[12] = {};
  int count = 0;
  switch (viewDirection) {
    case 1: curves[count++] = NewAxisRectangleCurve(a, b, 1); break;
    // For a = (1, 4, 0), b = (3, 1, 0) and height 5 the opposite corners are (1, 1, 5) and (3, 1,
    // 0), both at y = 1.
    case 2: curves[count++] = NewAxisRectangleCurve(b - across + up, b, 2); break;
    case 3: curves[count++] = NewAxisRectangleCurve(a + up, b - across, 3); break;
    default:
      curves[count++] = NewAxisRectangleCurve(a, b, 1);
      curves[count++] = NewAxisRectangleCurve(a + up, b + up, 1);
      // The feet are the four base corners, (1, 4), (3, 4), (3, 1) and (1, 1) in the same example.
      for (const CVect3D& foot : {a, a + across, b, b - across}) curves[count++] = NewLineCurve(foot, foot + up);
      break;
  }
  auto* zone = new CZone;
  for (int i = 0; i < count; ++i) zone->AddChild(curves[i]);
  zone->RefreshBox();
  return zone;
}

namespace {

// The box's base, ordered, and its signed height from the gesture's points.
void BoxOfPoints(const CVect3D* p, CVect3D& a, CVect3D& b, double& height) {
  OrderBoxCorners(p[0], p[1], kBoxX, kBoxY, a, b);
  // ThreePointGesture has already raised p[0] to the height of p[1], so this measures from the
  // base plane.
  height = p[2].z - p[0].z;
}

// A base with both extents and a height.

int HasSize(const CVect3D& a, const CVect3D& b, double height) {
  // The height may have either sign, but the extents are signed differences and need ordered
  // corners.
  return IsPositive(std::fabs(height)) && IsPositive(b.x - a.x) && IsPositive(a.y - b.y);
}

// F2: the gesture so far refreshes the remembered corners and height; OK makes the typed box.
void BoxDialog(CDrawCanvas& canvas) {
  CDraftaDoc* doc = canvas.GetDocument();
  CVect3D* p = boxPoints;
  PrimitiveMemory::Box& m = Primitives().box;
  const int step = PlaceDialogPoint(canvas, p);
  if (step == 0) {
    m.corner1 = p[0];
  } else if (step == 1) {
    OrderBoxCorners(p[0], p[1], kBoxX, kBoxY, m.corner1, m.corner2);
  } else if (step == 100) {
    p[2] = HeightPoint(canvas.GetCursorWorldPoint(), canvas.GetViewDirection());
    OrderBoxCorners(p[0], p[1], kBoxX, kBoxY, m.corner1, m.corner2);
    m.height = std::fabs(p[2].z - p[0].z);
  }
  CBoxDlg dlg;
  dlg.m_x = m.corner1.x, dlg.m_y = m.corner1.y, dlg.m_z = m.corner1.z;
  dlg.m_extentY = std::fabs(m.corner2.y - m.corner1.y);
  dlg.m_extentX = std::fabs(m.corner2.x - m.corner1.x);
  dlg.m_height = m.height;
  // Cancelling still keeps the values refreshed from the gesture.
  if (dlg.DoModal() != 1) return;
  doc->EndTemporaryTool();
  const CVect3D a(dlg.m_x, dlg.m_y, dlg.m_z);
  // The typed point is the corner with the larger y, so the base extends towards smaller y.
  const CVect3D b(dlg.m_x + dlg.m_extentX, dlg.m_y - dlg.m_extentY, dlg.m_z);
  // Stored before the size test, so refused values also reappear in the next dialog.
  m.corner1 = a;
  m.corner2 = b;
  m.height = dlg.m_height;
  if (!HasSize(a, b, m.height)) return RefuseSize();
  doc->CreateBox(a, b, kBoxX, kBoxY, m.height);
}

}  // namespace

void CDrawCanvas::BoxTool(int event, int flags) {
  if (CommonPrimitiveEvent(*this, event, flags, 486)) return;
  if (event == kToolEventTypePosition) return BoxDialog(*this);
  CDraftaDoc* doc = GetDocument();
  CVect3D* p = boxPoints;
  const int view = GetViewDirection();
  CVect3D a, b;
  double height = 0;
  ThreePointGesture(
      *this, event, flags, p, [&] { return doc->NewRectangleZone(p[0].x, p[0].y, p[1].x, p[1].y, p[1].z); },
      [&] {
        // The gesture stores a fresh cursor in p[2] before each call, so converting in place
        // happens once per point.
        p[2] = HeightPoint(p[2], view);
        BoxOfPoints(p, a, b, height);
        return NewBoxPreviewZone(kBoxX, kBoxY, a, b, height, view);
      },
      [&] {
        p[2] = HeightPoint(p[2], view);
        BoxOfPoints(p, a, b, height);
        // The gesture has already ended here, so a refused size means starting again from the
        // first corner.
        if (!HasSize(a, b, height)) return RefuseSize();
        doc->CreateBox(a, b, kBoxX, kBoxY, height);
      });
}
