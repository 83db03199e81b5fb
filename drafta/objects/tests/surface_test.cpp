// The surface object: its constructions give points on the shapes they name, the transforms reach
// the poles and mark the object dirty, a copy owns its own surface, the export hands the net to a
// writer that takes surfaces, and the stored form round trips and refuses damage cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "geomclasses/mat4x4.h"
#include "mxpstmesh.h"
#include "objects/loadedschema.h"
#include "objects/surface.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"

namespace {

// Builds surfaces with the Make calls and checks them mainly through points evaluated on the
// B-spline surface underneath. PointAt turns fractions of the parameter range into a point, and
// ForGrid applies a check to a grid of such points, so the shape tests need no knowledge of the
// poles. The later tests cover transforms, copying, export into a mesh, and loading from whole,
// shortened and altered bytes. Schema state outlives a single load, so ResetLoadedSchemas is
// called before each object load to start afresh.
constexpr double kPi = 3.14159265358979323846;

// Both fractions run from 0 to 1 over the surface's own range, so callers need not know its knots.
// The surface pointer is used unchecked: s must have been built by a Make call first.
CVect3D PointAt(const CSurface& s, double fu, double fv) {
  const double u = s.GetUStart() + fu * (s.GetUEnd() - s.GetUStart());
  const double v = s.GetVStart() + fv * (s.GetVEnd() - s.GetVStart());
  CVect4D p;
  s.GetSurface()->Evaluate(u, v, &p);
  return p.GetPoint3D();
}

double Distance(const CVect3D& a, const CVect3D& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Calls f at a grid of points over the surface.
template <class F>
void ForGrid(const CSurface& s, F f) {
  // Nine steps each way give 81 points. Both ends are included, so seams, rims and poles of the
  // shape are tested too.
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) f(PointAt(s, i / 8.0, j / 8.0));
}

TEST(Surface, ANewSurfaceHasTheEmptyBoxAndNoRange) {
  CSurface s;
  s.UpdateBox();
  const CCube3D* box = s.GetBoxPtr();
  // The minimum is above the maximum, so this empty box cannot be taken for a real one, and any
  // point of ordinary size would replace both limits.
  EXPECT_EQ(box->GetMin().x, 1e30);
  EXPECT_EQ(box->GetMax().z, -1e30);
  EXPECT_EQ(s.GetFlags(), 0);
  EXPECT_EQ(s.GetUStart(), 0);
  EXPECT_EQ(s.GetVEnd(), 0);
  CBSplineC iso;
  s.IsoCurveAtU(0.5, &iso);  // nothing to cut: the curve stays empty
  EXPECT_EQ(iso.GetNbPoles(), 0);
}

TEST(Surface, PrimitivesLieOnTheirShapes) {
  const CVect3D c(1, 2, 3);
  // Part 0 is the whole shape, 1 the half above the centre and 2 the half below. For the cylinder
  // and the cone the distance to the axis is checked for each part, but not which half it is.
  for (int part : {0, 1, 2}) {
    SCOPED_TRACE(part);
    CSurface sphere;
    sphere.MakeSphere(c, 2, part);
    EXPECT_EQ(sphere.GetFlags(), 1);
    ForGrid(sphere, [&](const CVect3D& p) {
      EXPECT_NEAR(Distance(p, c), 2, 1e-9);
      if (part == 1) EXPECT_GE(p.z, c.z - 1e-12);
      if (part == 2) EXPECT_LE(p.z, c.z + 1e-12);
    });

    CSurface torus;
    torus.MakeTorus(c, 3, 1, part);
    ForGrid(torus, [&](const CVect3D& p) {
      // The distance from the circle of radius 3 that runs along the middle of the tube, measured
      // in the horizontal plane. Joined with the height it must equal the tube radius 1: at the
      // outer rim ring is 1 and the height 0.
      const double ring = std::hypot(p.x - c.x, p.y - c.y) - 3;
      EXPECT_NEAR(std::hypot(ring, p.z - c.z), 1, 1e-9);
      if (part == 1) EXPECT_GE(p.z, c.z - 1e-12);
      if (part == 2) EXPECT_LE(p.z, c.z + 1e-12);
    });

    // Along x from (0, 0, 0) to (2, 0, 0): the distance to the x axis is the radius.
    CSurface cylinder;
    cylinder.MakeCylinder(CVect3D(0, 0, 0), CVect3D(2, 0, 0), 0.5, part);
    ForGrid(cylinder, [&](const CVect3D& p) {
      EXPECT_NEAR(std::hypot(p.y, p.z), 0.5, 1e-9);
      EXPECT_GE(p.x, -1e-12);
      EXPECT_LE(p.x, 2 + 1e-12);
    });

    CSurface cone;
    cone.MakeCone(CVect3D(0, 0, 0), CVect3D(2, 0, 0), 1, 0.5, part);
    // The radius falls from 1 at x 0 to 0.5 at x 2, which is 0.25 per unit; halfway along it is
    // 0.75.
    ForGrid(cone, [&](const CVect3D& p) { EXPECT_NEAR(std::hypot(p.y, p.z), 1 - 0.25 * p.x, 1e-9); });
  }
}

TEST(Surface, SphereAndCylinderGiveTheirNamedNets) {
  CSurface upper;
  upper.MakeSphere(CVect3D(0, 0, 0), 1, 1);
  upper.UpdateBox();
  const CCube3D* box = upper.GetBoxPtr();
  EXPECT_NEAR(box->GetMin().x, -1, 1e-12);
  EXPECT_NEAR(box->GetMax().x, 1, 1e-12);
  EXPECT_NEAR(box->GetMin().y, -1, 1e-12);
  EXPECT_NEAR(box->GetMax().y, 1, 1e-12);
  // For the upper half z begins at 0, so the box would reveal a net that reaches below the
  // equator.
  EXPECT_NEAR(box->GetMin().z, 0, 1e-12);
  EXPECT_NEAR(box->GetMax().z, 1, 1e-12);

  // The profile of the cylinder runs from (0, 0.5, 0) to (2, 0.5, 0).
  CSurface cylinder;
  cylinder.MakeCylinder(CVect3D(0, 0, 0), CVect3D(2, 0, 0), 0.5, 0);
  CBSplineC profile;
  // The profile is the iso-curve at the start of the turn, whichever direction the turn has.
  if (cylinder.GetSurface()->GetDegreeU() == 2)
    cylinder.IsoCurveAtU(cylinder.GetUStart(), &profile);
  else
    cylinder.IsoCurveAtV(cylinder.GetVStart(), &profile);
  // The first and last poles are taken as the ends of the profile. The distance to the axis is
  // compared rather than y itself, so the turn may start at any angle.
  const CVect3D first = profile.GetPoint(0).GetPoint3D();
  const CVect3D last = profile.GetPoint(profile.GetNbPoles() - 1).GetPoint3D();
  EXPECT_NEAR(std::hypot(first.y, first.z), 0.5, 1e-12);
  EXPECT_NEAR(first.x, 0, 1e-12);
  EXPECT_NEAR(last.x, 2, 1e-12);
}

TEST(Surface, TransformsReachThePolesAndMarkDirty) {
  CSurface s;
  s.MakeSphere(CVect3D(0, 0, 0), 1, 0);
  const CVect3D top = PointAt(s, 0.3, 0);  // the north pole
  // The box is updated before each transform so that the flag read afterwards speaks for that
  // transform and not for an earlier change.
  s.UpdateBox();
  s.Translate(1, 2, 3);
  EXPECT_EQ(s.GetFlags(), 1);
  EXPECT_NEAR(Distance(PointAt(s, 0.3, 0), CVect3D(top.x + 1, top.y + 2, top.z + 3)), 0, 1e-12);

  s.UpdateBox();
  // The sphere is now centred on (1, 2, 3), the fixed point of the scaling, so the centre stays
  // and the radius goes from 1 to 2.
  s.Scale(2, CVect3D(1, 2, 3));
  EXPECT_EQ(s.GetFlags(), 1);
  ForGrid(s, [](const CVect3D& p) { EXPECT_NEAR(Distance(p, CVect3D(1, 2, 3)), 2, 1e-9); });

  s.UpdateBox();
  // Halves the height about the centre. Doubling dz in the check undoes this, so the points must
  // satisfy the sphere equation again with 2 * 2 = 4.
  s.ScaleAxes(1, 1, 0.5, CVect3D(1, 2, 3));
  EXPECT_EQ(s.GetFlags(), 1);
  ForGrid(s, [](const CVect3D& p) {
    const double dx = p.x - 1, dy = p.y - 2, dz = (p.z - 3) * 2;
    EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 4, 1e-9);
  });

  // A quarter turn about the vertical through (1, 2, 0) sends (x, y) to (1 - (y - 2), 2 + (x - 1)).
  const CVect3D before = PointAt(s, 0.4, 0.2);
  s.UpdateBox();
  EXPECT_GT(s.Rotate(kPi / 2, CVect3D(1, 2, 0)), 0);
  EXPECT_EQ(s.GetFlags(), 1);
  const CVect3D after = PointAt(s, 0.4, 0.2);
  EXPECT_NEAR(after.x, 1 - (before.y - 2), 1e-9);
  EXPECT_NEAR(after.y, 2 + (before.x - 1), 1e-9);
  EXPECT_NEAR(after.z, before.z, 1e-12);

  CMat4x4 lift;
  lift.SetTranslation(0, 0, 5);
  s.UpdateBox();
  s.Transform(lift);
  EXPECT_EQ(s.GetFlags(), 1);
  EXPECT_NEAR(PointAt(s, 0.4, 0.2).z, after.z + 5, 1e-9);
}

TEST(Surface, ACopyOwnsItsSurface) {
  CSurface s;
  s.MakeTorus(CVect3D(0, 0, 0), 2, 0.5, 0);
  std::unique_ptr<CObDrafta> copy(s.Clone());
  auto* twin = static_cast<CSurface*>(copy.get());
  ASSERT_NE(twin->GetSurface(), s.GetSurface());
  // Taken by value before the twin moves, so that it keeps the old coordinates.
  const CVect4D pole = s.GetSurface()->GetControlPoint(1, 1);
  twin->Translate(10, 0, 0);
  EXPECT_EQ(s.GetSurface()->GetControlPoint(1, 1).x, pole.x);
  // Control points are homogeneous, with x already multiplied by the weight. A shift of 10
  // therefore shows as 10 * w in the stored x.
  EXPECT_EQ(twin->GetSurface()->GetControlPoint(1, 1).x, pole.x + 10 * pole.w);

  CObList list;
  s.CollectSurfaces(list);
  twin->CollectSurfaces(list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), twin);  // at the head
}

TEST(Surface, ExportHandsTheNetOnlyToWritersThatTakeSurfaces) {
  CSurface s;
  s.MakeSphere(CVect3D(0, 0, 0), 1, 1);
  {
    RecordingWriter toolpath;  // a toolpath file takes no surfaces
    s.Export(toolpath.writer);
    EXPECT_TRUE(toolpath.Take().empty());
  }
  // A mesh made by CreateMesh has to go back through DestroyMesh, so the smart pointer carries
  // that function instead of a plain delete.
  std::unique_ptr<MxPstMesh, void (*)(MxPstMesh*)> made(MxPstMesh::CreateMesh(), MxPstMesh::DestroyMesh);
  MxPstMesh& mesh = *made;
  CExportWriter writer(102);
  writer.SetMesh(&mesh);
  writer.SetPrecision(1e-3);
  // The writer is given the address and looks at the value during export. Setting the variable to
  // 0 later lets the same writer work again, and the variable must outlive its use.
  int cancel = 1;
  writer.SetCancelFlag(&cancel);
  s.Export(writer);
  EXPECT_EQ(mesh.GetNbFace(), 0);  // cancelled
  cancel = 0;
  s.Export(writer);
  ASSERT_GT(mesh.GetNbFace(), 8);
  // Every corner of the tessellation lies on the sphere within the precision.
  for (auto it = mesh.GetIterVertex(); !it.End(); ++it) {
    const GxVector3& p = (*it)->coo;
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1, 1e-3);
  }
  CSurface empty;
  // The mesh still holds the sphere's faces, so the test compares counts before and after instead
  // of expecting 0.
  const long before = mesh.GetNbFace();
  empty.Export(writer);
  EXPECT_EQ(mesh.GetNbFace(), before);
}

Bytes StoredSurface() {
  CSurface s;
  s.MakeTorus(CVect3D(1, 2, 3), 2, 0.5, 1);
  // Brings the box up to date first, because it is part of the stored bytes.
  s.RefreshBox();
  return StoreObject(&s);
}

TEST(Surface, StoredFormRoundTripsByteForByte) {
  ResetLoadedSchemas();
  const Bytes stored = StoredSurface();
  ResetLoadedSchemas();
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CSurface)));
  ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CSurface)));
  ResetLoadedSchemas();
  // Storing the loaded object again and comparing bytes covers every stored field at once, without
  // naming them.
  EXPECT_EQ(StoreObject(loaded.get()), stored);

  // An object without a surface must also have a stored form that loads and stores back unchanged.
  CSurface empty;
  empty.RefreshBox();
  ResetLoadedSchemas();
  const Bytes none = StoreObject(&empty);
  ResetLoadedSchemas();
  std::unique_ptr<CObject> back(LoadObject(none, RUNTIME_CLASS(CSurface)));
  ResetLoadedSchemas();
  EXPECT_EQ(StoreObject(back.get()), none);
}

TEST(Surface, DamagedStoredFormsFailCleanlyAndChangeNothing) {
  ResetLoadedSchemas();
  const Bytes stored = StoredSurface();
  // Every proper beginning of the record, from no bytes to all but the last, must be refused.
  // Nothing at the end is optional.
  for (size_t n = 0; n < stored.size(); ++n) {
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CSurface)))
        << n;
  }
  // Read in place: a damaged record leaves the object's surface as it was.
  const Bytes inlineForm = [] {
    CSurface s;
    s.MakeSphere(CVect3D(0, 0, 0), 1, 0);
    s.RefreshBox();
    return StoreInline(s);
  }();
  CSurface target;
  // A cylinder, while the bytes hold a sphere. Any part of the sphere taken over by a failed load
  // would change the stored form compared below.
  target.MakeCylinder(CVect3D(0, 0, 0), CVect3D(1, 0, 0), 1, 0);
  const Bytes targetBefore = StoreInline(*target.GetBrep());
  for (size_t n = 0; n < inlineForm.size(); ++n) {
    try {
      LoadInline(target, Bytes(inlineForm.begin(), inlineForm.begin() + static_cast<long>(n)));
      // Reached when a shortened record loads without an exception, which counts as a failure.
      ADD_FAILURE() << "a cut at " << n << " loaded";
    } catch (CArchiveException* e) {
      // Archive exceptions are thrown as pointers, so the handler has to release them with Delete.
      e->Delete();
    }
    // The leaf part may have been read; the surface is untouched.
    EXPECT_EQ(StoreInline(*target.GetBrep()), targetBefore) << n;
  }
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    Bytes data = stored;
    // Changes one to three bytes, depending on the round. The mask lies between 1 and 255 and is
    // not 0, so each XOR really alters the byte it hits.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    ResetLoadedSchemas();
    // Altered bytes may load or be refused; both are accepted. What loads must still stand a box
    // refresh and a cut at the middle of its u range, and an exception of another type would fail
    // the test.
    try {
      std::unique_ptr<CObject> loaded(LoadObject(data, RUNTIME_CLASS(CSurface)));
      auto* s = static_cast<CSurface*>(loaded.get());
      s->RefreshBox();
      CBSplineC iso;
      s->IsoCurveAtU(0.5 * (s->GetUStart() + s->GetUEnd()), &iso);
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}

}  // namespace
