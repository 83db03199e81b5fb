// The entity writer: which entities each kind of object becomes, their parameters and numbering,
// and the order in which dependants come before the entities that point to them.
#include <gtest/gtest.h>

#include "Iges/HwNlibIges.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The parameters of an entity as numbers (integers, logicals and reals alike).
std::vector<double> Values(const HwIgesFile& f, unsigned de)
{
    // Element 0 is the entity type, so v[i] is parameter i of the entity. A point at (1, 2, 3)
    // reads as 116, 1, 2, 3.
    std::vector<double> v;
    const HwFreeFormattedData& d = f.GetParameters(de);
    for (const HwFFDTaggedData* t = d.Begin(); t != d.End(); ++t)
        v.push_back(t->IsReal() ? t->GetReal() : t->GetInteger());
    return v;
}

// The entity types in DE order.
std::vector<int> Types(const HwIgesFile& f)
{
    // Entries are numbered 1, 3, 5 and so on, so element k of the result belongs to directory
    // entry 2k + 1.
    std::vector<int> types;
    for (const auto* p = f.BeginDirectory(); p != f.EndDirectory(); ++p)
        types.push_back(p->second.m_entityType);
    return types;
}

// A new file with a creator already writing into it. The file must be declared before the creator,
// since members are built in that order and the creator is given the file. The constructor checks
// with EXPECT because the ASSERT macros return from the function, which a constructor does not
// allow.
struct Writing {
    HwIgesFile file;
    HwNlibIgesCreator creator{file};
    Writing() { EXPECT_EQ(creator.StartWriting(HwStdString("out.igs")), 1000); }
};

TEST(IgesEntityWriter, StartSectionGlobalSectionAndNumbering)
{
    Writing w;
    w.creator.SetTolerance(0.01);
    w.creator.SetColor(4);
    const Nu::point p{1, 2, 3};
    unsigned de = 0;
    // A directory entry takes up two lines of its section, so the numbers are odd: the first point
    // is 1 and the second 3.
    ASSERT_EQ(w.creator.WritePoint(&p, 0, 0, de), 1000);
    EXPECT_EQ(de, 1u);
    // The two numbers after the point end up in the entry as the subordinate status (1) and the
    // entity use (2). They differ so that a mix-up would show.
    ASSERT_EQ(w.creator.WritePoint(&p, 1, 2, de), 1000);
    EXPECT_EQ(de, 3u);
    ASSERT_EQ(w.file.GetStartLines().size(), 1u);
    EXPECT_EQ(w.file.GetStartLines()[0], "Tarvelin. File produced by Quilvar.");
    EXPECT_EQ(w.file.GetGlobalSection().m_fileName, "out.igs");
    EXPECT_EQ(w.file.GetGlobalSection().m_minResolution, 0.01);
    EXPECT_EQ(Values(w.file, 3), (std::vector<double>{116, 1, 2, 3}));
    EXPECT_EQ(w.file.GetDirectory(3).m_subordinate, 1);
    EXPECT_EQ(w.file.GetDirectory(3).m_entityUse, 2);
    EXPECT_EQ(w.file.GetDirectory(3).m_color, 4);
}

TEST(IgesEntityWriter, StraightsAndCirclesByTheSwitches)
{
    HwNlibStraight line(0, 0, 0, 1, 2, 3);
    HwNlibCircle arc;
    // A quarter circle about (1, 1, 0) with radius 2, from (3, 1, 0) to (1, 3, 0). Its centre is
    // off the origin so that the matrix gets a translation that can be checked.
    ASSERT_EQ(arc.SetCircle({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 3.141592653589793 / 2), 1000);
    struct Case {
        bool straights, circles;
        const HwNlibCurve* curve;
        // The entity types expected in the order written. With its switch off, a line or an arc
        // becomes a B-spline curve (126); a true arc (100) is preceded by its transformation
        // matrix (124).
        std::vector<int> types;
    } cases[] = {{true, false, &line, {110}},
                 {false, false, &line, {126}},
                 {true, false, &arc, {126}},
                 {true, true, &arc, {124, 100}}};
    for (const Case& k : cases) {
        Writing w;
        w.creator.SetStraightWriting(k.straights);
        w.creator.SetCircleWriting(k.circles);
        unsigned de = 0;
        ASSERT_EQ(w.creator.WriteCurve(k.curve, 0, 0, de), 1000);
        EXPECT_EQ(Types(w.file), k.types);
        // The number handed back is that of the curve, which comes last: one entity gives 1, the
        // matrix and arc give 3.
        EXPECT_EQ(de, 2 * k.types.size() - 1);
    }
    Writing w;
    w.creator.SetCircleWriting(true);
    unsigned de = 0;
    ASSERT_EQ(w.creator.WriteCurve(&arc, 0, 0, de), 1000);
    // The arc at entry 3 points back to the matrix at entry 1.
    EXPECT_EQ(w.file.GetDirectory(3).m_transform, 1);
    const std::vector<double> v = Values(w.file, 3);
    // Type, height, centre, start and end make eight values. The start (2, 0) and the end (0, 2)
    // are relative to the centre, because the matrix carries the move to (1, 1, 0).
    ASSERT_EQ(v.size(), 8u);
    EXPECT_NEAR(v[4], 2, 1e-12);
    EXPECT_NEAR(v[5], 0, 1e-12);
    EXPECT_NEAR(v[6], 0, 1e-12);
    EXPECT_NEAR(v[7], 2, 1e-12);
    // After the type come three rows of four: three numbers of the rotation, then the translation.
    // Here the rotation is the identity and the fourth numbers are 1, 1 and 0.
    const std::vector<double> m = Values(w.file, 1);
    EXPECT_EQ(m, (std::vector<double>{124, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0}));
}

TEST(IgesEntityWriter, BsplineCurveLayout)
{
    Writing w;
    HwNlibStack stack;
    // The sizes are highest indices and degree: three control points (0 to 2), degree 2 and six
    // knots (0 to 5), as 2 + 2 + 1 = 5 requires.
    Nu::curve* c = S_getcur(2, 2, 5, stack);
    const double pts[3][2] = {{0, 0}, {1, 2}, {2, 0}};
    for (int i = 0; i < 3; ++i)
        c->pol->Pw[i] = {pts[i][0], pts[i][1], 0, 1};
    const double knots[6] = {0, 0, 0, 4, 4, 4};
    for (int i = 0; i < 6; ++i)
        c->knt->U[i] = knots[i];
    unsigned de = 0;
    ASSERT_EQ(w.creator.WriteCurve(c, 0, 0, de), 1000);
    // Seven leading values (type, highest index, degree and four flags, of which the third says
    // polynomial), then six knots, three weights, three points and the range 0 to 4: 7 + 6 + 3 + 9
    // + 2 = 27 values.
    EXPECT_EQ(Values(w.file, de),
              (std::vector<double>{126, 2, 2, 0, 0, 1, 0, 0, 0, 0, 4, 4, 4, 1, 1, 1, 0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 4}));
    // Rational: the weights and the cartesian points.
    c->pol->Pw[1] = {0.5, 1, 0, 0.5};
    ASSERT_EQ(w.creator.WriteCurve(c, 0, 0, de), 1000);
    const std::vector<double> v = Values(w.file, de);
    // The polynomial flag drops to 0. The weights start at index 13, so the middle one is v[14];
    // the points start at 16, so the middle one is v[19] to v[21].
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(v[14], 0.5);
    EXPECT_EQ(v[19], 1);
    EXPECT_EQ(v[20], 2);
}

// A composite of two lines that do not meet: pieces with a bridging line between them, and no
// line from the last back to the first.
TEST(IgesEntityWriter, CompositeBridgesGapsOnly)
{
    Writing w;
    // With straights off the pieces become 126, while the bridging line is still a 110. That makes
    // the bridge easy to tell from the pieces.
    w.creator.SetStraightWriting(false);
    HwNlibCompositeCurve touching, apart;
    ASSERT_EQ(touching.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0)), 1000);
    ASSERT_EQ(touching.AddCurve(new HwNlibStraight(1, 0, 0, 1, 1, 0)), 1000);
    // The first piece ends at (1, 0, 0) and the second starts at (1, 0.5, 0), a gap of 0.5.
    ASSERT_EQ(apart.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0)), 1000);
    ASSERT_EQ(apart.AddCurve(new HwNlibStraight(1, 0.5, 0, 1, 1, 0)), 1000);
    unsigned de = 0;
    ASSERT_EQ(w.creator.WriteCurve(&touching, 0, 0, de), 1000);
    EXPECT_EQ(Types(w.file), (std::vector<int>{126, 126, 102}));
    // Two pieces at entries 1 and 3. The chain runs from (0, 0, 0) to (1, 1, 0) and is open, yet
    // no third line closes it.
    EXPECT_EQ(Values(w.file, de), (std::vector<double>{102, 2, 1, 3}));
    EXPECT_EQ(w.file.GetDirectory(1).m_subordinate, 1);
    ASSERT_EQ(w.creator.WriteCurve(&apart, 0, 0, de), 1000);
    // The first composite took entries 1 to 5, so the second has its pieces at 7 and 11 with the
    // bridge at 9 between them.
    EXPECT_EQ(Values(w.file, de), (std::vector<double>{102, 3, 7, 9, 11}));
    EXPECT_EQ(Values(w.file, 9), (std::vector<double>{110, 1, 0, 0, 1, 0.5, 0}));
}

std::unique_ptr<HwNlibPlane> Square()
{
    auto p = std::make_unique<HwNlibPlane>();
    EXPECT_EQ(p->SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4, 4), 1000);
    return p;
}

HwNlibTrimLoop* Box(double a, double b)
{
    // Model and parameter curves use the same numbers, because the square lies in z = 0 with unit
    // axes along x and y.
    auto* model = new HwNlibCompositeCurve;
    auto* uv = new HwNlibCompositeCurve;
    // The first corner is repeated at the end, so that c[i + 1] closes the loop without a wrap.
    // With a below b the loop runs counter-clockwise.
    const double c[5][2] = {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}};
    for (int i = 0; i < 4; ++i) {
        model->AddCurve(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
        uv->AddCurve(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
    }
    return new HwNlibTrimLoop(model, uv, 1, true);
}

TEST(IgesEntityWriter, TrimmedSurfacesAs144Or143)
{
    // A 144 must name its outer loop. That is known with one loop, with ordered loops or with a
    // natural boundary. Loops that are merely oriented go into a 143, which does not rank them,
    // and two loops with no marking at all are refused.
    struct Case {
        const char* what;
        int loops;
        bool ordered, oriented, natural;
        long status;
        int top;
    } cases[] = {{"one loop, unmarked", 1, false, false, false, 1000, 144},
                 {"two ordered", 2, true, false, false, 1000, 144},
                 {"two oriented", 2, false, true, false, 1000, 143},
                 {"two, neither", 2, false, false, false, 1001, 0},
                 {"natural and two holes", 2, false, false, true, 1000, 144}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Writing w;
        HwNlibTrimmedSurface t(Square().release(), true);
        // The first loop is the box from 0 to 4 and the second the box from 1 to 2 inside it. In
        // the natural case both count as holes.
        for (int i = 0; i < k.loops; ++i)
            ASSERT_EQ(t.AddTrimLoop(Box(i ? 1 : 0, i ? 2 : 4), true), 1000);
        if (k.ordered)
            t.MarkTrimLoopsCorrectlyOrdered();
        if (k.oriented)
            t.MarkTrimLoopsCorrectlyOriented();
        if (k.natural)
            t.NaturalOuterTrimLoop();
        ASSERT_EQ(w.creator.WriteTrimmedSurface(&t), k.status);
        if (k.status != 1000) {
            // A refusal has to come before anything is written, or the file would keep a surface
            // that nothing points to.
            EXPECT_EQ(w.file.CountDirectoryEntities(), 0u);
            continue;
        }
        // GetCurrentDE gives the next free number, so the last entity written, which is the top
        // one, lies 2 below it.
        const unsigned top = w.creator.GetCurrentDE() - 2;
        const std::vector<double> v = Values(w.file, top);
        ASSERT_EQ(v[0], k.top);
        EXPECT_EQ(w.file.GetDirectory(1).m_entityType, 128);
        EXPECT_EQ(w.file.GetDirectory(1).m_subordinate, 1);
        if (k.top == 144) {
            // Zero says that the outer boundary is the surface's own. The field for the outer loop
            // is still written then, holding 0, which accounts for the extra value in the size: 4
            // + 1 + 2 = 7 for the natural case against 4 + 2 = 6 for two ordered loops.
            const int n1 = k.natural ? 0 : 1;
            EXPECT_EQ(v[1], 1);
            EXPECT_EQ(v[2], n1);
            EXPECT_EQ(v[3], k.loops - n1);
            ASSERT_EQ(v.size(), 4u + (n1 ? 0 : 1) + k.loops);
            if (!n1)
                EXPECT_EQ(v[4], 0);
            // The plane's NURBS is not in its own parameters: no parameter-space curve.
            const std::vector<double> cos = Values(w.file, unsigned(v.back()));
            EXPECT_EQ(cos, (std::vector<double>{142, 0, 1, 0, cos[4], 1}));
        } else {
            // Entry numbers that depend on how many curves came before are taken from v itself;
            // the comparison settles the other values and the length.
            EXPECT_EQ(v, (std::vector<double>{143, 0, 1, 2, v[4], v[5]}));
            const std::vector<double> b = Values(w.file, unsigned(v[4]));
            // One model curve with sense 1 and a count of 0 parameter curves, on the surface at
            // entry 1.
            EXPECT_EQ(b, (std::vector<double>{141, 0, 2, 1, 1, b[5], 1, 0}));
        }
    }
}

// Two faces of a square pool: the face on the plane (with its loop) and a second face shared by
// two shells.
struct Pool {
    HwNlibSolidComponents pool;
    // The pool is given bare pointers; the curves and the plane are owned here and must live as
    // long as the pool is used.
    std::vector<std::unique_ptr<HwNlibCurve>> curves;
    std::unique_ptr<HwNlibPlane> plane = Square();
    unsigned face = 0, other = 0;
    Pool()
    {
        const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        unsigned n = 0, loop = 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pool.AddVertex({c[i][0], c[i][1], 0}, n), 1000);
        EXPECT_EQ(pool.AddLoop(loop), 1000);
        for (int i = 0; i < 4; ++i) {
            curves.emplace_back(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
            unsigned e = 0;
            // Vertices are addressed by the order they were added, from 0. The last edge runs from
            // vertex 3 back to 0, hence the remainder, while the coordinates use the repeated
            // fifth corner.
            EXPECT_EQ(pool.AddEdge(unsigned(i), curves.back().get(), unsigned(i + 1) % 4, e), 1000);
            HwStdVector<HwNlibCurve*> uv;
            curves.emplace_back(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
            uv.push_back(curves.back().get());
            EXPECT_EQ(pool.AddLoopEdge(loop, true, e, true, uv), 1000);
        }
        HwStdVector<unsigned> loops;
        loops.push_back(loop);
        EXPECT_EQ(pool.AddFace(plane.get(), true, loops, face), 1000);
        // A second face on the same plane, with the opposite sense and no loops, so that it has a
        // number of its own.
        EXPECT_EQ(pool.AddFace(plane.get(), false, HwStdVector<unsigned>(), other), 1000);
    }
};

TEST(IgesEntityWriter, OpenShellIsTheTopEntity)
{
    Pool p;
    HwNlibShell shell(p.pool);
    HwStdVector<HwNlibShellFace> faces;
    faces.push_back({p.face, true});
    ASSERT_EQ(shell.SetFaces(faces), 1000);
    HwNlibBrep brep(p.pool);
    ASSERT_EQ(brep.CreateOpenShell(&shell), 1000);
    Writing w;
    ASSERT_EQ(w.creator.WriteBrep(p.pool, &brep), 1000);
    // Each entity follows those it points to: vertices, the four edge curves and the edge list,
    // then the surface, four parameter curves, the loop, the face and the shell. Fourteen entities
    // put the shell at 2 * 14 - 1 = 27.
    EXPECT_EQ(Types(w.file),
              (std::vector<int>{502, 110, 110, 110, 110, 504, 128, 110, 110, 110, 110, 508, 510, 514}));
    const HwIgesDirectoryEntry& top = w.file.GetDirectory(27);
    EXPECT_EQ(top.m_form, 2);
    EXPECT_EQ(top.m_subordinate, 0);
    EXPECT_EQ(Values(w.file, 1)[1], 4);
    // Five numbers an edge: curve entry, then vertex list and index for the start and for the end.
    // Indices in the file count from 1, so the last edge runs from 4 to 1.
    EXPECT_EQ(Values(w.file, 11), (std::vector<double>{504, 4, 3, 1, 1, 1, 2, 5, 1, 2, 1, 3, 7, 1, 3, 1, 4, 9,
                                                       1, 4, 1, 1}));
    // Seven numbers an edge use: its kind, the edge list (11), the index in it, the direction, the
    // count of parameter curves, a flag and the curve's entry, from 15 to 21.
    EXPECT_EQ(Values(w.file, 23), (std::vector<double>{508, 4, 0, 11, 1, 1, 1, 0, 15, 0, 11, 2, 1, 1, 0, 17, 0, 11,
                                                       3, 1, 1, 0, 19, 0, 11, 4, 1, 1, 0, 21}));
    EXPECT_EQ(Values(w.file, 25), (std::vector<double>{510, 13, 1, 1, 23}));
    EXPECT_EQ(Values(w.file, 27), (std::vector<double>{514, 1, 25, 1}));
}

TEST(IgesEntityWriter, SharedFacesAreWrittenOncePerBrep)
{
    Pool p;
    HwNlibShell outer(p.pool), inner(p.pool);
    HwStdVector<HwNlibShellFace> a, b;
    a.push_back({p.face, true});
    a.push_back({p.other, true});
    // The void shell uses the second face again, turned the other way.
    b.push_back({p.other, false});
    ASSERT_EQ(outer.SetFaces(a), 1000);
    ASSERT_EQ(inner.SetFaces(b), 1000);
    HwNlibBrep brep(p.pool);
    HwStdVector<HwNlibVoidShell> voids;
    voids.push_back({&inner, false});
    ASSERT_EQ(brep.Create(&outer, true, voids), 1000);
    Writing w;
    ASSERT_EQ(w.creator.WriteBrep(p.pool, &brep), 1000);
    std::vector<int> types = Types(w.file);
    // Three uses of two faces give two face entities.
    EXPECT_EQ(std::count(types.begin(), types.end(), 510), 2);
    EXPECT_EQ(types.back(), 186);
    const unsigned top = w.creator.GetCurrentDE() - 2;
    // Type, outer shell, its orientation, the number of voids, then shell and orientation of the
    // one void. The final 0 is the false given with the inner shell.
    const std::vector<double> v = Values(w.file, top);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 1);
    EXPECT_EQ(v[5], 0);
    const std::vector<double> outerShell = Values(w.file, unsigned(v[1]));
    const std::vector<double> innerShell = Values(w.file, unsigned(v[4]));
    // A shell lists face and orientation in pairs after its count, so index 4 is the outer shell's
    // second face and index 2 the inner shell's first.
    EXPECT_EQ(innerShell[2], outerShell[4]); // the same 510
    EXPECT_EQ(w.file.GetDirectory(unsigned(v[1])).m_form, 1);
    EXPECT_EQ(w.file.GetDirectory(unsigned(v[1])).m_subordinate, 1);

    // A second B-rep writes its faces again.
    const unsigned before = w.file.CountDirectoryEntities();
    ASSERT_EQ(w.creator.WriteBrep(p.pool, &brep), 1000);
    types = Types(w.file);
    EXPECT_EQ(std::count(types.begin(), types.end(), 510), 4);
    EXPECT_EQ(w.file.CountDirectoryEntities(), 2 * before);
}
} // namespace
