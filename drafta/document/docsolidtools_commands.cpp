// The primitive commands: each builds its surface from the selected markers when their number
// fits, otherwise hands over to the canvas tool of the same shape.
#include <cmath>
#include <vector>

#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/marker.h"
#include "objects/modelbrep/breputil.h"
#include "shell/commandids.h"
#include "shell/selectionlist.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tools of the commands.
constexpr int kCylinderTool = 68, kSphereTool = 69, kToreTool = 70, kConeTool = 71, kEllipsoidTool = 72,
              kBoxTool = 75, kBilinearTool = 76;

// Angles in radians, passed to the Create... methods as start and end angle.
struct AngleRange {
  double start;
  double end;
};

// Shift: the first half of the full range; Ctrl without Shift: the second half; else all of it.
AngleRange RangeOfKeys(int keys, double full) {
  // Shift is tested first and therefore wins when both keys are down. With a full range of 2 pi,
  // Shift gives 0 to pi and Ctrl gives pi to 2 pi.
  if (keys & kKeyShift) return {0, full / 2};
  if (keys & kKeyControl) return {full / 2, full};
  return {0, full};
}

// Positions of the selected markers in the order they were selected (M1 first).
std::vector<CVect3D> MarkerPositions(CDraftaDoc& doc) {
  std::vector<CVect3D> out;
  CSelectionList* selection = doc.GetSelection();
  // No selection gives an empty list, which the marker-based commands treat as too few markers, so
  // they start their tool.
  if (!selection) return out;
  CObList markers;
  selection->GetMarkers(markers);
  for (POSITION pos = markers.GetHeadPosition(); pos;) {
    CObject* entry = markers.GetNext(pos);
    if (auto* marker = dynamic_cast<CMarker*>(entry)) {
      CVect3D p;
      marker->GetPositionInto(p);
      out.push_back(p);
    }
  }
  return out;
}

void TellMarkersWrong() { AfxMessageBox("Markers position is wrong !!!", MB_OK | MB_ICONEXCLAMATION); }

// The unit vector of v, or 0 after the modeller's report.
int UnitOf(const CVect3D& v, CVect3D& unit) {
  GxVector3 out;
  // On failure unit keeps its former value, so callers must test the result before using it.
  if (!BrepGxUnitVector(GxVector3(v.x, v.y, v.z), out)) return 0;
  unit = CVect3D(out[0], out[1], out[2]);
  return 1;
}

// The tool's own command chosen while it runs: back to the mode's default tool. 1 when done.
int LeaveTool(CDraftaDoc& doc, int tool) {
  if (doc.GetTool() != tool) return 0;
  doc.SetTool(doc.GetDefaultTool());
  doc.SetModeCursor();
  return 1;
}

// Frame of a cylinder or cone from the markers: the axis from p1 towards p2, angle 0 towards p3.
int MarkerFrame(const std::vector<CVect3D>& p, CVect3D& side, CVect3D& up, double& radius, double& height) {
  // Needs at least three positions; the callers check this. For (0, 0, 0), (0, 0, 10) and (5, 0,
  // 0) the height is 10, the radius 5, side points along x and up along y.
  CVect3D axis;
  height = (p[1] - p[0]).Norm();
  radius = (p[2] - p[0]).Norm();
  if (!UnitOf(p[1] - p[0], axis) || !UnitOf(p[2] - p[0], side)) return 0;
  // The cross product vanishes when the three markers lie on one line; there is then no frame and
  // the caller reports the markers as wrong.
  return UnitOf(axis ^ side, up);
}

}  // namespace

void CDraftaDoc::OnCreateCylinder(int keys) {
  // Tested before the markers are read, so choosing the command while its tool is active only
  // leaves the tool and builds nothing, even with fitting markers selected.
  if (LeaveTool(*this, kCylinderTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() != 3) return SetTool(kCylinderTool);
  CVect3D side, up;
  double radius = 0, height = 0;
  if (!MarkerFrame(p, side, up, radius, height)) return TellMarkersWrong();
  const AngleRange range = RangeOfKeys(keys, 2 * kPi);
  CreateCylinder(p[0], side, up, radius, height, range.start, range.end);
}

void CDraftaDoc::OnCreateCone(int keys) {
  if (LeaveTool(*this, kConeTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() < 3) return SetTool(kConeTool);
  CVect3D side, up;
  double radius = 0, height = 0;
  if (!MarkerFrame(p, side, up, radius, height)) return TellMarkersWrong();
  // With three markers the second radius is 0 and the cone ends in a point.
  const double radius2 = p.size() == 4 ? (p[3] - p[0]).Norm() : 0.0;
  const AngleRange range = RangeOfKeys(keys, 2 * kPi);
  CreateCone(p[0], side, up, radius, radius2, height, range.start, range.end);
}

void CDraftaDoc::OnCreateSphere(int keys) {
  if (LeaveTool(*this, kSphereTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() != 2) return SetTool(kSphereTool);
  // The keys halve the range of pi here, while the revolution stays a full 2 pi. Shift therefore
  // gives 0 to pi / 2, turned all the way round.
  const AngleRange range = RangeOfKeys(keys, kPi);
  CreateSphere(p[0], (p[1] - p[0]).Norm(), range.start, range.end, 2 * kPi);
}

void CDraftaDoc::OnCreateTore(int keys) {
  if (LeaveTool(*this, kToreTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() != 4) return SetTool(kToreTool);
  CVect3D axis;
  const double tube = (p[3] - p[2]).Norm();
  // The first two markers give centre and axis, the last two the tube radius. The negated
  // comparison turns away a NaN as well as a length that is too small.
  if (!UnitOf(p[1] - p[0], axis) || !(tube > GxGetZero())) return TellMarkersWrong();
  const AngleRange range = RangeOfKeys(keys, 2 * kPi);
  CreateTorus(p[0], axis, p[2], tube, range.start, range.end, 2 * kPi);
}

void CDraftaDoc::OnCreateEllipsoidPatch(int keys) {
  if (LeaveTool(*this, kEllipsoidTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() != 4) return SetTool(kEllipsoidTool);
  // Only the distances from the first marker count; the directions in which the other three lie
  // are not passed on.
  const double a = (p[1] - p[0]).Norm(), b = (p[2] - p[0]).Norm(), c = (p[3] - p[0]).Norm();
  if (!(a > GxGetZero() && b > GxGetZero() && c > GxGetZero())) return TellMarkersWrong();
  const AngleRange range = RangeOfKeys(keys, kPi);
  CreateEllipsoidPatch(p[0], a, b, c, range.start, range.end, 2 * kPi);
}

// Takes no marker positions: the box is always drawn with its tool.
void CDraftaDoc::OnCreateBox() {
  if (LeaveTool(*this, kBoxTool)) return;
  SetTool(kBoxTool);
}

void CDraftaDoc::OnCreateBilinearSurface() {
  if (LeaveTool(*this, kBilinearTool)) return;
  const std::vector<CVect3D> p = MarkerPositions(*this);
  if (p.size() < 3) return SetTool(kBilinearTool);
  // With three markers the third also serves as the fourth corner, so the edge between those two
  // shrinks to a point and the patch has three sides.
  CreateBilinearSurface(p[0], p[1], p[2], p.size() == 4 ? p[3] : p[2]);
}

void CDraftaDoc::MapSolidToolCommands() {
  // Each row fills exactly one of the two method pointers: withKeys for shapes that can be halved
  // by Shift or Ctrl, plain for the others. The handler below relies on this, since it calls plain
  // whenever withKeys is null.
  const struct {
    UINT id;
    int tool;
    void (CDraftaDoc::*withKeys)(int);
    void (CDraftaDoc::*plain)();
  } commands[] = {
      {ID_CYLINDER, kCylinderTool, &CDraftaDoc::OnCreateCylinder, nullptr},
      {ID_CONE, kConeTool, &CDraftaDoc::OnCreateCone, nullptr},
      {ID_SPHERE, kSphereTool, &CDraftaDoc::OnCreateSphere, nullptr},
      {ID_TORUS, kToreTool, &CDraftaDoc::OnCreateTore, nullptr},
      {ID_ELLIPSOID_PATCH, kEllipsoidTool, &CDraftaDoc::OnCreateEllipsoidPatch, nullptr},
      {ID_BOX, kBoxTool, nullptr, &CDraftaDoc::OnCreateBox},
      {ID_BILINEAR_SURFACE, kBilinearTool, nullptr, &CDraftaDoc::OnCreateBilinearSurface},
  };
  for (const auto& c : commands) {
    // The pointers are captured by value because the table is local and gone by the time a command
    // runs. The key state is read at that moment too, not when the command is mapped.
    MapCommand(c.id, [this, withKeys = c.withKeys, plain = c.plain] {
      if (withKeys)
        (this->*withKeys)(CommandKeyState());
      else
        (this->*plain)();
    });
    // The check mark follows the active tool, so a command that built its surface straight from
    // markers does not become checked by doing so.
    MapUpdate(c.id, [this, tool = c.tool](CCmdUI* ui) {
      ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable());
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    });
  }
}
