// The round trip with an outside peer: files that OpenCASCADE's IGES writer makes from known curves
// and surfaces are read by us and compared with those shapes, and the files we write are read back
// by OpenCASCADE's IGES reader and compared with what we wrote.
#include <gtest/gtest.h>

#include "Iges/HwNlibIges.h"
#include "Iges/HwTSLibIges.h"
#include "Iges/HwTSLibNlibObject.h"
#include "nm/iwbrep.h"
#include "nm/tests/shapeprobe.h"
#include "nm/tests/topologydescription.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef QV_HAVE_IGES_PEER
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pln.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include "peerexchange.h"
#endif

namespace {
#ifndef QV_HAVE_IGES_PEER
TEST(IgesPeer, RoundTripWithOpenCascade)
{
    GTEST_SKIP() << "OpenCASCADE's IGES data exchange (TKIGES) is not installed: the round trip with the peer "
                    "is not run";
}
#else
constexpr double kPi = 3.141592653589793;

std::string PeerPath(const std::string& name) { return std::string(QV_TEST_ROOT) + "/" + name; }

// A logger that keeps nothing: the peer's files are expected to read cleanly, the status says so.
struct QuietLogger : HwAbstractMessageLogger {
    std::string text;
    using HwAbstractMessageLogger::Send;
    long Send(HwMessageSeverityClass, const HwStdString& t) override
    {
        text += t.c_str();
        text += '\n';
        return 1000;
    }
    void SendBeginEntity(HwMessageEntityType, const HwAbstractIdentifier&) override {}
    long SendEntityCreated() override { return 1000; }
    long SendEntityNotCreated(long) override { return 1000; }
    void SendEndEntity() override {}
};

// Every curve and surface of a read, as NURBS on the sink's own stack.
struct NurbsSink : HwNlibIgesInterface {
    HwNlibStack stack;
    std::vector<Nu::curve*> curves;
    std::vector<Nu::surface*> surfaces;
    std::vector<Nu::point> points;
    std::vector<std::unique_ptr<HwNlibTrimmedSurface>> trimmed;
    long PassTrimmedSurface(const HwGTIgesIdentifier&, const HwNlibTrimmedSurface* t) override
    {
        HwNlibTrimmedSurface* copy = nullptr;
        const long status = t->MakeCopy(copy);
        trimmed.emplace_back(copy);
        return status;
    }
    long PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint* p) override
    {
        points.push_back(p->GetPoint());
        return 1000;
    }
    long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* c) override
    {
        Nu::curve* n = nullptr;
        const long status = c->MakeSingleNurbs(stack, HwNlibNurbsExact, 1e-7, n);
        if (status == 1000)
            curves.push_back(n);
        return status;
    }
    long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* s) override
    {
        Nu::surface* n = nullptr;
        const long status = s->MakeNurbs(stack, 1e-7, n);
        if (status == 1000)
            surfaces.push_back(n);
        return status;
    }
};

long ReadOurs(const std::string& path, NurbsSink& sink, QuietLogger& log)
{
    return HwNlibIgesRead(HwStdString(path.c_str()), nullptr, nullptr, nullptr, nullptr, false, false, sink.stack,
                          sink, log);
}

void PeerWrite(const TopoDS_Shape& shape, const std::string& path, int mode = 0)
{
    // Mode 0 writes faces as trimmed surfaces, mode 1 solids as manifold solid B-reps.
    InitPeerDataExchange();
    IGESControl_Writer writer("MM", mode);
    ASSERT_TRUE(writer.AddShape(shape));
    writer.ComputeModel();
    ASSERT_TRUE(writer.Write(path.c_str()));
}

TopoDS_Shape PeerRead(const std::string& path)
{
    InitPeerDataExchange();
    IGESControl_Reader reader;
    EXPECT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    reader.TransferRoots();
    return reader.OneShape();
}

// Samples of one of our NURBS curves all lie on the peer's curve, and the ends meet.
void ExpectCurveOn(const Nu::curve* ours, const Handle(Geom_Curve)& theirs, double first, double last)
{
    double t0 = 0, t1 = 0;
    ASSERT_EQ(U_curpar(ours, &t0, &t1), 0);
    for (int i = 0; i <= 16; ++i) {
        const double t = t0 + (t1 - t0) * i / 16;
        Nu::point p;
        ASSERT_EQ(N_curevn(ours, t, i == 16 ? 2 : 1, &p), 0);
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p.x, p.y, p.z), theirs, first, last);
        ASSERT_GT(projection.NbPoints(), 0);
        EXPECT_LT(projection.LowerDistance(), 1e-6) << "sample " << i;
    }
    Nu::point a, b;
    N_curevn(ours, t0, 1, &a);
    N_curevn(ours, t1, 2, &b);
    const gp_Pnt s = theirs->Value(first), e = theirs->Value(last);
    EXPECT_LT(s.Distance(gp_Pnt(a.x, a.y, a.z)) + e.Distance(gp_Pnt(b.x, b.y, b.z)), 1e-6);
}

void ExpectSurfaceOn(const Nu::surface* ours, const Handle(Geom_Surface)& theirs)
{
    double u0, u1, v0, v1;
    ASSERT_EQ(U_surpar(ours, &u0, &u1, &v0, &v1), 0);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            Nu::point p;
            ASSERT_EQ(N_surevn(ours, u0 + (u1 - u0) * i / 6, v0 + (v1 - v0) * j / 6, i == 6 ? 2 : 1, j == 6 ? 2 : 1,
                               &p),
                      0);
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), theirs);
            ASSERT_GT(projection.NbPoints(), 0);
            EXPECT_LT(projection.LowerDistance(), 1e-6) << i << ", " << j;
        }
}

Handle(Geom_BSplineCurve) PeerSpline()
{
    TColgp_Array1OfPnt poles(1, 5);
    poles(1) = gp_Pnt(0, 0, 0);
    poles(2) = gp_Pnt(1, 2, 0.5);
    poles(3) = gp_Pnt(2, -1, 1);
    poles(4) = gp_Pnt(3, 1, 0);
    poles(5) = gp_Pnt(4, 0, 2);
    TColStd_Array1OfReal knots(1, 3);
    knots(1) = 0;
    knots(2) = 0.4;
    knots(3) = 1;
    TColStd_Array1OfInteger mults(1, 3);
    mults(1) = mults(3) = 4;
    mults(2) = 1;
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

Handle(Geom_BSplineSurface) PeerSaddle()
{
    TColgp_Array2OfPnt poles(1, 3, 1, 3);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            poles(i, j) = gp_Pnt(i, j, (i - 2) * (j - 2) * 0.7);
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger mults(1, 2);
    mults(1) = mults(2) = 3;
    return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 2, 2);
}

// ---- The peer writes, we read -----------------------------------------------------------------

TEST(IgesPeer, PeerCurvesReadAsTheSameCurves)
{
    Handle(Geom_Curve) line = new Geom_TrimmedCurve(new Geom_Line(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)), 0, 5);
    Handle(Geom_Curve) arc = (Handle(Geom_TrimmedCurve))
        GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(1, 1, 2), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 3), 0.3, 2.5, true)
            .Value();
    Handle(Geom_Curve) tilted = (Handle(Geom_TrimmedCurve))
        GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1), gp_Dir(1, -1, 0)), 2), 0, 4, true)
            .Value();
    Handle(Geom_Curve) spline = PeerSpline();
    struct Case {
        const char* what;
        Handle(Geom_Curve) curve;
    } cases[] = {{"line", line}, {"arc", arc}, {"tilted arc", tilted}, {"spline", spline}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = PeerPath(std::string("peer-curve-") + k.what + ".igs");
        PeerWrite(BRepBuilderAPI_MakeEdge(k.curve).Edge(), path);
        NurbsSink sink;
        QuietLogger log;
        ASSERT_EQ(ReadOurs(path, sink, log), 1000) << log.text;
        ASSERT_EQ(sink.curves.size(), 1u) << log.text;
        ExpectCurveOn(sink.curves[0], k.curve, k.curve->FirstParameter(), k.curve->LastParameter());
    }
}

TEST(IgesPeer, PeerSurfacesReadAsTheSameSurfaces)
{
    Handle(Geom_Surface) saddle = PeerSaddle();
    Handle(Geom_Surface) cylinder =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, 2, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 2);
    struct Case {
        const char* what;
        TopoDS_Face face;
        Handle(Geom_Surface) surface;
    } cases[] = {{"saddle", BRepBuilderAPI_MakeFace(saddle, 1e-7).Face(), saddle},
                 {"cylinder", BRepBuilderAPI_MakeFace(cylinder, 0.2, 2.9, -1, 3, 1e-7).Face(), cylinder}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = PeerPath(std::string("peer-surface-") + k.what + ".igs");
        PeerWrite(k.face, path);
        NurbsSink sink;
        QuietLogger log;
        // The peer writes faces as trimmed surfaces; their base surfaces are read as dependants.
        ASSERT_EQ(ReadOurs(path, sink, log), 1000) << log.text;
        ASSERT_GE(sink.surfaces.size(), 1u) << log.text;
        ExpectSurfaceOn(sink.surfaces[0], k.surface);
    }
}

// A square face with a round hole, and the faces of a box: trimmed surfaces whose loops run round
// the peer's edges.
TEST(IgesPeer, PeerTrimmedFacesReadAsTrimmedSurfaces)
{
    BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0), gp_Pnt(0, 4, 0), true);
    BRepBuilderAPI_MakeFace maker(gp_Pln(gp::Origin(), gp::DZ()), square.Wire());
    TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(2, 2, 0), gp::DZ()), 1)).Edge();
    TopoDS_Wire hole = BRepBuilderAPI_MakeWire(circle).Wire();
    hole.Reverse();
    maker.Add(hole);
    const std::string path = PeerPath("peer-holed.igs");
    PeerWrite(maker.Face(), path);
    NurbsSink sink;
    QuietLogger log;
    ASSERT_EQ(HwNlibIgesRead(HwStdString(path.c_str()), nullptr, nullptr, nullptr, nullptr, true, true, sink.stack,
                             sink, log),
              1000)
        << log.text;
    ASSERT_EQ(sink.trimmed.size(), 1u) << log.text;
    const HwNlibTrimmedSurface* t = sink.trimmed[0].get();
    ASSERT_EQ(t->GetTrimLoopCount(), 2u);
    EXPECT_TRUE(t->AreTrimLoopsCorrectlyOrdered());
    const double boxes[2][4] = {{0, 4, 0, 4}, {1, 3, 1, 3}};
    for (unsigned i = 0; i < 2; ++i) {
        Nu::minmaxbox b{};
        ASSERT_EQ(CalculateMinMaxBox(t->GetTrimLoop(i)->GetModelSpaceLoop(), b), 1000);
        EXPECT_NEAR(b.xmin, boxes[i][0], 1e-6);
        EXPECT_NEAR(b.ymin, boxes[i][2], 1e-6);
        // The box of a NURBS is that of its control points: at least the curve's.
        EXPECT_GE(b.xmax, boxes[i][1] - 1e-6);
        EXPECT_GE(b.ymax, boxes[i][3] - 1e-6);
        EXPECT_NEAR(b.zmin, 0, 1e-9);
        EXPECT_NEAR(b.zmax, 0, 1e-9);
    }

    const std::string boxPath = PeerPath("peer-box.igs");
    PeerWrite(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), boxPath);
    NurbsSink faces;
    ASSERT_EQ(HwNlibIgesRead(HwStdString(boxPath.c_str()), nullptr, nullptr, nullptr, nullptr, true, true,
                             faces.stack, faces, log),
              1000);
    ASSERT_EQ(faces.trimmed.size(), 6u);
    for (const auto& f : faces.trimmed) {
        ASSERT_EQ(f->GetTrimLoopCount(), 1u);
        Nu::minmaxbox b{};
        ASSERT_EQ(CalculateMinMaxBox(f->GetTrimLoop(0)->GetModelSpaceLoop(), b), 1000);
        const double extents[3] = {b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin};
        int flat = 0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(extents[k], extents[k] < 1e-6 ? 0.0 : double(k + 1), 1e-6);
            flat += extents[k] < 1e-6;
        }
        EXPECT_EQ(flat, 1);
    }
}

// The peer's box as a manifold solid B-rep: each of its faces reaches the sink as a trimmed surface
// bounded by the box's edges.
TEST(IgesPeer, PeerSolidReadAsItsFaces)
{
    const std::string path = PeerPath("peer-solid.igs");
    // As B-splines: the peer writes the analytic surfaces of a solid as entities 190 to 198, which
    // are not read.
    BRepBuilderAPI_NurbsConvert nurbs(BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 1, 2, 3).Shape());
    PeerWrite(nurbs.Shape(), path, 1);
    struct SolidSink : NurbsSink {
        int breps = 0;
        long PassBrep(const HwGTIgesIdentifier& id, const HwNlibBrep* brep) override
        {
            ++breps;
            EXPECT_FALSE(brep->IsOpenShell());
            return HwNlibIgesInterface::PassBrep(id, brep);
        }
    } sink;
    QuietLogger log;
    ASSERT_EQ(ReadOurs(path, sink, log), 1000) << log.text;
    EXPECT_EQ(sink.breps, 1);
    ASSERT_EQ(sink.trimmed.size(), 6u) << log.text;
    for (const auto& f : sink.trimmed) {
        ASSERT_EQ(f->GetTrimLoopCount(), 1u);
        Nu::minmaxbox b{};
        ASSERT_EQ(CalculateMinMaxBox(f->GetTrimLoop(0)->GetModelSpaceLoop(), b), 1000);
        const double lows[3] = {b.xmin, b.ymin, b.zmin}, extents[3] = {b.xmax - b.xmin, b.ymax - b.ymin, b.zmax - b.zmin};
        int flat = 0;
        for (int k = 0; k < 3; ++k) {
            flat += extents[k] < 1e-6;
            EXPECT_NEAR(extents[k], extents[k] < 1e-6 ? 0.0 : double(k + 1), 1e-6);
            EXPECT_GE(lows[k], 1 - 1e-6);
        }
        EXPECT_EQ(flat, 1);
        // Every edge of the loop is a closed chain of the face's four sides.
        const auto* loop = static_cast<const HwNlibCompositeCurve*>(f->GetTrimLoop(0)->GetModelSpaceLoop());
        EXPECT_EQ(loop->GetCount(), 4u);
    }
}

// ---- We write, the peer reads -----------------------------------------------------------------

struct OurFile {
    HwIgesFile file;
    HwNlibIgesCreator creator{file};
    OurFile() { EXPECT_EQ(creator.StartWriting(HwStdString("ours.igs")), 1000); }
    std::string Print(const std::string& name)
    {
        const std::string path = PeerPath(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        QuietLogger log;
        HwIgesFileWriter writer(file, out, log);
        EXPECT_EQ(writer.Write(), 1000);
        return path;
    }
};

std::vector<TopoDS_Edge> Edges(const TopoDS_Shape& s)
{
    std::vector<TopoDS_Edge> edges;
    for (TopExp_Explorer e(s, TopAbs_EDGE); e.More(); e.Next())
        edges.push_back(TopoDS::Edge(e.Current()));
    return edges;
}

TEST(IgesPeer, OurCurvesReadByThePeer)
{
    HwNlibStraight line(1, 2, 3, 4, 6, 3);
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({1, 1, 2}, {0, 1, 0}, {0, 0, 1}, 3, 0.5, 2.5), 1000);
    struct Case {
        const char* what;
        const HwNlibCurve* curve;
        bool circles;
    } cases[] = {{"line", &line, false}, {"arc as NURBS", &arc, false}, {"arc", &arc, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OurFile f;
        f.creator.SetCircleWriting(k.circles);
        ASSERT_EQ(f.creator.WriteCurve(k.curve), 1000);
        const std::vector<TopoDS_Edge> edges = Edges(PeerRead(f.Print(std::string("ours-") + k.what + ".igs")));
        // The peer may split a curve where its knots are of full multiplicity, and run either way.
        ASSERT_GE(edges.size(), 1u);
        Nu::point s, e;
        ASSERT_EQ(k.curve->GetEndPoints(s, e), 1000);
        double toStart = 1e9, toEnd = 1e9, length = 0;
        for (const TopoDS_Edge& edge : edges) {
            BRepAdaptor_Curve theirs(edge);
            const double a = theirs.FirstParameter(), b = theirs.LastParameter();
            for (const double t : {a, b}) {
                toStart = std::min(toStart, theirs.Value(t).Distance(gp_Pnt(s.x, s.y, s.z)));
                toEnd = std::min(toEnd, theirs.Value(t).Distance(gp_Pnt(e.x, e.y, e.z)));
            }
            for (int i = 0; i <= 10; ++i) {
                const gp_Pnt p = theirs.Value(a + (b - a) * i / 10);
                if (k.curve == &arc) {
                    // On the circle: radius 3 about (1, 1, 2) in the plane x = 1.
                    EXPECT_NEAR(p.X(), 1, 1e-6);
                    EXPECT_NEAR(std::hypot(p.Y() - 1, p.Z() - 2), 3, 1e-6);
                } else {
                    EXPECT_LT(gp_Lin(gp_Pnt(1, 2, 3), gp_Dir(3, 4, 0)).Distance(p), 1e-6);
                }
            }
            GProp_GProps props;
            BRepGProp::LinearProperties(edge, props);
            length += props.Mass();
        }
        EXPECT_LT(toStart, 1e-6);
        EXPECT_LT(toEnd, 1e-6);
        EXPECT_NEAR(length, k.curve == &arc ? 3 * 2.0 : 5.0, 1e-6);
    }
}

TEST(IgesPeer, OurSurfacesReadByThePeer)
{
    HwNlibCylinder cylinder;
    ASSERT_EQ(cylinder.SetCylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 3), 1000);
    HwNlibStraight axis(0, 0, 0, 0, 0, 1), generatrix(1, 0, 0, 2, 0, 2);
    HwNlibSurfaceOfRevolution cone;
    ASSERT_EQ(cone.Create(&axis, &generatrix, 0, 4), 1000);
    struct Case {
        const char* what;
        const HwNlibSurface* surface;
        double (*off)(const gp_Pnt&);
    } cases[] = {{"cylinder", &cylinder, [](const gp_Pnt& p) { return std::hypot(p.X(), p.Y()) - 2; }},
                 {"cone", &cone, [](const gp_Pnt& p) { return std::hypot(p.X(), p.Y()) - (1 + p.Z() / 2); }}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OurFile f;
        ASSERT_EQ(f.creator.WriteSurface(k.surface), 1000);
        const TopoDS_Shape shape = PeerRead(f.Print(std::string("ours-") + k.what + ".igs"));
        TopExp_Explorer e(shape, TopAbs_FACE);
        ASSERT_TRUE(e.More());
        BRepAdaptor_Surface theirs(TopoDS::Face(e.Current()));
        const double u0 = theirs.FirstUParameter(), u1 = theirs.LastUParameter();
        const double v0 = theirs.FirstVParameter(), v1 = theirs.LastVParameter();
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 5; ++j)
                EXPECT_NEAR(k.off(theirs.Value(u0 + (u1 - u0) * i / 5, v0 + (v1 - v0) * j / 5)), 0, 1e-6);
    }
}

HwNlibTrimLoop* PeerSquareLoop(double a, double b, bool reversed)
{
    auto* model = new HwNlibCompositeCurve;
    auto* uv = new HwNlibCompositeCurve;
    double c[5][2] = {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}};
    if (reversed)
        for (int i = 0; i < 2; ++i)
            std::swap(c[i + 1], c[3 - i]);
    for (int i = 0; i < 4; ++i) {
        model->AddCurve(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
        uv->AddCurve(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
    }
    return new HwNlibTrimLoop(model, uv, 2, true);
}

// A square patch of side 4 with a square hole of side 1, as trimmed parametric surface and as
// bounded surface: the peer's face has area 15.
TEST(IgesPeer, OurTrimmedSurfacesReadByThePeer)
{
    for (bool bounded : {false, true}) {
        SCOPED_TRACE(bounded ? "143" : "144");
        auto plane = std::make_unique<HwNlibPlane>();
        ASSERT_EQ(plane->SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 4), 1000);
        HwNlibTrimmedSurface t(plane.release(), true);
        ASSERT_EQ(t.AddTrimLoop(PeerSquareLoop(0, 4, false), true), 1000);
        ASSERT_EQ(t.AddTrimLoop(PeerSquareLoop(1, 2, true), true), 1000);
        if (bounded)
            t.MarkTrimLoopsCorrectlyOriented();
        else
            t.MarkTrimLoopsCorrectlyOrdered();
        OurFile f;
        ASSERT_EQ(f.creator.WriteTrimmedSurface(&t), 1000);
        const TopoDS_Shape shape = PeerRead(f.Print(bounded ? "ours-143.igs" : "ours-144.igs"));
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props);
        EXPECT_NEAR(props.Mass(), 15, 1e-6);
    }
}
// A unit cube as a manifold solid B-rep: six plane faces, each with its outward normal, twelve
// shared edges used once in each direction. The peer's solid has volume 1 and six faces.
TEST(IgesPeer, OurBrepReadByThePeer)
{
    HwNlibSolidComponents pool;
    std::vector<std::unique_ptr<HwNlibCurve>> curves;
    std::vector<std::unique_ptr<HwNlibPlane>> planes;
    unsigned n = 0;
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(pool.AddVertex({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}, n), 1000);
    const auto vertex = [](const Nu::point& p) { return unsigned(p.x + 2 * p.y + 4 * p.z + 0.5); };
    std::map<std::pair<unsigned, unsigned>, unsigned> edges;
    struct Side {
        Nu::point origin, u, v;
    } sides[6] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                  {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                  {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    HwStdVector<HwNlibShellFace> faces;
    for (const Side& side : sides) {
        planes.emplace_back(new HwNlibPlane);
        ASSERT_EQ(planes.back()->SetPlane(side.origin, side.u, side.v, 1, 1), 1000);
        unsigned loop = 0;
        ASSERT_EQ(pool.AddLoop(loop), 1000);
        const double uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            Nu::point a, b;
            planes.back()->Evaluate(uv[k][0], uv[k][1], a);
            planes.back()->Evaluate(uv[k + 1][0], uv[k + 1][1], b);
            const unsigned va = vertex(a), vb = vertex(b);
            const auto key = std::make_pair(std::min(va, vb), std::max(va, vb));
            if (!edges.count(key)) {
                const Nu::point& p = pool.GetVertex(key.first);
                const Nu::point& q = pool.GetVertex(key.second);
                curves.emplace_back(new HwNlibStraight(p, q));
                unsigned e = 0;
                ASSERT_EQ(pool.AddEdge(key.first, curves.back().get(), key.second, e), 1000);
                edges[key] = e;
            }
            curves.emplace_back(new HwNlibStraight(uv[k][0], uv[k][1], 0, uv[k + 1][0], uv[k + 1][1], 0));
            HwStdVector<HwNlibCurve*> pcurves;
            pcurves.push_back(curves.back().get());
            ASSERT_EQ(pool.AddLoopEdge(loop, true, edges[key], va == key.first, pcurves), 1000);
        }
        HwStdVector<unsigned> loops;
        loops.push_back(loop);
        unsigned face = 0;
        ASSERT_EQ(pool.AddFace(planes.back().get(), true, loops, face), 1000);
        faces.push_back({face, true});
    }
    ASSERT_EQ(edges.size(), 12u);
    HwNlibShell shell(pool);
    ASSERT_EQ(shell.SetFaces(faces), 1000);
    HwNlibBrep brep(pool);
    ASSERT_EQ(brep.Create(&shell, true, HwStdVector<HwNlibVoidShell>()), 1000);
    OurFile f;
    ASSERT_EQ(f.creator.WriteBrep(pool, &brep), 1000);
    const TopoDS_Shape shape = PeerRead(f.Print("ours-cube.igs"));
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++count;
    EXPECT_EQ(count, 6);
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    EXPECT_NEAR(props.Mass(), 1, 1e-6); // positive: the faces point outwards
    BRepGProp::SurfaceProperties(shape, props);
    EXPECT_NEAR(props.Mass(), 6, 1e-6);
}
// A box of the kernel (side 2, some faces used on the back of their surfaces) written through
// solid components as a manifold solid, and through its faces as trimmed surfaces: the peer
// finds six faces, the solid holds volume 8, the faces cover 24.
TEST(IgesPeer, KernelBoxReadByThePeer)
{
    IwContext ctx;
    nmtest::Description description;
    nmtest::FillBox(description, 2);
    IwBrep box(ctx);
    ASSERT_EQ(box.MakeTopologyFromData(description.data), IW_SUCCESS);
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    for (bool solid : {true, false}) {
        SCOPED_TRACE(solid ? "solid" : "faces");
        OurFile f;
        HwNlibSolidComponents pool;
        HwStdVector<HwNlibCurve*> curves;
        HwStdVector<HwNlibSurface*> surfaces;
        HwStdVector<HwNlibObject*> faces;
        if (solid) {
            HwNlibBrep* brep = nullptr;
            ASSERT_EQ(back.ConvertIwBrep(&box, pool, brep, curves, surfaces), 1000);
            std::unique_ptr<HwNlibBrep> keep(brep);
            std::unique_ptr<HwNlibShell> shell(brep->GetOuterShell());
            ASSERT_EQ(f.creator.WriteBrep(pool, brep), 1000);
        } else {
            ASSERT_EQ(back.ConvertIwBrep(&box, faces), 1000);
            for (HwNlibObject* o : faces)
                ASSERT_EQ(f.creator.WriteTrimmedSurface(static_cast<HwNlibTrimmedSurface*>(o)), 1000);
        }
        for (HwNlibCurve* c : curves)
            delete c;
        for (HwNlibSurface* s : surfaces)
            delete s;
        for (HwNlibObject* o : faces)
            delete o;
        const TopoDS_Shape shape = PeerRead(f.Print(solid ? "kernel-box-solid.igs" : "kernel-box-faces.igs"));
        int count = 0;
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
            ++count;
        EXPECT_EQ(count, 6);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props);
        EXPECT_NEAR(props.Mass(), 24, 1e-6);
        if (solid) {
            BRepGProp::VolumeProperties(shape, props);
            EXPECT_NEAR(props.Mass(), 8, 1e-6); // positive: every face turned outwards
        }
    }
}
// A kernel cylinder (a seam on its side, its surfaces and circles periodic splines) converts as a
// solid: three faces, the side on radius 2, and the peer reads the file with its three faces.
TEST(IgesPeer, KernelCylinderReadByThePeer)
{
    IwContext ctx;
    IwBrep cylinder(ctx);
    nmtest::MakeCylinder(cylinder, 2, 3);
    HwNlibStack stack;
    HwTSLibToNlibObject back(stack);
    HwNlibSolidComponents pool;
    HwStdVector<HwNlibCurve*> curves;
    HwStdVector<HwNlibSurface*> surfaces;
    HwNlibBrep* brep = nullptr;
    ASSERT_EQ(back.ConvertIwBrep(&cylinder, pool, brep, curves, surfaces), 1000);
    std::unique_ptr<HwNlibBrep> keep(brep);
    std::unique_ptr<HwNlibShell> shell(brep->GetOuterShell());
    ASSERT_EQ(pool.GetFaceCount(), 3u);
    int sides = 0;
    for (HwNlibSurface* surface : surfaces) {
        double u0, u1, v0, v1;
        ASSERT_EQ(surface->GetParameterRange(u0, u1, v0, v1), 1000);
        Nu::point a, b;
        ASSERT_EQ(surface->Evaluate(u0, v0, a), 1000);
        ASSERT_EQ(surface->Evaluate(u1, v1, b), 1000);
        if (std::fabs(a.z - b.z) < 1e-9)
            continue; // a cap
        ++sides;
        for (double t : {0.1, 0.35, 0.8}) {
            Nu::point p;
            ASSERT_EQ(surface->Evaluate(u0 + t * (u1 - u0), v0 + t * (v1 - v0), p), 1000);
            EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1e-9);
        }
    }
    EXPECT_EQ(sides, 1);
    OurFile f;
    ASSERT_EQ(f.creator.WriteBrep(pool, brep), 1000);
    for (HwNlibCurve* c : curves)
        delete c;
    for (HwNlibSurface* s : surfaces)
        delete s;
    const TopoDS_Shape shape = PeerRead(f.Print("kernel-cylinder.igs"));
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++count;
    EXPECT_EQ(count, 3);
}

// What our own reader makes of a written solid, measured without the peer: each face's area and
// its share of the volume (the divergence theorem, the shell's flag giving the side) are double
// integrals over the face's region in its parameter plane, which Green's theorem turns into
// integrals along its trim loops of the inner integral over v from the surface's lower v.
struct OurSolidMeasures {
    double area = 0, volume = 0;
};

struct BrepSink : NurbsSink {
    std::vector<bool> faceSides;
    long PassBrep(const HwGTIgesIdentifier& id, const HwNlibBrep* brep) override
    {
        for (const HwNlibShellFace& f : brep->GetOuterShell()->GetFaces())
            faceSides.push_back(f.second == brep->GetOuterShellOrientation());
        return HwNlibIgesInterface::PassBrep(id, brep);
    }
};

// The area element and a third of the position's flux through it, at (u, v); the differences
// stay inside the surface's range, where it is defined.
void OurSurfaceDensities(const Nu::surface* s, const double range[4], double u, double v, double& area,
                         double& flux)
{
    constexpr double h = 1e-6;
    const double ua = std::max(u - h, range[0]), ub = std::min(u + h, range[1]);
    const double va = std::max(v - h, range[2]), vb = std::min(v + h, range[3]);
    Nu::point p, pu0, pu1, pv0, pv1;
    N_surevn(s, u, v, 1, 1, &p);
    N_surevn(s, ua, v, 1, 1, &pu0);
    N_surevn(s, ub, v, 1, 1, &pu1);
    N_surevn(s, u, va, 1, 1, &pv0);
    N_surevn(s, u, vb, 1, 1, &pv1);
    const double a[3] = {pu1.x - pu0.x, pu1.y - pu0.y, pu1.z - pu0.z};
    const double b[3] = {pv1.x - pv0.x, pv1.y - pv0.y, pv1.z - pv0.z};
    const double scale = (ub - ua) * (vb - va);
    const double n[3] = {(a[1] * b[2] - a[2] * b[1]) / scale, (a[2] * b[0] - a[0] * b[2]) / scale,
                         (a[0] * b[1] - a[1] * b[0]) / scale};
    area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    flux = (p.x * n[0] + p.y * n[1] + p.z * n[2]) / 3;
}

OurSolidMeasures MeasureOurRead(const std::string& path)
{
    BrepSink sink;
    QuietLogger log;
    OurSolidMeasures m;
    EXPECT_EQ(ReadOurs(path, sink, log), 1000) << log.text;
    EXPECT_EQ(sink.trimmed.size(), sink.faceSides.size());
    // Gauss-Legendre on [-1, 1], five points.
    const double gx[5] = {-0.9061798459386640, -0.5384693101056831, 0, 0.5384693101056831, 0.9061798459386640};
    const double gw[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                          0.2369268850561891};
    for (std::size_t f = 0; f < sink.trimmed.size() && f < sink.faceSides.size(); ++f) {
        const HwNlibTrimmedSurface* t = sink.trimmed[f].get();
        Nu::surface* s = nullptr;
        EXPECT_EQ(t->GetSurface()->MakeNurbs(sink.stack, 1e-9, s), 1000);
        if (!s)
            continue;
        double u0, u1, v0, v1;
        U_surpar(s, &u0, &u1, &v0, &v1);
        const double range[4] = {u0, u1, v0, v1};
        double area = 0, flux = 0;
        for (unsigned l = 0; l < t->GetTrimLoopCount(); ++l) {
            const HwNlibCurve* uv = t->GetTrimLoop(l)->GetParameterSpaceLoop();
            Nu::curve* c = nullptr;
            EXPECT_TRUE(uv && uv->MakeSingleNurbs(sink.stack, HwNlibNurbsExact, 1e-9, c) == 1000) << "face " << f;
            if (!c)
                continue;
            double t0, t1;
            U_curpar(c, &t0, &t1);
            constexpr int kSteps = 1500;
            Nu::point at;
            N_curevn(c, t0, 1, &at);
            for (int i = 0; i < kSteps; ++i) {
                Nu::point next, mid;
                N_curevn(c, t0 + (t1 - t0) * (i + 1) / kSteps, i + 1 == kSteps ? 2 : 1, &next);
                N_curevn(c, t0 + (t1 - t0) * (i + 0.5) / kSteps, 1, &mid);
                // The inner integral over v, from v0 up to the loop's point, in six pieces.
                double innerArea = 0, innerFlux = 0;
                const double piece = (mid.y - v0) / 6;
                for (int k = 0; k < 6; ++k)
                    for (int g = 0; g < 5; ++g) {
                        double a, b;
                        OurSurfaceDensities(s, range, std::clamp(mid.x, u0, u1), v0 + piece * (k + 0.5 + 0.5 * gx[g]), a, b);
                        innerArea += gw[g] * piece / 2 * a;
                        innerFlux += gw[g] * piece / 2 * b;
                    }
                area -= innerArea * (next.x - at.x);
                flux -= innerFlux * (next.x - at.x);
                at = next;
            }
        }
        // Loops that run as the face's material wants give its area a positive sign.
        EXPECT_GT(area, 0) << "face " << f;
        m.area += area;
        m.volume += sink.faceSides[f] ? flux : -flux;
    }
    return m;
}

// Kernel solids with seams, closed edges and a hole written as manifold solids: the peer and our
// own reader find their true area and volume.
TEST(IgesPeer, KernelSolidsMeasureTrueOnReading)
{
    constexpr double r = 2, h = 3;
    struct Case {
        const char* what;
        void (*make)(IwBrep&);
        double area, volume;
    } cases[] = {
        {"cylinder", [](IwBrep& b) { nmtest::MakeCylinder(b, r, h); }, 2 * kPi * r * h + 2 * kPi * r * r,
         kPi * r * r * h},
        {"cone", [](IwBrep& b) { nmtest::MakeCone(b, r, 1, h); },
         kPi * (r + 1) * std::hypot(r - 1, h) + kPi * (r * r + 1), kPi * h / 3 * (r * r + r * 1 + 1)},
        {"sphere", [](IwBrep& b) { nmtest::MakeSphere(b, r); }, 4 * kPi * r * r, 4 * kPi * r * r * r / 3},
        {"holed box", [](IwBrep& b) { nmtest::MakeHoledBox(b, 4, 1); }, 6 * 16 - 2 * kPi + 2 * kPi * 4,
         64 - kPi * 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        IwContext ctx;
        IwBrep solid(ctx);
        k.make(solid);
        ASSERT_NEAR(nmtest::Volume(solid), k.volume, 1e-6 * k.volume);
        HwNlibStack stack;
        HwTSLibToNlibObject back(stack);
        HwNlibSolidComponents pool;
        HwStdVector<HwNlibCurve*> curves;
        HwStdVector<HwNlibSurface*> surfaces;
        HwNlibBrep* brep = nullptr;
        const long converted = back.ConvertIwBrep(&solid, pool, brep, curves, surfaces);
        std::unique_ptr<HwNlibBrep> keep(brep);
        std::unique_ptr<HwNlibShell> shell(brep ? brep->GetOuterShell() : nullptr);
        OurFile f;
        if (converted == 1000) {
            EXPECT_EQ(f.creator.WriteBrep(pool, brep), 1000);
        }
        for (HwNlibCurve* c : curves)
            delete c;
        for (HwNlibSurface* s : surfaces)
            delete s;
        ASSERT_EQ(converted, 1000);
        const std::string path = f.Print(std::string("kernel-") + k.what + ".igs");
        const TopoDS_Shape shape = PeerRead(path);
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props, 1e-9);
        EXPECT_NEAR(props.Mass(), k.area, 1e-3 * k.area) << "the peer's area";
        BRepGProp::VolumeProperties(shape, props, 1e-9);
        EXPECT_NEAR(props.Mass(), k.volume, 1e-3 * k.volume) << "the peer's volume";
        const OurSolidMeasures ours = MeasureOurRead(path);
        EXPECT_NEAR(ours.area, k.area, 1e-3 * k.area) << "our area";
        EXPECT_NEAR(ours.volume, k.volume, 1e-3 * k.volume) << "our volume";
    }
}
#endif
} // namespace

// ---- Through the entry points: files and kernel objects -----------------------------------------

// A face of the peer with a round hole and the peer's box as a manifold solid, imported into
// kernel solids: the face measures the square less the disc, the box its volume, each with its
// faces.
TEST(IgesPeer, PeerFilesImportedIntoKernelSolids)
{
    BRepBuilderAPI_MakePolygon square(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 4, 0), gp_Pnt(0, 4, 0), true);
    BRepBuilderAPI_MakeFace maker(gp_Pln(gp::Origin(), gp::DZ()), square.Wire());
    TopoDS_Wire hole =
        BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(2, 2, 0), gp::DZ()), 1)).Edge()).Wire();
    hole.Reverse();
    maker.Add(hole);
    const std::string facePath = PeerPath("peer-entry-holed.igs");
    PeerWrite(maker.Face(), facePath);
    const std::string boxPath = PeerPath("peer-entry-box.igs");
    PeerWrite(BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 1, 2, 3).Shape()).Shape(), boxPath, 1);

    const struct {
        const char* name;
        const std::string& path;
        unsigned faces;
        double area, volume; // volume < 0: not a closed solid
    } cases[] = {{"face with a hole", facePath, 1, 16 - M_PI, -1}, {"box solid", boxPath, 6, 22, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IwContext ctx;
        QuietLogger log;
        IwTA<IwCurve*> curves;
        IwTA<IwSurface*> surfaces;
        IwTA<IwBrep*> breps;
        ASSERT_EQ(hwiges_ReadIges(ctx, c.path.c_str(), log, &curves, 1, &surfaces, 1, &breps, 1, 0), 1000) << log.text;
        std::vector<std::unique_ptr<IwBrep>> keep;
        for (unsigned i = 0; i < breps.GetSize(); ++i)
            keep.emplace_back(breps[i]);
        for (unsigned i = 0; i < curves.GetSize(); ++i)
            delete curves[i];
        for (unsigned i = 0; i < surfaces.GetSize(); ++i)
            delete surfaces[i];
        ASSERT_EQ(breps.GetSize(), 1u) << log.text;
        IwTA<IwFace*> faces;
        breps[0]->GetFaces(faces);
        EXPECT_EQ(faces.GetSize(), c.faces);
        // The peer writes the hole's circle as a spline within its own resolution.
        EXPECT_NEAR(nmtest::Area(*breps[0]), c.area, 1e-3) << log.text;
        if (c.volume > 0) {
            EXPECT_NEAR(nmtest::Volume(*breps[0]), c.volume, 1e-6);
        }
    }
}

// Kernel solids exported through the entry point: the square with a square hole as a face, a
// box of side 2 as a solid; the peer reads both with their faces, areas and the box's volume.
TEST(IgesPeer, KernelSolidsExportedForThePeer)
{
    IwContext ctx;
    nmtest::Description square, box;
    nmtest::FillHoledSquare(square, false);
    nmtest::FillBox(box, 2);
    IwBrep face(ctx), solid(ctx);
    ASSERT_EQ(face.MakeTopologyFromData(square.data), IW_SUCCESS);
    ASSERT_EQ(solid.MakeTopologyFromData(box.data), IW_SUCCESS);
    IwTA<IwBrep*> faces, solids;
    faces.Add(&face);
    solids.Add(&solid);
    QuietLogger log;
    const std::string path = PeerPath("kernel-entry.igs");
    ASSERT_EQ(hwiges_WriteIges(path.c_str(), log, nullptr, nullptr, &faces, &solids), 1000) << log.text;
    const TopoDS_Shape shape = PeerRead(path);
    int count = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++count;
    EXPECT_EQ(count, 7);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    EXPECT_NEAR(props.Mass(), 12 + 24, 1e-6);
    int solidsFound = 0;
    for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next()) {
        ++solidsFound;
        GProp_GProps v;
        BRepGProp::VolumeProperties(e.Current(), v);
        EXPECT_NEAR(v.Mass(), 8, 1e-6);
    }
    EXPECT_EQ(solidsFound, 1);
}

// ---- Faces whose loops reach across a seam --------------------------------------------------------

#include <GeomConvert.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>

#include "../igestextfile.h"

namespace {
// What our reader makes of a file as kernel solids: their area and the log.
struct OurFaces {
    long status = 0;
    unsigned breps = 0;
    double area = 0;
    std::string log;
};
OurFaces ReadOurFaces(const std::string& path)
{
    IwContext ctx;
    QuietLogger log;
    IwTA<IwCurve*> curves;
    IwTA<IwSurface*> surfaces;
    IwTA<IwBrep*> breps;
    OurFaces out;
    out.status = hwiges_ReadIges(ctx, path.c_str(), log, &curves, 1, &surfaces, 1, &breps, 1, 0);
    out.breps = breps.GetSize();
    for (unsigned i = 0; i < breps.GetSize(); ++i) {
        out.area += nmtest::Area(*breps[i]);
        delete breps[i];
    }
    for (unsigned i = 0; i < curves.GetSize(); ++i)
        delete curves[i];
    for (unsigned i = 0; i < surfaces.GetSize(); ++i)
        delete surfaces[i];
    out.log = log.text;
    return out;
}

double PeerArea(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}
} // namespace

// Faces on periodic B-spline surfaces, as the peer writes them (knots that run on past the
// surface's ends, the loop in the period the face lies in): trimmed as the peer trims them, with
// no fallback to the whole surface.
TEST(IgesPeer, PeerFacesOnPeriodicSplinesAreTrimmedAsThePeerTrimsThem)
{
    const gp_Ax3 axes(gp::Origin(), gp::DZ(), gp::DX());
    Handle(Geom_BSplineSurface) cylinder = GeomConvert::SurfaceToBSplineSurface(
        new Geom_RectangularTrimmedSurface(new Geom_CylindricalSurface(axes, 10), 0.0, 2 * kPi, 0.0, 30.0));
    Handle(Geom_BSplineSurface) torus = GeomConvert::SurfaceToBSplineSurface(new Geom_ToroidalSurface(axes, 20, 5));
    Handle(Geom_BSplineSurface) sphere = GeomConvert::SurfaceToBSplineSurface(new Geom_SphericalSurface(axes, 10));
    for (const Handle(Geom_BSplineSurface)& s : {cylinder, torus, sphere})
        if (!s->IsUPeriodic())
            s->SetUPeriodic();
    const struct {
        const char* name;
        Handle(Geom_BSplineSurface) surface;
        double u0, u1, v0, v1;
    } cases[] = {{"cylinder across the seam", cylinder, -kPi / 2, kPi / 2, 0, 30},
                 {"cylinder inside", cylinder, 0.5, 2.5, 5, 20},
                 {"torus across the seam", torus, -kPi / 2, kPi / 2, 0, 2 * kPi},
                 {"torus, a piece of the tube", torus, 1, 2, 0.5, 2},
                 {"sphere across the seam, to its pole", sphere, -kPi / 2, kPi / 2, -kPi / 2, 0.5}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = PeerPath(std::string("periodic-") + k.name + ".igs");
        PeerWrite(BRepBuilderAPI_MakeFace(k.surface, k.u0, k.u1, k.v0, k.v1, 1e-7).Face(), path);
        const double theirs = PeerArea(PeerRead(path));
        const OurFaces ours = ReadOurFaces(path);
        ASSERT_EQ(ours.status, 1000) << ours.log;
        EXPECT_EQ(ours.breps, 1u) << ours.log;
        EXPECT_NEAR(ours.area, theirs, 1e-3 * theirs) << ours.log;
        EXPECT_EQ(ours.log.find("trim failed"), std::string::npos) << ours.log;
    }
}

// A cylinder closed over [0, 2 pi] trimmed by loops given in its parameters only: a loop across
// the seam (below 0, or past 2 pi) comes in whole, as does one a period away; the areas are the
// loops' own and the peer's.
TEST(IgesPeer, LoopsAcrossTheSeamOfAClosedSurfaceStayWhole)
{
    const struct {
        const char* name;
        double u0, u1;
    } cases[] = {{"across the seam, half round", -kPi / 2, kPi / 2},
                 {"across the seam, mostly after it", -0.3, 1.0},
                 {"across the seam at its far end", 5.5, 7.0},
                 {"a period on", 2 * kPi + 0.5, 2 * kPi + 2},
                 {"inside", 0.7, 2.2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = PeerPath(std::string("seam-") + k.name + ".igs");
        std::ofstream(path) << igestext::TrimmedCylinder(10, 30, k.u0, k.u1, 2, 25);
        const double expected = igestext::TrimmedCylinderArea(10, k.u0, k.u1, 2, 25);
        EXPECT_NEAR(PeerArea(PeerRead(path)), expected, 1e-6 * expected) << "the peer's area";
        const OurFaces ours = ReadOurFaces(path);
        ASSERT_EQ(ours.status, 1000) << ours.log;
        EXPECT_EQ(ours.breps, 1u) << ours.log;
        EXPECT_NEAR(ours.area, expected, 1e-6 * expected) << ours.log;
    }
}

// Untrimmed surfaces come in as faces with all four sides: a strip narrower at its ends than
// the file's resolution, lifted in its middle, on few poles and on many; the peer reads the same
// area.
TEST(IgesPeer, NarrowStripsComeInWithTheirFourSides)
{
    for (int poles : {4, 12, 40}) {
        SCOPED_TRACE(testing::Message() << poles << " poles a side");
        const std::string path = PeerPath("strip-" + std::to_string(poles) + ".igs");
        std::ofstream(path) << igestext::File({igestext::BumpedStrip(poles, 1, 0.02, 0.3)}, 0.05);
        IwContext ctx;
        QuietLogger log;
        IwTA<IwCurve*> curves;
        IwTA<IwSurface*> surfaces;
        IwTA<IwBrep*> breps;
        ASSERT_EQ(hwiges_ReadIges(ctx, path.c_str(), log, &curves, 1, &surfaces, 1, &breps, 1, 0), 1000) << log.text;
        ASSERT_EQ(breps.GetSize(), 1u) << log.text;
        std::unique_ptr<IwBrep> brep(breps[0]);
        IwTA<IwEdge*> edges;
        brep->GetEdges(edges);
        EXPECT_EQ(edges.GetSize(), 4u) << log.text;
        EXPECT_TRUE(nmtest::IsSound(*brep));
        const double theirs = PeerArea(PeerRead(path));
        EXPECT_GT(theirs, 0.02);
        EXPECT_NEAR(nmtest::Area(*brep), theirs, 0.01 * theirs) << log.text;
    }
}
