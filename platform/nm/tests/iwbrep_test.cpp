/*
 * Tests solids of one face: their topology and boxes, transforms, tolerances of their parts,
 * storage in a byte stream, trim curves, and faces built from loops of curves. Small helpers make
 * the inputs, from corner points, line segments or poles given straight to the geometry engine,
 * and the tests then read the solid back through its faces, edges and loops or measure it with the
 * nmtest functions. Surfaces and curves handed to a solid are not deleted here, whereas the curves
 * that CreateOrientedTrimBoundary returns are deleted by the test that asked for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "nm/iwbrep.h"
#include "nm/nmstream.h"
#include "shapeprobe.h"

namespace {
// A stream on a string.
class StringStream : public NmStream {
 public:
  // Writes append to bytes and leave the read position at alone, so a stream just written can be
  // read from its start, as the round trip does.
  std::string bytes;
  std::size_t at = 0;
  bool Write(const void* b, unsigned n) override {
    bytes.append(static_cast<const char*>(b), n);
    return true;
  }
  bool Read(void* b, unsigned n) override {
    // A short read copies nothing and uses up the rest. The position never passes the end, so the
    // unsigned subtraction can't wrap.
    if (bytes.size() - at < n) {
      at = bytes.size();
      return false;
    }
    std::memcpy(b, bytes.data() + at, n);
    at += n;
    return true;
  }
};

// A solid of one face on the bilinear patch (0,0,0)–(a,b,0).
std::unique_ptr<IwBrep> Patch(double a, double b) {
  IwContext ctx;
  IwBSplineSurface* s = nullptr;
  EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, IwPoint3d(0, 0, 0), IwPoint3d(a, 0, 0),
                                                    IwPoint3d(0, b, 0), IwPoint3d(a, b, 0), s),
            IW_SUCCESS);
  auto brep = std::make_unique<IwBrep>(ctx, 1e-6);
  IwFace* face = nullptr;
  // The face takes the surface's whole domain, which is why the tests can expect a naturally
  // trimmed face with four edges.
  EXPECT_EQ(brep->CreateFaceFromSurface(s, s->GetNaturalUVDomain(), face), IW_SUCCESS);
  EXPECT_NE(face, nullptr);
  return brep;
}

TEST(IwBrep, OneFaceSolidOnAPatch) {
  auto brep = Patch(4, 2);
  IwTA<IwFace*> faces;
  brep->GetFaces(faces);
  ASSERT_EQ(faces.GetSize(), 1u);
  IwTA<IwEdge*> edges;
  brep->GetEdges(edges);
  EXPECT_EQ(edges.GetSize(), 4u);
  IwTA<IwSurface*> surfaces;
  brep->GetSurfaces(surfaces);
  ASSERT_EQ(surfaces.GetSize(), 1u);
  EXPECT_EQ(surfaces[0]->GetOwner(), faces[0]);
  EXPECT_TRUE(faces[0]->IsNaturallyTrimmed());
  IwExtent3d box;
  ASSERT_EQ(brep->CalculateBoundingBox(box), IW_SUCCESS);
  EXPECT_NEAR(box.GetMax().x(), 4, 2e-7);
  EXPECT_NEAR(box.GetMax().y(), 2, 2e-7);
  // The outer loop runs counter-clockwise in the parameter plane; the trims are 4 curves.
  IwTA<IwLoop*> loops;
  faces[0]->GetLoops(loops);
  ASSERT_EQ(loops.GetSize(), 1u);
  int orientation = 0;
  ASSERT_EQ(faces[0]->ComputeLoopOrientation(loops[0], orientation), IW_SUCCESS);
  EXPECT_EQ(orientation, IW_LO_CORRECT);
  IwContext ctx;
  IwTA<long> counts;
  IwTA<IwBSplineCurve*> curves;
  ASSERT_EQ(faces[0]->CreateOrientedTrimBoundary(ctx, 1, 1, counts, curves), IW_SUCCESS);
  ASSERT_EQ(counts.GetSize(), 1u);
  // counts has one entry for each loop, here the number of sides of the patch.
  EXPECT_EQ(counts[0], 4);
  for (unsigned i = 0; i < curves.GetSize(); ++i) delete curves[i];
}

// The order shows in x: scaling 0..1 by 2 and then moving by 10 gives 10..12, while moving first
// would give 20..22.
TEST(IwBrep, TransformScalesFirstThenPlaces) {
  auto brep = Patch(1, 1);
  IwAxis2Placement moved;
  moved.Translate(IwVector3d(10, 0, 0));
  const IwVector3d scale(2, 3, 1);
  ASSERT_EQ(brep->Transform(moved, &scale), IW_SUCCESS);
  IwExtent3d box;
  ASSERT_EQ(brep->CalculateBoundingBox(box), IW_SUCCESS);
  EXPECT_NEAR(box.GetMin().x(), 10, 1e-7);
  EXPECT_NEAR(box.GetMax().x(), 12, 1e-7);
  EXPECT_NEAR(box.GetMax().y(), 3, 1e-7);
  // A copy is independent of its source.
  IwBrep copy(*brep);
  IwAxis2Placement back;
  back.Translate(IwVector3d(-10, 0, 0));
  ASSERT_EQ(copy.Transform(back, nullptr), IW_SUCCESS);
  brep->CalculateBoundingBox(box);
  // The copy went back to x = 0; the source must still begin at 10.
  EXPECT_NEAR(box.GetMin().x(), 10, 1e-7);
}

// The same solid goes through both values, the second below the first. A setter that could only
// raise a tolerance would pass the first round and fail the second.
TEST(IwBrep, PartTolerancesAreSetAsGivenAlsoWhenLower) {
  auto brep = Patch(1, 1);
  for (double t : {0.01, 0.003}) {
    IwTA<IwFace*> faces;
    brep->GetFaces(faces);
    for (unsigned i = 0; i < faces.GetSize(); ++i) faces[i]->SetTolerance(t);
    IwTA<IwEdge*> edges;
    brep->GetEdges(edges);
    for (unsigned i = 0; i < edges.GetSize(); ++i) edges[i]->SetTolerance(t);
    IwTA<IwVertex*> vertices;
    brep->GetVertices(vertices);
    for (unsigned i = 0; i < vertices.GetSize(); ++i) vertices[i]->SetTolerance(t);
    // The parts are fetched again after all three kinds were set, so the checks see what the solid
    // itself reports, and a vertex setting that disturbed an edge or a face would show.
    brep->GetFaces(faces);
    brep->GetEdges(edges);
    brep->GetVertices(vertices);
    ASSERT_GT(edges.GetSize(), 0u);
    ASSERT_GT(vertices.GetSize(), 0u);
    for (unsigned i = 0; i < faces.GetSize(); ++i) EXPECT_EQ(faces[i]->GetTolerance(), t);
    for (unsigned i = 0; i < edges.GetSize(); ++i) EXPECT_EQ(edges[i]->GetTolerance(), t);
    for (unsigned i = 0; i < vertices.GetSize(); ++i) EXPECT_EQ(vertices[i]->GetTolerance(), t);
  }
}

// Compares a few properties of the loaded solid, then saves it again: equal bytes also cover what
// is not compared one by one.
TEST(NmAlgLoadSave, RoundTripIsByteIdentical) {
  auto brep = Patch(3, 5);
  brep->SetTolerance(0.001);
  brep->AddAttribute(new IwVector3dAttribute(100, IwVector3d(255, 0, 0)));
  StringStream first;
  ASSERT_EQ(NmAlgLoadSave::Save(*brep, first), IW_SUCCESS);
  ASSERT_EQ(first.bytes.compare(0, 4, "QvNm"), 0);
  IwContext ctx;
  IwBrep loaded(ctx);
  ASSERT_EQ(NmAlgLoadSave::Load(loaded, first), IW_SUCCESS);
  // Load must stop exactly at the end of the stored solid, or whatever follows it in a stream
  // would be misread.
  EXPECT_EQ(first.at, first.bytes.size());
  EXPECT_DOUBLE_EQ(loaded.GetTolerance(), 0.001);
  auto* colour = dynamic_cast<IwVector3dAttribute*>(loaded.FindAttribute(100));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->GetVector()[0], 255);
  IwTA<IwFace*> faces;
  loaded.GetFaces(faces);
  ASSERT_EQ(faces.GetSize(), 1u);
  IwExtent3d box;
  ASSERT_EQ(loaded.CalculateBoundingBox(box), IW_SUCCESS);
  EXPECT_NEAR(box.GetMax().y(), 5, 2e-7);
  StringStream second;
  ASSERT_EQ(NmAlgLoadSave::Save(loaded, second), IW_SUCCESS);
  EXPECT_EQ(first.bytes, second.bytes);
}

// The stored solid is 3 by 5 and the target of each load 1 by 1, so a target changed by a failed
// load would show 3 instead of 1 as its largest x.
TEST(NmAlgLoadSave, DamagedBytesAreRefusedAndLeaveTheSolid) {
  auto brep = Patch(3, 5);
  StringStream good;
  ASSERT_EQ(NmAlgLoadSave::Save(*brep, good), IW_SUCCESS);
  const std::string bytes = good.bytes;
  IwContext ctx;
  // Loads data into a fresh target and returns the status for the caller to judge. An expected
  // value of 0 means that the status is not compared here; the target is checked after any
  // failure.
  auto check = [&](const std::string& data, IwStatus expected) {
    auto target = Patch(1, 1);
    StringStream s;
    s.bytes = data;
    const IwStatus st = NmAlgLoadSave::Load(*target, s);
    if (expected != 0) EXPECT_EQ(st, expected);
    if (st != IW_SUCCESS) {
      IwExtent3d box;
      EXPECT_EQ(target->CalculateBoundingBox(box), IW_SUCCESS);
      EXPECT_NEAR(box.GetMax().x(), 1, 2e-7);
    }
    return st;
  };
  // Every truncation.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // A cut before byte 4 fails at the tag, before byte 20 at the rest of the head, and later in
    // the body. All are short reads, so the checksum is never reached and the status is the same
    // throughout.
    const IwStatus st = check(bytes.substr(0, n), 0);
    EXPECT_NE(st, IW_SUCCESS) << n;
    EXPECT_EQ(st, IW_ERR_STREAM) << n;
  }
  // Another kernel's bytes.
  EXPECT_EQ(check("IWBR" + bytes.substr(4), 0), IW_ERR_FOREIGN_FORMAT);
  // Random byte flips anywhere.
  std::mt19937 rng(7);
  // The generator has a fixed seed, so a failure comes back at the same byte in the next run.
  for (int k = 0; k < 300; ++k) {
    std::string d = bytes;
    const std::size_t at = rng() % d.size();
    // The mask lies in 1..255 and is never 0, so the byte really changes. Within the body such a
    // change spans at most 8 bits, which a CRC-32 always notices.
    d[at] = char(d[at] ^ (1 + rng() % 255));
    const IwStatus st = check(d, 0);
    EXPECT_NE(st, IW_SUCCESS) << at;
  }
  // A false length far beyond the stream.
  std::string big = bytes;
  // Byte 15 is the highest byte of the little-endian length, so the length becomes at least 2^60.
  // That is above the largest body Load accepts, and it is refused before any of the body is read.
  big[15] = 0x10;
  EXPECT_NE(check(big, 0), IW_SUCCESS);
}
}  // namespace

namespace {
// Without its trim curves the face can't give its boundary. CreateTrimCurves has to restore them,
// and the same call must then succeed.
TEST(IwFace, TrimCurvesAreMadeForEdgesWithoutThem) {
  auto brep = Patch(4, 2);
  nmtest::DropTrimCurves(*brep);
  IwTA<IwFace*> faces;
  brep->GetFaces(faces);
  ASSERT_EQ(faces.GetSize(), 1u);
  IwContext ctx;
  IwTA<long> counts;
  IwTA<IwBSplineCurve*> curves;
  ASSERT_NE(faces[0]->CreateOrientedTrimBoundary(ctx, 1, 0, counts, curves), IW_SUCCESS);
  ASSERT_EQ(faces[0]->CreateTrimCurves(0), IW_SUCCESS);
  ASSERT_EQ(faces[0]->CreateOrientedTrimBoundary(ctx, 1, 0, counts, curves), IW_SUCCESS);
  ASSERT_EQ(counts.GetSize(), 1u);
  EXPECT_EQ(counts[0], 4);
  // The projected boundary runs round the parameter square.
  double area = 0;
  // Half the cross product of each curve's ends adds up to the enclosed area. For the unit square
  // the sides from (1,0) to (1,1) and from (1,1) to (0,1) give 0.5 each and the two at the origin
  // 0. A missing or turned side would change the sum; the absolute value leaves the direction of
  // the whole loop open.
  for (unsigned i = 0; i < curves.GetSize(); ++i) {
    IwPoint3d a, b;
    const IwExtent1d r = curves[i]->GetNaturalInterval();
    curves[i]->EvaluatePoint(r.GetMin(), a);
    curves[i]->EvaluatePoint(r.GetMax(), b);
    area += 0.5 * (a.x() * b.y() - b.x() * a.y());
    delete curves[i];
  }
  // The area is 1 and not 4 * 2, because the curves lie in the parameter plane.
  EXPECT_NEAR(std::fabs(area), 1.0, 1e-6);
  EXPECT_TRUE(nmtest::IsSound(*brep));
}
}  // namespace

// ---- Faces from trim loops ----

namespace {
// Dimension 2 makes a curve in the parameter plane, 3 one in model space; the points have three
// coordinates either way.
IwBSplineCurve* LineCurve(IwContext& ctx, long dimension, const IwPoint3d& a, const IwPoint3d& b) {
  IwBSplineCurve* c = nullptr;
  EXPECT_EQ(IwBSplineCurve::CreateLineSegment(ctx, dimension, a, b, c), IW_SUCCESS);
  return c;
}

// A plane 4 by 3 over the parameters [0, 1] x [0, 1], so (u, v) lies at (4u, 3v) and an area in
// parameters counts 12 times in the model.
IwBSplineSurface* Flat(IwContext& ctx) {
  IwBSplineSurface* s = nullptr;
  EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}, s), IW_SUCCESS);
  return s;
}

// A square of the plane's parameters [a, b]^2 (or of model space with the plane's scale),
// counter-clockwise, one joint apart by gap in u.
void AddSquare(IwContext& ctx, bool uv, double a, double b, double gap, IwTA<unsigned long>& counts,
               IwTA<IwCurve*>& model, IwTA<IwBSplineCurve*>& param, IwTA<int>& orientations) {
  // The factors put a model-space loop exactly over its parameter twin: 0.2..0.8 becomes 0.8..3.2
  // in x and 0.6..2.4 in y.
  const double sx = uv ? 1 : 4, sy = uv ? 1 : 3;
  const IwPoint3d p[] = {{a * sx, a * sy, 0}, {b * sx, a * sy, 0}, {b * sx, b * sy, 0}, {a * sx, b * sy, 0}};
  for (int i = 0; i < 4; ++i) {
    IwPoint3d from = p[i];
    // Only the start of the second side moves, which opens the joint with the end of the first;
    // the other three joints still meet.
    if (i == 1) from = from + IwPoint3d(gap * sx, 0, 0);
    IwBSplineCurve* c = LineCurve(ctx, uv ? 2 : 3, from, p[(i + 1) % 4]);
    if (uv)
      param.Add(c);
    else
      model.Add(c);
    // 1 takes the curve in the direction it was drawn, 2 against it, as the hole in the test below
    // needs.
    orientations.Add(1);
  }
  counts.Add(4);
}
}  // namespace

// The same face is built once from parameter curves and once from model curves, and both ways must
// give the same area and loop directions.
TEST(IwBrepLoops, FacesFromParameterAndModelLoopsHaveTheirArea) {
  for (bool uv : {true, false}) {
    IwContext ctx;
    IwBrep brep(ctx, 1e-6);
    IwTA<unsigned long> counts;
    IwTA<IwCurve*> model;
    IwTA<IwBSplineCurve*> param;
    IwTA<int> orientations;
    AddSquare(ctx, uv, 0.2, 0.8, 0, counts, model, param, orientations);
    AddSquare(ctx, uv, 0.4, 0.6, 0, counts, model, param, orientations);
    // The hole runs the other way.
    for (unsigned i = 4; i < 8; ++i) orientations[i] = 2;
    // Its curves reversed in order too, so that each still meets the next.
    if (uv) {
      // Curves 4 to 7 end up in the order 7, 6, 5, 4. With each one also run backwards, the end of
      // one is again the start of the next.
      std::swap(param[4], param[7]);
      std::swap(param[5], param[6]);
    } else {
      std::swap(model[4], model[7]);
      std::swap(model[5], model[6]);
    }
    IwFace* face = nullptr;
    ASSERT_EQ(brep.MakeFaceWithCurves(counts, uv ? nullptr : &model, uv ? &param : nullptr, orientations, Flat(ctx),
                                      IwExtent2d(0, 0, 1, 1), face),
              IW_SUCCESS);
    ASSERT_NE(face, nullptr);
    // The outer square has side 0.6 and the hole 0.2, so 0.36 - 0.04 = 0.32 of the parameter
    // square remains, which is 3.84 in the model.
    EXPECT_NEAR(nmtest::Area(brep), 12 * (0.36 - 0.04), 1e-6) << uv;
    IwTA<IwLoop*> loops;
    face->GetLoops(loops);
    ASSERT_EQ(loops.GetSize(), 2u);
    for (unsigned l = 0; l < 2; ++l) {
      int orientation = 0;
      // Both loops count as correct although they run in opposite senses: the answer depends on
      // whether a loop bounds the face from outside or is a hole.
      ASSERT_EQ(face->ComputeLoopOrientation(loops[l], orientation), IW_SUCCESS);
      EXPECT_EQ(orientation, IW_LO_CORRECT) << uv << l;
    }
    // Turned round, every loop runs the wrong way.
    ASSERT_EQ(face->FlipFaceOrientation(), IW_SUCCESS);
    for (unsigned l = 0; l < 2; ++l) {
      int orientation = 0;
      ASSERT_EQ(face->ComputeLoopOrientation(loops[l], orientation), IW_SUCCESS);
      EXPECT_EQ(orientation, IW_LO_REVERSED) << uv << l;
    }
  }

  // Counts that do not add up to the curves: refused, the curves and surface taken all the same.
  IwContext ctx;
  IwBrep brep(ctx);
  IwTA<unsigned long> counts;
  IwTA<IwCurve*> model;
  IwTA<IwBSplineCurve*> param;
  IwTA<int> orientations;
  AddSquare(ctx, true, 0.2, 0.8, 0, counts, model, param, orientations);
  counts[0] = 3;
  IwFace* face = nullptr;
  EXPECT_EQ(brep.MakeFaceWithCurves(counts, nullptr, &param, orientations, Flat(ctx), IwExtent2d(0, 0, 1, 1), face),
            IW_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(face, nullptr);
}

// The first side ends at u = 0.8 and the second starts at 0.8001. Joining them at 0.80005 must
// move both ends and leave the other joints closed.
TEST(IwBrepLoops, TrimCurveEndsAreJoined) {
  IwContext ctx;
  IwBrep brep(ctx, 1e-6);
  IwTA<unsigned long> counts;
  IwTA<IwCurve*> model;
  IwTA<IwBSplineCurve*> param;
  IwTA<int> orientations;
  AddSquare(ctx, true, 0.2, 0.8, 1e-4, counts, model, param, orientations);
  IwFace* face = nullptr;
  ASSERT_EQ(brep.MakeFaceWithCurves(counts, nullptr, &param, orientations, Flat(ctx), IwExtent2d(0, 0, 1, 1), face),
            IW_SUCCESS);
  IwTA<IwLoop*> loops;
  face->GetLoops(loops);
  // The loop may start at another of its edges: find the joint that is apart.
  IwTA<long> n;
  IwTA<IwBSplineCurve*> curves;
  ASSERT_EQ(face->CreateOrientedTrimBoundary(ctx, 1, 0, n, curves), IW_SUCCESS);
  ASSERT_EQ(curves.GetSize(), 4u);
  // 4 stands for no open joint found, as the valid indices are 0 to 3; the assertion after the
  // loop stops the test before such an index is used.
  unsigned apart = 4;
  for (unsigned i = 0; i < 4; ++i) {
    IwPoint3d s, e, ps, pe;
    curves[i]->GetEnds(s, e);
    // The curve before i in the ring: for i = 0 this is 3.
    curves[(i + 3) % 4]->GetEnds(ps, pe);
    // The limit is half the gap of 1e-4, well above rounding and well below the opening looked
    // for.
    if ((pe - s).Length() > 5e-5) apart = i;
  }
  for (unsigned i = 0; i < 4; ++i) delete curves[i];
  ASSERT_LT(apart, 4u);
  // apart is the index of the curve that starts at the joint, counted in the order in which
  // CreateOrientedTrimBoundary returned the curves.
  ASSERT_EQ(face->JoinTrimCurveEnds(loops[0], apart, IwPoint2d(0.8 + 5e-5, 0.2)), IW_SUCCESS);
  ASSERT_EQ(face->CreateOrientedTrimBoundary(ctx, 1, 0, n, curves), IW_SUCCESS);
  for (unsigned i = 0; i < 4; ++i) {
    IwPoint3d s, e, ps, pe;
    curves[i]->GetEnds(s, e);
    curves[(i + 3) % 4]->GetEnds(ps, pe);
    EXPECT_NEAR((pe - s).Length(), 0, 1e-12) << i;
  }
  for (unsigned i = 0; i < 4; ++i) delete curves[i];
}

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "nm/nmimpl.h"

namespace {
// The rectangle [0, 1] x [0, width] of z = 0 with its middle lifted to the height h along
// f(x) f(y), f(t) = 1 - (2t - 1)^4: one patch of degree 4 whose top is flat (no curvature there),
// as given (n = 5), or refined to n x n poles standing ever closer.
IwBSplineSurface* FlatTop(int n, double h, double width = 1) {
  // At t = 1/2 these give (4 * 2 + 4 * 2) / 16 = 1, the top of f. The coefficients themselves
  // reach 2, so the highest poles stand at 4h while the surface rises only to h.
  const double c[5] = {0, 2, 0, 2, 0};  // f in the Bernstein basis of degree 4
  TColgp_Array2OfPnt poles(1, 5, 1, 5);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) poles(i + 1, j + 1) = gp_Pnt(i / 4.0, width * j / 4.0, h * c[i] * c[j]);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  // Multiplicity 5, the degree plus one, clamps the patch: its border runs through the outer
  // poles, and the ends of f keep that border at z = 0.
  mults(1) = mults(2) = 5;
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 4, 4);
  // Each inserted knot adds one row of poles and leaves the shape alone. For n = 12 the knots are
  // 1/8 to 7/8, seven of them, and 5 + 7 = 12; for n = 5 the loop does not run.
  for (int k = 1; k < n - 4; ++k) {
    s->InsertUKnot(double(k) / (n - 4), 1, 1e-12);
    s->InsertVKnot(double(k) / (n - 4), 1, 1e-12);
  }
  return nm::MakeSurface(s);
}
}  // namespace

// A face made on a whole surface has the surface's four sides as its edges, whatever the
// number of poles, also where two sides are shorter than the solid's tolerance (a narrow strip:
// a side of length is no point), and the solid's box holds every point of the surface, its flat
// top as well.
TEST(IwBrep, FaceOfAWholeSurfaceHasItsFourSidesAndItsBoxHoldsIt) {
  const struct {
    int poles;
    double width, tolerance;
  } cases[] = {{5, 1, 0.01}, {12, 1, 0.01}, {60, 1, 0.01}, {120, 1, 0.01}, {5, 0.02, 0.04}, {60, 0.02, 0.04}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.poles << " poles, " << c.width << " wide");
    IwContext ctx;
    IwBSplineSurface* s = FlatTop(c.poles, 0.6, c.width);
    // The solid is given s itself, so the copy is made first and serves as the independent measure
    // of where the surface lies.
    std::unique_ptr<IwBSplineSurface> copy(new (ctx) IwBSplineSurface(*s));
    IwBrep brep(ctx, c.tolerance);
    IwFace* face = nullptr;
    ASSERT_EQ(brep.CreateFaceFromSurface(s, s->GetNaturalUVDomain(), face), IW_SUCCESS);
    IwTA<IwEdge*> edges;
    brep.GetEdges(edges);
    EXPECT_EQ(edges.GetSize(), 4u);
    EXPECT_TRUE(nmtest::IsSound(brep));
    // The lifted middle makes the surface larger than the flat rectangle under it, whose area is 1
    // * width.
    EXPECT_GT(nmtest::Area(brep), c.width);
    IwExtent3d box;
    ASSERT_EQ(brep.CalculateBoundingBox(box), IW_SUCCESS);
    const IwExtent2d d = copy->GetNaturalUVDomain();
    double top = 0;
    int outside = 0;
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 40; ++j) {
        IwPoint3d p;
        ASSERT_EQ(copy->EvaluatePoint(d.Evaluate(i / 40.0, j / 40.0), p), IW_SUCCESS);
        top = std::fmax(top, p.z());
        // Counts coordinates outside the box, up to three for a point; the 1e-9 allows for
        // rounding. The grid of 41 by 41 points includes the middle of the domain, where the
        // surface is highest.
        for (int k = 0; k < 3; ++k) outside += p[k] < box.GetMin()[k] - 1e-9 || p[k] > box.GetMax()[k] + 1e-9;
      }
    EXPECT_EQ(outside, 0) << "box top " << box.GetMax().z() << ", surface's " << top;
    // Held, and not by much more than the surface needs.
    EXPECT_LE(box.GetMax().z(), top + 0.05);
  }
}

