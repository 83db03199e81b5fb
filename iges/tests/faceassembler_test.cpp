// Faces assembled from parameter-space trim loops on a plane and a sphere cap, checked against
// the kernel's own face on the same surface (area in parameters, direction of the loops).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "trim/HwTSLibFaceAssembler.h"
#include "nm/iwbrep.h"
#include "trimtest.h"

using namespace trimtest;

namespace {

IwBSplineCurve* UVLine(Trimming& t, double u0, double v0, double u1, double v1)
{
    return Segment(t.kernel, {u0, v0, 0}, {u1, v1, 0}, 2);
}

// The square [a, b]^2 of parameters, counter-clockwise or clockwise.
HwTSLibCurveList Square(Trimming& t, double a, double b, bool clockwise)
{
    // Both directions start at (a, a) and chain end to start; the clockwise one goes up in v
    // first, the other along u.
    HwTSLibCurveList list;
    if (clockwise) {
        for (IwBSplineCurve* c : {UVLine(t, a, a, a, b), UVLine(t, a, b, b, b), UVLine(t, b, b, b, a), UVLine(t, b, a, a, a)})
            list.push_back(c);
    } else {
        for (IwBSplineCurve* c : {UVLine(t, a, a, b, a), UVLine(t, b, a, b, b), UVLine(t, b, b, a, b), UVLine(t, a, b, a, a)})
            list.push_back(c);
    }
    return list;
}

// Twice the signed area in parameters of each loop of the face, from its oriented boundary.
std::vector<double> LoopAreas(IwContext& ctx, const IwFace& face)
{
    IwTA<long> counts;
    IwTA<IwBSplineCurve*> curves;
    EXPECT_EQ(face.CreateOrientedTrimBoundary(ctx, 1, 0, counts, curves), 1000);
    std::vector<double> areas;
    // The curves of all loops come in one flat list. This index runs on across the loops, and
    // counts tells where one stops.
    unsigned k = 0;
    for (unsigned l = 0; l < counts.GetSize(); ++l) {
        double area = 0;
        for (long c = 0; c < counts[l]; ++c, ++k) {
            area += trimtest::TwiceSweptArea(*curves[k]);
            // The boundary curves are made for the caller, who has to delete them.
            delete curves[k];
        }
        // Halved here, so an entry is the plain signed area: a counter-clockwise square of side
        // 0.6 gives 0.36, a clockwise one -0.36.
        areas.push_back(area / 2);
    }
    return areas;
}

// A surface, loops on it and an assembler that takes them.
struct Assembly
{
    Assembly(Trimming& t, IwBSplineSurface* s) : trimming(t), assembler(t.context)
    {
        surface = new HwTSLibSurface(t.context);
        EXPECT_EQ(surface->SetupSurface(s), 1000);
        // The B-rep has to exist before a face can be made in it, so it is set up here, ahead of
        // Build.
        EXPECT_EQ(assembler.MakeBrep(), 1000);
    }
    ~Assembly()
    {
        // The loops stay with this struct even after Build. The surface passes to the assembler in
        // Build, so it is deleted here only if Build was not reached.
        for (HwTSLibTrimLoop2d* l : owned)
            delete l;
        if (!surfaceGiven)
            delete surface;
    }
    HwTSLibTrimLoop2d* Loop(HwTSLibCurveList curves)
    {
        HwTSLibTrimLoop2d* l = new HwTSLibTrimLoop2d(trimming.context, surface);
        EXPECT_EQ(l->SetupTrimLoop(curves), 1000);
        owned.push_back(l);
        // The order of the calls is the order in which the assembler sees the loops, and this is
        // what the ordered flag speaks of.
        loops.push_back(l);
        return l;
    }
    long Build(bool ordered, bool oriented)
    {
        assembler.SetSurface(surface);
        // Set straight after the hand-over and before any step that can fail; otherwise a failed
        // Build would have the surface deleted twice.
        surfaceGiven = true;
        // Each later step needs the one before it. The first status other than 1000 ends the chain
        // and is returned unchanged, so a test can expect the exact code of a refusal.
        long status = assembler.SetLoops(loops, ordered, oriented);
        if (status == 1000)
            status = assembler.AdjustSurface();
        if (status == 1000)
            status = assembler.MakeFace();
        if (status == 1000)
            status = assembler.FixFace();
        if (status == 1000)
            status = assembler.CheckFace();
        return status;
    }
    Trimming& trimming;
    HwTSLibSurface* surface;
    bool surfaceGiven = false;
    HwTSLibIwFaceAssembler assembler;
    std::vector<HwTSLibTrimLoop2d*> owned;
    HwStdVector<HwTSLibTrimLoop2d*> loops;
};

} // namespace

TEST(FaceAssembler, SquareWithAHoleMatchesTheKernelsFace)
{
    struct Case
    {
        const char* name;
        bool outerClockwise, holeClockwise, holeFirst, ordered, oriented;
        long status;
    };
    // In the first case both loops run the wrong way round and the assembler turns them, trusting
    // the order. In the second the directions are right and the hole comes first, so the order is
    // settled from the directions. With neither given there is nothing to go by, and two or no
    // counter-clockwise loops contradict the oriented flag.
    const Case cases[] = {
        {"ordered, directions settled here", true, false, false, true, false, 1000},
        {"oriented, the outer loop found and put first", false, true, true, false, true, 1000},
        {"both given", false, true, false, true, true, 1000},
        {"neither", false, true, false, false, false, 2203},
        {"two outer loops", false, false, true, false, true, 2304},
        {"no outer loop", true, true, true, false, true, 2305},
    };
    for (const Case& c : cases) {
        Trimming t(1e-6, 1e-9);
        Assembly a(t, Plane(t.kernel, 4, 3));
        if (c.holeFirst)
            a.Loop(Square(t, 0.4, 0.6, c.holeClockwise));
        a.Loop(Square(t, 0.2, 0.8, c.outerClockwise));
        if (!c.holeFirst)
            a.Loop(Square(t, 0.4, 0.6, c.holeClockwise));
        ASSERT_EQ(a.Build(c.ordered, c.oriented), c.status) << c.name << "\n" << t.log.Text();
        // A refused face has no boundary to compare.
        if (c.status != 1000)
            continue;
        ASSERT_EQ(a.assembler.GetFaces().GetSize(), 1u);
        const std::vector<double> areas = LoopAreas(t.kernel, *a.assembler.GetFaces()[0]);
        ASSERT_EQ(areas.size(), 2u) << c.name;

        // The kernel's own face on the outer square, and one on the hole's square.
        IwBrep own(t.kernel);
        IwFace* outer = nullptr;
        IwFace* hole = nullptr;
        ASSERT_EQ(own.CreateFaceFromSurface(Plane(t.kernel, 4, 3), IwExtent2d(0.2, 0.2, 0.8, 0.8), outer), 1000);
        // The kernel's face on the same parameter rectangle serves as reference for both size and
        // sign.
        const double outerArea = LoopAreas(t.kernel, *outer)[0];
        ASSERT_EQ(own.CreateFaceFromSurface(Plane(t.kernel, 4, 3), IwExtent2d(0.4, 0.4, 0.6, 0.6), hole), 1000);
        const double holeArea = LoopAreas(t.kernel, *hole)[0];
        EXPECT_NEAR(areas[0], outerArea, 1e-12) << c.name;   // counter-clockwise, as the kernel's
        // The reference for the hole is itself an outer boundary and so positive, about 0.04; as a
        // hole the loop must give the negative of it.
        EXPECT_NEAR(areas[1], -holeArea, 1e-12) << c.name;   // the hole clockwise
        // Ties the reference to a known number, 0.6 * 0.6, so that two equally wrong results
        // cannot pass.
        EXPECT_NEAR(outerArea, 0.36, 1e-12);

        // The B-rep now belongs to the caller, and the assembler gives null for it from here on.
        std::unique_ptr<IwBrep> brep(a.assembler.ReleaseBrep());
        EXPECT_EQ(a.assembler.GetBrep(), nullptr);
        IwTA<IwFace*> faces;
        brep->GetFaces(faces);
        EXPECT_EQ(faces.GetSize(), 1u);
    }
}

TEST(FaceAssembler, JumpAlongAPoleIsSoundOnlyThere)
{
    // The natural loop of a cap leaves out the pole's side: its ends jump along the pole.
    Trimming t(1e-6, 1e-9);
    Assembly cap(t, SpherePatch(t.kernel, 2, 0, 60, 90));
    // Built by hand, as Loop sets up from a list of curves and this one comes from the surface
    // itself. It goes into both lists: one for deletion, one for Build.
    HwTSLibTrimLoop2d* natural = new HwTSLibTrimLoop2d(t.context, cap.surface);
    cap.owned.push_back(natural);
    cap.loops.push_back(natural);
    ASSERT_EQ(natural->SetupNaturalOuterTrimLoop(), 1000);
    // Three sides instead of four: the side along the pole has no length in space, so there is no
    // curve for it.
    ASSERT_EQ(natural->GetCurves().size(), 3u);
    EXPECT_EQ(cap.Build(true, false), 1000) << t.log.Text();
    EXPECT_NE(t.log.Text().find("Info:    Making face using parameter space trim loops\n"), std::string::npos);

    // The same three sides on a plane leave a real gap.
    Trimming p(1e-6, 1e-9);
    // The sides run (0, 0), (1, 0), (1, 1), (0, 1). The missing one from (0, 1) back to (0, 0) has
    // real length on a plane, so the jump that was accepted at the pole is refused here with 2201.
    Assembly plane(p, Plane(p.kernel, 4, 3));
    HwTSLibCurveList sides;
    for (IwBSplineCurve* c : {UVLine(p, 0, 0, 1, 0), UVLine(p, 1, 0, 1, 1), UVLine(p, 1, 1, 0, 1)})
        sides.push_back(c);
    plane.Loop(sides);
    EXPECT_EQ(plane.Build(true, true), 2201);
}

TEST(FaceAssembler, SmallParameterGapsBetweenEdgesAreJoined)
{
    struct Case
    {
        double gap;  // in units of the UV tolerance
        bool tweaked;
    };
    for (const Case& c : {Case{1.5, true}, Case{2.5, false}}) {
        Trimming t(1e-2, 1e-4);
        Assembly a(t, Plane(t.kernel, 4, 3));
        // The second argument of Trimming above is the UV tolerance, 1e-4, so the gaps are 0.00015
        // and 0.00025.
        const double g = c.gap * 1e-4;
        HwTSLibCurveList curves;
        // The second curve starts at 0.8 + g where the first ends at 0.8. The other three corners
        // meet exactly, so this is the one place to join.
        for (IwBSplineCurve* e : {UVLine(t, 0.2, 0.2, 0.8, 0.2), UVLine(t, 0.8 + g, 0.2, 0.8, 0.8),
                                  UVLine(t, 0.8, 0.8, 0.2, 0.8), UVLine(t, 0.2, 0.8, 0.2, 0.2)})
            curves.push_back(e);
        a.Loop(curves);
        ASSERT_EQ(a.Build(true, true), 1000) << t.log.Text();
        // Both faces are built without error. What differs is whether the curves were moved to
        // meet, which shows in the log alone.
        EXPECT_EQ(t.log.Text().find("Tweaked UV curves") != std::string::npos, c.tweaked) << c.gap << t.log.Text();
        if (!c.tweaked)
            continue;
        IwTA<long> counts;
        IwTA<IwBSplineCurve*> boundary;
        ASSERT_EQ(a.assembler.GetFaces()[0]->CreateOrientedTrimBoundary(t.kernel, 1, 0, counts, boundary), 1000);
        // The remainder pairs the last curve with the first, so the closing corner is checked too.
        // After the joining the ends agree to 1e-12, far below the gap that was put in.
        for (unsigned i = 0; i < boundary.GetSize(); ++i)
            EXPECT_NEAR((End(*boundary[i]) - Start(*boundary[(i + 1) % boundary.GetSize()])).Length(), 0, 1e-12);
        for (unsigned i = 0; i < boundary.GetSize(); ++i)
            delete boundary[i];
    }
}

TEST(FaceAssembler, FaceOnAFoldedSurface)
{
    // A roof with its ridge at u = 1: only positionally continuous there.
    Trimming t(1e-6, 1e-9);
    // Degree 1 both ways, with u running from 0 to 2. The single inner knot at u = 1 allows a
    // crease at that degree: z climbs from 0 to 1 and falls back to 0.
    Assembly a(t, Net(t.kernel, {{{0, 0, 0}, {0, 2, 0}}, {{1, 0, 1}, {1, 2, 1}}, {{2, 0, 0}, {2, 2, 0}}}, 1, 1,
                      {0, 0, 1, 2, 2}, {0, 0, 1, 1}));
    // Makes sure that the surface is recognised as creased; without this the rest would test the
    // ordinary way of making a face.
    ASSERT_TRUE(a.surface->IsSurfaceNoBetterThanC0Continuous());
    // The loop runs from u 0.5 to 1.5 and so crosses the ridge.
    HwTSLibCurveList across;
    for (IwBSplineCurve* c : {UVLine(t, 0.5, 0.2, 1.5, 0.2), UVLine(t, 1.5, 0.2, 1.5, 0.8), UVLine(t, 1.5, 0.8, 0.5, 0.8),
                              UVLine(t, 0.5, 0.8, 0.5, 0.2)})
        across.push_back(c);
    a.Loop(across);
    ASSERT_EQ(a.Build(true, false), 1000) << t.log.Text();
    // The message differs from the one for smooth surfaces and shows which way the face was made.
    EXPECT_NE(t.log.Text().find("Info:    Making C0 face using parameter space trim loops\n"), std::string::npos);
    ASSERT_EQ(a.assembler.GetFaces().GetSize(), 1u);
    // One face covers both sides of the ridge: 1.0 in u by 0.6 in v gives 0.6, positive as the
    // loop is counter-clockwise.
    EXPECT_NEAR(LoopAreas(t.kernel, *a.assembler.GetFaces()[0])[0], 0.6, 1e-12);
}
