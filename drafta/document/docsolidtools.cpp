// Elementary surfaces and the box solid as drawing objects: the builders the 3D primitive tools
// call (a preview group, or the group recorded in the drawing) and the commands that build a
// primitive from the selected markers.
#include <memory>

#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "objects/calque.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

namespace {

// Undo label ": Surface".
constexpr UINT kLabelSurface = 601;
// The options handed to the modeller with each kind of surface.
constexpr short kConeOption1 = 2, kConeOption2 = 1;
constexpr short kRoundOption1 = 2, kRoundOption2 = 2;

GxVector3 Gx(const CVect3D& v) { return GxVector3(v.x, v.y, v.z); }

// The made object in a new group, or null when the modeller refused (it has reported why).
CObDrafta* Grouped(int made, CObBrep* brep) {
  if (!made || !brep) return nullptr;
  brep->SetFlags(1);
  CZone* group = docstructure::Wrap(brep);
  group->SetFlags(1);
  group->RefreshBox();
  return group;
}

}  // namespace

CObDrafta* CDraftaDoc::NewCylinderZone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius,
                                       double length, double startAngle, double endAngle) {
  return NewConeZone(origin, side, up, radius, radius, length, startAngle, endAngle);
}

CObDrafta* CDraftaDoc::NewConeZone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius1,
                                   double radius2, double length, double startAngle, double endAngle) {
  CObBrep* brep = nullptr;
  const int made = BrepCreateCone(Gx(origin), Gx(side), Gx(up), radius1, radius2, startAngle, endAngle, length,
                                  kConeOption1, kConeOption2, &brep);
  return Grouped(made, brep);
}

CObDrafta* CDraftaDoc::NewSphereZone(const CVect3D& centre, double radius, double startAngle, double endAngle,
                                     double revolution) {
  CObBrep* brep = nullptr;
  const int made = BrepCreateSphere(Gx(centre), radius, startAngle, endAngle, revolution, kRoundOption1,
                                    kRoundOption2, &brep);
  return Grouped(made, brep);
}

CObDrafta* CDraftaDoc::NewTorusZone(const CVect3D& centre, const CVect3D& axis, const CVect3D& point,
                                   double tubeRadius, double startAngle, double endAngle, double revolution) {
  // The modeller takes the axis as a second point on it.
  CObBrep* brep = nullptr;
  const int made = BrepCreateTorus(Gx(centre), Gx(centre + axis), Gx(point), tubeRadius, startAngle, endAngle,
                                   revolution, kRoundOption1, kRoundOption2, &brep);
  return Grouped(made, brep);
}

CObDrafta* CDraftaDoc::NewEllipsoidPatchZone(const CVect3D& centre, double a, double b, double c, double startAngle,
                                        double endAngle, double revolution) {
  CObBrep* brep = nullptr;
  const int made = BrepCreateEllipsoid(Gx(centre), a, b, c, startAngle, endAngle, revolution, kRoundOption1,
                                       kRoundOption2, &brep);
  return Grouped(made, brep);
}

CObDrafta* CDraftaDoc::NewBilinearZone(const CVect3D& c1, const CVect3D& c2, const CVect3D& c3, const CVect3D& c4) {
  CObBrep* brep = nullptr;
  const int made = BrepCreateBilinearSurface(Gx(c1), Gx(c2), Gx(c3), Gx(c4), &brep);
  return Grouped(made, brep);
}

CObDrafta* CDraftaDoc::NewBoxZone(const CVect3D& a, const CVect3D& b, const CVect3D& x, const CVect3D& y,
                                  double height) {
  CObBrep* brep = nullptr;
  const int made = BrepCreateBox(Gx(a), Gx(b), Gx(x), Gx(y), height, &brep);
  return Grouped(made, brep);
}

namespace {

// The Create forms' common end: the group recorded in the current layer as one step and selected,
// or the user told, with the failure message of every modelling command, that the values give no
// surface (a refusal that showed nothing would look like a command that did not run).
void RecordSurface(CDraftaDoc& doc, CObDrafta* group) {
  CCalque* layer = doc.GetCurrentLayer();
  if (!group || !layer) {
    delete group;
    AfxMessageBox("Unable to perform this operation", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  doc.GetUndoStack()->BeginStep(kLabelSurface);
  doc.GetUndoStack()->AddAppend(layer, group);
  doc.GetUndoStack()->EndStep(0);
  doc.Select(group);
}

// The wait cursor and an empty selection while the modeller works.
template <class Build>
void CreateWith(CDraftaDoc& doc, Build build) {
  CObDrafta* group = nullptr;
  {
    docstructure::WaitCursor wait;
    doc.Select(nullptr);
    group = build();
  }
  RecordSurface(doc, group);
}

}  // namespace

void CDraftaDoc::CreateCylinder(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius,
                                double length, double startAngle, double endAngle) {
  CreateWith(*this, [&] { return NewCylinderZone(origin, side, up, radius, length, startAngle, endAngle); });
}

void CDraftaDoc::CreateCone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius1,
                            double radius2, double length, double startAngle, double endAngle) {
  CreateWith(*this, [&] { return NewConeZone(origin, side, up, radius1, radius2, length, startAngle, endAngle); });
}

void CDraftaDoc::CreateSphere(const CVect3D& centre, double radius, double startAngle, double endAngle,
                              double revolution) {
  CreateWith(*this, [&] { return NewSphereZone(centre, radius, startAngle, endAngle, revolution); });
}

void CDraftaDoc::CreateTorus(const CVect3D& centre, const CVect3D& axis, const CVect3D& point, double tubeRadius,
                            double startAngle, double endAngle, double revolution) {
  CreateWith(*this, [&] { return NewTorusZone(centre, axis, point, tubeRadius, startAngle, endAngle, revolution); });
}

void CDraftaDoc::CreateEllipsoidPatch(const CVect3D& centre, double a, double b, double c, double startAngle,
                                 double endAngle, double revolution) {
  CreateWith(*this, [&] { return NewEllipsoidPatchZone(centre, a, b, c, startAngle, endAngle, revolution); });
}

void CDraftaDoc::CreateBilinearSurface(const CVect3D& c1, const CVect3D& c2, const CVect3D& c3, const CVect3D& c4) {
  CreateWith(*this, [&] { return NewBilinearZone(c1, c2, c3, c4); });
}

void CDraftaDoc::CreateBox(const CVect3D& a, const CVect3D& b, const CVect3D& x, const CVect3D& y, double height) {
  CreateWith(*this, [&] { return NewBoxZone(a, b, x, y, height); });
}
