// Reading files into geometry objects: the round trip through our own writer, which objects reach
// the sink, failed and recursive references, progress, and damaged files.
#include "igestest.h"

#include <gtest/gtest.h>

#include "Iges/HwNlibIges.h"
#include "nlibtest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
using nlibtest::kPi;

// What reached the sink, in order: kind letter, DE and the owning collections.
struct RecordingSink : HwNlibIgesInterface {
    // The read's records live here, so that the copies (declared after it, destroyed before it) stay
    // valid after the read.
    HwNlibStack stack;
    std::vector<std::string> seen;
    double tolerance = -1;
    unsigned counts[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<HwNlibObject>> copies;
    long refuseAt = -1;

    long Note(char kind, const HwGTIgesIdentifier& id, const HwNlibObject* o)
    {
        seen.push_back(kind + std::to_string(id.GetDE()));
        HwNlibObject* c = nullptr;
        if (o && o->MakeCopy(c) == 1000)
            copies.emplace_back(c);
        return long(seen.size()) == refuseAt ? 1001 : 1000;
    }
    long PassTolerance(double t) override { return tolerance = t, 1000; }
    long PassEntityCounts(unsigned a, unsigned b, unsigned c, unsigned d) override
    {
        counts[0] = a, counts[1] = b, counts[2] = c, counts[3] = d;
        return 1000;
    }
    long PassPoint(const HwGTIgesIdentifier& id, const HwNlibPoint* p) override { return Note('P', id, p); }
    long PassCurve(const HwGTIgesIdentifier& id, const HwNlibCurve* c) override { return Note('C', id, c); }
    long PassSurface(const HwGTIgesIdentifier& id, const HwNlibSurface* s) override { return Note('S', id, s); }
    long PassTrimmedSurface(const HwGTIgesIdentifier& id, const HwNlibTrimmedSurface* t) override
    {
        return Note('T', id, t);
    }
};

// A file written by the entity writer to a private path; edit may change the model first.
std::string WriteModel(const std::string& name, const std::function<void(HwNlibIgesCreator&)>& fill,
                       const std::function<void(HwIgesFile&)>& edit = {})
{
    HwIgesFile file;
    HwNlibIgesCreator creator(file);
    EXPECT_EQ(creator.StartWriting(HwStdString(name.c_str())), 1000);
    fill(creator);
    if (edit)
        edit(file);
    const std::string path = igestest::PrivatePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    igestest::CapturedLog log;
    HwIgesFileWriter writer(file, out, log.logger);
    EXPECT_EQ(writer.Write(), 1000);
    return path;
}

long Read(const std::string& path, RecordingSink& sink, igestest::CapturedLog& log, bool curvesOnly = true,
          HwNlibIgesProgressTracker* tracker = nullptr)
{
    return HwNlibIgesRead(HwStdString(path.c_str()), nullptr, nullptr, nullptr, tracker, curvesOnly, true, sink.stack,
                          sink, log.logger);
}

Nu::point CurvePoint(const HwNlibCurve* c, double f)
{
    HwNlibStack stack;
    Nu::curve* n = nullptr;
    EXPECT_EQ(c->MakeSingleNurbs(stack, HwNlibNurbsExact, 1e-9, n), 1000);
    double t0 = 0, t1 = 0;
    U_curpar(n, &t0, &t1);
    const double t = t0 + f * (t1 - t0);
    Nu::point p{NAN, NAN, NAN};
    N_curevn(n, t, f >= 1 ? 2 : 1, &p);
    return p;
}

void ExpectNear(const Nu::point& p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A line, a point, an arc through its matrix, a B-spline curve and a ruled surface written by us
// come back as the same geometry.
TEST(IgesReadDriver, OwnFilesReadBackAsTheirGeometry)
{
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, 2, 0, kPi), 1000);
    HwNlibStraight line(0, 0, 0, 4, 5, 6), rail(0, 1, 0, 4, 1, 0);
    const Nu::point point{7, 8, 9};
    HwNlibRuledSurface ruled;
    ASSERT_EQ(ruled.Create(&line, &rail, 1, 0), 1000);
    const std::string path = WriteModel("roundtrip.igs", [&](HwNlibIgesCreator& c) {
        c.SetTolerance(0.002);
        unsigned de = 0;
        EXPECT_EQ(c.WriteCurve(&line), 1000);
        EXPECT_EQ(c.WritePoint(&point), 1000);
        c.SetCircleWriting(true);
        EXPECT_EQ(c.WriteCurve(&arc, 0, 0, de), 1000);
        c.SetStraightWriting(false);
        EXPECT_EQ(c.WriteCurve(&rail), 1000);
        EXPECT_EQ(c.WriteSurface(&ruled), 1000);
    });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    EXPECT_EQ(sink.tolerance, 0.002);
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"C1", "P3", "C7", "C9", "S11"}));
    EXPECT_EQ(sink.counts[0], 1u);
    EXPECT_EQ(sink.counts[1], 3u);
    EXPECT_EQ(sink.counts[2], 1u);
    ASSERT_EQ(sink.copies.size(), 5u);
    const auto* l = static_cast<const HwNlibCurve*>(sink.copies[0].get());
    EXPECT_EQ(l->GetMinorType(), HwNlibStraightType);
    ExpectNear(CurvePoint(l, 1), 4, 5, 6);
    ExpectNear(static_cast<const HwNlibPoint*>(sink.copies[1].get())->GetPoint(), 7, 8, 9);
    const auto* a = static_cast<const HwNlibCurve*>(sink.copies[2].get());
    ASSERT_EQ(a->GetMinorType(), HwNlibCircleType);
    ExpectNear(CurvePoint(a, 0), 1, 4, 3);
    ExpectNear(CurvePoint(a, 1), 1, 0, 3);
    ExpectNear(CurvePoint(a, 0.5), -1, 2, 3);
    const auto* r = static_cast<const HwNlibCurve*>(sink.copies[3].get());
    EXPECT_EQ(r->GetMinorType(), HwNlibCURVEType);
    ExpectNear(CurvePoint(r, 0.5), 2, 1, 0);
    const auto* s = static_cast<const HwNlibSurface*>(sink.copies[4].get());
    HwNlibStack stack;
    Nu::surface* n = nullptr;
    ASSERT_EQ(s->MakeNurbs(stack, 1e-6, n), 1000);
    Nu::point p;
    ASSERT_EQ(N_surevn(n, 0.5, 0.5, 1, 1, &p), 0);
    ExpectNear(p, 2, 1.75, 1.5);
}

// Members of a composite are written as dependants: they reach the sink only when dependent
// curves are asked for, and never count.
TEST(IgesReadDriver, DependentCurvesOnlyWhenAskedFor)
{
    HwNlibCompositeCurve path;
    ASSERT_EQ(path.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0)), 1000);
    ASSERT_EQ(path.AddCurve(new HwNlibStraight(1, 0, 0, 1, 1, 0)), 1000);
    const std::string file = WriteModel("dependants.igs", [&](HwNlibIgesCreator& c) {
        c.SetStraightWriting(false);
        EXPECT_EQ(c.WriteCurve(&path), 1000);
        const Nu::point p{1, 1, 1};
        unsigned de = 0;
        EXPECT_EQ(c.WritePoint(&p, 1, 0, de), 1000);
    });
    struct Case {
        bool curvesOnly;
        std::vector<std::string> seen;
    } cases[] = {{true, {"C5"}}, {false, {"C1", "C3", "C5"}}};
    for (const Case& k : cases) {
        RecordingSink sink;
        igestest::CapturedLog log;
        ASSERT_EQ(Read(file, sink, log, k.curvesOnly), 1000) << log.Text();
        EXPECT_EQ(sink.seen, k.seen);
        EXPECT_EQ(sink.counts[1], 1u);
        EXPECT_EQ(sink.counts[0], 0u); // the dependent point never counts nor arrives
    }
}

// A composite that points past the directory, and two matrices that point to each other: the
// entities fail, are logged, and the rest of the file is read.
TEST(IgesReadDriver, MissingAndRecursiveReferencesFailAlone)
{
    const std::string file = WriteModel(
        "references.igs",
        [&](HwNlibIgesCreator& c) {
            Nu::rmatrix m;
            IdentityMatrix(m);
            unsigned de = 0;
            EXPECT_EQ(c.WriteTransform(&m, de), 1000);           // 1
            EXPECT_EQ(c.WriteTransform(&m, de), 1000);           // 3
            const Nu::point a{0, 0, 0}, b{1, 0, 0};
            EXPECT_EQ(c.WriteStraight(a, b, 0, 0, de), 1000);    // 5, moved by 1
            EXPECT_EQ(c.WriteStraight(a, b, 0, 0, de), 1000);    // 7
            EXPECT_EQ(c.WritePoint(&b, 0, 0, de), 1000);         // 9
        },
        [](HwIgesFile& f) {
            f.GetDirectory(1).m_transform = 3;
            f.GetDirectory(3).m_transform = 1;
            f.GetDirectory(5).m_transform = 1;
            // The point becomes a composite of DE 7 and DE 99.
            HwFreeFormattedData d;
            HwFFDAssembler a(d);
            a.AddInteger(102);
            a.AddInteger(2);
            a.AddInteger(7);
            a.AddInteger(99);
            f.SetParameterData(9, d);
            f.GetDirectory(9).m_entityType = 102;
            f.GetDirectory(9).m_entityType2 = 102;
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log), 1000) << log.Text();
    // The composite fails with its missing member, the line with its broken matrix chain.
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"C7"}));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Error creating entity 99 (no directory info available)"), std::string::npos) << text;
    EXPECT_NE(text.find("Entity definition is recursive"), std::string::npos) << text;
    EXPECT_NE(text.find("Error creating entity 5 (type 110, form 0)"), std::string::npos) << text;
    EXPECT_NE(text.find("Error creating entity 9 (type 102, form 0)"), std::string::npos) << text;
}

// The parameter data of one entity, replacing what the writer put there.
void SetEntity(HwIgesFile& f, unsigned de, int type, const std::function<void(HwFFDAssembler&)>& values)
{
    HwFreeFormattedData d;
    HwFFDAssembler a(d);
    a.AddInteger(type);
    values(a);
    f.SetParameterData(de, d);
    f.GetDirectory(de).m_entityType = type;
    f.GetDirectory(de).m_entityType2 = type;
}

bool Seen(const RecordingSink& sink, const std::string& what)
{
    return std::find(sink.seen.begin(), sink.seen.end(), what) != sink.seen.end();
}

// Two lines held by a subfigure definition (marked independent, as some writers do) placed by two
// instances: each line comes in once per instance, moved and scaled by it, and never on its own
// nor as the definition, whether dependent curves are asked for or not.
TEST(IgesReadDriver, SubfigureCurvesComeInOncePerInstance)
{
    const std::string file = WriteModel(
        "subfigure.igs",
        [&](HwNlibIgesCreator& c) {
            unsigned de = 0;
            EXPECT_EQ(c.WriteStraight({0, 0, 0}, {1, 0, 0}, 0, 0, de), 1000); // 1
            EXPECT_EQ(c.WriteStraight({0, 1, 0}, {1, 1, 0}, 0, 0, de), 1000); // 3
            const Nu::point p{0, 0, 0};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.WritePoint(&p, 0, 0, de), 1000); // 5, 7, 9
        },
        [](HwIgesFile& f) {
            SetEntity(f, 5, 308, [](HwFFDAssembler& a) {
                a.AddInteger(0);
                a.AddString(HwStdString("PAIR"));
                a.AddInteger(2);
                a.AddPointer(1);
                a.AddPointer(3);
            });
            f.GetDirectory(5).m_entityUse = 2;
            const double placed[2][4] = {{10, 0, 0, 1}, {0, 20, 0, 2}};
            for (int i = 0; i < 2; ++i)
                SetEntity(f, 7 + 2 * i, 408, [&](HwFFDAssembler& a) {
                    a.AddPointer(5);
                    for (double v : placed[i])
                        a.AddReal(v);
                });
        });
    for (bool curvesOnly : {true, false}) {
        RecordingSink sink;
        igestest::CapturedLog log;
        ASSERT_EQ(Read(file, sink, log, curvesOnly), 1000) << log.Text();
        ASSERT_EQ(sink.seen, (std::vector<std::string>{"C1", "C3", "C1", "C3"})) << curvesOnly;
        EXPECT_EQ(sink.counts[1], 4u);
        const auto curve = [&](int i) { return static_cast<const HwNlibCurve*>(sink.copies[i].get()); };
        ExpectNear(CurvePoint(curve(0), 0), 10, 0, 0);
        ExpectNear(CurvePoint(curve(1), 1), 11, 1, 0);
        ExpectNear(CurvePoint(curve(2), 0), 0, 20, 0);
        ExpectNear(CurvePoint(curve(3), 1), 2, 22, 0);
    }
}

// A curve on a surface that no trimmed surface uses comes in as its model-space curve; the loop of
// a trimmed surface does not come in again as a curve, even when its status says independent.
TEST(IgesReadDriver, FreeCurveOnASurfaceComesInAsItsModelCurve)
{
    HwNlibStraight line(0, 0, 0, 4, 0, 0), rail(0, 1, 0, 4, 1, 0);
    HwNlibRuledSurface ruled;
    ASSERT_EQ(ruled.Create(&line, &rail, 1, 0), 1000);
    unsigned surface = 0;
    const std::string file = WriteModel(
        "curveonsurface.igs",
        [&](HwNlibIgesCreator& c) {
            unsigned de = 0;
            const Nu::point p{0, 0, 0};
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.WritePoint(&p, 0, 0, de), 1000); // 1, 3, 5
            EXPECT_EQ(c.WriteStraight({1, 0.5, 0}, {3, 0.5, 0}, 1, 0, de), 1000); // 7
            EXPECT_EQ(c.WriteStraight({0, 0, 0}, {4, 0, 0}, 1, 0, de), 1000);     // 9
            EXPECT_EQ(c.WriteSurface(&ruled, 0, 0, surface), 1000);
        },
        [&](HwIgesFile& f) {
            for (unsigned de : {1u, 3u})
                SetEntity(f, de, 142, [&](HwFFDAssembler& a) {
                    a.AddInteger(0);
                    a.AddPointer(int(surface));
                    a.AddPointer(0);
                    a.AddPointer(de == 1 ? 7 : 9);
                    a.AddInteger(2);
                });
            SetEntity(f, 5, 144, [&](HwFFDAssembler& a) {
                a.AddPointer(int(surface));
                a.AddInteger(1);
                a.AddInteger(0);
                a.AddPointer(3);
            });
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log), 1000) << log.Text();
    ASSERT_TRUE(Seen(sink, "C1")) << log.Text();
    EXPECT_FALSE(Seen(sink, "C3"));
    EXPECT_FALSE(Seen(sink, "C7"));
    EXPECT_EQ(sink.counts[1], 1u);
    const auto at = std::find(sink.seen.begin(), sink.seen.end(), "C1") - sink.seen.begin();
    const auto* c = static_cast<const HwNlibCurve*>(sink.copies[at].get());
    ExpectNear(CurvePoint(c, 0), 1, 0.5, 0);
    ExpectNear(CurvePoint(c, 1), 3, 0.5, 0);
}

// An integer where a real is asked for fails the entity, and the log says which parameter held
// what, besides the entity's creation error.
TEST(IgesReadDriver, AValueOfTheWrongKindIsNamed)
{
    const std::string file = WriteModel(
        "wrongkind.igs",
        [&](HwNlibIgesCreator& c) {
            unsigned de = 0;
            EXPECT_EQ(c.WriteStraight({0, 0, 0}, {1, 0, 0}, 0, 0, de), 1000); // 1
            EXPECT_EQ(c.WriteStraight({0, 0, 0}, {2, 0, 0}, 0, 0, de), 1000); // 3
        },
        [](HwIgesFile& f) {
            SetEntity(f, 1, 110, [](HwFFDAssembler& a) {
                for (int i = 0; i < 3; ++i)
                    a.AddReal(0);
                a.AddInteger(188);
                a.AddReal(0);
                a.AddReal(0);
            });
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log), 1000) << log.Text();
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"C3"}));
    const std::string text = log.Text();
    const size_t named =
        text.find("Error:   Entity 1 (type 110, form 0): parameter 4 holds the integer 188 where a real is asked for");
    ASSERT_NE(named, std::string::npos) << text;
    EXPECT_NE(text.find("Error creating entity 1 (type 110, form 0)", named), std::string::npos) << text;
}

// Faces over the analytic surfaces are not read; the log counts them, so that an empty import can
// say why. A face over a surface of another type is not counted.
TEST(IgesReadDriver, FacesOverAnalyticSurfacesAreCounted)
{
    const auto entity = [](HwIgesFile& f, unsigned de, std::initializer_list<int> values) {
        HwFreeFormattedData d;
        HwFFDAssembler a(d);
        for (int v : values)
            a.AddInteger(v);
        f.SetParameterData(de, d);
        f.GetDirectory(de).m_entityType = *values.begin();
        f.GetDirectory(de).m_entityType2 = *values.begin();
    };
    const std::string file = WriteModel(
        "analytic.igs",
        [&](HwNlibIgesCreator& c) {
            const Nu::point a{0, 0, 0};
            unsigned de = 0;
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(c.WritePoint(&a, 0, 0, de), 1000); // 1, 3, 5, 7, 9
        },
        [&](HwIgesFile& f) {
            entity(f, 1, {190, 9, 9});      // a plane surface
            entity(f, 3, {196, 9, 1});      // a sphere
            entity(f, 5, {510, 1, 0, 1});   // a face on the plane
            entity(f, 7, {510, 3, 0, 1});   // a face on the sphere
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log, false), 1000) << log.Text();
    const std::string text = log.Text();
    EXPECT_NE(text.find("Warning: 2 faces lie on analytic surfaces (types 190 to 198), which are not read"),
              std::string::npos)
        << text;
    // The same file with the faces on the point instead: nothing to say.
    const std::string other = WriteModel(
        "notanalytic.igs",
        [&](HwNlibIgesCreator& c) {
            const Nu::point a{0, 0, 0};
            unsigned de = 0;
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(c.WritePoint(&a, 0, 0, de), 1000); // 1, 3
        },
        [&](HwIgesFile& f) { entity(f, 3, {510, 1, 0, 1}); });
    RecordingSink sink2;
    igestest::CapturedLog log2;
    ASSERT_EQ(Read(other, sink2, log2, false), 1000) << log2.Text();
    EXPECT_EQ(log2.Text().find("analytic surfaces"), std::string::npos) << log2.Text();
}

// A chain of matrices each pointing to the next, longer than the depth the reader follows: the
// deepest fail instead of running the thread out of stack, and the read goes on.
TEST(IgesReadDriver, LongReferenceChainsAreCutOff)
{
    const unsigned chain = 3000;
    const std::string file = WriteModel(
        "chain.igs",
        [&](HwNlibIgesCreator& c) {
            Nu::rmatrix m;
            IdentityMatrix(m);
            m.a[0][3] = 1;
            unsigned de = 0;
            for (unsigned i = 0; i < chain; ++i)
                EXPECT_EQ(c.WriteTransform(&m, de), 1000);
            const Nu::point a{0, 0, 0}, b{1, 0, 0};
            EXPECT_EQ(c.WriteStraight(a, b, 0, 0, de), 1000);
        },
        [&](HwIgesFile& f) {
            for (unsigned i = 0; i < chain; ++i)
                f.GetDirectory(2 * i + 1).m_transform = int(2 * i + 3 < 2 * chain ? 2 * i + 3 : 0);
            // The line hangs on the last matrix, whose chain is short enough.
            f.GetDirectory(2 * chain + 1).m_transform = int(2 * chain - 1);
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log), 1000);
    EXPECT_NE(log.Text().find("Entity definition is recursive"), std::string::npos);
    ASSERT_EQ(sink.seen.size(), 1u);
    ExpectNear(CurvePoint(static_cast<const HwNlibCurve*>(sink.copies[0].get()), 0), 1, 0, 0);
}

// A solid of one square face on a plane patch, its edges with curves in parameter space too.
struct OneFaceSolid {
    HwNlibSolidComponents pool;
    std::vector<std::unique_ptr<HwNlibCurve>> curves;
    HwNlibPlane plane;
    HwNlibShell shell{pool};
    HwNlibBrep brep{pool};
    OneFaceSolid()
    {
        EXPECT_EQ(plane.SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1000);
        const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        unsigned n = 0, loop = 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pool.AddVertex({c[i][0], c[i][1], 0}, n), 1000);
        EXPECT_EQ(pool.AddLoop(loop), 1000);
        for (unsigned i = 0; i < 4; ++i) {
            curves.emplace_back(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
            unsigned e = 0;
            EXPECT_EQ(pool.AddEdge(i, curves.back().get(), (i + 1) % 4, e), 1000);
            HwStdVector<HwNlibCurve*> uv;
            uv.push_back(curves.back().get());
            EXPECT_EQ(pool.AddLoopEdge(loop, true, e, true, uv), 1000);
        }
        HwStdVector<unsigned> loops;
        loops.push_back(loop);
        unsigned face = 0;
        EXPECT_EQ(pool.AddFace(&plane, true, loops, face), 1000);
        HwStdVector<HwNlibShellFace> faces;
        faces.push_back({face, true});
        EXPECT_EQ(shell.SetFaces(faces), 1000);
        EXPECT_EQ(brep.Create(&shell, true, HwStdVector<HwNlibVoidShell>()), 1000);
    }
};

// A one-face solid written by us comes back as its face, moved by the matrix of the solid entity;
// its shell and face entities carry no matrix of their own.
TEST(IgesReadDriver, SolidsReadBackAsTheirFaces)
{
    OneFaceSolid one;
    HwNlibSolidComponents& pool = one.pool;
    HwNlibBrep& brep = one.brep;
    unsigned solid = 0;
    const std::string file = WriteModel(
        "solid.igs",
        [&](HwNlibIgesCreator& creator) {
            const Nu::rmatrix up = nlibtest::Move(0, 0, 5);
            unsigned de = 0;
            EXPECT_EQ(creator.WriteTransform(&up, de), 1000);
            EXPECT_EQ(creator.WriteBrep(pool, &brep), 1000);
            solid = creator.GetCurrentDE() - 2;
        },
        [&](HwIgesFile& f) {
            f.GetDirectory(solid).m_transform = 1;
            // A matrix on the shell is not applied.
            f.GetDirectory(solid - 2).m_transform = 1;
        });
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log), 1000) << log.Text();
    ASSERT_EQ(sink.seen, (std::vector<std::string>{"T" + std::to_string(solid)})) << log.Text();
    const auto* t = static_cast<const HwNlibTrimmedSurface*>(sink.copies[0].get());
    ASSERT_EQ(t->GetTrimLoopCount(), 1u);
    EXPECT_TRUE(t->AreTrimLoopsCorrectlyOriented());
    EXPECT_NE(t->GetTrimLoop(0)->GetParameterSpaceLoop(), nullptr);
    Nu::point p;
    ASSERT_EQ(t->GetSurface()->Evaluate(0, 0, p), 1000);
    ExpectNear(p, 0, 0, 5);
    ExpectNear(CurvePoint(t->GetTrimLoop(0)->GetModelSpaceLoop(), 0), 0, 0, 5);
}

struct CountingTracker : HwNlibIgesProgressTracker {
    unsigned total = 0;
    std::vector<unsigned> done;
    long refuse = 0;
    long EntityCount(unsigned n) override { return total = n, 1000; }
    long EntityProcessed(unsigned de) override
    {
        done.push_back(de);
        return long(done.size()) == refuse ? 1001 : 1000;
    }
};

TEST(IgesReadDriver, ProgressOncePerEntityAndARefusalStops)
{
    HwNlibCompositeCurve path;
    ASSERT_EQ(path.AddCurve(new HwNlibStraight(0, 0, 0, 1, 0, 0)), 1000);
    ASSERT_EQ(path.AddCurve(new HwNlibStraight(1, 0, 0, 1, 1, 0)), 1000);
    const std::string file = WriteModel("progress.igs", [&](HwNlibIgesCreator& c) {
        c.SetStraightWriting(false);
        EXPECT_EQ(c.WriteCurve(&path), 1000);
        EXPECT_EQ(c.WriteCurve(&path), 1000);
    });
    CountingTracker tracker;
    RecordingSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(file, sink, log, true, &tracker), 1000);
    EXPECT_EQ(tracker.total, 6u);
    EXPECT_EQ(tracker.done, (std::vector<unsigned>{1, 3, 5, 7, 9, 11}));

    CountingTracker refusing;
    refusing.refuse = 2;
    RecordingSink none;
    EXPECT_EQ(Read(file, none, log, true, &refusing), 1001);
    EXPECT_TRUE(none.seen.empty());

    // A refusing sink stops the read.
    RecordingSink stopping;
    stopping.refuseAt = 1;
    EXPECT_EQ(Read(file, stopping, log), 1001);
    EXPECT_EQ(stopping.seen.size(), 1u);
}

// Every cut of a file and random byte flips: a clean refusal or a whole read, never a crash.
TEST(IgesReadDriver, DamagedFilesAreRefusedCleanly)
{
    HwNlibCircle arc;
    ASSERT_EQ(arc.SetCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0, 1), 1000);
    HwNlibStraight line(0, 0, 0, 1, 2, 3);
    HwNlibTabulatedCylinder tab;
    ASSERT_EQ(tab.Create(&arc, {0, 0, 5}), 1000);
    // A trimmed surface through 144 and 142, and a solid with all its list entities.
    OneFaceSolid one;
    HwNlibTrimmedSurface* face = nullptr;
    ASSERT_EQ(one.pool.MakeFace(0, face), 1000);
    std::unique_ptr<HwNlibTrimmedSurface> ownFace(face);
    const std::string path = WriteModel("damaged.igs", [&](HwNlibIgesCreator& c) {
        unsigned de = 0;
        c.SetCircleWriting(true);
        EXPECT_EQ(c.WriteCurve(&arc, 0, 0, de), 1000);
        EXPECT_EQ(c.WriteCurve(&line), 1000);
        EXPECT_EQ(c.WriteSurface(&tab), 1000);
        EXPECT_EQ(c.WriteTrimmedSurface(face), 1000);
        EXPECT_EQ(c.Write143(face, 0, 0, de), 1000);
        EXPECT_EQ(c.WriteBrep(one.pool, &one.brep), 1000);
    });
    const std::string bytes = igestest::ReadFile(path);
    const std::string cut = igestest::PrivatePath("damaged-cut.igs");
    // Cut from the end of the last parameter line on, only the terminate line is lost: every entity
    // is whole and the file is read. Any earlier cut is refused.
    const std::size_t terminate = bytes.rfind('\n', bytes.size() - 2);
    ASSERT_NE(terminate, std::string::npos);
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        igestest::WriteFile(cut, bytes.substr(0, n));
        RecordingSink sink;
        igestest::CapturedLog log;
        const long status = Read(cut, sink, log);
        if (n >= terminate)
            EXPECT_EQ(status, 1000) << n << "\n" << log.Text();
        else if (status == 1000)
            ADD_FAILURE() << "a cut at " << n << " was read whole";
        else
            EXPECT_TRUE(sink.seen.empty()) << n;
    }
    std::mt19937 random(46);
    for (int i = 0; i < 300; ++i) {
        std::string flipped = bytes;
        for (int k = 0; k < 3; ++k)
            flipped[random() % flipped.size()] = char(32 + random() % 95);
        igestest::WriteFile(cut, flipped);
        RecordingSink sink;
        igestest::CapturedLog log;
        Read(cut, sink, log);
    }
}

TEST(IgesReadDriver, WriterLeavesTheFileWhenAnEntityCannotBeWritten)
{
    const std::string path = igestest::PrivatePath("kept.igs");
    igestest::WriteFile(path, "earlier contents");
    auto plane = std::make_unique<HwNlibPlane>();
    ASSERT_EQ(plane->SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1), 1000);
    HwNlibTrimmedSurface t(plane.release(), true);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(t.AddTrimLoop(new HwNlibTrimLoop(new HwNlibStraight(0, 0, 0, 1, 0, 0), nullptr, 0, true), true),
                  1000);
    HwStdVector<HwNlibPoint*> points;
    HwStdVector<HwNlibCurve*> curves;
    HwStdVector<HwNlibSurface*> surfaces;
    HwStdVector<HwNlibTrimmedSurface*> trimmed;
    trimmed.push_back(&t);
    EXPECT_EQ(HwNlibIgesWrite(path.c_str(), 0.01, points, curves, surfaces, trimmed), 1001);
    EXPECT_EQ(igestest::ReadFile(path), "earlier contents");

    // Whole: written and read back through the vector forms.
    HwNlibStraight line(0, 0, 0, 1, 1, 1);
    HwNlibPoint point({3, 2, 1});
    curves.push_back(&line);
    points.push_back(&point);
    trimmed.clear();
    ASSERT_EQ(HwNlibIgesWrite(path.c_str(), 0.01, points, curves, surfaces, trimmed), 1000);
    HwNlibStack stack;
    double tolerance = 0;
    HwStdVector<HwNlibPoint*> p;
    HwStdVector<HwNlibCurve*> c;
    HwStdVector<HwNlibSurface*> s;
    HwStdVector<HwNlibTrimmedSurface*> ts;
    ASSERT_EQ(HwNlibIgesRead(path.c_str(), stack, tolerance, p, c, s, ts), 1000);
    EXPECT_EQ(tolerance, 0.01);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(c.size(), 1u);
    ExpectNear(p[0]->GetPoint(), 3, 2, 1);
    ExpectNear(CurvePoint(c[0], 1), 1, 1, 1);
    delete p[0];
    delete c[0];

    // The array forms.
    Nu::point pts[1] = {{5, 5, 5}};
    ASSERT_EQ(HwNlibIgesWrite(path.c_str(), 0.01, 1, pts, 0, nullptr, 0, nullptr), 0);
    long np = 0, nc = 0, ns = 0;
    Nu::point* rp = nullptr;
    Nu::curve** rc = nullptr;
    Nu::surface** rs = nullptr;
    ASSERT_EQ(HwNlibIgesRead(path.c_str(), stack, &tolerance, &np, &rp, &nc, &rc, &ns, &rs), 0);
    ASSERT_EQ(np, 1);
    EXPECT_EQ(nc, 0);
    ExpectNear(rp[0], 5, 5, 5);
    EXPECT_EQ(HwNlibIgesRead(igestest::PrivatePath("absent.igs").c_str(), stack, &tolerance, &np, &rp, &nc, &rc, &ns,
                             &rs),
              1);
}
} // namespace
