// IGES files to and from kernel objects through the entry points: a round trip of a curve, a
// surface, a face and a solid, what the arrays hold afterwards, the options, the summary and
// counts in the log, merging, the tolerance, and a write that fails before the file is touched.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Iges/HwTSLibIges.h"
#include "igestest.h"
#include "igestextfile.h"
#include "nm/iwbrep.h"
#include "nm/tests/topologydescription.h"

namespace {
using igestest::CapturedLog;
using igestest::PrivatePath;

unsigned EnFaces(const IwBrep& brep)
{
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    return faces.GetSize();
}

// Kernel objects to write: a straight curve, a bilinear patch, the square with a hole as a face
// solid and a box as a solid (tolerance 0.01).
struct EnKernel
{
    EnKernel()
    {
        IwBSplineCurve* c = nullptr;
        EXPECT_EQ(IwBSplineCurve::CreateLineSegment(ctx, 3, {0, 0, 0}, {3, 4, 0}, c), IW_SUCCESS);
        curve.reset(c);
        curves.Add(c);
        IwBSplineSurface* s = nullptr;
        EXPECT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {2, 0, 0}, {0, 2, 1}, {2, 2, 1}, s),
                  IW_SUCCESS);
        surface.reset(s);
        surfaces.Add(s);
        nmtest::FillHoledSquare(square, false);
        EXPECT_EQ(face.MakeTopologyFromData(square.data), IW_SUCCESS);
        faces.Add(&face);
        nmtest::FillBox(box, 1);
        EXPECT_EQ(solid.MakeTopologyFromData(box.data), IW_SUCCESS);
        solid.SetTolerance(0.01);
        solids.Add(&solid);
        points.Add(IwVector3d(1, 2, 3));
    }
    IwContext ctx;
    std::unique_ptr<IwBSplineCurve> curve;
    std::unique_ptr<IwBSplineSurface> surface;
    nmtest::Description square, box;
    IwBrep face{ctx}, solid{ctx};
    IwTA<IwVector3d> points;
    IwTA<IwCurve*> curves;
    IwTA<IwSurface*> surfaces;
    IwTA<IwBrep*> faces, solids;
};

// What a read made, deleted with it.
struct EnMade
{
    ~EnMade()
    {
        for (unsigned i = 0; i < curves.GetSize(); ++i)
            delete curves[i];
        for (unsigned i = 0; i < surfaces.GetSize(); ++i)
            delete surfaces[i];
        for (unsigned i = 0; i < breps.GetSize(); ++i)
            delete breps[i];
    }
    IwTA<IwVector3d> points;
    IwTA<IwCurve*> curves;
    IwTA<IwSurface*> surfaces;
    IwTA<IwBrep*> breps;
};

std::string EnWritten(const std::string& name)
{
    EnKernel k;
    CapturedLog log;
    const std::string path = PrivatePath(name);
    EXPECT_EQ(hwiges_WriteIges(path.c_str(), log.logger, &k.points, &k.curves, &k.surfaces, &k.faces, &k.solids),
              1000)
        << log.Text();
    return path;
}

bool EnHas(const CapturedLog& log, const std::string& line)
{
    return log.Text().find(line) != std::string::npos;
}

} // namespace

TEST(IgesEntry, KernelObjectsComeBackThroughAFile)
{
    const std::string path = EnWritten("entry-roundtrip.igs");
    struct Case
    {
        const char* name;
        bool allSurfacesAsBreps, merge;
        unsigned curves, surfaces, breps, faces;
        const char* summary;
    };
    const Case cases[] = {
        {"as they were", false, false, 1, 1, 2, 7, "Created 2 Breps with 7 Faces"},
        {"surfaces as solids", true, false, 1, 0, 3, 8, "Created 3 Breps with 8 Faces"},
        {"solids merged", false, true, 1, 1, 1, 7, "Created 1 Breps with 7 Faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IwContext ctx;
        CapturedLog log;
        EnMade made;
        // Whatever the arrays held before is dropped (the caller still owns it).
        IwBrep stale(ctx);
        made.breps.Add(&stale);
        made.points.Add(IwVector3d(9, 9, 9));
        const double tolerance = 1e-9;
        ASSERT_EQ(hwiges_ReadIges(ctx, path.c_str(), log.logger, &tolerance, &made.points, &made.curves, 1,
                                  &made.surfaces, 1, &made.breps, c.allSurfacesAsBreps ? 1 : 0, c.merge ? 1 : 0),
                  1000)
            << log.Text();
        ASSERT_EQ(made.points.GetSize(), 1u);
        EXPECT_EQ(made.points[0].x(), 1);
        EXPECT_EQ(made.points[0].z(), 3);
        EXPECT_EQ(made.curves.GetSize(), c.curves);
        EXPECT_EQ(made.surfaces.GetSize(), c.surfaces);
        ASSERT_EQ(made.breps.GetSize(), c.breps);
        unsigned faces = 0;
        for (unsigned i = 0; i < made.breps.GetSize(); ++i)
            faces += EnFaces(*made.breps[i]);
        EXPECT_EQ(faces, c.faces);
        EXPECT_TRUE(EnHas(log, "Using 3D tolerance 1e-06")) << log.Text();
        EXPECT_TRUE(EnHas(log, "Created 1 IwPoints"));
        EXPECT_TRUE(EnHas(log, "Created 1 IwCurves"));
        EXPECT_TRUE(EnHas(log, c.summary)) << log.Text();
        EXPECT_TRUE(EnHas(log, "IGES options selected:"));
        EXPECT_TRUE(EnHas(log, "    Making solids into single BReps"));
        EXPECT_EQ(EnHas(log, "    Making untrimmed surfaces into BReps"), c.allSurfacesAsBreps);
        EXPECT_TRUE(EnHas(log, "Breps:                  1 found       1 created       0 failed")) << log.Text();
    }
}

TEST(IgesEntry, NothingAskedForNothingMade)
{
    const std::string path = EnWritten("entry-nothing.igs");
    IwContext ctx;
    CapturedLog log;
    ASSERT_EQ(hwiges_ReadIges(ctx, path.c_str(), log.logger, nullptr, nullptr, nullptr, 1, nullptr, 1, nullptr, 0, 0),
              1000);
    for (const char* line : {"Didn't attempt to create IwPoints", "Didn't attempt to create IwCurves",
                             "Didn't attempt to create IwSurfaces", "Didn't attempt to create IwBreps",
                             "    Curves: Off", "Curves:                 0 found       0 created       0 failed"})
        EXPECT_TRUE(EnHas(log, line)) << line << "\n" << log.Text();
    // The file's own tolerance is the solid's, set as the file's resolution.
    EXPECT_TRUE(EnHas(log, "Using 3D tolerance 0.01")) << log.Text();
}

TEST(IgesEntry, AFailingWriteLeavesTheFileAlone)
{
    const std::string path = PrivatePath("entry-kept.igs");
    {
        std::ofstream out(path);
        out << "kept";
    }
    CapturedLog log;
    IwTA<IwCurve*> curves;
    curves.Add(nullptr);
    EXPECT_NE(hwiges_WriteIges(path.c_str(), log.logger, &curves, nullptr, nullptr, nullptr), 1000);
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");

    // Nothing to write still gives a file that reads.
    ASSERT_EQ(hwiges_WriteIges(path.c_str(), log.logger, nullptr, nullptr, nullptr, nullptr), 1000);
    IwContext ctx;
    EnMade made;
    EXPECT_EQ(hwiges_ReadIges(ctx, path.c_str(), log.logger, &made.curves, 1, &made.surfaces, 1, &made.breps, 0, 0),
              1000)
        << log.Text();
    EXPECT_EQ(made.curves.GetSize() + made.surfaces.GetSize() + made.breps.GetSize(), 0u);
}

// The program's import: objects with the numbers of their entities, the caller's file model
// filled, progress reported, and the summary with the short names.
TEST(IgesEntry, ImportKeepsEntityNumbersAndReportsProgress)
{
    const std::string path = EnWritten("entry-full.igs");
    struct Tracker : HwIgesFileReaderProgressTracker
    {
        long EntityDirectoryRead() override
        {
            ++entries;
            return 1000;
        }
        int entries = 0;
    } tracker;
    IwContext ctx;
    CapturedLog log;
    HwIgesFile file;
    HwTSLibIgesResults<IwVector3d> points;
    HwTSLibIgesResults<IwCurve*> curves;
    HwTSLibIgesResults<IwBrep*> breps;
    const double tolerance = 1e-6;
    ASSERT_EQ(My_hwiges_ReadIges(ctx, path.c_str(), log.logger, &file, nullptr, &tolerance, &points, &curves, nullptr,
                                 &breps, true, &tracker, nullptr),
              1000)
        << log.Text();
    std::vector<std::unique_ptr<IwCurve>> keepCurves;
    for (auto& c : curves)
        keepCurves.emplace_back(c.second);
    std::vector<std::unique_ptr<IwBrep>> keepBreps;
    for (auto& b : breps)
        keepBreps.emplace_back(b.second);
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_GT(curves[0].first.GetDE(), points[0].first.GetDE()); // written after the point
    EXPECT_EQ(breps.size(), 3u);                                  // the surface too, as a solid
    EXPECT_GT(tracker.entries, 0);
    EXPECT_GT(file.CountDirectoryEntities(), 0u);
    for (const char* line : {"Created 1 Points", "Created 1 Curves", "Didn't attempt to create Surfaces",
                             "Created 3 Breps with 8 Faces"})
        EXPECT_TRUE(EnHas(log, line)) << line << "\n" << log.Text();
}

// A trim whose loop is one long curve asks the import's progress while it searches where the
// loop meets itself: let run, the face comes in; stopped there, the read ends with the stop and
// nothing more is made of the surface.
TEST(IgesEntry, ALongTrimAsksTheProgressAndAStopEndsTheRead)
{
    const std::string path = PrivatePath("entry-long-loop.igs");
    igestest::WriteFile(path, igestext::TrimmedPlane(10, 10, {igestext::RoundSpline(0.5, 0.5, 0.3, 3000, "00010500")}));
    struct Tracker : HwNlibIgesProgressTracker
    {
        long StillWorking() override
        {
            ++asked;
            return stop ? 1001 : 1000;
        }
        bool stop = false;
        int asked = 0;
    };
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "let run");
        Tracker tracker;
        tracker.stop = stop;
        IwContext ctx;
        CapturedLog log;
        HwTSLibIgesResults<IwCurve*> curves;
        HwTSLibIgesResults<IwSurface*> surfaces;
        HwTSLibIgesResults<IwBrep*> breps;
        const long status = My_hwiges_ReadIges(ctx, path.c_str(), log.logger, nullptr, nullptr, nullptr, nullptr,
                                               &curves, &surfaces, &breps, true, nullptr, &tracker);
        std::vector<std::unique_ptr<IwBrep>> keep;
        for (auto& b : breps)
            keep.emplace_back(b.second);
        for (auto& c : curves)
            delete c.second;
        for (auto& s : surfaces)
            delete s.second;
        EXPECT_GE(tracker.asked, 1) << log.Text();
        if (stop) {
            EXPECT_EQ(status, IW_ERR_STOPPED) << log.Text();
            EXPECT_EQ(tracker.asked, 1);
            EXPECT_EQ(breps.size(), 0u) << log.Text();
            EXPECT_FALSE(EnHas(log, "Trying model space trim")) << log.Text();
        } else {
            EXPECT_EQ(status, 1000) << log.Text();
            ASSERT_EQ(breps.size(), 1u) << log.Text();
            EXPECT_EQ(EnFaces(*breps[0].second), 1u);
        }
    }
}

// The overloads without a logger write their log beside the other temporary files.
TEST(IgesEntry, OverloadsWithTheirOwnLog)
{
    EnKernel k;
    const std::string path = PrivatePath("entry-own-log.igs");
    ASSERT_EQ(hwiges_WriteIges(path.c_str(), &k.curves, nullptr, &k.faces, nullptr), 1000);
    IwContext ctx;
    EnMade made;
    ASSERT_EQ(hwiges_ReadIges(ctx, path.c_str(), &made.curves, 1, &made.surfaces, 1, &made.breps, 0, 0), 1000);
    EXPECT_EQ(made.curves.GetSize(), 1u);
    EXPECT_EQ(made.surfaces.GetSize(), 0u);
    ASSERT_EQ(made.breps.GetSize(), 1u);
    EXPECT_EQ(EnFaces(*made.breps[0]), 1u);
}
