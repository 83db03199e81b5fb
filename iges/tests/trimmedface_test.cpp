// Trimmed surfaces into one-face kernel solids: which loops are used, the fallback to the other
// representation, an iso rectangle cut back to a smaller surface, and the area that results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Iges/HwTSLibNlibObject.h"
#include "igestest.h"
#include "trimtest.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"

namespace {
using igestest::CapturedLog;

// The closed polygon through the corners, in model space (z = 0) or in parameters.
HwNlibCurve* TfPolygon(std::initializer_list<Nu::point> corners)
{
    auto* c = new HwNlibCompositeCurve;
    const Nu::point* p = corners.begin();
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_EQ(c->AddCurve(new HwNlibStraight(p[i], p[(i + 1) % corners.size()])), 1000);
    return c;
}

// The square [a, b] x [c, d], counter-clockwise, or clockwise for a hole.
HwNlibCurve* TfBox(double a, double b, double c, double d, bool clockwise)
{
    if (clockwise)
        return TfPolygon({{a, c, 0}, {a, d, 0}, {b, d, 0}, {b, c, 0}});
    return TfPolygon({{a, c, 0}, {b, c, 0}, {b, d, 0}, {a, d, 0}});
}

// Area of the face from its oriented trim boundary in parameters; on the planes here a unit of
// parameter is a unit of length.
double TfFaceArea(IwContext& ctx, const IwBrep& brep)
{
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    EXPECT_EQ(faces.GetSize(), 1u);
    if (faces.GetSize() != 1)
        return -1;
    IwTA<long> counts;
    IwTA<IwBSplineCurve*> curves;
    EXPECT_EQ(faces[0]->CreateOrientedTrimBoundary(ctx, 1, 0, counts, curves), 1000);
    double area = 0;
    for (unsigned k = 0; k < curves.GetSize(); ++k) {
        area += trimtest::TwiceSweptArea(*curves[k]);
        delete curves[k];
    }
    return area / 2;
}

// The 4 x 3 plane z = 0 with parameters in length units, either as the plane itself (its NURBS
// does not keep its parameters, so only model-space loops serve) or as its NURBS.
struct TfPlane
{
    explicit TfPlane(bool asNurbs)
    {
        EXPECT_EQ(plane.SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 3), 1000);
        if (asNurbs) {
            Nu::surface* nurbs = nullptr;
            EXPECT_EQ(plane.MakeNurbs(stack, 1e-6, nurbs), 1000);
            wrapped = std::make_unique<HwNlibSURFACE>(nurbs, stack.Get());
        }
    }
    HwNlibSurface* Get() { return wrapped ? static_cast<HwNlibSurface*>(wrapped.get()) : &plane; }
    HwNlibStack stack;
    HwNlibPlane plane;
    std::unique_ptr<HwNlibSURFACE> wrapped;
};

enum TfCurves { TfNone = 0, TfModel = 1, TfUV = 2, TfBoth = 3, TfBrokenUV = 4 + 1 };

HwNlibTrimLoop* TfLoop(TfCurves curves, double a, double b, double c, double d, bool hole)
{
    HwNlibCurve* model = (curves & TfModel) ? TfBox(a, b, c, d, hole) : nullptr;
    HwNlibCurve* uv = nullptr;
    if (curves & TfUV)
        uv = TfBox(a, b, c, d, hole);
    else if (curves == TfBrokenUV) // an hourglass over the same corners
        uv = TfPolygon({{a, c, 0}, {b, d, 0}, {b, c, 0}, {a, d, 0}});
    return new HwNlibTrimLoop(model, uv, 0, true);
}

} // namespace

TEST(TrimmedSurfaceToFace, PathChoiceFallbackAndArea)
{
    struct Case
    {
        const char* name;
        bool nurbs;       // the surface keeps its parameters in its NURBS
        bool natural;     // outer boundary is the surface's edge
        TfCurves outer;   // the loop [1, 3] x [0.5, 2.5], TfNone: no such loop
        TfCurves hole;    // the loop [1.5, 2] x [1, 1.5], TfNone: no hole
        bool markOuter;   // the first loop is marked as the outer one
        bool oriented;
        long status;
        double area;
        const char* logHas;   // a line the log must have, or null
        const char* logLacks; // a line it must not have, or null
    };
    const Case cases[] = {
        {"natural edge, parameters", true, true, TfNone, TfNone, false, false, 1000, 12, nullptr, "Trying"},
        {"natural edge, model space", false, true, TfNone, TfNone, false, false, 1000, 12, nullptr, "Trying"},
        {"natural edge and a hole", true, true, TfNone, TfUV, false, false, 1000, 11.75, nullptr, "Trying"},
        {"outer and hole, both kinds", true, false, TfBoth, TfBoth, true, false, 1000, 3.75, nullptr, "Trying"},
        {"model curves only", false, false, TfModel, TfModel, true, false, 1000, 3.75, nullptr, "Trying"},
        {"model curves only, on the NURBS", true, false, TfModel, TfModel, true, false, 1000, 3.75, nullptr,
         "Trying"},
        {"iso rectangle cut back", true, false, TfUV, TfNone, false, false, 1000, 4,
         "Outer loop was rectangle on iso curves, trimming back surface", nullptr},
        {"two loops unmarked: no iso test", true, false, TfUV, TfUV, false, true, 1000, 3.75, nullptr,
         "Outer loop was rectangle"},
        {"parameters fail, model space serves", true, false, TfBrokenUV, TfBoth, true, false, 1000, 3.75,
         "Trying model space trim", "Trying parameter space trim"},
        {"hole without curves", true, false, TfBoth, TfNone, true, false, 2313, 0, nullptr, nullptr},
        {"parameters only on a plane", false, false, TfUV, TfUV, true, false, 2313, 0, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IwContext ctx;
        CapturedLog log;
        HwNlibObjectToTSLib converter(ctx, log.logger);
        ASSERT_EQ(converter.Set3DTolerance(1e-6), 1000);
        ASSERT_EQ(converter.SetUVTolerance(1e-9), 1000);
        TfPlane plane(k.nurbs);
        HwNlibTrimmedSurface trimmed(plane.Get(), false);
        if (k.natural)
            ASSERT_EQ(trimmed.NaturalOuterTrimLoop(), 1000);
        if (k.outer != TfNone) {
            HwNlibTrimLoop* outer = TfLoop(k.outer, 1, 3, 0.5, 2.5, false);
            ASSERT_EQ(k.markOuter ? trimmed.AddOuterTrimLoop(outer, true) : trimmed.AddTrimLoop(outer, true), 1000);
        }
        if (k.hole != TfNone)
            ASSERT_EQ(trimmed.AddTrimLoop(TfLoop(k.hole, 1.5, 2, 1, 1.5, true), true), 1000);
        if (std::string(k.name) == "hole without curves")
            ASSERT_EQ(trimmed.AddTrimLoop(new HwNlibTrimLoop(nullptr, nullptr, 0, true), true), 1000);
        if (k.oriented)
            trimmed.MarkTrimLoopsCorrectlyOriented();

        IwBrep* made = nullptr;
        const long status = converter.ConvertTrimmedSurface(&trimmed, made);
        std::unique_ptr<IwBrep> brep(made);
        ASSERT_EQ(status, k.status) << log.Text();
        if (k.logHas)
            EXPECT_NE(log.Text().find(k.logHas), std::string::npos) << log.Text();
        if (k.logLacks)
            EXPECT_EQ(log.Text().find(k.logLacks), std::string::npos) << log.Text();
        if (k.status != 1000) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_NEAR(TfFaceArea(ctx, *brep), k.area, 1e-6) << log.Text();
    }
}
