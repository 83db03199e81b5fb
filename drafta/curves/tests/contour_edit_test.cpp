// Editing contours at the level of their point sequence: reverse, close, start point, open,
// delete, append, concatenate, split, and the operations between two nodes. Points are named
// by their x coordinate (y = 0 unless said).
#include <gtest/gtest.h>

#include "curves/contour.h"
#include "tests/contour_test_support.h"

using namespace contour_test;
using V = std::vector<double>;

namespace {

// A parent that keeps what is added to it, standing for the curve that holds a contour.
class Holder : public CObDraftaFin {
 public:
  ~Holder() override {
    for (CObDrafta* c : added) delete c;
  }
  void AddChild(CObDrafta* child) override {
    child->SetParent(this);
    added.push_back(child);
  }
  CObDrafta* Clone() override { return nullptr; }
  std::vector<CObDrafta*> added;
};

// An open contour a b c … with x = 0, 1, 2, …, all on-curve.
CContour Line(int n) {
  CContour c;
  for (int i = 0; i < n; ++i) c.AddPoint(CVect3D(i, 0, 0), 13);
  return c;
}

// A closed contour with elements p0 … p(n−1) at x = 0 … n − 1 (start p(n−1)).
CContour Ring(int n) {
  CContour c;
  c.AddPoint(CVect3D(n - 1, 0, 0), 13);
  for (int i = 0; i < n; ++i) c.AddPoint(CVect3D(i, 0, 0), 13);
  c.ClosePath();
  return c;
}

CPtCtr4D* At(const CContour& c, int i) { return c.GetPointArray()[i]; }

}  // namespace

TEST(ContourEdit, Reverse) {
  CContour open = Line(4);
  open.Reverse();
  EXPECT_EQ(Xs(open), (V{3, 2, 1, 0}));
  CContour closed = Ring(3);  // b c d, start d
  closed.Reverse();
  EXPECT_EQ(Xs(closed), (V{1, 0, 2}));
  EXPECT_EQ(closed.GetStartPoint()->GetX(), 2.0);
}

TEST(ContourEdit, CloseIfNear) {
  struct Case {
    double gap;
    int orientation, elements;
  };
  // Join distance 1, snap distance 0.01; the open path (0,0) (5,0) (5,5) (0,gap).
  for (const Case k : {Case{0.005, 2, 3}, Case{0.5, 2, 4}, Case{2, 0, 4}}) {
    SCOPED_TRACE(k.gap);
    CContour c = Open({{0, 0}, {5, 0}, {5, 5}, {0, k.gap}});
    c.CloseIfNear(1, 0.01);
    EXPECT_EQ(c.GetOrientation(), k.orientation);
    EXPECT_EQ(c.GetPointArray().GetSize(), k.elements);
    if (k.orientation) {
      EXPECT_EQ(c.GetStartPoint()->GetY(), 0.0);
    }
  }
  CContour closed = Ring(3);
  closed.SetFlags(0);
  closed.CloseIfNear(100, 100);
  EXPECT_EQ(closed.GetPointArray().GetSize(), 3);
  EXPECT_EQ(closed.GetFlags(), 0);
  CContour single = Line(1);
  single.CloseIfNear(1, 1);
  EXPECT_EQ(single.GetOrientation(), 0);
  EXPECT_EQ(single.GetPointArray().GetSize(), 1);
}

TEST(ContourEdit, OpenAtAndSetStartPoint) {
  CContour c = Ring(4);  // a b c d, start d
  CPtCtr4D* pc = At(c, 2);
  c.OpenAt(pc);
  EXPECT_EQ(Xs(c), (V{2, 3, 0, 1, 2}));
  EXPECT_EQ(At(c, 0), pc);  // the points keep their identity
  EXPECT_NE(At(c, 4), pc);
  EXPECT_EQ(c.GetOrientation(), 0);

  CContour s = Ring(4);
  s.SetStartPoint(At(s, 1));
  EXPECT_EQ(Xs(s), (V{2, 3, 0, 1}));
  EXPECT_EQ(s.GetStartPoint()->GetX(), 1.0);
  EXPECT_EQ(s.GetOrientation(), 2);

  // Refused: off-curve point, open contour, foreign point.
  CContour r = Ring(4);
  At(r, 1)->SetFlags(12);
  r.OpenAt(At(r, 1));
  r.SetStartPoint(At(r, 1));
  CPtCtr4D stranger;
  r.OpenAt(&stranger);
  EXPECT_EQ(Xs(r), (V{0, 1, 2, 3}));
  CContour l = Line(3);
  l.OpenAt(At(l, 1));
  l.SetStartPoint(At(l, 1));
  EXPECT_EQ(Xs(l), (V{0, 1, 2}));
}

TEST(ContourEdit, DeletePointSparesTheEnds) {
  CContour open = Line(4);
  open.DeletePoint(At(open, 0));
  open.DeletePoint(At(open, 3));
  EXPECT_EQ(Xs(open), (V{0, 1, 2, 3}));
  open.DeletePoint(At(open, 1));
  EXPECT_EQ(Xs(open), (V{0, 2, 3}));
  CContour closed = Ring(4);
  closed.DeletePoint(closed.GetStartPoint());
  EXPECT_EQ(Xs(closed), (V{0, 1, 2, 3}));
  closed.DeletePoint(At(closed, 0));  // a closed contour's first element can go
  EXPECT_EQ(Xs(closed), (V{1, 2, 3}));
}

TEST(ContourEdit, AppendContourBothWays) {
  CContour xyz = Open({{10, 0}, {11, 0}, {12, 0}});
  CContour head = Open({{0, 0}, {10, 0}});
  head.AppendContour(&xyz, 0);
  EXPECT_EQ(Xs(head), (V{0, 10, 11, 12}));
  CContour back = Open({{0, 0}, {12, 0}});
  back.AppendContour(&xyz, 1);
  EXPECT_EQ(Xs(back), (V{0, 12, 11, 10}));
  // Appending a contour to itself works on copies taken before the first append.
  CContour self = Line(3);
  self.AppendContour(&self, 0);
  EXPECT_EQ(Xs(self), (V{0, 1, 2, 1, 2}));
}

TEST(ContourEdit, ConcatenateDropsTheFirstPointOfTheSecond) {
  const CContour a = Open({{0, 0}, {1, 0}, {2, 0}});
  const CContour b = Open({{2, 0}, {3, 0}, {4, 0}});
  CContour ab = a.Concatenate(&b);
  EXPECT_EQ(Xs(ab), (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(ab.GetOrientation(), 0);
  EXPECT_EQ(At(ab, 0)->GetContour(), &ab);
  EXPECT_EQ(Xs(a), (V{0, 1, 2}));

  const CContour single = Open({{9, 0}});
  EXPECT_EQ(Xs(a.Concatenate(&single)), (V{0, 1, 2, 9}));

  // A closed first contour runs start … start before the second.
  const CContour ring = Ring(3);  // 0 1 2, start 2
  EXPECT_EQ(Xs(ring.Concatenate(&b)), (V{2, 0, 1, 2, 3, 4}));

  // The copy stops at the first point equal by value to the second contour's last point.
  const CContour loop = Open({{2, 0}, {4, 0}, {5, 0}, {4, 0}});
  EXPECT_EQ(Xs(a.Concatenate(&loop)), (V{0, 1, 2, 4}));
}

TEST(ContourEdit, SplitAtPoint) {
  const CContour c = Line(5);  // a b c d e
  CContour first, second;
  ASSERT_EQ(c.SplitAtPoint(At(c, 2), &first, &second), 1);
  EXPECT_EQ(Xs(first), (V{0, 1, 2}));
  EXPECT_EQ(Xs(second), (V{2, 3, 4}));
  EXPECT_EQ(first.GetFlags(), 1);
  EXPECT_EQ(Xs(c), (V{0, 1, 2, 3, 4}));

  CContour f2, s2;
  EXPECT_EQ(c.SplitAtPoint(At(c, 0), &f2, &s2), 0);
  EXPECT_EQ(c.SplitAtPoint(At(c, 4), &f2, &s2), 0);
  At(c, 1)->SetFlags(12);
  EXPECT_EQ(c.SplitAtPoint(At(c, 1), &f2, &s2), 0);
  const CContour ring = Ring(4);
  EXPECT_EQ(ring.SplitAtPoint(At(ring, 1), &f2, &s2), 0);
  EXPECT_EQ(f2.GetPointArray().GetSize(), 0);

  CPtCtr4D stranger;
  ASSERT_EQ(c.SplitAtPoint(&stranger, &f2, &s2), 1);
  EXPECT_EQ(Xs(f2), (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(s2.GetPointArray().GetSize(), 0);
}

TEST(ContourEdit, SplitAtPointsRunsBackwards) {
  const CContour c = Line(6);  // a b c d e f
  std::vector<std::unique_ptr<CContour>> out;
  ASSERT_EQ(c.SplitAtPoints({At(c, 4), At(c, 2)}, out), 1);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(Xs(*out[0]), (V{5, 4}));
  EXPECT_EQ(Xs(*out[1]), (V{4, 3, 2}));
  EXPECT_EQ(Xs(*out[2]), (V{2, 1, 0}));
  EXPECT_EQ(out[2]->GetFlags(), 1);

  // Cut points in the wrong order: the walk never meets the expected one after e.
  ASSERT_EQ(c.SplitAtPoints({At(c, 2), At(c, 4)}, out), 1);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(Xs(*out[0]), (V{5, 4, 3, 2}));
  EXPECT_EQ(Xs(*out[1]), (V{2, 1, 0}));
  EXPECT_EQ(out[2]->GetPointArray().GetSize(), 0);

  // Refused before anything is made.
  CContour offCurve = Line(6);
  At(offCurve, 3)->SetFlags(12);
  for (const auto& cuts : {std::vector<CPtCtr4D*>{At(c, 0)}, std::vector<CPtCtr4D*>{At(c, 5)},
                           std::vector<CPtCtr4D*>{nullptr}}) {
    out.clear();
    EXPECT_EQ(c.SplitAtPoints(cuts, out), 0);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(offCurve.SplitAtPoints({At(offCurve, 3)}, out), 0);
  const CContour ring = Ring(4);
  EXPECT_EQ(ring.SplitAtPoints({At(ring, 1)}, out), 0);
}

TEST(ContourEdit, DeleteBetweenOnOpenContours) {
  CContour c = Line(6);  // a b c d e f
  EXPECT_EQ(c.DeleteBetween(At(c, 1), At(c, 4), 0, 0), 1);
  EXPECT_EQ(Xs(c), (V{0, 1, 4, 5}));

  // Cut with a parent: the contour keeps e f, the parent gets a b.
  Holder curve;
  CContour* cut = new CContour(Line(6));
  cut->SetParent(&curve);
  CPtCtr4D* e = At(*cut, 4);
  EXPECT_EQ(cut->DeleteBetween(e, At(*cut, 1), 0, 1), 1);  // either order
  EXPECT_EQ(Xs(*cut), (V{4, 5}));
  ASSERT_EQ(curve.added.size(), 1u);
  auto* piece = dynamic_cast<CContour*>(curve.added[0]);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(Xs(*piece), (V{0, 1}));
  EXPECT_EQ(piece->GetParent(), &curve);
  delete cut;

  // Without a parent a cut is a plain deletion.
  CContour loose = Line(6);
  EXPECT_EQ(loose.DeleteBetween(At(loose, 1), At(loose, 4), 0, 1), 1);
  EXPECT_EQ(Xs(loose), (V{0, 1, 4, 5}));

  // A point of another contour changes nothing.
  CContour other = Line(6);
  loose.SetFlags(0);
  EXPECT_EQ(loose.DeleteBetween(At(loose, 0), At(other, 3), 0, 0), 0);
  EXPECT_EQ(Xs(loose), (V{0, 1, 4, 5}));
  EXPECT_EQ(loose.GetFlags(), 0);
}

TEST(ContourEdit, DeleteBetweenOnClosedContours) {
  struct Case {
    int side, cut;
    V expected;
    int orientation;
  };
  // p0 … p5, start p5; A = p1, B = p4. The last element of an opened contour is a new copy.
  for (const Case& k : {Case{0, 0, {0, 1, 4, 5}, 2}, Case{1, 0, {2, 3, 4, 1}, 2}, Case{1, 1, {1, 2, 3, 4}, 0},
                       Case{0, 1, {4, 5, 0, 1}, 0}}) {
    SCOPED_TRACE(testing::Message() << "side " << k.side << " cut " << k.cut);
    for (const bool withParent : {false, true}) {
      Holder curve;
      CContour c = Ring(6);
      if (withParent) c.SetParent(&curve);
      EXPECT_EQ(c.DeleteBetween(At(c, 1), At(c, 4), k.side, k.cut), 1);
      EXPECT_EQ(Xs(c), k.expected);
      EXPECT_EQ(c.GetOrientation(), k.orientation);
      EXPECT_TRUE(curve.added.empty());  // a closed contour adds no piece
    }
  }
}

TEST(ContourEdit, InsertAndReplaceBetween) {
  CContour c = Line(6);  // a b c d e f
  CPtCtr4D* b = At(c, 1);
  CPtCtr4D* f = At(c, 5);
  const CPtCtr4D m(CVect3D(9, 0, 0), 1.0, 13);
  ASSERT_EQ(c.ReplaceBetween(b, At(c, 4), &m, 0), 1);
  EXPECT_EQ(Xs(c), (V{0, 1, 9, 4, 5}));
  EXPECT_EQ(At(c, 1), b);
  EXPECT_NE(At(c, 4), f);  // elements after the insertion are copies
  EXPECT_EQ(At(c, 4)->GetContour(), &c);

  // B before A: the points are inserted in reverse so they still run from A to B.
  CContour d = Line(2);
  const CPtCtr4D p(CVect3D(7, 0, 0), 1.0, 12), q(CVect3D(8, 0, 0), 1.0, 12);
  ASSERT_EQ(d.InsertPointsBetween(At(d, 1), At(d, 0), {&p, &q}), 1);
  EXPECT_EQ(Xs(d), (V{0, 8, 7, 1}));
  CPtCtr4D stranger;
  EXPECT_EQ(d.InsertPointsBetween(&stranger, At(d, 0), {&p}), 0);
  EXPECT_EQ(d.ReplaceBetween(&stranger, At(d, 0), &p, 0), 0);
  EXPECT_EQ(Xs(d), (V{0, 8, 7, 1}));

  // Points of the contour itself may be inserted, also those after the insertion point.
  CContour e = Line(3);  // a b c
  ASSERT_EQ(e.InsertPointsBetween(At(e, 0), At(e, 1), {At(e, 1), At(e, 2)}), 1);
  EXPECT_EQ(Xs(e), (V{0, 1, 2, 1, 2}));
  // … and a point that the replacement removes.
  CContour g = Line(4);  // a b c d
  ASSERT_EQ(g.ReplaceBetween(At(g, 0), At(g, 3), At(g, 1), 0), 1);
  EXPECT_EQ(Xs(g), (V{0, 1, 3}));
}

TEST(ContourEdit, GetPointsBetweenFindsByValue) {
  CContour c = Line(5);  // a b c d e
  const CPtCtr4D bCopy(*At(c, 1));
  std::vector<CPtCtr4D*> out;
  ASSERT_EQ(c.GetPointsBetween(At(c, 4), &bCopy, out, 0, 0), 1);
  ASSERT_EQ(out.size(), 2u);  // c d
  EXPECT_EQ(out[0], At(c, 2));

  ASSERT_EQ(c.GetPointsBetween(&bCopy, At(c, 3), out, 1, 0), 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0], At(c, 2));
  EXPECT_EQ(out[0]->GetX(), 2.0);
  delete out[0];

  const CPtCtr4D absent(CVect3D(42, 0, 0), 1.0, 13);
  EXPECT_EQ(c.GetPointsBetween(&absent, At(c, 3), out, 0, 0), 0);
  EXPECT_TRUE(out.empty());

  // rotate on a closed contour takes the run through the start point.
  CContour ring = Ring(6);
  ASSERT_EQ(ring.GetPointsBetween(At(ring, 1), At(ring, 4), out, 0, 1), 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]->GetX(), 5.0);
  EXPECT_EQ(out[1]->GetX(), 0.0);
}

TEST(ContourEdit, ExtractBetween) {
  CContour c = Line(5);
  auto piece = c.ExtractBetween(At(c, 3), At(c, 1), 0);
  ASSERT_TRUE(piece);
  EXPECT_EQ(Xs(*piece), (V{1, 2, 3}));
  EXPECT_EQ(piece->GetOrientation(), 0);
  EXPECT_EQ(piece->GetFlags(), 1);
  EXPECT_NE(At(*piece, 0), At(c, 1));
  EXPECT_FALSE(c.ExtractBetween(At(c, 2), At(c, 2), 0));
  CPtCtr4D stranger;
  EXPECT_FALSE(c.ExtractBetween(At(c, 2), &stranger, 0));

  CContour ring = Ring(6);
  auto around = ring.ExtractBetween(At(ring, 1), At(ring, 4), 1);
  ASSERT_TRUE(around);
  EXPECT_EQ(Xs(*around), (V{4, 5, 0, 1}));
}

TEST(ContourEdit, DirectionAtAPoint) {
  const CContour c = Open({{0, 0}, {1, 2}, {3, 3}});
  auto in = c.GetDirectionAt(*At(c, 0), 1);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->x, 1.0);
  EXPECT_EQ(in->y, 2.0);
  auto out = c.GetDirectionAt(*At(c, 2), 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->x, -2.0);
  EXPECT_EQ(out->y, -1.0);
  auto mid = c.GetDirectionAt(CPtCtr4D(*At(c, 1)), 1);  // found by value
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->y, 2.0);
  EXPECT_FALSE(c.GetDirectionAt(CPtCtr4D(9, 9, 9, 1, 13), 0));
  EXPECT_FALSE(Line(1).GetDirectionAt(CPtCtr4D(), 0));
}
