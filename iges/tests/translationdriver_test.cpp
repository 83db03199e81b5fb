// The driver between the reader's geometry objects and a receptacle: gates, what becomes of a
// trimmed surface that fails, solids split into faces, lines and arcs on the extended interface,
// and the counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Iges/HwTSLibIges.h"
#include "Iges/HwTranslatorGeneric.h"
#include "igestest.h"
#include "nm/iwbrep.h"

namespace {
using igestest::CapturedLog;

// Says yes to what the case asks for and writes down every call.
struct TdReceptacle : HwTSLibIgesReceptacleInterface
{
    bool curves = true, surfaces = true, breps = true, allSurfacesAsBreps = false, solidsAsSolids = true,
         components = true, extended = false;
    std::vector<std::string> calls;
    bool ShouldMakePoints() const override { return true; }
    bool ShouldMakeCurves() const override { return curves; }
    bool ShouldMakeSurfaces() const override { return surfaces; }
    bool ShouldMakeBreps() const override { return breps; }
    bool ShouldAllSurfacesBeBreps() const override { return allSurfacesAsBreps; }
    bool ShouldAllSolidsBeSolids() const override { return solidsAsSolids; }
    bool ShouldMakeComponentsOfFailedTrim() const override { return components; }
    bool ShouldPassExtendedCurves() const override { return extended; }
    bool ShouldOverride3DTolerance(double&) const override { return false; }
    long PassCurve(const HwGTIgesIdentifier& id, HwStdVector<IwBSplineCurve*>& segments) override
    {
        calls.push_back("curve " + std::to_string(segments.size()));
        return HwTSLibIgesReceptacleInterface::PassCurve(id, segments);
    }
    long PassLine(const HwGTIgesIdentifier& id, IwBSplineCurve* c, const IwVector3d& a, const IwVector3d& b) override
    {
        calls.push_back("line " + std::to_string(int(b.x() - a.x())));
        return HwTSLibIgesReceptacleInterface::PassLine(id, c, a, b);
    }
    long PassCircle(const HwGTIgesIdentifier& id, IwBSplineCurve* c, const IwVector3d& o, const IwVector3d& x,
                    const IwVector3d& y, double r, double sweep) override
    {
        calls.push_back("circle " + std::to_string(int(r)));
        return HwTSLibIgesReceptacleInterface::PassCircle(id, c, o, x, y, r, sweep);
    }
    long PassSurface(const HwGTIgesIdentifier& id, IwSurface* s) override
    {
        calls.push_back("surface");
        return HwTSLibIgesReceptacleInterface::PassSurface(id, s);
    }
    long PassBrep(const HwGTIgesIdentifier& id, IwBrep* b) override
    {
        IwTA<IwFace*> faces;
        b->GetFaces(faces);
        calls.push_back("brep " + std::to_string(faces.GetSize()));
        return HwTSLibIgesReceptacleInterface::PassBrep(id, b);
    }
    long PassException(const HwGTIgesIdentifier&, HwMessageEntityType kind, long status) override
    {
        calls.push_back("exception " + std::to_string(int(kind)) + " " + std::to_string(status));
        return 1000;
    }
};

std::string TdCalls(const TdReceptacle& r)
{
    std::string all;
    for (const std::string& c : r.calls)
        all += (all.empty() ? "" : ", ") + c;
    return all;
}

std::unique_ptr<HwNlibPlane> TdPlane()
{
    auto p = std::make_unique<HwNlibPlane>();
    EXPECT_EQ(p->SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 3), 1000);
    return p;
}

HwNlibCurve* TdSquare(double a, double b)
{
    auto* c = new HwNlibCompositeCurve;
    const Nu::point p[4] = {{a, a, 0}, {b, a, 0}, {b, b, 0}, {a, b, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->AddCurve(new HwNlibStraight(p[i], p[(i + 1) % 4])), 1000);
    return c;
}

} // namespace

TEST(TranslationDriver, FailedTrimsGiveTheirPiecesAndCountsAddUp)
{
    struct Case
    {
        const char* name;
        bool components, allSurfacesAsBreps;
        const char* calls;
        const char* trimmedLine;
    };
    // The trimmed surface has a good model-space loop and one loop without curves (2313).
    const Case cases[] = {
        {"pieces passed", true, false, "exception 4 2313, surface, curve 4",
         "Trimmed Surfaces:       1 found       0 created       1 failed"},
        {"pieces passed, the surface as a solid", true, true, "exception 4 2313, brep 1, curve 4", nullptr},
        {"no pieces", false, false, "exception 4 2313", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IwContext ctx;
        CapturedLog log;
        TdReceptacle r;
        r.components = k.components;
        r.allSurfacesAsBreps = k.allSurfacesAsBreps;
        HwIgesNlibToTSLib driver(ctx, log.logger, r);
        ASSERT_EQ(driver.PassTolerance(1e-6), 1000);
        auto plane = TdPlane();
        HwNlibTrimmedSurface trimmed(plane.get(), false);
        ASSERT_EQ(trimmed.AddOuterTrimLoop(new HwNlibTrimLoop(TdSquare(1, 2), nullptr, 0, true), true), 1000);
        ASSERT_EQ(trimmed.AddTrimLoop(new HwNlibTrimLoop(nullptr, nullptr, 0, true), true), 1000);
        const HwGTIgesIdentifier id(7, HwStdVector<unsigned>());
        ASSERT_EQ(driver.PassTrimmedSurface(id, &trimmed), 1000);
        EXPECT_EQ(TdCalls(r), k.calls);
        ASSERT_EQ(driver.ReportCounts(), 1000);
        if (k.trimmedLine)
            EXPECT_NE(log.Text().find(k.trimmedLine), std::string::npos) << log.Text();
    }
}

TEST(TranslationDriver, GatesAndTheExtendedCurveInterface)
{
    struct Case
    {
        const char* name;
        bool curves, surfaces, breps, allSurfacesAsBreps, extended;
        const char* calls;
    };
    const Case cases[] = {
        {"plain", true, true, true, false, false, "curve 1, curve 1, curve 4, surface"},
        {"extended", true, true, true, false, true, "line 3, circle 2, curve 4, surface"},
        {"no curves", false, true, true, false, false, "surface"},
        {"surfaces as solids, no solids wanted", true, true, false, true, false, "curve 1, curve 1, curve 4"},
        {"surfaces as solids", false, false, true, true, false, "brep 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IwContext ctx;
        CapturedLog log;
        TdReceptacle r;
        r.curves = k.curves;
        r.surfaces = k.surfaces;
        r.breps = k.breps;
        r.allSurfacesAsBreps = k.allSurfacesAsBreps;
        r.extended = k.extended;
        HwIgesNlibToTSLib driver(ctx, log.logger, r);
        ASSERT_EQ(driver.PassTolerance(1e-6), 1000);
        const HwGTIgesIdentifier id(3, HwStdVector<unsigned>());
        HwNlibStraight line(0, 0, 0, 3, 0, 0);
        HwNlibCircle arc;
        ASSERT_EQ(arc.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 1.5), 1000);
        std::unique_ptr<HwNlibCurve> square(TdSquare(0, 1));
        auto plane = TdPlane();
        for (const HwNlibCurve* c : {static_cast<const HwNlibCurve*>(&line), static_cast<const HwNlibCurve*>(&arc),
                                     static_cast<const HwNlibCurve*>(square.get())})
            ASSERT_EQ(driver.PassCurve(id, c), 1000) << log.Text();
        ASSERT_EQ(driver.PassSurface(id, plane.get()), 1000);
        EXPECT_EQ(TdCalls(r), k.calls);
        EXPECT_EQ(log.Text().find("Curve passed as line") != std::string::npos, k.extended);
        if (k.curves && !k.extended)
            EXPECT_NE(log.Text().find("Curve passed as 4 segments"), std::string::npos) << log.Text();
        ASSERT_EQ(driver.ReportCounts(), 1000);
        if (!k.curves)
            EXPECT_NE(log.Text().find("Curves:                 0 found       0 created       0 failed"),
                      std::string::npos);
    }
}

// The translator for other sources: its own title, any identifier, and the pieces of a failed
// trim coming back through its own operations, which a derived translator may take over.
TEST(TranslationDriver, GenericTranslatorRoutesPiecesThroughItsOwnOperations)
{
    struct Receptacle : HwTSLibReceptacleInterface
    {
        bool ShouldMakePoints() const override { return false; }
        bool ShouldMakeCurves() const override { return true; }
        bool ShouldMakeSurfaces() const override { return true; }
        bool ShouldMakeBreps() const override { return true; }
        bool ShouldAllSurfacesBeBreps() const override { return false; }
        bool ShouldAllSolidsBeSolids() const override { return true; }
        bool ShouldMakeComponentsOfFailedTrim() const override { return true; }
        bool ShouldPassExtendedCurves() const override { return false; }
        bool ShouldOverride3DTolerance(double&) const override { return false; }
        long PassException(const HwAbstractIdentifier&, HwMessageEntityType kind, long status) override
        {
            failures.push_back(int(kind) * 10000 + int(status));
            return 1000;
        }
        std::vector<int> failures;
    } receptacle;
    struct Translator : HwNlibToTSLib
    {
        using HwNlibToTSLib::HwNlibToTSLib;
        long CreateCurve(const HwAbstractIdentifier& id, const HwNlibCurve* c) override
        {
            ++curves;
            return HwNlibToTSLib::CreateCurve(id, c);
        }
        long CreateSurface(const HwAbstractIdentifier& id, const HwNlibSurface* s) override
        {
            ++surfaces;
            return HwNlibToTSLib::CreateSurface(id, s);
        }
        int curves = 0, surfaces = 0;
    };
    IwContext ctx;
    CapturedLog log;
    Translator t(ctx, log.logger, receptacle);
    ASSERT_EQ(t.Set3DTolerance(1e-6), 1000);
    ASSERT_EQ(t.ReportOptions(), 1000);
    EXPECT_NE(log.Text().find("HwNlibToTSLib options selected:"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("    Points: Off"), std::string::npos);

    auto plane = TdPlane();
    HwNlibTrimmedSurface trimmed(plane.get(), false);
    ASSERT_EQ(trimmed.AddOuterTrimLoop(new HwNlibTrimLoop(TdSquare(1, 2), nullptr, 0, true), true), 1000);
    ASSERT_EQ(trimmed.AddTrimLoop(new HwNlibTrimLoop(nullptr, nullptr, 0, true), true), 1000);
    const HwAbstractIdentifier id;
    ASSERT_EQ(t.CreateTrimmedSurface(id, &trimmed), 1000);
    EXPECT_EQ(receptacle.failures, std::vector<int>{4 * 10000 + 2313});
    EXPECT_EQ(t.surfaces, 1);
    EXPECT_EQ(t.curves, 1);
    ASSERT_EQ(t.ReportCounts(), 1000);
    EXPECT_NE(log.Text().find("Curves:                 1 found       1 created       0 failed"), std::string::npos)
        << log.Text();
}
