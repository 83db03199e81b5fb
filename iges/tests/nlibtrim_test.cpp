// Trim loops, trimmed surfaces and the B-rep pool: who owns what, the flags, and the trimmed
// surfaces made from faces, shells and B-reps.
#include <gtest/gtest.h>

#include "Iges/HwNlibObject.h"
#include "nlibtest.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
using nlibtest::Turn;

// Checks a point against plain coordinates with a default tolerance of 1e-12, tighter than the
// 1e-9 of nlibtest::ExpectNear. A NaN coordinate fails the check, since no comparison with NaN
// holds.
void ExpectPoint(const Nu::point& p, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

Nu::point Start(const HwNlibCurve* c)
{
    // The start point begins as NaN, so if GetEndPoints fails without writing it, the caller's
    // comparison fails as well. The check here is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    Nu::point a{NAN, NAN, NAN}, b;
    EXPECT_EQ(c->GetEndPoints(a, b), 1000);
    return a;
}

// A bounded plane patch with its corner at the origin, its axes along x and y, and extents u and
// v. The extents are lengths, so on this plane a parameter pair (u, v) is the model point (u, v,
// 0).
std::unique_ptr<HwNlibPlane> UnitPlane(double u = 1, double v = 1)
{
    auto p = std::make_unique<HwNlibPlane>();
    EXPECT_EQ(p->SetPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, u, v), 1000);
    return p;
}

// The caller owns the returned loop, while owns says whether the loop owns its curves. Pass false
// for curves that live on the stack or belong to someone else, because an owning loop deletes
// them.
HwNlibTrimLoop* NewLoop(HwNlibCurve* model, HwNlibCurve* uv = nullptr, bool owns = true)
{
    return new HwNlibTrimLoop(model, uv, 0, owns);
}

TEST(NlibTrimmedSurface, LoopsAreOrderedWhenFewOrMarked)
{
    auto plane = UnitPlane();
    HwNlibStraight a(0, 0, 0, 1, 0, 0), b(0, 1, 0, 1, 1, 0);
    struct Case {
        const char* what;
        int loops;
        int mark; // 0 none, 1 AddOuterTrimLoop, 2 NaturalOuterTrimLoop, 3 MarkTrimLoopsCorrectlyOrdered
        bool ordered, natural;
    } cases[] = {{"none", 0, 0, true, false},   {"one", 1, 0, true, false},   {"two", 2, 0, false, false},
                 {"outer", 2, 1, true, false},  {"natural", 2, 2, true, true}, {"marked", 2, 3, true, false}};
    // No loop or a single loop counts as ordered without any mark. With two loops the order is
    // unknown until one of the three marks settles it, and only the natural mark also sets the
    // natural flag.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        HwNlibTrimmedSurface t(plane.get(), false);
        // With no loops yet, both questions are answered with true. The loops added below have no
        // parameter-space curve, so one of them is enough to turn the second answer to false.
        EXPECT_TRUE(t.HasModelSpaceLoops());
        EXPECT_TRUE(t.HasParameterSpaceLoops());
        // The loops are kept alive here because the surface only borrows them. Handing one over
        // with adoption would give it two owners.
        std::vector<std::unique_ptr<HwNlibTrimLoop>> keep;
        for (int i = 0; i < k.loops; ++i) {
            keep.emplace_back(NewLoop(i ? &b : &a, nullptr, false));
            // The outer loop is added second on purpose: it must still end up at index 0, which
            // the check on keep[1] below confirms.
            if (i == 1 && k.mark == 1)
                ASSERT_EQ(t.AddOuterTrimLoop(keep.back().get(), false), 1000);
            else
                ASSERT_EQ(t.AddTrimLoop(keep.back().get(), false), 1000);
        }
        if (k.mark == 2)
            t.NaturalOuterTrimLoop();
        if (k.mark == 3)
            t.MarkTrimLoopsCorrectlyOrdered();
        EXPECT_EQ(t.AreTrimLoopsCorrectlyOrdered(), k.ordered);
        EXPECT_EQ(t.IsOuterTrimLoopNatural(), k.natural);
        EXPECT_FALSE(t.OwnsComponents());
        if (k.mark == 1)
            EXPECT_EQ(t.GetTrimLoop(0), keep[1].get());
        if (k.loops)
            EXPECT_FALSE(t.HasParameterSpaceLoops());
    }
}

// A loop that borrows its curves moves copies; its parameter-space curve never moves.
TEST(NlibTrimLoop, TransformMovesOnlyOwnModelSpaceCopies)
{
    HwNlibStraight model(0, 0, 0, 1, 0, 0), uv(0, 0, 0, 1, 0, 0);
    HwNlibTrimLoop loop(&model, &uv, 1, false);
    const Nu::rmatrix move = nlibtest::Move(0, 5, 0);
    ASSERT_EQ(loop.Transform(&move), 1000);
    // The move had to be applied to curves the loop may change, so it has replaced the borrowed
    // ones with its own copies. The caller's line still starts at y = 0 and the copy starts at y =
    // 5.
    EXPECT_TRUE(loop.OwnsCurves());
    EXPECT_NE(loop.GetModelSpaceLoop(), &model);
    ExpectPoint(model.GetStart(), 0, 0, 0);
    ExpectPoint(Start(loop.GetModelSpaceLoop()), 0, 5, 0);
    ExpectPoint(Start(loop.GetParameterSpaceLoop()), 0, 0, 0);
    EXPECT_EQ(loop.GetPreference(), 1u);

    // Without a model-space curve there is nothing to move, and Transform still succeeds. The
    // parameter-space curve stays put because its coordinates are surface parameters, not
    // positions in space.
    HwNlibTrimLoop onlyUv(nullptr, new HwNlibStraight(0, 0, 0, 1, 0, 0), 0, true);
    EXPECT_EQ(onlyUv.Transform(&move), 1000);
    ExpectPoint(Start(onlyUv.GetParameterSpaceLoop()), 0, 0, 0);
}

// Adopting a loop makes a trimmed surface on borrowed parts copy them; the borrowed surface and
// loops live on after it.
TEST(NlibTrimmedSurface, AdoptingCopiesBorrowedComponentsFirst)
{
    auto plane = UnitPlane();
    HwNlibStraight edge(0, 0, 0, 1, 0, 0);
    std::unique_ptr<HwNlibTrimLoop> borrowed(NewLoop(&edge, nullptr, false));
    {
        HwNlibTrimmedSurface t(plane.get(), false);
        ASSERT_EQ(t.AddTrimLoop(borrowed.get(), false), 1000);
        EXPECT_EQ(t.GetTrimLoop(0), borrowed.get());
        // Ownership holds for the surface as a whole, not loop by loop. Taking over this loop
        // therefore turns the borrowed plane and the loop already present into copies, so that
        // everything can be deleted together.
        ASSERT_EQ(t.AddOuterTrimLoop(NewLoop(new HwNlibStraight(0, 0, 0, 1, 0, 0)), true), 1000);
        EXPECT_TRUE(t.OwnsComponents());
        EXPECT_NE(t.GetSurface(), plane.get());
        // The outer loop went to the front, so the loop added first is now at index 1, and as a
        // copy.
        EXPECT_NE(t.GetTrimLoop(1), borrowed.get());
        // Owning now, a loop given without adoption is copied.
        ASSERT_EQ(t.AddTrimLoop(borrowed.get(), false), 1000);
        EXPECT_NE(t.GetTrimLoop(2), borrowed.get());
        EXPECT_EQ(t.GetTrimLoopCount(), 3u);
    }
    // The trimmed surface is gone by now. Reading the plane and the borrowed loop shows that it
    // deleted its copies and not the originals.
    EXPECT_EQ(plane->GetUExtent(), 1);
    ExpectPoint(Start(borrowed->GetModelSpaceLoop()), 0, 0, 0);

    // Transforming a borrowing trimmed surface moves copies too.
    HwNlibTrimmedSurface t(plane.get(), false);
    ASSERT_EQ(t.AddTrimLoop(borrowed.get(), false), 1000);
    const Nu::rmatrix up = nlibtest::Move(0, 0, 2);
    ASSERT_EQ(t.Transform(&up), 1000);
    Nu::point p;
    ASSERT_EQ(t.GetSurface()->Evaluate(0, 0, p), 1000);
    ExpectPoint(p, 0, 0, 2);
    ASSERT_EQ(plane->Evaluate(0, 0, p), 1000);
    ExpectPoint(p, 0, 0, 0);
    ExpectPoint(Start(t.GetTrimLoop(0)->GetModelSpaceLoop()), 0, 0, 2);
    ExpectPoint(edge.GetStart(), 0, 0, 0);

    HwNlibTrimmedSurface* copy = nullptr;
    ASSERT_EQ(t.MakeCopy(copy), 1000);
    // MakeCopy hands a new object to the caller, who must delete it. The copy owns its parts.
    std::unique_ptr<HwNlibTrimmedSurface> own(copy);
    EXPECT_TRUE(copy->OwnsComponents());
    EXPECT_EQ(copy->GetTrimLoopCount(), 1u);
}

TEST(NlibTrimmedSurface, NaturalOuterLoopRunsRoundThePlane)
{
    auto plane = UnitPlane(2, 3);
    HwNlibTrimmedSurface t(plane.get(), false);
    HwNlibStack stack;
    HwNlibTrimLoop* loop = nullptr;
    ASSERT_EQ(t.MakeNaturalOuterTrimLoop(loop, 1e-6, stack), 1000);
    std::unique_ptr<HwNlibTrimLoop> own(loop);
    // The casts are unchecked and rely on the natural loop being built as composite curves in both
    // spaces.
    const auto* uv = static_cast<const HwNlibCompositeCurve*>(loop->GetParameterSpaceLoop());
    const auto* model = static_cast<const HwNlibCompositeCurve*>(loop->GetModelSpaceLoop());
    ASSERT_EQ(uv->GetCount(), 4u);
    ASSERT_EQ(model->GetCount(), 4u);
    // Corners in loop order for extents 2 by 3, counterclockwise seen from +z. The same numbers
    // serve both spaces because the plane's parameters are lengths from the origin.
    const double corners[4][2] = {{0, 0}, {2, 0}, {2, 3}, {0, 3}};
    for (unsigned i = 0; i < 4; ++i) {
        ExpectPoint(Start(uv->Begin()[i]), corners[i][0], corners[i][1], 0);
        ExpectPoint(Start(model->Begin()[i]), corners[i][0], corners[i][1], 0);
        Nu::point a, b, c, d;
        ASSERT_EQ(model->Begin()[i]->GetEndPoints(a, b), 1000);
        // The modulo closes the ring: for i = 3 the next side is side 0, so the last side must end
        // at (0, 0), where the first begins.
        ASSERT_EQ(model->Begin()[(i + 1) % 4]->GetEndPoints(c, d), 1000);
        ExpectPoint(b, c.x, c.y, c.z);
    }
    EXPECT_EQ(loop->GetPreference(), 0u);
}

TEST(NlibTrimmedSurface, InfinitePlaneIsBoundToItsLoops)
{
    HwNlibPlane plane;
    ASSERT_EQ(plane.SetPlane(0, 0, 1, 2), 1000);
    HwNlibTrimmedSurface t(&plane, false);
    EXPECT_TRUE(t.IsSurfaceInfinite());
    EXPECT_EQ(t.BindInfiniteSurface(), 1001); // no loops
    HwNlibCircle circle;
    // The arguments are the depth z, then centre, start and end. Start and end are both (3, 1),
    // which makes it a full circle.
    ASSERT_EQ(circle.SetCircle(2, 1, 1, 3, 1, 3, 1), 1000); // radius 2 about (1, 1) at z = 2
    HwNlibStraight uv(0, 0, 0, 1, 0, 0);
    std::unique_ptr<HwNlibTrimLoop> uvOnly(NewLoop(nullptr, &uv, false));
    ASSERT_EQ(t.AddTrimLoop(uvOnly.get(), false), 1000);
    EXPECT_EQ(t.BindInfiniteSurface(), 1001); // a loop without model-space curve
    HwNlibTrimmedSurface borrowing(&plane, false);
    std::unique_ptr<HwNlibTrimLoop> circleLoop(NewLoop(&circle, nullptr, false));
    ASSERT_EQ(borrowing.AddTrimLoop(circleLoop.get(), false), 1000);
    ASSERT_EQ(borrowing.BindInfiniteSurface(), 1000);
    // Bounding changes the plane, so the surface first switches to its own copies. That is why the
    // caller's plane is still infinite afterwards.
    EXPECT_TRUE(borrowing.OwnsComponents());
    EXPECT_FALSE(borrowing.IsSurfaceInfinite());
    EXPECT_TRUE(plane.IsInfinite());
    HwNlibTrimmedSurface w(&plane, false);
    // The two flags are independent: the trimmed surface adopts the loop, but the loop itself only
    // borrows the circle, which lives on the stack.
    ASSERT_EQ(w.AddTrimLoop(NewLoop(&circle, nullptr, false), true), 1000);
    ASSERT_EQ(w.BindInfiniteSurface(), 1000);
    EXPECT_FALSE(w.IsSurfaceInfinite());
    EXPECT_TRUE(plane.IsInfinite()); // the borrowed plane was copied before it was bounded
    HwNlibStack stack;
    Nu::surface* s = nullptr;
    ASSERT_EQ(w.GetSurface()->MakeNurbs(stack, 1e-6, s), 1000);
    // Each corner of the patch must lie at least 2 from the centre (1, 1) in x or in y, so none
    // falls inside the circle's bounding square. A corner at (-1, -1) gives 2 and passes; one at
    // (0, 0) gives 1 and fails.
    for (long i = 0; i < 2; ++i)
        for (long j = 0; j < 2; ++j) {
            Nu::point p;
            A_euclid(&s->net->Pw[i][j], &p);
            EXPECT_NEAR(p.z, 2, 1e-12);
            EXPECT_GE(std::max(std::fabs(p.x - 1), std::fabs(p.y - 1)), 2 - 1e-9);
        }
}

// A square face in the pool: four vertices, four edges, one loop, the face on a plane patch.
struct SquarePool {
    HwNlibSolidComponents pool;
    // Owns the edge curves and parameter curves, which the pool receives as plain pointers. They
    // must stay alive as long as the pool or anything borrowing from it is used.
    std::vector<std::unique_ptr<HwNlibCurve>> curves;
    std::unique_ptr<HwNlibPlane> plane = UnitPlane();
    // Numbers handed out by the pool. The bare face lies on the same plane but has no loops.
    unsigned loop = 0, face = 0, bare = 0;

    // Gives each edge use a parameter curve if pcurves is set, leaving out the one numbered
    // missing. The default 99 lies beyond the four edges, so nothing is left out. Failures are
    // reported with EXPECT, since ASSERT cannot be used in a constructor.
    explicit SquarePool(bool pcurves, unsigned missing = 99)
    {
        // The first corner is repeated at the end so that c[i + 1] works for the last side. Only
        // four vertices are added, and the edges refer to them by the order of adding, 0 to 3.
        const double c[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        unsigned n = 0;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pool.AddVertex({c[i][0], c[i][1], 0}, n), 1000);
        EXPECT_EQ(pool.AddLoop(loop), 1000);
        for (unsigned i = 0; i < 4; ++i) {
            // Edges 1 and 3 are stored against the loop's direction.
            const bool along = i % 2 == 0;
            // For i = 1 this gives a = 2 and b = 1, a line from (1, 1) to (1, 0). For i = 3, a = 4
            // becomes vertex 0 through the modulo, and the line runs from (0, 0) to (0, 1).
            const int a = along ? i : i + 1, b = along ? i + 1 : i;
            curves.emplace_back(new HwNlibStraight(c[a][0], c[a][1], 0, c[b][0], c[b][1], 0));
            unsigned e = 0;
            EXPECT_EQ(pool.AddEdge(a % 4, curves.back().get(), b % 4, e), 1000);
            EXPECT_EQ(e, i);
            HwStdVector<HwNlibCurve*> uv;
            if (pcurves && i != missing) {
                // Unlike the edge curve, the parameter curve runs in the loop's direction for each
                // side, including sides 1 and 3.
                curves.emplace_back(new HwNlibStraight(c[i][0], c[i][1], 0, c[i + 1][0], c[i + 1][1], 0));
                uv.push_back(curves.back().get());
            }
            EXPECT_EQ(pool.AddLoopEdge(loop, true, e, along, uv), 1000);
        }
        HwStdVector<unsigned> loops;
        loops.push_back(loop);
        EXPECT_EQ(pool.AddFace(plane.get(), true, loops, face), 1000);
        EXPECT_EQ(pool.AddFace(plane.get(), false, HwStdVector<unsigned>(), bare), 1000);
    }
};

TEST(NlibSolid, LoopsOfEdgeUsesBecomeTrimLoops)
{
    struct Case {
        bool pcurves;
        unsigned missing;
        bool uv;
    } cases[] = {{true, 99, true}, {true, 2, false}, {false, 99, false}};
    for (const Case& k : cases) {
        SquarePool sq(k.pcurves, k.missing);
        HwNlibTrimLoop* loop = nullptr;
        ASSERT_EQ(sq.pool.MakeLoop(sq.loop, loop), 1000);
        std::unique_ptr<HwNlibTrimLoop> own(loop);
        EXPECT_EQ(loop->GetPreference(), 2u);
        EXPECT_EQ(loop->GetParameterSpaceLoop() != nullptr, k.uv);
        const auto* model = static_cast<const HwNlibCompositeCurve*>(loop->GetModelSpaceLoop());
        ASSERT_EQ(model->GetCount(), 4u);
        // Reversed edge uses run in the loop's direction.
        ExpectPoint(Start(model->Begin()[1]), 1, 0, 0);
        ExpectPoint(Start(model->Begin()[3]), 0, 1, 0);
        EXPECT_FALSE(model->IsOrientationSuspect());
    }
    SquarePool sq(true);
    HwNlibTrimLoop* loop = nullptr;
    EXPECT_EQ(sq.pool.MakeLoop(7, loop), 1001);
    EXPECT_EQ(sq.pool.AddLoopEdge(7, true, 0, true, HwStdVector<HwNlibCurve*>()), 1001);
    // An edge number beyond the edges is refused, not followed.
    unsigned l = 0;
    ASSERT_EQ(sq.pool.AddLoop(l), 1000);
    // Adding an edge use checks the loop number but not the edge number, so 40 is accepted here
    // and refused when the loop is made.
    ASSERT_EQ(sq.pool.AddLoopEdge(l, true, 40, true, HwStdVector<HwNlibCurve*>()), 1000);
    EXPECT_EQ(sq.pool.MakeLoop(l, loop), 1001);
}

TEST(NlibSolid, FacesBecomeTrimmedSurfaces)
{
    SquarePool sq(true);
    HwNlibTrimmedSurface* t = nullptr;
    ASSERT_EQ(sq.pool.MakeFace(sq.face, t), 1000);
    std::unique_ptr<HwNlibTrimmedSurface> face(t);
    // A face with loops comes out owning copies of its parts. The bare face below borrows the
    // pool's plane instead, so it must not outlive the square pool.
    EXPECT_TRUE(t->OwnsComponents());
    EXPECT_NE(t->GetSurface(), sq.plane.get());
    EXPECT_TRUE(t->AreTrimLoopsCorrectlyOriented());
    EXPECT_TRUE(t->AreTrimLoopsCorrectlyOrdered());
    EXPECT_EQ(t->GetTrimLoopCount(), 1u);

    ASSERT_EQ(sq.pool.MakeFace(sq.bare, t), 1000);
    std::unique_ptr<HwNlibTrimmedSurface> bare(t);
    EXPECT_FALSE(t->OwnsComponents());
    EXPECT_EQ(t->GetSurface(), sq.plane.get());
    // The pool holds two faces, numbered 0 and 1, so 5 is refused.
    EXPECT_EQ(sq.pool.MakeFace(5, t), 1001);
}

// Collects the surfaces that shells and B-reps hand out and deletes them at the end of the scope,
// also when an ASSERT leaves the test early.
struct SurfaceList : HwStdVector<HwNlibTrimmedSurface*> {
    ~SurfaceList()
    {
        for (HwNlibTrimmedSurface* t : *this)
            delete t;
    }
};

TEST(NlibSolid, ShellsGiveOneSurfacePerFaceWithTheirTransformsInOrder)
{
    SquarePool sq(true);
    HwNlibShell shell(sq.pool);
    HwStdVector<HwNlibShellFace> faces;
    faces.push_back({sq.face, true});
    // The same face is entered a second time with the opposite sense. It must still give a single
    // surface, as the size check below shows.
    faces.push_back({sq.face, false});
    ASSERT_EQ(shell.SetFaces(faces), 1000);
    // First a move along x, then a quarter turn: the corner (0, 0) ends at (0, 3).
    const Nu::rmatrix move = nlibtest::Move(3, 0, 0), turn = Turn();
    ASSERT_EQ(shell.Transform(&move), 1000);
    // Transforms act in the order of the calls. The move takes (0, 0) to (3, 0) and the turn takes
    // that to (0, 3); in the other order the corner would end at (3, 0).
    ASSERT_EQ(shell.Transform(&turn), 1000);
    SurfaceList list;
    ASSERT_EQ(shell.MakeTrimmedSurfaces(list), 1000);
    ASSERT_EQ(list.size(), 1u);
    Nu::point p;
    ASSERT_EQ(list[0]->GetSurface()->Evaluate(0, 0, p), 1000);
    ExpectPoint(p, 0, 3, 0);
    ExpectPoint(Start(list[0]->GetTrimLoop(0)->GetModelSpaceLoop()), 0, 3, 0);
    // The pool's curves stay where they were.
    ExpectPoint(Start(sq.curves[0].get()), 0, 0, 0);

    HwNlibShell* copy = nullptr;
    ASSERT_EQ(shell.MakeCopy(copy), 1000);
    std::unique_ptr<HwNlibShell> ownCopy(copy);
    SurfaceList again;
    // The copy carries the transforms already given to the shell, so its surface shows the same
    // corner without a further call.
    ASSERT_EQ(copy->MakeTrimmedSurfaces(again), 1000);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(again[0]->GetSurface()->Evaluate(0, 0, p), 1000);
    ExpectPoint(p, 0, 3, 0);
}

TEST(NlibSolid, BrepsCollectTheirShellsAndCopyAsTheyAre)
{
    SquarePool sq(true);
    HwNlibShell outer(sq.pool), inner(sq.pool);
    HwStdVector<HwNlibShellFace> a, b;
    a.push_back({sq.face, true});
    b.push_back({sq.bare, true});
    ASSERT_EQ(outer.SetFaces(a), 1000);
    ASSERT_EQ(inner.SetFaces(b), 1000);
    HwNlibBrep brep(sq.pool);
    HwStdVector<HwNlibVoidShell> voids;
    voids.push_back({&inner, false});
    ASSERT_EQ(brep.Create(&outer, true, voids), 1000);
    const Nu::rmatrix up = nlibtest::Move(0, 0, 1);
    ASSERT_EQ(brep.Transform(&up), 1000);
    SurfaceList list;
    ASSERT_EQ(brep.MakeTrimmedSurfaces(list), 1000);
    // One surface comes from the outer shell's face and one from the void shell's bare face. Both
    // must be raised by 1, although the bare face has no loops and would be borrowed without a
    // transform.
    ASSERT_EQ(list.size(), 2u);
    for (HwNlibTrimmedSurface* t : list) {
        Nu::point p;
        ASSERT_EQ(t->GetSurface()->Evaluate(0, 0, p), 1000);
        ExpectPoint(p, 0, 0, 1);
    }
    EXPECT_EQ(sq.plane->GetOrigin().z, 0);

    HwNlibBrep open(sq.pool);
    ASSERT_EQ(open.CreateOpenShell(&outer), 1000);
    HwNlibBrep* copy = nullptr;
    ASSERT_EQ(open.MakeCopy(copy), 1000);
    std::unique_ptr<HwNlibBrep> own(copy);
    EXPECT_TRUE(copy->IsOpenShell());
    // Copying a B-rep does not copy its shells: both point to the same outer shell, which must
    // outlive them.
    EXPECT_EQ(copy->GetOuterShell(), &outer);
    EXPECT_EQ(copy->GetVoidShells().size(), 0u);

    // The collection is given addresses of objects on the stack and returns those same pointers,
    // not copies.
    HwNlibIgesCollection c;
    ASSERT_EQ(c.AddObject(3, &brep), 1000);
    ASSERT_EQ(c.AddObject(5, &outer), 1000);
    HwNlibBrep* gotBrep = nullptr;
    HwNlibShell* gotShell = nullptr;
    EXPECT_EQ(c.GetBrep(3, gotBrep), 1000);
    EXPECT_EQ(gotBrep, &brep);
    // Number 3 exists but holds a B-rep, so asking for a shell under it is refused rather than
    // cast to the wrong type.
    EXPECT_EQ(c.GetShell(3, gotShell), 1001);
    EXPECT_EQ(c.GetShell(5, gotShell), 1000);
}
} // namespace
