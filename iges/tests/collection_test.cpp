// Collections of geometry objects under directory-entry numbers and under names.
#include <gtest/gtest.h>

#include "Iges/HwNlibObject.h"
#include "nlibtest.h"

#include <memory>

namespace {
using nlibtest::Move;

// Counts the objects deleted, to see who owns what.
int g_deleted = 0;
// The destructor is the one thing this type adds. Copying is inherited, so a copy a collection
// makes of such a point leaves the count alone when it dies, and g_deleted counts the test's own
// objects.
struct CountedPoint : HwNlibPoint
{
    explicit CountedPoint(const Nu::point& p) : HwNlibPoint(p) {}
    ~CountedPoint() override { ++g_deleted; }
};
} // namespace

TEST(NlibCollection, TypedGettersByDirectoryEntry)
{
    HwNlibIgesCollection c(true);
    EXPECT_EQ(c.GetMajorType(), HwNlibCollectionType);
    HwNlibPlane* plane = new HwNlibPlane;
    plane->SetPlane(0, 0, 1, 0);
    HwNlibIgesCollection* inner = new HwNlibIgesCollection(true);
    // The keys go in as 7, 3, 11, 1, out of order on purpose, so the walk further down can show
    // that iteration sorts them. The collection was built with true and owns what it is given,
    // hence the bare new.
    ASSERT_EQ(c.AddObject(7, new HwNlibPoint({1, 2, 3})), 1000);
    ASSERT_EQ(c.AddObject(3, new HwNlibStraight(0, 0, 0, 1, 1, 1)), 1000);
    ASSERT_EQ(c.AddObject(11, plane), 1000);
    ASSERT_EQ(c.AddObject(1, inner), 1000);

    // The pointer starts out non-null, so the null check after asking for the point proves that
    // GetCurve clears it and does not merely leave it alone.
    HwNlibStraight stale(0, 0, 0, 1, 0, 0);
    HwNlibCurve* curve = &stale;
    bool isPoint = true;
    ASSERT_EQ(c.GetCurve(7, curve, isPoint), 1000); // a point: success with no curve
    EXPECT_TRUE(isPoint);
    EXPECT_EQ(curve, nullptr);
    ASSERT_EQ(c.GetCurve(3, curve, isPoint), 1000);
    EXPECT_FALSE(isPoint);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetMinorType(), HwNlibStraightType);
    // Set to true again so that the false expected after the failed call must come from GetCurve
    // itself. Key 11 holds a plane, which is neither curve nor point, and gets the same 1001 as
    // the absent key 99.
    isPoint = true;
    EXPECT_EQ(c.GetCurve(11, curve, isPoint), 1001);
    EXPECT_FALSE(isPoint);
    EXPECT_EQ(c.GetCurve(99, curve, isPoint), 1001);

    HwNlibSurface* surface = nullptr;
    ASSERT_EQ(c.GetSurface(11, surface), 1000);
    // The getter hands out the stored object itself, not a copy, so the pointers compare equal.
    EXPECT_EQ(surface, plane);
    EXPECT_EQ(c.GetSurface(3, surface), 1001);
    HwNlibIgesCollection* got = nullptr;
    ASSERT_EQ(c.GetCollection(1, got), 1000);
    EXPECT_EQ(got, inner);
    EXPECT_EQ(c.GetCollection(7, got), 1001);
    HwNlibObject* object = nullptr;
    EXPECT_EQ(c.GetObject(5, object), 1001);
    ASSERT_EQ(c.GetObject(7, object), 1000);
    EXPECT_EQ(object->GetMajorType(), HwNlibPointType);

    EXPECT_TRUE(c.IsObjectPresent(11));
    EXPECT_FALSE(c.IsObjectPresent(12));
    EXPECT_EQ(c.GetObjectMajorType(11), HwNlibSurfaceType);
    EXPECT_EQ(c.GetObjectMajorType(1), HwNlibCollectionType);
    // Zero lies below the smallest key used, so the strict comparison also holds for the first
    // entry. The walk sees 1, 3, 7, 11; ending at 11 shows that it reached the largest key.
    unsigned previous = 0;
    for (auto* p = c.Begin(); p != c.End(); ++p) { // key order
        EXPECT_GT(p->first, previous);
        previous = p->first;
    }
    EXPECT_EQ(previous, 11u);
    EXPECT_EQ(c.IsOkay(), 1000);
}

TEST(NlibCollection, OwnershipReplacementAndCopies)
{
    // The counter is global to the file, so it has to be cleared before the first check.
    g_deleted = 0;
    // Both points live on the stack and outlive the inner block. A collection that deleted them
    // would be caught by the count, which is checked before their own destructors run at the end
    // of the test.
    CountedPoint first({1, 0, 0});
    CountedPoint second({2, 0, 0});
    {
        HwNlibIgesCollection borrowed;
        ASSERT_EQ(borrowed.AddObject(4, &first), 1000);
        ASSERT_EQ(borrowed.AddObject(4, &second), 1000); // replaces, does not delete
        EXPECT_EQ(g_deleted, 0);
        HwNlibObject* o = nullptr;
        ASSERT_EQ(borrowed.GetObject(4, o), 1000);
        EXPECT_EQ(o, &second);

        // A copy owns copies of its own, under the same keys.
        HwNlibObject* c = nullptr;
        ASSERT_EQ(borrowed.MakeCopy(c), 1000);
        // Takes the copy over at once, so that an ASSERT that returns early further down still
        // frees it.
        std::unique_ptr<HwNlibObject> copy(c);
        auto* copied = static_cast<HwNlibIgesCollection*>(c);
        EXPECT_TRUE(copied->OwnsObjects());
        ASSERT_EQ(copied->GetObject(4, o), 1000);
        EXPECT_NE(o, &second);
        // An x of 2 shows that the copy was made from the second point, the one that replaced the
        // first under key 4.
        EXPECT_DOUBLE_EQ(static_cast<HwNlibPoint*>(o)->GetPoint().x, 2);
    }
    EXPECT_EQ(g_deleted, 0); // neither the borrowing collection nor the copy deleted the originals
    {
        HwNlibIgesCollection owning(true);
        // With true the collection deletes its members when the block ends, which brings the count
        // from 0 to exactly 2.
        owning.AddObject(1, new CountedPoint({0, 0, 0}));
        owning.AddObject(2, new CountedPoint({0, 0, 0}));
    }
    EXPECT_EQ(g_deleted, 2);
}

TEST(NlibCollection, TransformingABorrowingCollectionWorksOnCopies)
{
    HwNlibPoint point({1, 2, 3});
    HwNlibStraight line(0, 0, 0, 1, 0, 0);
    HwNlibIgesCollection borrowed;
    borrowed.AddObject(2, &point);
    borrowed.AddObject(5, &line);
    const Nu::rmatrix move = Move(0, 0, 10);
    // A borrowing collection may not move objects that belong to someone else. It swaps in moved
    // copies and from then on owns them, which is why OwnsObjects turns true although the
    // collection was built without it.
    ASSERT_EQ(borrowed.Transform(&move), 1000);
    EXPECT_TRUE(borrowed.OwnsObjects());
    EXPECT_DOUBLE_EQ(point.GetPoint().z, 3); // the originals are untouched
    EXPECT_DOUBLE_EQ(line.GetEnd().z, 0);
    HwNlibObject* o = nullptr;
    ASSERT_EQ(borrowed.GetObject(2, o), 1000);
    EXPECT_NE(o, &point);
    // The move adds 10 to z: the copy goes from 3 to 13 while the caller's point keeps 3.
    EXPECT_DOUBLE_EQ(static_cast<HwNlibPoint*>(o)->GetPoint().z, 13);
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    ASSERT_EQ(borrowed.GetCurve(5, curve, isPoint), 1000);
    EXPECT_DOUBLE_EQ(static_cast<HwNlibStraight*>(curve)->GetEnd().z, 10);

    // Nested collections move as a whole; a member that cannot be copied fails the transform.
    HwNlibIgesCollection outer(true);
    // The outer collection owns this one, so it is moved in place. The pointer stays good after
    // the transform and its point goes from z 0 to z 10.
    HwNlibIgesCollection* inner = new HwNlibIgesCollection(true);
    inner->AddObject(1, new HwNlibPoint({0, 0, 0}));
    outer.AddObject(9, inner);
    ASSERT_EQ(outer.Transform(&move), 1000);
    ASSERT_EQ(inner->GetObject(1, o), 1000);
    EXPECT_DOUBLE_EQ(static_cast<HwNlibPoint*>(o)->GetPoint().z, 10);

    HwNlibIgesCollection withBadCircle;
    HwNlibCircle skew; // axes not perpendicular: its copy is refused
    // The two axes (1, 0, 0) and (1, 1, 0) have a dot product of 1, where perpendicular ones would
    // give 0.
    skew.SetCircle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 1, 0, 1);
    // The sound point has the lower key and the circle the higher one. A transform that swapped
    // members one at a time could have replaced the point before the circle failed; the checks
    // below demand that nothing changes unless every copy succeeds.
    withBadCircle.AddObject(1, &point);
    withBadCircle.AddObject(2, &skew);
    EXPECT_EQ(withBadCircle.Transform(&move), 1001);
    EXPECT_FALSE(withBadCircle.OwnsObjects());
    ASSERT_EQ(withBadCircle.GetObject(1, o), 1000);
    EXPECT_EQ(o, &point); // still the caller's objects, unchanged
}

TEST(NlibCollection, ByName)
{
    HwNlibVdafsCollection c(true);
    EXPECT_EQ(c.GetMajorType(), HwNlibCollectionType);
    ASSERT_EQ(c.AddObject("PUNKT", new HwNlibPoint({1, 1, 1})), 1000);
    ASSERT_EQ(c.AddObject("KURVE", new HwNlibStraight(0, 0, 0, 1, 0, 0)), 1000);
    ASSERT_EQ(c.AddObject("SET", new HwNlibVdafsCollection(true)), 1000);
    ASSERT_EQ(c.AddObject("IGES", new HwNlibIgesCollection(true)), 1000);
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    ASSERT_EQ(c.GetCurve("KURVE", curve, isPoint), 1000);
    EXPECT_NE(curve, nullptr);
    ASSERT_EQ(c.GetCurve("PUNKT", curve, isPoint), 1000);
    EXPECT_TRUE(isPoint);
    // Names are compared with their case, so the lower-case spelling finds nothing.
    EXPECT_EQ(c.GetCurve("kurve", curve, isPoint), 1001);
    HwNlibVdafsCollection* set = nullptr;
    ASSERT_EQ(c.GetCollection("SET", set), 1000);
    // Both kinds of collection report the same major type, so that type alone does not tell
    // GetCollection whether the cast is right.
    EXPECT_EQ(c.GetCollection("IGES", set), 1001); // a collection of the other kind
    // Alphabetical order, not the order of the AddObject calls above.
    const char* order[] = {"IGES", "KURVE", "PUNKT", "SET"};
    unsigned i = 0;
    for (auto* p = c.Begin(); p != c.End(); ++p)
        EXPECT_TRUE(p->first == order[i++]);
    HwNlibObject* copy = nullptr;
    ASSERT_EQ(c.MakeCopy(copy), 1000);
    std::unique_ptr<HwNlibObject> owned(copy);
    HwNlibObject* o = nullptr;
    // The copy is deep: the nested collection under the same name is a new object too.
    ASSERT_EQ(static_cast<HwNlibVdafsCollection*>(copy)->GetObject("SET", o), 1000);
    EXPECT_NE(o, set);
    EXPECT_EQ(o->GetMajorType(), HwNlibCollectionType);
}
