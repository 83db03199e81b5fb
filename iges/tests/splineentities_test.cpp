// Copious data, parametric spline curves and parametric spline surfaces read from hand-made
// entities: the geometry they describe, the values that are skipped, and refused forms.
#include "igestest.h"

#include <gtest/gtest.h>

#include "Iges/HwNlibIges.h"
#include "nlibtest.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
struct Entity {
    int type;
    int use;
    std::vector<double> values; // integers where flagged below, NaN for a left-out value
    std::vector<bool> integer;
};

// Writes the entities (each value an integer when it is whole and marked) and returns the path.
std::string WriteEntities(const std::string& name, const std::vector<Entity>& entities)
{
    HwIgesFile file;
    HwNlibIgesCreator creator(file);
    EXPECT_EQ(creator.StartWriting(HwStdString(name.c_str())), 1000);
    unsigned next = 1, de = 0;
    for (const Entity& e : entities) {
        HwIgesWritingAid aid(file, HwIgesDirectoryEntry(), unsigned(e.type), 0, 0, unsigned(e.use), next);
        aid.AddInteger(e.type);
        for (std::size_t i = 0; i < e.values.size(); ++i) {
            if (std::isnan(e.values[i]))
                aid.AddDefault();
            else if (i < e.integer.size() && e.integer[i])
                aid.AddInteger(int(e.values[i]));
            else
                aid.AddReal(e.values[i]);
        }
        EXPECT_EQ(aid.WriteData(de), 1000);
    }
    const std::string path = igestest::PrivatePath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    igestest::CapturedLog log;
    HwIgesFileWriter writer(file, out, log.logger);
    EXPECT_EQ(writer.Write(), 1000);
    return path;
}

struct NurbsSink : HwNlibIgesInterface {
    HwNlibStack stack;
    std::vector<std::unique_ptr<HwNlibTrimmedSurface>> trimmed;
    std::vector<Nu::curve*> curves;
    std::vector<Nu::surface*> surfaces;
    std::vector<unsigned> des;
    std::vector<std::vector<unsigned>> owners;
    long PassCurve(const HwGTIgesIdentifier& id, const HwNlibCurve* c) override
    {
        Nu::curve* n = nullptr;
        des.push_back(id.GetDE());
        owners.emplace_back(id.GetOwningDEs().begin(), id.GetOwningDEs().end());
        const long s = c->MakeSingleNurbs(stack, HwNlibNurbsExact, 1e-9, n);
        curves.push_back(n);
        return s;
    }
    long PassSurface(const HwGTIgesIdentifier& id, const HwNlibSurface* s) override
    {
        if (s->IsInfinite()) // nothing to make a NURBS of
            return 1000;
        Nu::surface* n = nullptr;
        des.push_back(id.GetDE());
        const long status = s->MakeNurbs(stack, 1e-9, n);
        surfaces.push_back(n);
        return status;
    }
    long PassTrimmedSurface(const HwGTIgesIdentifier& id, const HwNlibTrimmedSurface* t) override
    {
        des.push_back(id.GetDE());
        HwNlibTrimmedSurface* copy = nullptr;
        const long status = t->MakeCopy(copy);
        trimmed.emplace_back(copy);
        return status;
    }
};

long Read(const std::string& path, NurbsSink& sink, igestest::CapturedLog& log)
{
    return HwNlibIgesRead(HwStdString(path.c_str()), nullptr, nullptr, nullptr, nullptr, true, true, sink.stack, sink,
                          log.logger);
}

using nlibtest::At;

std::vector<bool> Ints(std::initializer_list<int> positions, std::size_t size)
{
    std::vector<bool> v(size, false);
    for (int p : positions)
        v[std::size_t(p)] = true;
    return v;
}

// Cuts of the file (every 13th length) and random byte flips: each read ends cleanly, a refused file
// passes nothing.
void ExpectCleanOnDamage(const std::string& path)
{
    const std::string bytes = igestest::ReadFile(path);
    const std::string damaged = path + ".damaged";
    for (std::size_t n = 0; n < bytes.size(); n += 13) {
        igestest::WriteFile(damaged, bytes.substr(0, n));
        NurbsSink sink;
        igestest::CapturedLog log;
        if (Read(damaged, sink, log) != 1000)
            EXPECT_TRUE(sink.des.empty()) << n;
    }
    std::mt19937 random(unsigned(bytes.size()));
    for (int i = 0; i < 60; ++i) {
        std::string flipped = bytes;
        for (int k = 0; k < 2; ++k)
            flipped[random() % flipped.size()] = char(32 + random() % 95);
        igestest::WriteFile(damaged, flipped);
        NurbsSink sink;
        igestest::CapturedLog log;
        Read(damaged, sink, log);
    }
}

TEST(IgesSplineEntities, CopiousDataByInterpretationFlag)
{
    // IP 1: a common height; IP 3: the vectors after each point are skipped; IP 4 is no form.
    const std::vector<double> ip1{1, 3, 2.0, 0, 0, 1, 0, 1, 1};
    const std::vector<double> ip3{3, 2, 0, 0, 0, 9, 9, 9, 4, 0, 0, 9, 9, 9};
    const std::vector<double> ip4{4, 2, 0, 0, 0, 1, 1, 1};
    const std::string path = WriteEntities(
        "copious.igs", {{106, 0, ip1, Ints({0, 1}, ip1.size())}, {106, 0, ip3, Ints({0, 1}, ip3.size())},
                        {106, 0, ip4, Ints({0, 1}, ip4.size())}});
    NurbsSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    EXPECT_EQ(sink.des, (std::vector<unsigned>{1, 3}));
    ASSERT_EQ(sink.curves.size(), 2u);
    const Nu::curve* a = sink.curves[0];
    ASSERT_EQ(a->pol->n, 2);
    for (long i = 0; i <= 2; ++i) {
        Nu::point p;
        A_euclid(&a->pol->Pw[i], &p);
        EXPECT_EQ(p.z, 2.0);
    }
    EXPECT_EQ(sink.curves[1]->pol->n, 1);
    Nu::point end = At(sink.curves[1], sink.curves[1]->knt->U[3]);
    EXPECT_EQ(end.x, 4);
    EXPECT_NE(log.Text().find("Linear path type is not 1, 2 or 3, the kinds an IGES copious data entity has"), std::string::npos);
    ExpectCleanOnDamage(path);
}

// x = t^3, y = t over [0, 2] in two segments: exact, and with the inner knots gone unless the
// curve lies in a surface's parameters (entity use 5).
TEST(IgesSplineEntities, ParametricSplineCurve)
{
    std::vector<double> v{6, 3, 3, 2, 0, 1, 2};
    const double seg[2][12] = {{0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0}};
    for (const auto& s : seg)
        v.insert(v.end(), s, s + 12);
    v.insert(v.end(), 12, 0.0);
    const std::vector<bool> ints = Ints({0, 1, 2, 3}, v.size());
    const std::string path = WriteEntities("spline.igs", {{112, 0, v, ints}, {112, 5, v, ints}});
    NurbsSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    ASSERT_EQ(sink.curves.size(), 2u);
    EXPECT_EQ(sink.curves[0]->pol->n, 3); // one cubic
    EXPECT_EQ(sink.curves[1]->pol->n, 6); // two
    for (const Nu::curve* c : sink.curves)
        for (double t : {0.0, 0.5, 1.0, 1.7, 2.0}) {
            const Nu::point p = At(c, t);
            EXPECT_NEAR(p.x, t * t * t, 1e-9);
            EXPECT_NEAR(p.y, t, 1e-9);
        }
    ExpectCleanOnDamage(path);
}

// One bicubic patch over [0, 2] x [0, 1]: x = s, y = t, z = s t; the closing patch and row follow.
TEST(IgesSplineEntities, ParametricSplineSurface)
{
    std::vector<double> v{3, 1, 1, 1, 0, 2, 0, 1};
    std::vector<double> patch(48, 0.0);
    patch[1] = 1;      // x: s
    patch[16 + 4] = 1; // y: t
    patch[32 + 5] = 1; // z: s t
    v.insert(v.end(), patch.begin(), patch.end());
    v.insert(v.end(), 48 + 96, 7.0); // closing patch of the row, closing row of two patches
    const std::string path = WriteEntities("surface.igs", {{114, 0, v, Ints({0, 1, 2, 3}, v.size())}});
    NurbsSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    ASSERT_EQ(sink.surfaces.size(), 1u);
    for (double s : {0.0, 0.5, 1.3, 2.0})
        for (double t : {0.0, 0.4, 1.0}) {
            Nu::point p;
            ASSERT_EQ(N_surevn(sink.surfaces[0], s, t, s >= 2 ? 2 : 1, t >= 1 ? 2 : 1, &p), 0);
            EXPECT_NEAR(p.x, s, 1e-9);
            EXPECT_NEAR(p.y, t, 1e-9);
            EXPECT_NEAR(p.z, s * t, 1e-9);
        }
    // Counts beyond the values there are fail the entity without sizing anything by them.
    std::vector<double> huge{3, 1, 40000, 40000, 0, 1, 0, 1};
    const std::string bad = WriteEntities("huge.igs", {{114, 0, huge, Ints({0, 1, 2, 3}, huge.size())}});
    NurbsSink none;
    ASSERT_EQ(Read(bad, none, log), 1000);
    EXPECT_TRUE(none.surfaces.empty());
    ExpectCleanOnDamage(path);
}

// Boundaries and curves on surfaces become trim loops of trimmed surfaces: preferences exchanged
// back, reversed senses, a natural outer edge, and an unbounded plane bounded by its loop.
TEST(IgesSplineEntities, TrimmingEntities)
{
    const auto line = [](double x1, double y1, double x2, double y2) {
        return Entity{110, 0, {x1, y1, 0, x2, y2, 0}, {}};
    };
    std::vector<Entity> e{
        {108, 0, {0, 0, 1, 0, 0, 0, 0, 0, 0}, Ints({4}, 9)}, // 1: z = 0, unbounded
        line(0, 0, 4, 0),                                    // 3
        line(4, 0, 4, 4),                                    // 5
        line(0, 4, 4, 4),                                    // 7, stored against the loop
        line(0, 4, 0, 0),                                    // 9
        {102, 0, {4, 3, 5, 7, 9}, Ints({0, 1, 2, 3, 4}, 5)}, // 11: composite, 7 the wrong way round
        {142, 0, {0, 1, 0, 11, 1}, Ints({0, 1, 2, 3, 4}, 5)}, // 13: model space only, PREF 1
        {144, 0, {1, 1, 0, 13}, Ints({0, 1, 2, 3}, 4)},      // 15: bounded by 13
        {144, 0, {23, 0, 0, 0}, Ints({0, 1, 2, 3}, 4)},      // 17: natural edge of 23, no loops
        // 19: boundary TYPE 0, PREF 1: edges 3, 5, 7 reversed (SENSE 2), 9, no curves in parameter space.
        {141, 0, {0, 1, 1, 4, 3, 1, 0, 5, 1, 0, 7, 2, 0, 9, 1, 0}, Ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16)},
        {143, 0, {0, 1, 1, 19}, Ints({0, 1, 2, 3}, 4)}, // 21
        {118, 0, {3, 7, 0, 0}, Ints({0, 1, 2, 3}, 4)},  // 23: ruled between 3 and 7
    };
    const std::string path = WriteEntities("trimming.igs", e);
    NurbsSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    ASSERT_EQ(sink.trimmed.size(), 3u) << log.Text();
    const HwNlibTrimmedSurface* bounded = sink.trimmed[0].get();
    EXPECT_FALSE(bounded->IsSurfaceInfinite());
    ASSERT_EQ(bounded->GetTrimLoopCount(), 1u);
    EXPECT_EQ(bounded->GetTrimLoop(0)->GetPreference(), 2u); // no parameter-space curve
    EXPECT_TRUE(bounded->AreTrimLoopsCorrectlyOrdered());
    EXPECT_FALSE(bounded->IsOuterTrimLoopNatural());
    const HwNlibTrimmedSurface* natural = sink.trimmed[1].get();
    EXPECT_TRUE(natural->IsOuterTrimLoopNatural());
    EXPECT_TRUE(natural->AreTrimLoopsCorrectlyOrdered());
    EXPECT_EQ(natural->GetTrimLoopCount(), 0u);
    const HwNlibTrimmedSurface* boundary = sink.trimmed[2].get();
    EXPECT_TRUE(boundary->AreTrimLoopsCorrectlyOriented());
    ASSERT_EQ(boundary->GetTrimLoopCount(), 1u);
    const HwNlibTrimLoop* loop = boundary->GetTrimLoop(0);
    EXPECT_EQ(loop->GetPreference(), 2u);
    EXPECT_EQ(loop->GetParameterSpaceLoop(), nullptr);
    // The reversed edge runs with the loop: the composite is closed head to tail.
    const auto* model = static_cast<const HwNlibCompositeCurve*>(loop->GetModelSpaceLoop());
    ASSERT_EQ(model->GetCount(), 4u);
    EXPECT_FALSE(model->IsOrientationSuspect());
    Nu::point a, b;
    ASSERT_EQ(model->Begin()[2]->GetEndPoints(a, b), 1000);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(b.x, 0);
    // The composite of entity 11 needed repair.
    EXPECT_NE(log.Text().find("Had to reverse segments in composite curve"), std::string::npos);
    ExpectCleanOnDamage(path);
}

// A subfigure definition and its instances: scaled, then moved; one of scale 1 at the origin holds
// the definition's own objects; a scale of 0 fails; a missing member is only a warning. What a
// definition holds (its line, the instance 7 inside the definition 11) and the definitions
// themselves come in only where an instance places them, whatever their flags say.
TEST(IgesSplineEntities, SubfiguresAreCollectionsOfTheirMembers)
{
    const std::vector<Entity> e{
        {110, 0, {0, 0, 0, 1, 0, 0}, {}},                          // 1
        {308, 2, {0, NAN, 2, 1, 99}, Ints({0, 2, 3, 4}, 5)},       // 3
        {408, 0, {3, 0, 5, 0, 2}, Ints({0}, 5)},                   // 5
        {408, 0, {3, 0, 0, 0, 1}, Ints({0}, 5)},                   // 7
        {408, 0, {3, 0, 0, 0, 0}, Ints({0}, 5)},                   // 9
        {308, 0, {0, NAN, 1, 7}, Ints({0, 2, 3}, 4)},              // 11: holds the instance 7
        {408, 0, {11, 0, 0, 0, 1}, Ints({0}, 5)},                  // 13: places the definition 11
    };
    const std::string path = WriteEntities("subfigures.igs", e);
    NurbsSink sink;
    igestest::CapturedLog log;
    ASSERT_EQ(Read(path, sink, log), 1000) << log.Text();
    ASSERT_EQ(sink.curves.size(), 2u) << log.Text();
    // Members arrive at their collection's place, the owning collections outermost first.
    EXPECT_EQ(sink.owners, (std::vector<std::vector<unsigned>>{{5}, {13, 7}}));
    const double ends[2][2][3] = {{{0, 5, 0}, {2, 5, 0}}, {{0, 0, 0}, {1, 0, 0}}};
    for (unsigned i = 0; i < 2; ++i) {
        const Nu::curve* c = sink.curves[i];
        for (int k = 0; k < 2; ++k) {
            const Nu::point p = At(c, k ? c->knt->U[c->knt->m] : c->knt->U[0]);
            EXPECT_NEAR(p.x, ends[i][k][0], 1e-12) << i;
            EXPECT_NEAR(p.y, ends[i][k][1], 1e-12) << i;
        }
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("Unable to add object (DE 99) to subfigure definition"), std::string::npos) << text;
    EXPECT_NE(text.find("Error creating entity 9 (type 408, form 0)"), std::string::npos) << text;
    ExpectCleanOnDamage(path);
}
} // namespace
