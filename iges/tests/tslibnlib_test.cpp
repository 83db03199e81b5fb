// Geometry objects to kernel curves, surfaces and solids, and kernel objects back to geometry
// objects for writing: tolerances, matrices, curves and surfaces compared point by point both
// ways, and a kernel box as solid components and as trimmed surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Iges/HwTSLibNlibObject.h"
#include "igestest.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwbrep.h"
#include "nm/iwconic.h"
#include "nm/tests/topologydescription.h"

namespace {
using igestest::CapturedLog;

double TsnDistance(const Nu::point& a, const IwPoint3d& b)
{
    return std::hypot(a.x - b.x(), a.y - b.y(), a.z - b.z());
}

// A cubic in space with an inner knot, bent in all three directions.
IwBSplineCurve* SpaceCurve(IwContext& ctx)
{
    IwTA<IwPoint3d> points;
    for (const IwPoint3d& p : {IwPoint3d(0, 0, 0), IwPoint3d(1, 2, 0), IwPoint3d(2, -1, 1), IwPoint3d(3, 1, 2),
                               IwPoint3d(4, 0, 0)})
        points.Add(p);
    IwTA<unsigned long> mult;
    IwTA<double> knots;
    for (auto [k, m] : {std::pair{0.0, 4ul}, {0.4, 1ul}, {1.0, 4ul}}) {
        knots.Add(k);
        mult.Add(m);
    }
    IwBSplineCurve* c = nullptr;
    EXPECT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 3, points, IW_CF_UNKNOWN, mult, knots, IW_KT_NONUNIFORM, nullptr,
                                              nullptr, c),
              IW_SUCCESS);
    return c;
}

TEST(TSLibConverter, TolerancesAreFlooredIn3DOnlyAndLogged)
{
    IwContext ctx;
    CapturedLog log;
    HwNlibObjectToTSLib converter(ctx, log.logger);
    EXPECT_EQ(converter.Get3DTolerance(), 0);
    const struct {
        double given, kept;
    } cases[] = {{0, 1e-6}, {1e-9, 1e-6}, {std::numeric_limits<double>::quiet_NaN(), 1e-6}, {-1, 1e-6}, {0.01, 0.01}};
    for (const auto& c : cases) {
        EXPECT_EQ(converter.Set3DTolerance(c.given), 1000);
        EXPECT_EQ(converter.Get3DTolerance(), c.kept) << c.given;
    }
    EXPECT_EQ(converter.SetUVTolerance(0), 1000);
    EXPECT_EQ(converter.GetUVTolerance(), 0);
    EXPECT_NE(log.Text().find("Using 3D tolerance 1e-06"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Using 3D tolerance 0.01"), std::string::npos);
    EXPECT_NE(log.Text().find("Using UV tolerance 0"), std::string::npos);
}

TEST(TSLibConverter, MatricesBecomePlacementsOrAreRefused)
{
    const double c = std::cos(0.5), s = std::sin(0.5);
    const struct {
        const char* name;
        Nu::rmatrix m;
        long status;
        IwVector3d x, y, origin;
        double scale;
    } cases[] = {
        {"translation", {{{1, 0, 0, 5}, {0, 1, 0, -2}, {0, 0, 1, 3}, {0, 0, 0, 1}}}, 1000, {1, 0, 0}, {0, 1, 0}, {5, -2, 3}, 1},
        {"turn about z, scale 2",
         {{{2 * c, -2 * s, 0, 1}, {2 * s, 2 * c, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}}},
         1000, {c, s, 0}, {-s, c, 0}, {1, 0, 0}, 2},
        {"projective", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0.5, 0, 1}}}, 1001, {}, {}, {}, 0},
        {"mirror", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}}, 1001, {}, {}, {}, 0},
        {"sheared in its own plane", {{{1, 0.5, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 1001, {}, {}, {}, 0},
        {"scaled along x only", {{{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, 1001, {}, {}, {}, 0},
        {"no scale", {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}}, 1001, {}, {}, {}, 0},
    };
    for (const auto& k : cases) {
        IwAxis2Placement placement;
        IwVector3d scale;
        EXPECT_EQ(HwNlibObjectToTSLib::ConvertTransformation(k.m, placement, scale), k.status) << k.name;
        if (k.status != 1000)
            continue;
        EXPECT_NEAR((placement.GetXAxis() - k.x).Length(), 0, 1e-12) << k.name;
        EXPECT_NEAR((placement.GetYAxis() - k.y).Length(), 0, 1e-12) << k.name;
        EXPECT_NEAR((placement.GetOrigin() - k.origin).Length(), 0, 1e-12) << k.name;
        EXPECT_EQ(scale.x(), k.scale) << k.name;
        EXPECT_EQ(scale.z(), k.scale) << k.name;
    }
}

// An arc converted to kernel segments lies on the circle over its whole sweep; as line and
// circle data the axes turn to the start and the sweep comes with them.
TEST(TSLibConverter, ArcAndLineToKernel)
{
    IwContext ctx;
    CapturedLog log;
    HwNlibObjectToTSLib converter(ctx, log.logger);
    converter.Set3DTolerance(1e-7);
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 2, 0.5, 2.5), 1000);
    HwStdVector<IwBSplineCurve*> segments;
    ASSERT_EQ(converter.ConvertCurve(3, &arc, segments), 1000);
    ASSERT_GE(segments.size(), 1u);
    for (IwBSplineCurve* seg : segments) {
        EXPECT_EQ(seg->GetDimension(), 3);
        const IwExtent1d range = seg->GetNaturalInterval();
        for (int i = 0; i <= 10; ++i) {
            IwPoint3d p;
            ASSERT_EQ(seg->EvaluatePoint(range.Evaluate(i / 10.0), p), IW_SUCCESS);
            EXPECT_NEAR(std::hypot(p.x() - 1, p.y() - 2), 2, 1e-9);
            EXPECT_NEAR(p.z(), 3, 1e-12);
        }
    }
    IwPoint3d first, last;
    segments[0]->EvaluatePoint(segments[0]->GetNaturalInterval().GetMin(), first);
    segments.back()->EvaluatePoint(segments.back()->GetNaturalInterval().GetMax(), last);
    EXPECT_NEAR((first - IwPoint3d(1 + 2 * std::cos(0.5), 2 + 2 * std::sin(0.5), 3)).Length(), 0, 1e-9);
    EXPECT_NEAR((last - IwPoint3d(1 + 2 * std::cos(2.5), 2 + 2 * std::sin(2.5), 3)).Length(), 0, 1e-9);
    for (IwBSplineCurve* seg : segments)
        delete seg;

    IwVector3d centre, x, y;
    double radius = 0, sweep = 0;
    ASSERT_EQ(converter.ConvertCircle(&arc, centre, x, y, radius, sweep), 1000);
    EXPECT_NEAR((x - IwVector3d(std::cos(0.5), std::sin(0.5), 0)).Length(), 0, 1e-12);
    EXPECT_NEAR((y - IwVector3d(-std::sin(0.5), std::cos(0.5), 0)).Length(), 0, 1e-12);
    EXPECT_EQ(radius, 2);
    EXPECT_NEAR(sweep, 2, 1e-12);
    IwVector3d a, b;
    EXPECT_EQ(converter.ConvertLine(&arc, a, b), 1001);
    HwNlibStraight line({0, 0, 0}, {3, 4, 0});
    EXPECT_TRUE(HwNlibObjectToTSLib::IsCurveLine(&line));
    EXPECT_FALSE(HwNlibObjectToTSLib::IsCurveCircle(&line));
    EXPECT_EQ(converter.ConvertCircle(&line, centre, x, y, radius, sweep), 1001);
    ASSERT_EQ(converter.ConvertLine(&line, a, b), 1000);
    EXPECT_EQ(b.x(), 3);
    EXPECT_EQ(b.y(), 4);
}

// A parameter-space curve becomes a plane kernel curve, a plane curve lifted to model space gets
// z = 0 where it had none.
TEST(TSLibConverter, CurveDimensionFollowsItsUse)
{
    IwContext ctx;
    CapturedLog log;
    HwNlibObjectToTSLib converter(ctx, log.logger);
    converter.SetUVTolerance(1e-9);
    converter.Set3DTolerance(1e-7);
    HwNlibStraight inSpace({0, 0, 7}, {1, 1, 7});
    HwStdVector<IwBSplineCurve*> segments;
    ASSERT_EQ(converter.ConvertCurve(2, &inSpace, segments), 1000);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->GetDimension(), 2);
    delete segments[0];
    segments.clear();
    HwNlibStraight flat(0, 0, 0, 2, 1, 0);
    ASSERT_EQ(converter.ConvertCurve(3, &flat, segments), 1000);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->GetDimension(), 3);
    IwPoint3d end;
    segments[0]->EvaluatePoint(segments[0]->GetNaturalInterval().GetMax(), end);
    EXPECT_NEAR((end - IwPoint3d(2, 1, 0)).Length(), 0, 1e-12);
    delete segments[0];
}

// A kernel curve to a geometry object and back, compared point by point; over a part of its
// interval only that part comes back.
TEST(TSLibRoundTrip, KernelCurveThroughGeometryObjectAndBack)
{
    IwContext ctx;
    CapturedLog log;
    std::unique_ptr<IwBSplineCurve> original(SpaceCurve(ctx));
    ASSERT_TRUE(original);
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibObjectToTSLib forth(ctx, log.logger);
    forth.Set3DTolerance(1e-7);
    const IwExtent1d parts[] = {original->GetNaturalInterval(), IwExtent1d(0.25, 0.7)};
    for (const IwExtent1d& part : parts) {
        HwNlibCurve* object = nullptr;
        ASSERT_EQ(back.ConvertIwCurve(original.get(), part, object), 1000);
        std::unique_ptr<HwNlibCurve> keep(object);
        IwBSplineCurve* again = nullptr;
        ASSERT_EQ(forth.ConvertCurve(3, object, again), 1000);
        std::unique_ptr<IwBSplineCurve> keepAgain(again);
        const IwExtent1d range = again->GetNaturalInterval();
        EXPECT_NEAR(range.GetMin(), part.GetMin(), 1e-12);
        EXPECT_NEAR(range.GetMax(), part.GetMax(), 1e-12);
        for (int i = 0; i <= 20; ++i) {
            const double t = part.Evaluate(i / 20.0);
            IwPoint3d p, q;
            ASSERT_EQ(original->EvaluatePoint(t, p), IW_SUCCESS);
            ASSERT_EQ(again->EvaluatePoint(t, q), IW_SUCCESS);
            EXPECT_NEAR((p - q).Length(), 0, 1e-10) << t;
        }
    }
    HwNlibCurve* none = nullptr;
    EXPECT_EQ(back.ConvertIwCurve(original.get(), IwExtent1d(0.7, 0.25), none), 1001);
    EXPECT_EQ(none, nullptr);
    HwNlibPoint* point = nullptr;
    ASSERT_EQ(back.ConvertIwPoint(IwVector3d(1, 2, 3), point), 1000);
    EXPECT_EQ(point->GetPoint().z, 3);
    delete point;
}

// A kernel surface to a geometry object and back, point by point; as a one-face solid the face
// covers the whole surface.
TEST(TSLibRoundTrip, KernelSurfaceThroughGeometryObjectAndBack)
{
    IwContext ctx;
    CapturedLog log;
    IwBSplineSurface* made = nullptr;
    ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {3, 0, 1}, {0, 2, -1}, {3, 2, 2}, made),
              IW_SUCCESS);
    std::unique_ptr<IwBSplineSurface> original(made);
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibSurface* object = nullptr;
    ASSERT_EQ(back.ConvertIwSurface(original.get(), object), 1000);
    std::unique_ptr<HwNlibSurface> keep(object);
    HwNlibObjectToTSLib forth(ctx, log.logger);
    forth.Set3DTolerance(1e-7);
    IwBSplineSurface* again = nullptr;
    bool correct = false;
    ASSERT_EQ(forth.ConvertSurface(object, again, correct), 1000);
    std::unique_ptr<IwBSplineSurface> keepAgain(again);
    EXPECT_TRUE(correct);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const IwPoint2d uv = original->GetNaturalUVDomain().Evaluate(i / 6.0, j / 6.0);
            IwPoint3d p, q;
            ASSERT_EQ(original->EvaluatePoint(uv, p), IW_SUCCESS);
            ASSERT_EQ(again->EvaluatePoint(uv, q), IW_SUCCESS);
            EXPECT_NEAR((p - q).Length(), 0, 1e-12);
        }
    IwBrep* brep = nullptr;
    ASSERT_EQ(forth.ConvertSurface(object, brep), 1000);
    std::unique_ptr<IwBrep> keepBrep(brep);
    IwTA<IwFace*> faces;
    brep->GetFaces(faces);
    ASSERT_EQ(faces.GetSize(), 1u);
    EXPECT_TRUE(faces[0]->IsNaturallyTrimmed());
    EXPECT_EQ(brep->GetTolerance(), 1e-6); // 1e-7 was raised to the floor
    EXPECT_EQ(forth.ConvertSurface(static_cast<const HwNlibSurface*>(nullptr), brep), 1001);
}

// The box of the kernel: six faces on twelve shared edges and eight vertices.
struct KernelBox {
    IwContext ctx;
    nmtest::Description description;
    IwBrep brep{ctx};
    KernelBox()
    {
        nmtest::FillBox(description, 2);
        EXPECT_EQ(brep.MakeTopologyFromData(description.data), IW_SUCCESS);
    }
};

// The start points of the pieces of a curve, in order.
std::vector<Nu::point> TsnCorners(const HwNlibCurve* curve, Nu::stacks* stack)
{
    HwStdVector<Nu::curve*> pieces;
    EXPECT_EQ(curve->MakeNurbs(stack, HwNlibNurbsPieces, 1e-9, pieces), 1000);
    std::vector<Nu::point> out;
    for (Nu::curve* c : pieces) {
        Nu::point p;
        N_curevn(c, c->knt->U[0], 1, &p);
        out.push_back(p);
    }
    return out;
}

// A box as six trimmed surfaces: each has its outer loop running counter-clockwise on its
// surface, so the model loop turns about the surface's normal; the solid's faces with their
// normals inward (used on the back) come out right as well.
TEST(TSLibBrepExport, BoxAsTrimmedSurfaces)
{
    KernelBox box;
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwStdVector<HwNlibObject*> faces;
    ASSERT_EQ(back.ConvertIwBrep(&box.brep, faces), 1000);
    ASSERT_EQ(faces.size(), 6u);
    for (HwNlibObject* o : faces) {
        std::unique_ptr<HwNlibObject> keep(o);
        ASSERT_EQ(o->GetMajorType(), HwNlibTrimmedSurfaceType);
        const auto* t = static_cast<const HwNlibTrimmedSurface*>(o);
        ASSERT_EQ(t->GetTrimLoopCount(), 1u);
        EXPECT_TRUE(t->AreTrimLoopsCorrectlyOriented());
        const HwNlibTrimLoop* loop = t->GetTrimLoop(0);
        EXPECT_EQ(loop->GetPreference(), 1u);
        const std::vector<Nu::point> uv = TsnCorners(loop->GetParameterSpaceLoop(), stack);
        const std::vector<Nu::point> xyz = TsnCorners(loop->GetModelSpaceLoop(), stack);
        ASSERT_EQ(uv.size(), 4u);
        ASSERT_EQ(xyz.size(), 4u);
        double area = 0;
        for (std::size_t k = 0; k < 4; ++k)
            area += uv[k].x * uv[(k + 1) % 4].y - uv[(k + 1) % 4].x * uv[k].y;
        EXPECT_GT(area, 0) << "outer loop clockwise on its surface";
        // Each model corner is the surface at the matching parameter corner.
        for (std::size_t k = 0; k < 4; ++k) {
            Nu::point p;
            ASSERT_EQ(t->GetSurface()->Evaluate(uv[k].x, uv[k].y, p), 1000);
            EXPECT_NEAR(std::hypot(p.x - xyz[k].x, p.y - xyz[k].y, p.z - xyz[k].z), 0, 1e-9);
        }
    }
}

// A box as solid components: shared edges and vertices once, each edge used once each way,
// every use with a parameter curve running along the use; the faces of its shell cover 6 sides
// of area 4, and the shell's sense of each face says which side of its surface is outside.
TEST(TSLibBrepExport, BoxAsSolidComponents)
{
    KernelBox box;
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibSolidComponents pool;
    HwNlibBrep* made = nullptr;
    HwStdVector<HwNlibCurve*> curves;
    HwStdVector<HwNlibSurface*> surfaces;
    ASSERT_EQ(back.ConvertIwBrep(&box.brep, pool, made, curves, surfaces), 1000);
    std::unique_ptr<HwNlibBrep> brep(made);
    std::unique_ptr<HwNlibShell> shell(brep->GetOuterShell());
    EXPECT_EQ(brep->GetVoidShells().size(), 0u);
    EXPECT_EQ(pool.GetVertexCount(), 8u);
    EXPECT_EQ(pool.GetEdgeCount(), 12u);
    EXPECT_EQ(pool.GetLoopCount(), 6u);
    ASSERT_EQ(pool.GetFaceCount(), 6u);
    EXPECT_EQ(surfaces.size(), 6u);
    EXPECT_EQ(curves.size(), 12u + 24u);
    std::vector<int> sense(12, 0);
    double area = 0;
    ASSERT_EQ(shell->GetFaces().size(), 6u);
    for (const HwNlibShellFace& use : shell->GetFaces()) {
        const HwNlibSolidFace& face = pool.GetFace(use.first);
        ASSERT_EQ(face.loops.size(), 1u);
        const HwNlibSolidLoop& loop = pool.GetLoop(face.loops[0]);
        ASSERT_EQ(loop.uses.size(), 4u);
        // Corners in the parameter plane from the use's curves, in model space from the edges.
        std::vector<Nu::point> uv, xyz;
        for (const HwNlibSolidEdgeUse* u : loop.uses) {
            const HwNlibSolidEdge& e = pool.GetEdge(u->edge);
            // Along the edge as the solid walks it: a face used on its back turns its loops.
            sense[u->edge] += u->orientation == use.second ? 1 : -1;
            ASSERT_EQ(u->parameterSpaceCurves.size(), 1u);
            Nu::point a, b;
            ASSERT_EQ(u->parameterSpaceCurves[0]->GetEndPoints(a, b), 1000);
            uv.push_back(a);
            xyz.push_back(pool.GetVertex(u->orientation ? e.startVertex : e.endVertex));
        }
        double twice = 0;
        for (std::size_t k = 0; k < 4; ++k)
            twice += uv[k].x * uv[(k + 1) % 4].y - uv[(k + 1) % 4].x * uv[k].y;
        EXPECT_GT(twice, 0);
        Nu::point centre{0, 0, 0}, normal{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k) {
            Nu::point p;
            ASSERT_EQ(face.surface->Evaluate(uv[k].x, uv[k].y, p), 1000);
            EXPECT_NEAR(std::hypot(p.x - xyz[k].x, p.y - xyz[k].y, p.z - xyz[k].z), 0, 1e-9);
            const Nu::point& q = xyz[(k + 1) % 4];
            normal.x += (xyz[k].y - q.y) * (xyz[k].z + q.z);
            normal.y += (xyz[k].z - q.z) * (xyz[k].x + q.x);
            normal.z += (xyz[k].x - q.x) * (xyz[k].y + q.y);
            centre.x += xyz[k].x / 4;
            centre.y += xyz[k].y / 4;
            centre.z += xyz[k].z / 4;
        }
        area += std::hypot(normal.x, normal.y, normal.z) / 2;
        // The loop turns about the surface's normal; outward when the shell uses the front.
        const double out = normal.x * (centre.x - 1) + normal.y * (centre.y - 1) + normal.z * (centre.z - 1);
        EXPECT_EQ(out > 0, use.second);
    }
    EXPECT_EQ(sense, std::vector<int>(12, 0));
    EXPECT_NEAR(area, 24, 1e-9);
    HwStdVector<HwNlibTrimmedSurface*> split;
    ASSERT_EQ(brep->MakeTrimmedSurfaces(split), 1000);
    EXPECT_EQ(split.size(), 6u);
    for (HwNlibTrimmedSurface* t : split)
        delete t;
    for (HwNlibCurve* c : curves)
        delete c;
    for (HwNlibSurface* s : surfaces)
        delete s;
}

TEST(TSLibBrepExport, NothingToConvertIsRefused)
{
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibSolidComponents pool;
    HwNlibBrep* made = nullptr;
    HwStdVector<HwNlibCurve*> curves;
    HwStdVector<HwNlibSurface*> surfaces;
    EXPECT_EQ(back.ConvertIwBrep(nullptr, pool, made, curves, surfaces), 1001);
    IwContext ctx;
    IwBrep empty(ctx);
    EXPECT_EQ(back.ConvertIwBrep(&empty, pool, made, curves, surfaces), 1001);
    EXPECT_EQ(made, nullptr);
    HwNlibObject* face = nullptr;
    EXPECT_EQ(back.ConvertIwFace(nullptr, face), 1001);
}
} // namespace

namespace {
// A composite of a straight, an arc and a NURBS converted richly: a kernel line, a kernel
// ellipse in the arc's angles and B-splines, in that order, each running where its member runs.
TEST(TSLibConverter, CompositeConvertedRichlyKeepsLinesAndArcs)
{
    IwContext ctx;
    CapturedLog log;
    HwNlibObjectToTSLib converter(ctx, log.logger);
    converter.Set3DTolerance(1e-7);
    HwNlibStraight line({2, -1, 0}, {2, 0, 0});
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, M_PI / 2), 1000);
    std::unique_ptr<IwBSplineCurve> spline(SpaceCurve(ctx));
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibCurve* nurbs = nullptr;
    ASSERT_EQ(back.ConvertIwCurve(spline.get(), nurbs), 1000);
    std::unique_ptr<HwNlibCurve> keep(nurbs);
    HwNlibCompositeCurve composite;
    ASSERT_EQ(composite.AddCopyOfCurve(&line), 1000);
    ASSERT_EQ(composite.AddCopyOfCurve(&arc), 1000);
    ASSERT_EQ(composite.AddCopyOfCurve(nurbs), 1000);
    HwStdVector<IwCurve*> segments;
    ASSERT_EQ(converter.ConvertCurveRichly(3, &composite, segments), 1000);
    ASSERT_GE(segments.size(), 3u);
    const IwLine* l = dynamic_cast<const IwLine*>(segments[0]);
    const IwEllipse* e = dynamic_cast<const IwEllipse*>(segments[1]);
    ASSERT_TRUE(l && e);
    for (unsigned i = 2; i < segments.size(); ++i)
        EXPECT_NE(dynamic_cast<const IwBSplineCurve*>(segments[i]), nullptr);
    IwPoint3d p;
    ASSERT_EQ(l->EvaluatePoint(1, p), IW_SUCCESS);
    EXPECT_NEAR((p - IwPoint3d(2, 0, 0)).Length(), 0, 1e-15);
    EXPECT_EQ(e->GetNaturalInterval().GetMax(), M_PI / 2);
    ASSERT_EQ(e->EvaluatePoint(M_PI / 4, p), IW_SUCCESS);
    EXPECT_NEAR((p - IwPoint3d(std::sqrt(2.0), std::sqrt(2.0), 0)).Length(), 0, 1e-12);
    IwPoint3d q;
    ASSERT_EQ(segments.back()->EvaluatePoint(segments.back()->GetNaturalInterval().GetMax(), p), IW_SUCCESS);
    ASSERT_EQ(spline->EvaluatePoint(spline->GetNaturalInterval().GetMax(), q), IW_SUCCESS);
    EXPECT_NEAR((p - q).Length(), 0, 1e-10);
    for (IwCurve* c : segments)
        delete c;
}
} // namespace
