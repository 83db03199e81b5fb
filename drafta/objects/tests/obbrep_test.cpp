// The B-rep object: it owns a copy of its solid, moves it by placements (scale first), keeps its
// colour in the solid's colour attribute, and stores the kernel's bytes after its colour; damaged
// or foreign stored solids fail as archive errors. The one-face builders and the NURBS record
// copies between the kernel and the NURBS library.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "geomclasses/mat4x4.h"
#include "nm/iwbrep.h"
#include "nm/nmstream.h"
#include "nu/nu.h"
#include "objects/loadedschema.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/brepstream.h"
#include "objects/obbrep.h"
#include "tests/testsupport.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<std::string>* g_reports = nullptr;
void Collect(const char* text) {
  if (g_reports) g_reports->push_back(text);
}

struct ObBrepTest : ::testing::Test {
  std::vector<std::string> reports;
  BrepErrorSink old = nullptr;
  void SetUp() override {
    g_reports = &reports;
    old = SetBrepErrorSink(Collect);
    ResetLoadedSchemas();
  }
  void TearDown() override {
    SetBrepErrorSink(old);
    g_reports = nullptr;
  }
  bool Reported(const char* what) const {
    for (const std::string& r : reports)
      if (r.find(what) != std::string::npos) return true;
    return false;
  }
};

// A solid of one flat face on the rectangle x0..x1 by 0..1 at z 0.
std::unique_ptr<IwBrep> FlatSolid(double x0, double x1) {
  IwContext context;
  auto solid = std::make_unique<IwBrep>(context, 0.001);
  IwBSplineSurface* s = nullptr;
  EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(x0, 0, 0), IwPoint3d(x1, 0, 0),
                                                    IwPoint3d(x0, 1, 0), IwPoint3d(x1, 1, 0), s),
            IW_SUCCESS);
  IwFace* face = nullptr;
  EXPECT_EQ(solid->CreateFaceFromSurface(s, s->GetNaturalUVDomain(), face), IW_SUCCESS);
  return solid;
}

std::vector<IwPoint3d> Corners(IwBrep* solid) {
  std::vector<IwPoint3d> out;
  IwTA<IwVertex*> vertices;
  solid->GetVertices(vertices);
  for (unsigned i = 0; i < vertices.GetSize(); ++i) out.push_back(vertices[i]->GetPoint());
  return out;
}

bool HasCorner(IwBrep* solid, double x, double y, double z) {
  for (const IwPoint3d& p : Corners(solid))
    if (std::fabs(p.x() - x) < 1e-9 && std::fabs(p.y() - y) < 1e-9 && std::fabs(p.z() - z) < 1e-9) return true;
  return false;
}

CObBrep* FlatObject(double x0, double x1) {
  auto* ob = new CObBrep;
  std::unique_ptr<IwBrep> solid = FlatSolid(x0, x1);
  ob->SetBrep(solid.get());
  return ob;
}

TEST_F(ObBrepTest, AnEmptyObjectAnswersWithoutASolid) {
  CObBrep ob;
  EXPECT_EQ(ob.GetBrep(), nullptr);
  EXPECT_EQ(ob.GetTolerance(), 0.0001);
  EXPECT_EQ(ob.IsDisplayValid(), 0);
  ob.UpdateBox();
  EXPECT_EQ(ob.GetBoxPtr()->GetMin().x, 0);
  EXPECT_EQ(ob.GetBoxPtr()->GetMax().y, 1);
  EXPECT_EQ(ob.IsSingleSurface(), 0);
  EXPECT_TRUE(Reported("CObBrep"));
}

TEST_F(ObBrepTest, SetBrepCopiesAndTheCallerKeepsItsSolid) {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 2));
  IwBrep* held = ob->GetBrep();
  ASSERT_NE(held, nullptr);
  ob->UpdateBox();
  ob->SetBrep(held);  // its own solid: nothing happens
  EXPECT_EQ(ob->GetBrep(), held);
  EXPECT_EQ(ob->GetFlags(), 0);
  EXPECT_EQ(ob->IsSingleSurface(), 1);
  EXPECT_EQ(ob->IsUntrimmed(), 1);
  EXPECT_NEAR(ob->GetBoxPtr()->GetMax().x, 2, 1e-6);  // the kernel's extent may be padded

  std::unique_ptr<CObBrep> copy(static_cast<CObBrep*>(ob->Clone()));
  ASSERT_NE(copy->GetBrep(), nullptr);
  EXPECT_NE(copy->GetBrep(), held);
  ob.reset();
  EXPECT_TRUE(HasCorner(copy->GetBrep(), 2, 1, 0));
}

TEST_F(ObBrepTest, TransformsMoveTheSolidScaleFirst) {
  std::unique_ptr<CObBrep> ob(FlatObject(1, 2));
  ob->Scale(2, CVect3D(1, 0, 0));
  EXPECT_EQ(ob->GetFlags(), 1);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 3, 0, 0)) << "(2,0,0) goes to (3,0,0)";
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 1, 0, 0)) << "the centre stays";
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 1, 2, 0));

  ob->Translate(1, -1, 5);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 4, -1, 5));

  ob->ScaleAxes(1, 2, 3, CVect3D(4, -1, 5));
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 4, -1, 5));
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 2, 3, 5));

  // A quarter turn about the vertical line through a corner keeps that corner: x 2..4, y -1..3
  // becomes x 0..4, y -3..-1.
  ob->Rotate(kPi / 2, CVect3D(4, -1, 0));
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 4, -1, 5));
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 0, -3, 5));
  ob->UpdateBox();
  EXPECT_NEAR(ob->GetBoxPtr()->GetMin().x, 0, 1e-6);
  EXPECT_NEAR(ob->GetBoxPtr()->GetMin().y, -3, 1e-6);
  EXPECT_NEAR(ob->GetBoxPtr()->GetMax().x, 4, 1e-6);
}

TEST_F(ObBrepTest, MatrixTransformsUseThePlacementOnly) {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 1));
  CMat4x4 m;
  // Scaled axes: x to 3·y, y to 3·(−x); the scale is dropped. Moved by (10, 0, 0).
  m.Set(1, 0, 3);
  m.Set(0, 1, -3);
  m.Set(2, 2, 1);
  m.Set(3, 3, 1);
  m.Set(0, 3, 10);
  ob->Transform(m);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 10, 1, 0));
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 9, 0, 0));

  CMat4x4 flat;  // no x axis: reported, the solid stays
  flat.Set(1, 1, 1);
  ob->Transform(flat);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 10, 1, 0));
}

TEST_F(ObBrepTest, TheColourGoesToTheSolidsAttribute) {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 1));
  ob->SetColor(0x00FF00);  // no attribute yet: the object only
  EXPECT_EQ(ob->GetBrep()->FindAttribute(100), nullptr);
  ob->GetBrep()->AddAttribute(new IwVector3dAttribute(100, IwVector3d(1, 2, 3)));
  ob->SetColor(0x0000FF);
  EXPECT_EQ(ob->GetColor(), 0x0000FFu);
  auto* a = dynamic_cast<IwVector3dAttribute*>(ob->GetBrep()->FindAttribute(100));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetVector().x(), 255);
  EXPECT_EQ(a->GetVector().y(), 0);
  EXPECT_EQ(a->GetVector().z(), 0);
  CPtrList colours;
  ob->CollectColors(colours);
  ob->CollectColors(colours);
  EXPECT_EQ(colours.GetCount(), 1);
}

TEST_F(ObBrepTest, ToleranceReachesEveryPartWhenAsked) {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 1));
  ob->SetTolerance(0.02, 0);
  EXPECT_EQ(ob->GetTolerance(), 0.02);
  IwTA<IwEdge*> edges;
  ob->GetBrep()->GetEdges(edges);
  ASSERT_GT(edges.GetSize(), 0u);
  EXPECT_NE(edges[0]->GetTolerance(), 0.02);
  ob->SetTolerance(0.03, 1);
  ob->GetBrep()->GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) EXPECT_EQ(edges[i]->GetTolerance(), 0.03);
}

Bytes StoredFlatObject() {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 3));
  ob->GetBrep()->AddAttribute(new IwVector3dAttribute(100, IwVector3d(0, 0, 0)));
  ob->SetColor(0x123456);
  ob->UpdateBox();
  return StoreObject(ob.get());
}

TEST_F(ObBrepTest, StoredFormRoundTripsByteForByte) {
  const Bytes stored = StoredFlatObject();
  ResetLoadedSchemas();
  std::unique_ptr<CObject> loaded(LoadObject(stored, RUNTIME_CLASS(CObBrep)));
  auto* ob = dynamic_cast<CObBrep*>(loaded.get());
  ASSERT_NE(ob, nullptr);
  EXPECT_EQ(ob->GetColor(), 0x123456u);
  ASSERT_NE(ob->GetBrep(), nullptr);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 3, 1, 0));
  EXPECT_EQ(ob->GetTolerance(), 0.001);
  ResetLoadedSchemas();
  EXPECT_EQ(StoreObject(loaded.get()), stored);

  // The kernel's bytes follow the colour as they are: the stream adds none.
  const char* tag = NmAlgLoadSave::kTag;
  const auto at = std::search(stored.begin(), stored.end(), tag, tag + 4);
  ASSERT_NE(at, stored.end());
  int32_t colour = 0;
  std::memcpy(&colour, &*(at - 4), 4);
  EXPECT_EQ(colour, 0x123456);
}

TEST_F(ObBrepTest, TruncatedAndForeignStoredFormsFailCleanly) {
  const Bytes stored = StoredFlatObject();
  for (size_t n = 0; n < stored.size(); ++n) {
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CObBrep)))
        << n;
  }
  // Another kernel's solid: refused, and the report names the object.
  Bytes foreign = stored;
  const char* tag = NmAlgLoadSave::kTag;
  const auto at = std::search(foreign.begin(), foreign.end(), tag, tag + 4);
  ASSERT_NE(at, foreign.end());
  std::memcpy(&*at, "XKRN", 4);
  reports.clear();
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(foreign, RUNTIME_CLASS(CObBrep)));
  EXPECT_TRUE(Reported("CObBrep"));
  EXPECT_TRUE(Reported("another modeller"));
  // A damaged body of this kernel.
  Bytes damaged = stored;
  damaged[damaged.size() - 3] ^= 0x5A;
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(damaged, RUNTIME_CLASS(CObBrep)));
}

TEST_F(ObBrepTest, OneFaceObjectsFromKernelAndLibrarySurfaces) {
  IwContext context;
  IwBSplineSurface* s = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(0, 0, 0), IwPoint3d(4, 0, 0),
                                                    IwPoint3d(0, 2, 1), IwPoint3d(4, 2, 1), s),
            IW_SUCCESS);
  std::unique_ptr<IwBSplineSurface> own(s);

  CObBrep* made = nullptr;
  ASSERT_EQ(MakeBrepObjectFromSurface(s, &made), 1);
  std::unique_ptr<CObBrep> fromKernel(made);
  EXPECT_EQ(fromKernel->GetFlags(), 1);
  EXPECT_EQ(fromKernel->IsSingleSurface(), 1);
  EXPECT_TRUE(HasCorner(fromKernel->GetBrep(), 4, 2, 1));
  IwPoint3d p;
  ASSERT_EQ(s->EvaluatePoint(IwPoint2d(1, 1), p), IW_SUCCESS);  // the caller's surface lives on
  EXPECT_NEAR(p.x(), 4, 1e-12);

  stacks work;
  ASSERT_EQ(N_inurbs(&work), 0);
  surface record;
  ASSERT_EQ(CopyNmSurfaceToNu(s, &work, &record), 1);
  EXPECT_EQ(record.p, 1);
  EXPECT_EQ(record.q, 1);
  made = nullptr;
  ASSERT_EQ(MakeBrepObjectFromNuSurface(&record, &made), 1);
  std::unique_ptr<CObBrep> fromLibrary(made);
  EXPECT_TRUE(HasCorner(fromLibrary->GetBrep(), 4, 2, 1));
  EXPECT_TRUE(HasCorner(fromLibrary->GetBrep(), 0, 0, 0));

  IwBSplineCurve* line = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(context, 3, IwPoint3d(1, 2, 3), IwPoint3d(4, 6, 3), line), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> ownLine(line);
  curve* c = NewNuCurveFromNm(line, &work);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->pol->n, 1);
  EXPECT_EQ(c->pol->Pw[1].x, 4);
  EXPECT_EQ(c->pol->Pw[1].y, 6);
  N_enurbs(&work);

  made = nullptr;
  EXPECT_EQ(MakeBrepObjectFromSurface(nullptr, &made), 0);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(MakeBrepObjectFromNuSurface(nullptr, &made), 0);
}

}  // namespace

namespace {

TEST_F(ObBrepTest, MergedObjectsSplitBackIntoOneFaceObjects) {
  std::unique_ptr<CObBrep> ob(FlatObject(0, 1));
  std::unique_ptr<CObBrep> right(FlatObject(2, 3));
  std::unique_ptr<CObBrep> far(FlatObject(5, 6));
  ob->UpdateBox();
  ob->MergeFrom({right.get(), far.get()});
  EXPECT_EQ(ob->GetFlags(), 1);
  EXPECT_EQ(ob->IsSingleSurface(), 0);
  EXPECT_TRUE(HasCorner(ob->GetBrep(), 6, 1, 0));
  EXPECT_TRUE(HasCorner(right->GetBrep(), 3, 1, 0));  // the merged objects keep their solids
  ob->SetColor(0x0000FF);

  CObList parts;
  ob->SplitFaces(parts);
  ASSERT_EQ(parts.GetCount(), 3);
  double lowest[3];
  int k = 0;
  for (POSITION at = parts.GetHeadPosition(); at;) {
    std::unique_ptr<CObBrep> part(static_cast<CObBrep*>(parts.GetNext(at)));
    EXPECT_EQ(part->IsSingleSurface(), 1);
    EXPECT_EQ(part->GetColor(), 0x0000FFu);
    EXPECT_EQ(part->GetFlags(), 1);
    part->UpdateBox();
    lowest[k++] = part->GetBoxPtr()->GetMin().x;
  }
  std::sort(lowest, lowest + 3);
  EXPECT_NEAR(lowest[0], 0, 1e-6);
  EXPECT_NEAR(lowest[1], 2, 1e-6);
  EXPECT_NEAR(lowest[2], 5, 1e-6);

  // One face: a single clone.
  CObList single;
  right->SplitFaces(single);
  ASSERT_EQ(single.GetCount(), 1);
  std::unique_ptr<CObBrep> clone(static_cast<CObBrep*>(single.GetHead()));
  EXPECT_NE(clone->GetBrep(), right->GetBrep());
  EXPECT_TRUE(HasCorner(clone->GetBrep(), 3, 1, 0));
}

}  // namespace
