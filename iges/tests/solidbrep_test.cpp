// Solids of the geometry objects' B-rep pool as kernel solids: what is shared in the pool stays
// shared, faces listed twice are made once, vertex uses and open shells, failures and the
// solid's pending matrix.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "translate/HwTSLibShellConvertor.h"
#include "igestest.h"
#include "nlibtest.h"

namespace {
using igestest::CapturedLog;

// A unit cube in the pool the way a file gives it: eight vertices, twelve edges on straights,
// six faces on planes with one loop each; the objects are the fixture's.
struct SbCube
{
    SbCube()
    {
        const Nu::point p[8] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (const Nu::point& q : p) {
            unsigned n = 0;
            EXPECT_EQ(pool.AddVertex(q, n), 1000);
        }
        const int ends[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 1},
                                 {5, 6}, {6, 2}, {6, 7}, {7, 3}, {7, 4}, {4, 0}};
        for (const auto& e : ends) {
            curves.emplace_back(new HwNlibStraight(p[e[0]], p[e[1]]));
            unsigned n = 0;
            EXPECT_EQ(pool.AddEdge(unsigned(e[0]), curves.back().get(), unsigned(e[1]), n), 1000);
        }
        const int corners[6][3] = {{4, 5, 7}, {0, 3, 1}, {4, 0, 5}, {5, 1, 6}, {3, 2, 7}, {7, 3, 4}};
        const std::vector<std::vector<int>> loops = {{-11, -9, -7, -5}, {1, 2, 3, 4},    {5, 6, -1, -12},
                                                     {7, 8, -2, -6},    {9, 10, -3, -8}, {11, 12, -4, -10}};
        for (int f = 0; f < 6; ++f) {
            const Nu::point& o = p[corners[f][0]];
            const Nu::point& a = p[corners[f][1]];
            const Nu::point& b = p[corners[f][2]];
            auto plane = std::make_unique<HwNlibPlane>();
            EXPECT_EQ(plane->SetPlane(o, {a.x - o.x, a.y - o.y, a.z - o.z}, {b.x - o.x, b.y - o.y, b.z - o.z}, 1, 1),
                      1000);
            unsigned loop = 0;
            EXPECT_EQ(pool.AddLoop(loop), 1000);
            for (int u : loops[size_t(f)])
                EXPECT_EQ(pool.AddLoopEdge(loop, true, unsigned(std::abs(u) - 1), u > 0, {}), 1000);
            faceLoops.push_back(loop);
            HwStdVector<unsigned> list;
            list.push_back(loop);
            unsigned n = 0;
            EXPECT_EQ(pool.AddFace(plane.get(), true, list, n), 1000);
            surfaces.push_back(std::move(plane));
        }
    }
    HwNlibShell* Shell(std::initializer_list<unsigned> faces, unsigned against = 99)
    {
        HwStdVector<HwNlibShellFace> list;
        for (unsigned f : faces)
            list.push_back(HwNlibShellFace(f, f != against));
        shells.emplace_back(new HwNlibShell(pool));
        EXPECT_EQ(shells.back()->SetFaces(list), 1000);
        return shells.back().get();
    }
    HwNlibSolidComponents pool;
    std::vector<std::unique_ptr<HwNlibCurve>> curves;
    std::vector<std::unique_ptr<HwNlibSurface>> surfaces;
    std::vector<std::unique_ptr<HwNlibShell>> shells;
    std::vector<unsigned> faceLoops;
};

struct SbConverter
{
    SbConverter() : converter(ctx, log.logger)
    {
        EXPECT_EQ(converter.Set3DTolerance(1e-6), 1000);
        EXPECT_EQ(converter.SetUVTolerance(1e-9), 1000);
    }
    IwContext ctx;
    CapturedLog log;
    HwNlibObjectToTSLib converter;
};

unsigned SbFaceCount(const IwBrep& brep)
{
    IwTA<IwFace*> faces;
    brep.GetFaces(faces);
    return faces.GetSize();
}

} // namespace

TEST(SolidBrepToKernel, SharedTopologyIsWrittenOnce)
{
    struct Case
    {
        const char* name;
        bool voidRepeatsAFace; // a void shell lists the top face again
        bool loneVertexLoop;   // the top face has a second loop of one vertex use
        unsigned vertices, faces, loops, shells, firstShellFaces;
    };
    const Case cases[] = {
        {"cube", false, false, 8, 6, 6, 1, 6},
        {"a face between the solid and a void", true, false, 8, 6, 6, 2, 6},
        {"a loop of a lone vertex", false, true, 9, 6, 6, 1, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SbCube cube;
        if (k.loneVertexLoop) {
            // A vertex off the cube in a loop of its own on the top face, and a vertex use in
            // the middle of the bottom loop: neither bounds anything.
            unsigned vertex = 0, loop = 0;
            ASSERT_EQ(cube.pool.AddVertex({0.5, 0.5, 1}, vertex), 1000);
            ASSERT_EQ(cube.pool.AddLoop(loop), 1000);
            ASSERT_EQ(cube.pool.AddLoopEdge(loop, false, vertex, true, {}), 1000);
            ASSERT_EQ(cube.pool.AddLoopEdge(cube.faceLoops[0], false, 4, true, {}), 1000);
            const_cast<HwNlibSolidFace&>(cube.pool.GetFace(1)).loops.push_back(loop);
        }
        HwNlibBrep brep(cube.pool);
        HwStdVector<HwNlibVoidShell> voids;
        if (k.voidRepeatsAFace)
            voids.push_back(HwNlibVoidShell(cube.Shell({1}), false));
        ASSERT_EQ(brep.Create(cube.Shell({0, 1, 2, 3, 4, 5}), true, voids), 1000);

        SbConverter c;
        HwTSLibShellConvertor convertor(c.converter, cube.pool);
        IwBrep* made = nullptr;
        ASSERT_EQ(convertor.ConvertBrep(&brep, made), 1000) << c.log.Text();
        std::unique_ptr<IwBrep> kernel(made);
        const IwTopologyData& d = convertor.GetData();
        EXPECT_EQ(d.vertices.GetSize(), k.vertices);
        EXPECT_EQ(d.edges.GetSize(), 12u);
        EXPECT_EQ(d.curves.GetSize(), 12u);
        EXPECT_EQ(d.faces.GetSize(), k.faces);
        EXPECT_EQ(d.surfaces.GetSize(), k.faces);
        EXPECT_EQ(d.loops.GetSize(), k.loops);
        EXPECT_EQ(d.edgeUses.GetSize(), 24u);
        ASSERT_EQ(d.shells.GetSize(), k.shells);
        EXPECT_EQ(d.shells[0].faces.GetSize(), k.firstShellFaces);
        // Each edge is used once each way.
        std::vector<int> senses(12, 0);
        for (unsigned i = 0; i < d.edgeUses.GetSize(); ++i)
            senses[size_t(d.edgeUses[i].edge)] += d.edgeUses[i].sense;
        EXPECT_EQ(senses, std::vector<int>(12, 0));
        EXPECT_EQ(SbFaceCount(*kernel), 6u);
    }
}

TEST(SolidBrepToKernel, OpenShellsFailuresAndTheSolidsMatrix)
{
    {
        SCOPED_TRACE("open shell of five faces");
        SbCube cube;
        HwNlibBrep brep(cube.pool);
        ASSERT_EQ(brep.CreateOpenShell(cube.Shell({0, 2, 3, 4, 5})), 1000);
        SbConverter c;
        IwBrep* made = nullptr;
        ASSERT_EQ(c.converter.ConvertBrep(&brep, made), 1000) << c.log.Text();
        std::unique_ptr<IwBrep> kernel(made);
        EXPECT_EQ(SbFaceCount(*kernel), 5u);
    }
    {
        SCOPED_TRACE("moved by the solid's matrix");
        SbCube cube;
        HwNlibBrep brep(cube.pool);
        ASSERT_EQ(brep.Create(cube.Shell({0, 1, 2, 3, 4, 5}), true, {}), 1000);
        const Nu::rmatrix move = nlibtest::Move(5, -2, 3);
        ASSERT_EQ(brep.Transform(&move), 1000);
        SbConverter c;
        IwBrep* made = nullptr;
        ASSERT_EQ(c.converter.ConvertBrep(&brep, made), 1000) << c.log.Text();
        std::unique_ptr<IwBrep> kernel(made);
        IwExtent3d box;
        ASSERT_EQ(kernel->CalculateBoundingBox(box), 1000);
        EXPECT_NEAR(box.GetMin().x(), 5, 1e-6);
        EXPECT_NEAR(box.GetMin().y(), -2, 1e-6);
        EXPECT_NEAR(box.GetMax().z(), 4, 1e-6);
        // The pool's own objects did not move.
        EXPECT_EQ(cube.pool.GetVertex(0).x, 0);
    }
    const struct {
        const char* name;
        int fault; // 0 an edge without a curve, 1 a face number past the pool, 2 a loop's edge past the pool
    } faults[] = {{"edge without a curve", 0}, {"face past the pool", 1}, {"edge past the pool", 2}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        SbCube cube;
        if (f.fault == 0)
            const_cast<HwNlibSolidEdge&>(cube.pool.GetEdge(3)).curve = nullptr;
        if (f.fault == 2)
            const_cast<HwNlibSolidEdgeUse*&>(cube.pool.GetLoop(2).uses[1])->edge = 40;
        HwNlibBrep brep(cube.pool);
        ASSERT_EQ(brep.Create(cube.Shell({0, 1, 2, 3, 4, f.fault == 1 ? 9u : 5u}), true, {}), 1000);
        SbConverter c;
        IwBrep* made = reinterpret_cast<IwBrep*>(&cube);
        EXPECT_NE(c.converter.ConvertBrep(&brep, made), 1000);
        EXPECT_EQ(made, nullptr);
    }
}

// A file may give a face's loop along its surface and say in the shell that the face is used
// against the surface's normal: the loop goes to the kernel the other way round, which is how
// the kernel tells the side of the surface the face is on. The description comes out as that
// of the cube given the usual way.
TEST(SolidBrepToKernel, AFaceUsedAgainstItsSurfaceHasItsLoopReversed)
{
    SbCube usual, flagged;
    // The top face's loop as it runs on its surface (z up) rather than as the face is used.
    HwNlibSolidLoop& top = const_cast<HwNlibSolidLoop&>(flagged.pool.GetLoop(flagged.faceLoops[1]));
    const unsigned edges[4] = {3, 2, 1, 0};
    for (unsigned i = 0; i < 4; ++i) {
        top.uses[i]->edge = edges[i];
        top.uses[i]->orientation = false;
    }
    HwNlibBrep usualBrep(usual.pool), flaggedBrep(flagged.pool);
    ASSERT_EQ(usualBrep.Create(usual.Shell({0, 1, 2, 3, 4, 5}), true, {}), 1000);
    ASSERT_EQ(flaggedBrep.Create(flagged.Shell({0, 1, 2, 3, 4, 5}, 1), true, {}), 1000);
    SbConverter c;
    HwTSLibShellConvertor a(c.converter, usual.pool), b(c.converter, flagged.pool);
    IwBrep* made = nullptr;
    ASSERT_EQ(a.ConvertBrep(&usualBrep, made), 1000) << c.log.Text();
    std::unique_ptr<IwBrep> first(made);
    ASSERT_EQ(b.ConvertBrep(&flaggedBrep, made), 1000) << c.log.Text();
    std::unique_ptr<IwBrep> second(made);
    const IwTopologyData& x = a.GetData();
    const IwTopologyData& y = b.GetData();
    ASSERT_EQ(x.edgeUses.GetSize(), y.edgeUses.GetSize());
    // Records are numbered as they are met, so uses are compared by where they start and end.
    const auto ends = [](const IwTopologyData& d, unsigned use) {
        const IwTopologyEdge& e = d.edges[unsigned(d.edgeUses[use].edge)];
        const bool along = d.edgeUses[use].sense > 0;
        const IwPoint3d& from = d.vertices[unsigned(along ? e.from : e.to)].point;
        const IwPoint3d& to = d.vertices[unsigned(along ? e.to : e.from)].point;
        return std::vector<double>{from.x(), from.y(), from.z(), to.x(), to.y(), to.z()};
    };
    for (unsigned i = 0; i < x.edgeUses.GetSize(); ++i)
        EXPECT_EQ(ends(x, i), ends(y, i)) << i;
}
