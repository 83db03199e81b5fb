// The B-rep object: it owns a copy of its solid, moves it by placements (scale first), keeps its
// colour in the solid's colour attribute, and stores the kernel's bytes after its colour and
// their length; damaged stored solids fail as archive errors, foreign ones are left out of the
// load. The one-face builders, the surface objects replaced by B-rep objects, and the NURBS
// record copies between the kernel and the NURBS library.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <malloc.h>
#include <random>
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
#include "objects/calque.h"
#include "objects/leftout.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "objects/tests/modelbrep_testsupport.h"
#include "objects/tests/testobjects.h"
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

// Where the kernel's bytes of a stored object start (at its tag).
size_t KernelBytesAt(const Bytes& stored) {
  const char* tag = NmAlgLoadSave::kTag;
  const auto at = std::search(stored.begin(), stored.end(), tag, tag + 4);
  EXPECT_NE(at, stored.end());
  return static_cast<size_t>(at - stored.begin());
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

  // The colour, the length of the kernel's bytes, then those bytes to the end of the object.
  const size_t at = KernelBytesAt(stored);
  ASSERT_GE(at, 8u);
  int32_t colour = 0;
  uint32_t length = 0;
  std::memcpy(&colour, &stored[at - 8], 4);
  std::memcpy(&length, &stored[at - 4], 4);
  EXPECT_EQ(colour, 0x123456);
  EXPECT_EQ(length, stored.size() - at);
}

TEST_F(ObBrepTest, CutOrDamagedStoredSolidsFailCleanly) {
  const Bytes stored = StoredFlatObject();
  for (size_t n = 0; n < stored.size(); ++n) {
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n)), RUNTIME_CLASS(CObBrep)))
        << n;
  }
  const size_t at = KernelBytesAt(stored);
  // A length beyond the data, and one that cuts the kernel's bytes short or leaves some over.
  for (const uint32_t length : {0xFFFFFFF0u, 0x7FFFFFFFu, static_cast<uint32_t>(stored.size() - at - 1), 0u}) {
    Bytes damaged = stored;
    std::memcpy(&damaged[at - 4], &length, 4);
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(damaged, RUNTIME_CLASS(CObBrep))) << length;
  }
  Bytes longer = stored;
  longer.push_back(0);
  const uint32_t more = static_cast<uint32_t>(longer.size() - at);
  std::memcpy(&longer[at - 4], &more, 4);
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(longer, RUNTIME_CLASS(CObBrep)));
  // A damaged body of this kernel.
  Bytes damaged = stored;
  damaged[damaged.size() - 3] ^= 0x5A;
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(damaged, RUNTIME_CLASS(CObBrep)));
  EXPECT_TRUE(Reported("damaged"));
}

// Loads every cut and `rounds` randomly flipped copies of the bytes; each either loads or fails
// as an archive error.
void LoadCutsAndFlips(const Bytes& stored, const CRuntimeClass* cls, int rounds, unsigned seed) {
  LoadDamaged(stored, cls, rounds, seed, [](CObject& loaded) {
    auto* ob = dynamic_cast<CObDrafta*>(&loaded);
    ASSERT_NE(ob, nullptr);
    ob->SetFlags(1);
    ob->RefreshBox();
  });
  ResetLeftOutObjects();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

TEST_F(ObBrepTest, FlippedBytesOfStoredSolidsAndSurfacesLoadOrFailWithoutGrowth) {
  const Bytes solid = StoredFlatObject();
  const Bytes surface = [] {
    CSurface s;
    s.MakeSphere(CVect3D(0, 0, 0), 1, 0);
    s.RefreshBox();
    ResetLoadedSchemas();
    return StoreObject(&s);
  }();
  // The reports are not kept here: they would grow with every pass.
  SetBrepErrorSink(nullptr);
  // The first pass warms the caches of the libraries; the later passes must not hold more.
  LoadCutsAndFlips(solid, RUNTIME_CLASS(CObBrep), 400, 7);
  LoadCutsAndFlips(surface, RUNTIME_CLASS(CSurface), 400, 7);
  const size_t before = HeapInUse();
  for (int pass = 0; pass < 2; ++pass) {
    LoadCutsAndFlips(solid, RUNTIME_CLASS(CObBrep), 400, 7);
    LoadCutsAndFlips(surface, RUNTIME_CLASS(CSurface), 400, 7);
  }
  EXPECT_LT(HeapInUse(), before + 64 * 1024);
}

// A layer of a marker, a solid and a marker, stored; the solid's kernel tag replaced by another's.
Bytes LayerWithForeignSolid(Bytes* plain = nullptr) {
  CCalque layer;
  layer.AddChild(MarkerAt(1, 0, 0));
  layer.AddChild(FlatObject(0, 3));
  layer.AddChild(MarkerAt(2, 0, 0));
  layer.RefreshBox();
  ResetLoadedSchemas();
  Bytes stored = StoreObject(&layer);
  if (plain) *plain = stored;
  std::memcpy(&stored[KernelBytesAt(stored)], "XKRN", 4);
  return stored;
}

TEST_F(ObBrepTest, AForeignSolidIsLeftOutAndTheRestLoads) {
  Bytes plain;
  const Bytes stored = LayerWithForeignSolid(&plain);
  ResetLeftOutObjects();
  ResetLoadedSchemas();
  std::unique_ptr<CObject> read(LoadObject(stored, RUNTIME_CLASS(CCalque)));
  auto* layer = static_cast<CCalque*>(read.get());
  ASSERT_EQ(layer->GetChildCount(), 2);
  double x[2], y, z;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(layer->GetChild(i)->IsKindOf(RUNTIME_CLASS(CMarker)));
    static_cast<CMarker*>(layer->GetChild(i))->GetPosition(x[i], y, z);
    EXPECT_EQ(layer->GetChild(i)->GetParent(), layer);
  }
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 2);
  EXPECT_TRUE(Reported("another modeller"));
  const std::vector<std::string> notes = TakeLeftOutNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("CObBrep"), std::string::npos);
  EXPECT_TRUE(TakeLeftOutNotes().empty());
  ResetLeftOutObjects();

  // The same layer with this kernel's bytes keeps its three children.
  ResetLoadedSchemas();
  std::unique_ptr<CObject> whole(LoadObject(plain, RUNTIME_CLASS(CCalque)));
  EXPECT_EQ(static_cast<CCalque*>(whole.get())->GetChildCount(), 3);
  EXPECT_TRUE(TakeLeftOutNotes().empty());

  // A foreign solid read on its own (not as a child) loads empty and is forgotten when deleted.
  const Bytes single = [] {
    std::unique_ptr<CObBrep> ob(FlatObject(0, 1));
    ResetLoadedSchemas();
    Bytes b = StoreObject(ob.get());
    std::memcpy(&b[KernelBytesAt(b)], "XKRN", 4);
    return b;
  }();
  ResetLoadedSchemas();
  std::unique_ptr<CObject> alone(LoadObject(single, RUNTIME_CLASS(CObBrep)));
  EXPECT_EQ(static_cast<CObBrep*>(alone.get())->GetBrep(), nullptr);
  alone.reset();
  TakeLeftOutNotes();
  // A fresh object at the same address is not taken for the one left out.
  auto* fresh = new CObBrep;
  const bool taken = KeepIfLeftOut(fresh);
  EXPECT_FALSE(taken);
  if (taken)
    ResetLeftOutObjects();
  else
    delete fresh;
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

// The area of the object's triangles for a mesh writer of the given precision.
double ExportedArea(CObBrep& ob, double precision) {
  MeshExport out(precision);
  ob.Export(out.writer);
  return out.TotalArea();
}

TEST_F(ObBrepTest, SurfaceObjectsBecomeOneFaceObjectsBehindTheirGroupsChildren) {
  // A group of a sphere, a marker and a cylinder along y (radius 0.5, length 2), and a group in
  // it holding a surface without a net, which cannot be converted and stays.
  auto* group = new CZone;
  auto* sphere = new CSurface;
  sphere->MakeSphere(CVect3D(0, 0, 0), 1, 0);
  auto* cylinder = new CSurface;
  cylinder->MakeCylinder(CVect3D(5, 0, 0), CVect3D(0, 2, 0), 0.5, 0);
  auto* inner = new CZone;
  inner->AddChild(new CSurface);
  group->AddChild(sphere);
  group->AddChild(MarkerAt(9, 9, 9));
  group->AddChild(cylinder);
  group->AddChild(inner);
  group->RefreshBox();
  std::unique_ptr<CZone> owner(group);

  ConvertSurfacesToBrep(group);
  ASSERT_EQ(group->GetChildCount(), 4);
  EXPECT_TRUE(group->GetChild(0)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_EQ(group->GetChild(1), inner);
  ASSERT_EQ(inner->GetChildCount(), 1);
  EXPECT_TRUE(inner->GetChild(0)->IsKindOf(RUNTIME_CLASS(CSurface)));
  EXPECT_TRUE(Reported("surface"));
  // The solids in the order of their surfaces, on the same shapes: the areas 4·pi and 2·pi
  // within what a tessellation tolerance of 1e-4 allows (2t/r of the area).
  auto* first = dynamic_cast<CObBrep*>(group->GetChild(2));
  auto* second = dynamic_cast<CObBrep*>(group->GetChild(3));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetParent(), group);
  EXPECT_EQ(first->GetFlags(), 0);  // the group's box was refreshed with theirs
  EXPECT_NEAR(ExportedArea(*first, 1e-4), 4 * kPi * (1 - 1e-4), 4 * kPi * 1e-4);
  EXPECT_NEAR(ExportedArea(*second, 1e-4), 2 * kPi * (1 - 2e-4), 2 * kPi * 2e-4);
  CCube3D box;
  group->GetBox(box);
  // The kernel's box may stand off the sphere by its tolerance.
  EXPECT_NEAR(box.GetMin().x, -1, 1e-6);
  EXPECT_NEAR(box.GetMax().x, 9, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 9, 1e-12);

  // A leaf: nothing changes but its box.
  std::unique_ptr<CMarker> leaf(MarkerAt(1, 2, 3));
  leaf->SetFlags(1);
  ConvertSurfacesToBrep(leaf.get());
  EXPECT_EQ(leaf->GetFlags(), 0);

  // One surface on its own.
  CSurface half;
  half.MakeSphere(CVect3D(1, 1, 1), 2, 1);
  CObBrep* made = nullptr;
  ASSERT_EQ(SurfaceToBrepObject(&half, &made), 1);
  std::unique_ptr<CObBrep> halfSolid(made);
  EXPECT_NEAR(ExportedArea(*halfSolid, 1e-4), 8 * kPi * (1 - 1e-4 / 2), 8 * kPi * 1e-4 / 2);
  CSurface none;
  made = nullptr;
  EXPECT_EQ(SurfaceToBrepObject(&none, &made), 0);
  EXPECT_EQ(made, nullptr);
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
