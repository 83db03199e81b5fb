// Solids built from topology descriptions; their loops, faces and measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "nm/iwbrep.h"
#include "shapeprobe.h"

// A segment or patch the descriptions cannot make fails the test that builds them.
#define QV_DESCRIPTION_CHECK(made) EXPECT_TRUE(made)
#include "topologydescription.h"

namespace {
using nmtest::Description;
using nmtest::FillBox;
using nmtest::FillHoledSquare;

// Makes the solid of the description; its faces (none when it fails).
IwTA<IwFace*> Make(IwBrep& brep, const Description& d) {
  IwTA<IwFace*> faces;
  EXPECT_EQ(brep.MakeTopologyFromData(d.data), IW_SUCCESS);
  brep.GetFaces(faces);
  return faces;
}

std::vector<int> Orientations(const IwBrep& brep) {
  std::vector<int> out;
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwTA<IwLoop*> loops;
    faces[i]->GetLoops(loops);
    for (unsigned k = 0; k < loops.GetSize(); ++k) {
      int o = 0;
      EXPECT_EQ(faces[i]->ComputeLoopOrientation(loops[k], o), IW_SUCCESS);
      out.push_back(o);
    }
  }
  return out;
}
}  // namespace

TEST(IwTopology, BoxDescriptionMakesTheUnitCube) {
  Description d;
  FillBox(d);
  IwContext ctx;
  IwBrep brep(ctx);
  ASSERT_EQ(brep.MakeTopologyFromData(d.data), IW_SUCCESS);
  IwTA<IwFace*> faces;
  IwTA<IwEdge*> edges;
  IwTA<IwVertex*> vertices;
  brep.GetFaces(faces);
  brep.GetEdges(edges);
  brep.GetVertices(vertices);
  EXPECT_EQ(faces.GetSize(), 6u);
  EXPECT_EQ(edges.GetSize(), 12u);
  EXPECT_EQ(vertices.GetSize(), 8u);
  // The loops walk counter-clockwise seen from outside the box: every one is right for its
  // face, and the solid holds its material inside.
  EXPECT_EQ(Orientations(brep), std::vector<int>(6, IW_LO_CORRECT));
  EXPECT_NEAR(nmtest::Volume(brep), 1.0, 1e-9);
  EXPECT_NEAR(nmtest::Area(brep), 6.0, 1e-9);
  EXPECT_TRUE(nmtest::IsSound(brep));
  IwExtent3d box;
  ASSERT_EQ(brep.CalculateBoundingBox(box), IW_SUCCESS);
  EXPECT_NEAR(box.GetMin().z(), 0, 2e-7);
  EXPECT_NEAR(box.GetMax().z(), 1, 2e-7);
  // The description's curves and surfaces stay the caller's: the solid holds copies.
  d.curves.clear();
  d.surfaces.clear();
  EXPECT_NEAR(nmtest::Volume(brep), 1.0, 1e-9);
  EXPECT_NE(faces[0]->GetSurface(), nullptr);
}

TEST(IwTopology, LoopsWalkedTheOtherWayStillBoundTheMaterial) {
  // Every loop reversed: the faces are on the other side; the closed solid is turned so its
  // material stays inside.
  Description d;
  FillBox(d);
  for (unsigned i = 0; i < d.data.edgeUses.GetSize(); ++i) d.data.edgeUses[i].sense = -d.data.edgeUses[i].sense;
  for (unsigned l = 0; l < d.data.loops.GetSize(); ++l) {
    // Reverse the order of the uses as well, so each loop is walked backwards.
    IwTopologyEdgeUse* u = &d.data.edgeUses[unsigned(d.data.loops[l].firstUse)];
    std::reverse(u, u + d.data.loops[l].useCount);
  }
  IwContext ctx;
  IwBrep brep(ctx);
  ASSERT_EQ(brep.MakeTopologyFromData(d.data), IW_SUCCESS);
  EXPECT_EQ(Orientations(brep), std::vector<int>(6, IW_LO_CORRECT));
  EXPECT_NEAR(nmtest::Volume(brep), 1.0, 1e-9);
  EXPECT_TRUE(nmtest::IsSound(brep));
}

TEST(IwTopology, HoleGivenTheWrongWayIsFoundAndFlipped) {
  Description d;
  FillHoledSquare(d, true);
  IwContext ctx;
  IwBrep brep(ctx);
  ASSERT_EQ(brep.MakeTopologyFromData(d.data), IW_SUCCESS);
  EXPECT_EQ(Orientations(brep), (std::vector<int>{IW_LO_CORRECT, IW_LO_REVERSED}));
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  IwTA<IwLoop*> loops;
  faces[0]->GetLoops(loops);
  ASSERT_EQ(loops.GetSize(), 2u);
  ASSERT_EQ(loops[1]->FlipLoopOrientation(), IW_SUCCESS);
  EXPECT_EQ(Orientations(brep), (std::vector<int>{IW_LO_CORRECT, IW_LO_CORRECT}));
  EXPECT_NEAR(nmtest::Area(brep), 16.0 - 4.0, 1e-9);
  EXPECT_TRUE(nmtest::IsSound(brep));
  // Flipping twice gives the loop back as it was.
  ASSERT_EQ(loops[0]->FlipLoopOrientation(), IW_SUCCESS);
  EXPECT_EQ(Orientations(brep), (std::vector<int>{IW_LO_REVERSED, IW_LO_CORRECT}));
  ASSERT_EQ(loops[0]->FlipLoopOrientation(), IW_SUCCESS);
  EXPECT_EQ(Orientations(brep), (std::vector<int>{IW_LO_CORRECT, IW_LO_CORRECT}));
}

TEST(IwTopology, UnsoundDescriptionsAreRefusedAndLeaveTheSolid) {
  const std::vector<std::pair<const char*, std::function<void(IwTopologyData&)>>> cases = {
      {"vertex index", [](IwTopologyData& t) { t.edges[3].to = 8; }},
      {"negative vertex index", [](IwTopologyData& t) { t.edges[0].from = -1; }},
      {"curve index", [](IwTopologyData& t) { t.edges[2].curve = 12; }},
      {"null curve", [](IwTopologyData& t) { t.curves[5] = nullptr; }},
      {"empty interval", [](IwTopologyData& t) { t.edges[1].interval = IwExtent1d(1, 1); }},
      {"interval beyond the curve", [](IwTopologyData& t) { t.edges[1].interval = IwExtent1d(0, 2); }},
      {"edge index of a use", [](IwTopologyData& t) { t.edgeUses[7].edge = 12; }},
      {"sense", [](IwTopologyData& t) { t.edgeUses[0].sense = 0; }},
      {"loop past the uses", [](IwTopologyData& t) { t.loops[5].firstUse = 21; }},
      {"loop count overflowing", [](IwTopologyData& t) { t.loops[5].useCount = 0x7fffffffL; }},
      {"empty loop", [](IwTopologyData& t) { t.loops[2].useCount = 0; }},
      {"surface index", [](IwTopologyData& t) { t.faces[0].surface = 6; }},
      {"null surface", [](IwTopologyData& t) { t.surfaces[3] = nullptr; }},
      {"loop index of a face", [](IwTopologyData& t) { t.faces[5].firstLoop = 6; }},
      {"face without loops", [](IwTopologyData& t) { t.faces[5].loopCount = 0; }},
      {"face index of a shell", [](IwTopologyData& t) { t.shells[0].faces[2] = 6; }},
      {"face twice in shells", [](IwTopologyData& t) { t.shells[0].faces[2] = 1; }},
      {"vertex away from its edge", [](IwTopologyData& t) { t.vertices[6].point = IwPoint3d(1, 1, 0.01); }},
      {"no faces", [](IwTopologyData& t) { t.faces.RemoveAll(); t.shells.RemoveAll(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Description held;
    FillHoledSquare(held, false);
    IwContext ctx;
    IwBrep brep(ctx);
    ASSERT_EQ(brep.MakeTopologyFromData(held.data), IW_SUCCESS);
    Description d;
    FillBox(d);
    c.second(d.data);
    EXPECT_EQ(brep.MakeTopologyFromData(d.data), IW_ERR_INVALID_ARGUMENT);
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    EXPECT_EQ(faces.GetSize(), 1u);
    EXPECT_NEAR(nmtest::Area(brep), 12.0, 1e-9);
  }
  // A 2D curve cannot carry an edge.
  Description d;
  FillBox(d);
  IwBSplineCurve* flat = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(d.ctx, 2, IwPoint3d(0, 0, 1), IwPoint3d(1, 0, 1), flat), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(flat);
  d.data.curves[0] = flat;
  IwContext ctx;
  IwBrep brep(ctx);
  EXPECT_EQ(brep.MakeTopologyFromData(d.data), IW_ERR_INVALID_ARGUMENT);
}

TEST(IwTopology, OpenShellStaysASetOfFaces) {
  Description d;
  FillBox(d);
  d.data.shells[0].faces.RemoveLast();
  IwContext ctx;
  IwBrep brep(ctx);
  IwTA<IwFace*> faces = Make(brep, d);
  ASSERT_GT(faces.GetSize(), 0u);
  EXPECT_EQ(faces.GetSize(), 6u);  // the sixth face is loose
  EXPECT_NEAR(nmtest::Area(brep), 6.0, 1e-9);
  EXPECT_EQ(Orientations(brep), std::vector<int>(6, IW_LO_CORRECT));
}

namespace {
// Classes of a parameter-plane segment against the face: (from, to, class) per interval.
struct Piece {
  double from, to;
  long cls;
};
std::vector<Piece> Classify(const IwFace& face, const IwPoint2d& a, const IwPoint2d& b) {
  IwContext ctx;
  IwBSplineCurve* seg = nullptr;
  EXPECT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 2, IwPoint3d(a.x(), a.y(), 0), IwPoint3d(b.x(), b.y(), 0), seg),
            IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(seg);
  IwCurveClass cc(seg, seg->GetNaturalInterval(), seg, 1e-4, 10);
  EXPECT_EQ(face.CurveOnClassify(1, cc), IW_SUCCESS);
  std::vector<Piece> out;
  for (unsigned i = 0; i < cc.GetSize(); ++i)
    out.push_back({cc.GetInterval(i).GetMin(), cc.GetInterval(i).GetMax(), cc.GetClass(i)});
  return out;
}

void ExpectPieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].from, want[i].from, 1e-7);
    EXPECT_NEAR(got[i].to, want[i].to, 1e-7);
    EXPECT_EQ(got[i].cls, want[i].cls);
  }
}
}  // namespace

// The solid of the square with its hole given the right way round.
struct HoledSquareSolid {
  Description d;
  IwContext ctx;
  IwBrep brep{ctx};
  IwTA<IwFace*> faces;
  HoledSquareSolid() {
    FillHoledSquare(d, false);
    faces = Make(brep, d);
  }
};

TEST(IwFaceClassify, SegmentsAcrossASquareWithAHole) {
  // The square [0, 4]² on the patch's parameters [0, 1]²; its hole is [0.25, 0.75]².
  HoledSquareSolid square;
  ASSERT_EQ(square.faces.GetSize(), 1u);
  const IwFace& face = *square.faces[0];
  const long in = IW_CC_INSIDE, out = IW_CC_OUTSIDE, on = IW_CC_ON;
  // Straight across, from outside the square through the hole and out again.
  ExpectPieces(Classify(face, {-0.25, 0.5}, {1.25, 0.5}),
               {{0, 1 / 6.0, out}, {1 / 6.0, 1 / 3.0, in}, {1 / 3.0, 2 / 3.0, out}, {2 / 3.0, 5 / 6.0, in},
                {5 / 6.0, 1, out}});
  // Along the hole's lower side: the middle part lies on the boundary.
  ExpectPieces(Classify(face, {0, 0.25}, {1, 0.25}), {{0, 0.25, in}, {0.25, 0.75, on}, {0.75, 1, in}});
  // Along the outer boundary, wholly inside the hole, wholly inside the face.
  ExpectPieces(Classify(face, {0, 0}, {1, 0}), {{0, 1, on}});
  ExpectPieces(Classify(face, {0.4, 0.5}, {0.6, 0.6}), {{0, 1, out}});
  ExpectPieces(Classify(face, {0.1, 0.1}, {0.2, 0.9}), {{0, 1, in}});
  // Diagonally through the hole's corners.
  ExpectPieces(Classify(face, {0, 0}, {1, 1}), {{0, 0.25, in}, {0.25, 0.75, out}, {0.75, 1, in}});
}

TEST(IwFaceClassify, RefusesWhatIsNoCurveOfThePlane) {
  HoledSquareSolid square;
  ASSERT_EQ(square.faces.GetSize(), 1u);
  IwCurveClass none(nullptr, IwExtent1d(0, 1), nullptr, 1e-4, 10);
  EXPECT_EQ(square.faces[0]->CurveOnClassify(1, none), IW_ERR_INVALID_ARGUMENT);
  IwBSplineCurve* seg = nullptr;
  ASSERT_EQ(IwBSplineCurve::CreateLineSegment(square.ctx, 2, IwPoint3d(0, 0, 0), IwPoint3d(1, 1, 0), seg), IW_SUCCESS);
  std::unique_ptr<IwBSplineCurve> owned(seg);
  for (const IwExtent1d& r : {IwExtent1d(0.5, 0.5), IwExtent1d(1, 0), IwExtent1d(-1, 1), IwExtent1d(0, 2)}) {
    IwCurveClass cc(seg, r, seg, 1e-4, 10);
    EXPECT_EQ(square.faces[0]->CurveOnClassify(1, cc), IW_ERR_INVALID_ARGUMENT);
  }
}

TEST(IwFaceSwapUV, BoxKeepsItsMaterialAndItsTrims) {
  Description d;
  FillBox(d);
  IwContext ctx;
  IwBrep brep(ctx);
  IwTA<IwFace*> faces = Make(brep, d);
  ASSERT_GT(faces.GetSize(), 0u);
  IwSurface* held = faces[2]->GetSurface();
  IwPoint3d before;
  ASSERT_EQ(held->EvaluatePoint(IwPoint2d(0.2, 0.7), before), IW_SUCCESS);
  for (unsigned i = 0; i < faces.GetSize(); ++i) ASSERT_EQ(faces[i]->SwapUV(), IW_SUCCESS);
  // The faces and the surface handed out stay; the surface runs the other way round.
  IwTA<IwFace*> after;
  brep.GetFaces(after);
  ASSERT_EQ(after.GetSize(), 6u);
  EXPECT_EQ(after[2], faces[2]);
  EXPECT_EQ(faces[2]->GetSurface(), held);
  IwPoint3d swapped;
  ASSERT_EQ(held->EvaluatePoint(IwPoint2d(0.7, 0.2), swapped), IW_SUCCESS);
  EXPECT_NEAR((swapped - before).Length(), 0, 1e-12);
  EXPECT_EQ(Orientations(brep), std::vector<int>(6, IW_LO_CORRECT));
  EXPECT_NEAR(nmtest::Volume(brep), 1.0, 1e-9);
  EXPECT_NEAR(nmtest::Area(brep), 6.0, 1e-9);
  EXPECT_TRUE(nmtest::IsSound(brep));
  // Swapping again brings the first parameters back.
  ASSERT_EQ(faces[2]->SwapUV(), IW_SUCCESS);
  ASSERT_EQ(held->EvaluatePoint(IwPoint2d(0.2, 0.7), swapped), IW_SUCCESS);
  EXPECT_NEAR((swapped - before).Length(), 0, 1e-12);
  EXPECT_TRUE(nmtest::IsSound(brep));
}

TEST(IwFaceSwapUV, TrimmedFaceClassifiesOnTheSwappedParameters) {
  Description d;
  FillHoledSquare(d, false);
  // The square on a patch twice as long in y: the face is [0, 1] × [0, 0.5] of the patch's
  // parameters, its hole [0.25, 0.75] × [0.125, 0.375].
  d.surfaces[0].reset();
  IwBSplineSurface* s = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(d.ctx, {0, 0, 0}, {4, 0, 0}, {0, 8, 0}, {4, 8, 0}, s), IW_SUCCESS);
  d.surfaces[0].reset(s);
  d.data.surfaces[0] = s;
  IwContext ctx;
  IwBrep brep(ctx);
  IwTA<IwFace*> faces = Make(brep, d);
  ASSERT_GT(faces.GetSize(), 0u);
  ASSERT_EQ(faces[0]->SwapUV(), IW_SUCCESS);
  // In the swapped parameters the face is [0, 0.5] × [0, 1], the hole [0.125, 0.375] × [0.25, 0.75].
  const long in = IW_CC_INSIDE, out = IW_CC_OUTSIDE;
  ExpectPieces(Classify(*faces[0], {0.25, 0}, {0.25, 1}), {{0, 0.25, in}, {0.25, 0.75, out}, {0.75, 1, in}});
  ExpectPieces(Classify(*faces[0], {0.25, 0.5}, {1, 0.5}), {{0, 1 / 6.0, out}, {1 / 6.0, 1 / 3.0, in}, {1 / 3.0, 1, out}});
  EXPECT_EQ(Orientations(brep), (std::vector<int>{IW_LO_CORRECT, IW_LO_CORRECT}));
  EXPECT_NEAR(nmtest::Area(brep), 16.0 - 4.0, 1e-9);
  EXPECT_TRUE(nmtest::IsSound(brep));
}

TEST(IwFaceSwapUV, SeamFaceOfACylinder) {
  IwContext ctx;
  IwBrep brep(ctx);
  nmtest::MakeCylinder(brep, 2, 3);
  const double pi = std::acos(-1.0), volume = pi * 4 * 3, area = 2 * pi * 2 * 3 + 2 * pi * 4;
  EXPECT_NEAR(nmtest::Volume(brep), volume, 1e-7 * volume);
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(faces[i]->SwapUV(), IW_SUCCESS);
    EXPECT_TRUE(nmtest::IsSound(brep));
  }
  EXPECT_NEAR(nmtest::Volume(brep), volume, 1e-7 * volume);
  EXPECT_NEAR(nmtest::Area(brep), area, 1e-7 * area);
  EXPECT_EQ(Orientations(brep), std::vector<int>(Orientations(brep).size(), IW_LO_CORRECT));
}

namespace {
// The unit box moved by (d, d, d), in a solid of its own.
IwBrep* UnitBox(IwContext& ctx, double d) {
  Description desc;
  FillBox(desc);
  auto* brep = new IwBrep(ctx);
  EXPECT_EQ(brep->MakeTopologyFromData(desc.data), IW_SUCCESS);
  IwAxis2Placement moved;
  moved.Translate(IwVector3d(d, d, d));
  EXPECT_EQ(brep->Transform(moved, nullptr), IW_SUCCESS);
  return brep;
}

// Frees the solids left in a list.
struct Trees {
  IwTA<IwBrep*> list;
  ~Trees() {
    for (unsigned i = 0; i < list.GetSize(); ++i) delete list[i];
  }
};

IwTA<long> Program(std::initializer_list<long> values) {
  IwTA<long> p;
  for (long v : values) p.Add(v);
  return p;
}
}  // namespace

TEST(IwMergeBooleanTrees, TwoOverlappingBoxes) {
  // The boxes [0, 1]³ and [0.5, 1.5]³ share the cube [0.5, 1]³ of volume 1/8.
  const struct {
    long operation;
    double volume;
    unsigned faces;
  } cases[] = {{-1, 2 - 0.125, 0}, {-2, 0.125, 6}, {-3, 1 - 0.125, 0}, {-4, 2, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    IwContext ctx;
    Trees t;
    t.list.Add(UnitBox(ctx, 0));
    t.list.Add(UnitBox(ctx, 0.5));
    IwBrep* first = t.list[0];
    ASSERT_EQ(IwMerge::BooleanTrees(t.list, Program({0, 1, c.operation})), IW_SUCCESS);
    ASSERT_EQ(t.list.GetSize(), 1u);
    EXPECT_EQ(t.list[0], first);
    EXPECT_NEAR(nmtest::Volume(*t.list[0]), c.volume, 1e-7);
    EXPECT_TRUE(nmtest::IsSound(*t.list[0]));
    if (c.faces) {
      IwTA<IwFace*> faces;
      t.list[0]->GetFaces(faces);
      EXPECT_EQ(faces.GetSize(), c.faces);
    }
  }
}

TEST(IwMergeBooleanTrees, ProgramRunsLeftToRightAndKeepsSolidsNotNamed) {
  IwContext ctx;
  Trees t;
  t.list.Add(UnitBox(ctx, 0));
  t.list.Add(UnitBox(ctx, 0.5));
  t.list.Add(UnitBox(ctx, 5));
  t.list.Add(UnitBox(ctx, 0.25));
  IwBrep* untouched = t.list[2];
  // (box 0 ∪ box 1) − box 3: 1.875 less the part of [0.25, 1.25]³ inside the union.
  ASSERT_EQ(IwMerge::BooleanTrees(t.list, Program({0, 1, -1, 3, -3})), IW_SUCCESS);
  ASSERT_EQ(t.list.GetSize(), 2u);
  EXPECT_EQ(t.list[1], untouched);
  // The union holds 0.75³ of the cutter's [0.25, 1]³, plus what lies in box 1 beyond it:
  // [0.5, 1.25]³ minus [0.5, 1]³.
  const double inside = 0.75 * 0.75 * 0.75 + (0.75 * 0.75 * 0.75 - 0.5 * 0.5 * 0.5);
  EXPECT_NEAR(nmtest::Volume(*t.list[0]), 1.875 - inside, 1e-7);
  EXPECT_NEAR(nmtest::Volume(*untouched), 1.0, 1e-9);
}

TEST(IwMergeBooleanTrees, UnsoundProgramsChangeNothing) {
  IwContext ctx;
  Trees t;
  t.list.Add(UnitBox(ctx, 0));
  t.list.Add(UnitBox(ctx, 0.5));
  t.list.Add(new IwBrep(ctx));  // empty
  const IwTA<IwBrep*> before = t.list;
  const std::initializer_list<long> programs[] = {
      {},             // nothing
      {0, 1},         // a pair without its operation
      {0, 1, -5},     // no such operation
      {0, 1, 0},      // no such operation
      {0, 0, -1},     // a solid twice
      {0, 2, -1},     // an empty solid
      {3, 1, -1},     // past the list
      {0, -1, -1},    // before the list
  };
  for (const auto& p : programs) {
    EXPECT_EQ(IwMerge::BooleanTrees(t.list, Program(p)), IW_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(t.list.GetSize(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(t.list[i], before[i]);
  }
  EXPECT_NEAR(nmtest::Volume(*t.list[0]), 1.0, 1e-9);
  // One solid listed twice is one solid, not two.
  IwTA<IwBrep*> twice;
  twice.Add(t.list[0]);
  twice.Add(t.list[0]);
  EXPECT_EQ(IwMerge::BooleanTrees(twice, Program({0, 1, -1})), IW_ERR_INVALID_ARGUMENT);
  // A lone start is the result.
  IwTA<IwBrep*> one;
  one.Add(t.list[1]);
  EXPECT_EQ(IwMerge::BooleanTrees(one, Program({0})), IW_SUCCESS);
  EXPECT_EQ(one[0], t.list[1]);
}

namespace {
// The kinds of a solid's edges: lamina, manifold and wire counts.
struct EdgeKinds {
  int lamina = 0, manifold = 0, wire = 0, other = 0;
};
EdgeKinds KindsOf(const IwBrep& brep) {
  EdgeKinds k;
  IwTA<IwEdge*> edges;
  brep.GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) {
    const int tests = edges[i]->IsLamina() + edges[i]->IsManifold() + edges[i]->IsWire();
    EXPECT_LE(tests, 1) << "edge " << i << " is of two kinds";
    if (edges[i]->IsLamina())
      ++k.lamina;
    else if (edges[i]->IsManifold())
      ++k.manifold;
    else if (edges[i]->IsWire())
      ++k.wire;
    else
      ++k.other;
  }
  return k;
}
}  // namespace

// A closed box shares every edge between two faces; the free boundaries of a holed square are
// used once; a cylinder's seam is used twice by its one side face, and after the side face's
// merge into a solid of its own its circles become free boundaries.
TEST(IwEdgeKinds, LaminaManifoldAndSeams) {
  Description box;
  FillBox(box);
  IwContext ctx;
  IwBrep closed(ctx);
  Make(closed, box);
  EdgeKinds k = KindsOf(closed);
  EXPECT_EQ(k.manifold, 12);
  EXPECT_EQ(k.lamina + k.wire + k.other, 0);

  HoledSquareSolid holed;
  k = KindsOf(holed.brep);
  EXPECT_EQ(k.lamina, 8);
  EXPECT_EQ(k.manifold + k.wire + k.other, 0);

  IwBrep cylinder(ctx);
  nmtest::MakeCylinder(cylinder, 2, 3);
  k = KindsOf(cylinder);
  EXPECT_EQ(k.manifold, 3);  // two circles between side and caps, the seam within the side
  EXPECT_EQ(k.lamina + k.wire + k.other, 0);
  IwTA<IwFace*> faces;
  cylinder.GetFaces(faces);
  IwFace* side = nullptr;
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwTA<IwLoop*> loops;
    faces[i]->GetLoops(loops);
    IwTA<long> counts;
    IwTA<IwBSplineCurve*> trims;
    ASSERT_EQ(faces[i]->CreateOrientedTrimBoundary(ctx, 1, 0, counts, trims), IW_SUCCESS);
    if (trims.GetSize() == 4) side = faces[i];  // two circles and the seam's two uses
    for (unsigned t = 0; t < trims.GetSize(); ++t) delete trims[t];
  }
  ASSERT_NE(side, nullptr);
  IwBrep alone(ctx, cylinder.GetTolerance());
  IwMerge merge(ctx, &alone, &cylinder, cylinder.GetTolerance(), 0.001);
  IwTA<IwFaceuse*> uses;
  side->GetFaceuses(uses);
  ASSERT_GT(uses.GetSize(), 0u);
  ASSERT_EQ(merge.MakeFaceuse(uses[0], nullptr), IW_SUCCESS);
  k = KindsOf(alone);
  EXPECT_EQ(k.lamina, 2);
  EXPECT_EQ(k.manifold, 1);
}

// A solid read back into a description: shared edges and vertices once, every use with its
// parameter-plane curve lying under the edge, and the description builds the same solid again.
TEST(IwBrepDataReadBack, BoxReadsBackAndRebuilds) {
  Description d;
  FillBox(d);
  IwContext ctx;
  IwBrep brep(ctx);
  ASSERT_EQ(brep.MakeTopologyFromData(d.data), IW_SUCCESS);
  IwBrepData back;
  ASSERT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
  const IwTopologyData& t = back.topology;
  EXPECT_EQ(t.vertices.GetSize(), 8u);
  EXPECT_EQ(t.edges.GetSize(), 12u);
  EXPECT_EQ(t.faces.GetSize(), 6u);
  EXPECT_EQ(t.loops.GetSize(), 6u);
  ASSERT_EQ(t.edgeUses.GetSize(), 24u);
  ASSERT_EQ(t.shells.GetSize(), 1u);
  EXPECT_EQ(t.shells[0].faces.GetSize(), 6u);
  ASSERT_EQ(back.faceSenses.GetSize(), 1u);
  ASSERT_EQ(back.faceOnBack.GetSize(), 6u);
  for (unsigned k = 0; k < 6; ++k)
    EXPECT_EQ(back.faceSenses[0][k], 1 - back.faceOnBack[unsigned(t.shells[0].faces[k])]);
  ASSERT_EQ(back.useCurves.GetSize(), 24u);
  // Each edge is used once each way.
  std::vector<int> sum(12, 0);
  for (unsigned u = 0; u < 24; ++u) sum[std::size_t(t.edgeUses[u].edge)] += t.edgeUses[u].sense;
  EXPECT_EQ(sum, std::vector<int>(12, 0));
  // A use's parameter curve, mapped by its face's surface, runs along the edge's curve.
  for (unsigned f = 0; f < t.faces.GetSize(); ++f) {
    const IwTopologyLoop& loop = t.loops[unsigned(t.faces[f].firstLoop)];
    for (long u = loop.firstUse; u < loop.firstUse + loop.useCount; ++u) {
      const long c = back.useCurves[unsigned(u)];
      ASSERT_NE(c, IwBrepData::kNoCurve);
      const IwTopologyEdge& e = t.edges[unsigned(t.edgeUses[unsigned(u)].edge)];
      const IwBSplineCurve* uv = back.uvCurves[unsigned(c)];
      EXPECT_EQ(uv->GetDimension(), 2);
      for (double s : {0.0, 0.3, 1.0}) {
        IwPoint3d q, p, m;
        ASSERT_EQ(uv->EvaluatePoint(uv->GetNaturalInterval().Evaluate(s), q), IW_SUCCESS);
        ASSERT_EQ(t.surfaces[unsigned(t.faces[f].surface)]->EvaluatePoint(IwPoint2d(q.x(), q.y()), m), IW_SUCCESS);
        ASSERT_EQ(t.curves[unsigned(e.curve)]->EvaluatePoint(e.interval.Evaluate(s), p), IW_SUCCESS);
        EXPECT_NEAR((p - m).Length(), 0, 1e-7);
      }
    }
  }
  IwBrep again(ctx);
  ASSERT_EQ(again.MakeTopologyFromData(t), IW_SUCCESS);
  EXPECT_NEAR(nmtest::Volume(again), 1.0, 1e-9);
  EXPECT_NEAR(nmtest::Area(again), 6.0, 1e-9);
}

// Faces that no shell holds (a lone face on a surface) come back as one open shell.
TEST(IwBrepDataReadBack, LooseFaceFormsAShell) {
  IwContext ctx;
  IwBrep brep(ctx);
  IwBSplineSurface* s = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, s), IW_SUCCESS);
  IwFace* face = nullptr;
  ASSERT_EQ(brep.CreateFaceFromSurface(s, s->GetNaturalUVDomain(), face), IW_SUCCESS);
  IwBrepData back;
  ASSERT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
  ASSERT_EQ(back.topology.shells.GetSize(), 1u);
  EXPECT_EQ(back.topology.shells[0].faces.GetSize(), 1u);
  EXPECT_EQ(back.topology.edgeUses.GetSize(), 4u);
  EXPECT_EQ(back.faceSenses[0][0], 1);
  // A second read replaces the first.
  ASSERT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
  EXPECT_EQ(back.topology.faces.GetSize(), 1u);
}

namespace {
// The solid of a description read back from the solid, built again: its volume and area.
std::pair<double, double> Rebuilt(const IwBrep& brep, IwBrepData& back) {
  EXPECT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
  IwContext ctx;
  IwBrep again(ctx);
  EXPECT_EQ(again.MakeTopologyFromData(back.topology), IW_SUCCESS);
  return {nmtest::Volume(again), nmtest::Area(again)};
}
}  // namespace

// A sphere's poles are edges without a curve in the engine: the description gives each a curve of
// no length at its vertex, so that a writer can list it with the other edges.
TEST(IwBrepDataReadBack, PolesReadBackAsPointCurves) {
  IwContext ctx;
  IwBrep brep(ctx);
  nmtest::MakeSphere(brep, 2);
  IwBrepData back;
  ASSERT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
  const IwTopologyData& t = back.topology;
  int poles = 0;
  for (unsigned e = 0; e < t.edges.GetSize(); ++e) {
    const IwTopologyEdge& edge = t.edges[e];
    IwPoint3d a, b, m;
    ASSERT_EQ(t.curves[unsigned(edge.curve)]->EvaluatePoint(edge.interval.GetMin(), a), IW_SUCCESS);
    ASSERT_EQ(t.curves[unsigned(edge.curve)]->EvaluatePoint(edge.interval.GetMax(), b), IW_SUCCESS);
    ASSERT_EQ(t.curves[unsigned(edge.curve)]->EvaluatePoint(edge.interval.Evaluate(0.5), m), IW_SUCCESS);
    EXPECT_NEAR((a - t.vertices[unsigned(edge.from)].point).Length(), 0, 1e-9) << e;
    EXPECT_NEAR((b - t.vertices[unsigned(edge.to)].point).Length(), 0, 1e-9) << e;
    if ((a - m).Length() < 1e-12) {
      ++poles;
      EXPECT_NEAR(std::fabs(a.z()), 2, 1e-9) << e;
    }
  }
  EXPECT_EQ(poles, 2);
}

// A seam is one edge used twice by its face, each use with the parameter curve of its own side.
TEST(IwBrepDataReadBack, SeamUsesKeepTheirOwnSides) {
  IwContext ctx;
  IwBrep brep(ctx);
  nmtest::MakeCylinder(brep, 2, 3);
  IwBrepData back;
  const double area = std::acos(-1.0) * (2 * 2 * 3 + 2 * 4);
  EXPECT_NEAR(Rebuilt(brep, back).second, area, 1e-5 * area);  // the cylinder as a B-spline, measured
  const IwTopologyData& t = back.topology;
  // The engine's periodic splines come back clamped, which the NURBS records can hold.
  for (unsigned k = 0; k < t.surfaces.GetSize(); ++k) EXPECT_NE(t.surfaces[k]->GetGwNurbPointer(), nullptr) << k;
  for (unsigned k = 0; k < t.curves.GetSize(); ++k) EXPECT_NE(t.curves[k]->GetGwNurbPointer(), nullptr) << k;
  bool seamSeen = false;
  for (unsigned f = 0; f < t.faces.GetSize(); ++f)
    for (long l = t.faces[f].firstLoop; l < t.faces[f].firstLoop + t.faces[f].loopCount; ++l) {
      const IwTopologyLoop& loop = t.loops[unsigned(l)];
      for (long a = loop.firstUse; a < loop.firstUse + loop.useCount; ++a)
        for (long b = a + 1; b < loop.firstUse + loop.useCount; ++b) {
          if (t.edgeUses[unsigned(a)].edge != t.edgeUses[unsigned(b)].edge) continue;
          seamSeen = true;
          EXPECT_EQ(t.edgeUses[unsigned(a)].sense, -t.edgeUses[unsigned(b)].sense);
          IwPoint3d p, q;
          const IwBSplineCurve* ca = back.uvCurves[unsigned(back.useCurves[unsigned(a)])];
          const IwBSplineCurve* cb = back.uvCurves[unsigned(back.useCurves[unsigned(b)])];
          ASSERT_EQ(ca->EvaluatePoint(ca->GetNaturalInterval().GetMin(), p), IW_SUCCESS);
          ASSERT_EQ(cb->EvaluatePoint(cb->GetNaturalInterval().GetMin(), q), IW_SUCCESS);
          EXPECT_GT((p - q).Length(), 1) << "both uses of the seam on the same side";
        }
    }
  EXPECT_TRUE(seamSeen);
  // Every loop is a chain: each use starts where the one before it ends.
  for (unsigned l = 0; l < t.loops.GetSize(); ++l) {
    const IwTopologyLoop& loop = t.loops[l];
    for (long k = 0; k < loop.useCount; ++k) {
      const IwTopologyEdgeUse& a = t.edgeUses[unsigned(loop.firstUse + k)];
      const IwTopologyEdgeUse& b = t.edgeUses[unsigned(loop.firstUse + (k + 1) % loop.useCount)];
      const IwTopologyEdge& ea = t.edges[unsigned(a.edge)];
      const IwTopologyEdge& eb = t.edges[unsigned(b.edge)];
      EXPECT_EQ(a.sense > 0 ? ea.to : ea.from, b.sense > 0 ? eb.from : eb.to) << "loop " << l << " use " << k;
    }
  }
}

// A closed edge (a circle between a cylinder's side and a cap, a hole's rim) has one vertex at
// both ends, which says nothing of the way a face uses it: the uses of every loop still chain in
// the face's parameter plane, each edge shared by two uses is used once each way, and the
// oriented trim boundary of each face chains the same way.
TEST(IwBrepDataReadBack, ClosedEdgeUsesChainInTheParameterPlane) {
  struct Case {
    const char* what;
    void (*make)(IwBrep&);
  } cases[] = {{"cylinder", [](IwBrep& b) { nmtest::MakeCylinder(b, 2, 3); }},
               {"cone", [](IwBrep& b) { nmtest::MakeCone(b, 2, 1, 3); }},
               {"sphere", [](IwBrep& b) { nmtest::MakeSphere(b, 2); }},
               {"holed box", [](IwBrep& b) { nmtest::MakeHoledBox(b, 4, 1); }}};
  const auto point = [](const IwBSplineCurve* c, bool end) {
    IwPoint3d p;
    EXPECT_EQ(c->EvaluatePoint(end ? c->GetNaturalInterval().GetMax() : c->GetNaturalInterval().GetMin(), p),
              IW_SUCCESS);
    return p;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IwContext ctx;
    IwBrep brep(ctx);
    k.make(brep);
    IwBrepData back;
    ASSERT_EQ(IwBrepData::FromBrep(brep, back), IW_SUCCESS);
    const IwTopologyData& t = back.topology;
    std::vector<int> uses(t.edges.GetSize(), 0), senses(t.edges.GetSize(), 0);
    for (unsigned l = 0; l < t.loops.GetSize(); ++l) {
      const IwTopologyLoop& loop = t.loops[l];
      for (long j = 0; j < loop.useCount; ++j) {
        const unsigned a = unsigned(loop.firstUse + j), b = unsigned(loop.firstUse + (j + 1) % loop.useCount);
        ++uses[std::size_t(t.edgeUses[a].edge)];
        senses[std::size_t(t.edgeUses[a].edge)] += t.edgeUses[a].sense;
        // The parameter curves run along the edge: a use against it starts at the curve's end.
        const IwPoint3d end = point(back.uvCurves[unsigned(back.useCurves[a])], t.edgeUses[a].sense > 0);
        const IwPoint3d start = point(back.uvCurves[unsigned(back.useCurves[b])], t.edgeUses[b].sense < 0);
        EXPECT_NEAR((end - start).Length(), 0, 1e-6) << "loop " << l << " use " << j;
      }
    }
    for (std::size_t e = 0; e < uses.size(); ++e)
      if (uses[e] == 2) EXPECT_EQ(senses[e], 0) << "edge " << e;
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    for (unsigned f = 0; f < faces.GetSize(); ++f) {
      IwTA<long> counts;
      IwTA<IwBSplineCurve*> trims;
      ASSERT_EQ(faces[f]->CreateOrientedTrimBoundary(ctx, 1, 0, counts, trims), IW_SUCCESS);
      unsigned first = 0;
      for (unsigned c = 0; c < counts.GetSize(); ++c) {
        const unsigned n = unsigned(counts[c]);
        for (unsigned j = 0; j < n; ++j)
          EXPECT_NEAR((point(trims[first + j], true) - point(trims[first + (j + 1) % n], false)).Length(), 0, 1e-6)
              << "face " << f << " boundary " << c << " curve " << j;
        first += n;
      }
      for (unsigned j = 0; j < trims.GetSize(); ++j) delete trims[j];
    }
  }
}

// A box with a box cut out of its inside: two shells, the void's faces turned towards it.
TEST(IwBrepDataReadBack, VoidIsASecondShell) {
  IwContext ctx;
  Description outer, inner;
  FillBox(outer, 4);
  FillBox(inner, 1);
  Trees trees;
  trees.list.Add(new IwBrep(ctx));
  trees.list.Add(new IwBrep(ctx));
  ASSERT_EQ(trees.list[0]->MakeTopologyFromData(outer.data), IW_SUCCESS);
  ASSERT_EQ(trees.list[1]->MakeTopologyFromData(inner.data), IW_SUCCESS);
  IwAxis2Placement moved;
  moved.Translate(IwVector3d(1, 1, 1));
  ASSERT_EQ(trees.list[1]->Transform(moved, nullptr), IW_SUCCESS);
  ASSERT_EQ(IwMerge::BooleanTrees(trees.list, Program({0, 1, -3})), IW_SUCCESS);
  ASSERT_EQ(trees.list.GetSize(), 1u);
  IwBrepData back;
  const auto [volume, area] = Rebuilt(*trees.list[0], back);
  EXPECT_NEAR(volume, 63, 1e-7);
  EXPECT_NEAR(area, 6 * 16 + 6, 1e-7);
  ASSERT_EQ(back.topology.shells.GetSize(), 2u);
  EXPECT_EQ(back.topology.shells[0].faces.GetSize() + back.topology.shells[1].faces.GetSize(), 12u);
}
