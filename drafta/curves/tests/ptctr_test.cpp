// Control points: flags fields, homogeneous storage and arithmetic, stored forms.
#include <gtest/gtest.h>

#include <cmath>

#include "curves/contour.h"
#include "tests/contour_test_support.h"

using namespace contour_test;

// Exercises control points alone and in the array that owns them. A CPtCtr4D keeps x·w, y·w, z·w
// and w together with a flags word and a pointer to its contour, and the tests follow what
// construction, access, arithmetic, copying and archiving do to each of these. In the archive
// tests a result of -1 stands for success and any other value is the cause of the exception.
TEST(PtCtr4D, DefaultsAndConstructors) {
  const CPtCtr4D d;
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.w, 1.0);
  EXPECT_EQ(d.GetFlags(), 1);
  EXPECT_EQ(d.GetContour(), nullptr);

  // A cartesian point is multiplied by its weight on construction, 3 * 0.5 = 1.5 in z, and GetZ
  // divides it out again.
  const CPtCtr4D fromPoint(CVect3D(1, 2, 3), 0.5, 12);
  EXPECT_EQ(fromPoint.x, 0.5);
  EXPECT_EQ(fromPoint.y, 1.0);
  EXPECT_EQ(fromPoint.z, 1.5);
  EXPECT_EQ(fromPoint.w, 0.5);
  EXPECT_EQ(fromPoint.GetX(), 1.0);
  EXPECT_EQ(fromPoint.GetZ(), 3.0);

  const CPtCtr4D stored(2, 4, 6, 2, 13);
  EXPECT_EQ(stored.x, 2.0);
  const CPtCtr4D fromValue(CVect4D(2, 4, 6, 2), 12);
  // Equal although the flags are 12 and 13: the comparison leaves flags out.
  EXPECT_TRUE(fromValue == stored);
}

TEST(PtCtr4D, SetFlagsKeepsTheHighBits) {
  struct Case {
    int value, onCurve, tangent, degree;
  };
  // 13 is 8 + 4 + 1: bit 0 is on-curve, bit 1 tangent, and the degree code starts at bit 2, so 12
  // / 4 = 3. Of 0x1401 only the low ten bits are taken, which leaves 1.
  for (const Case c : {Case{13, 1, 0, 3}, Case{12, 0, 0, 3}, Case{3, 1, 1, 0}, Case{0x1401, 1, 0, 0}}) {
    SCOPED_TRACE(c.value);
    CPtCtr4D p;
    p.SetFlags(c.value);
    EXPECT_EQ(p.IsOnCurve(), c.onCurve != 0);
    EXPECT_EQ(p.IsTangent(), c.tangent != 0);
    EXPECT_EQ(p.GetDegreeCode(), c.degree);
    EXPECT_EQ(p.GetFlags(), c.value & 0x3FF);
  }
  // Bits 10-31 that a stored word carries survive SetFlags.
  CPtCtr4D high(0, 0, 0, 1, 0x7C00 | 12);
  high.SetFlags(0x1401);
  EXPECT_EQ(high.GetFlags(), 0x7C00 | 1);
}

TEST(PtCtr4D, CartesianAccessKeepsTheWeight) {
  CPtCtr4D p(CVect3D(1, 2, 3), 0.5, 13);
  // A cartesian shift of 2 moves the stored x by 2 * 0.5, from 0.5 to 1.5.
  p.TranslateX(2);
  EXPECT_DOUBLE_EQ(p.x, 1.5);
  EXPECT_DOUBLE_EQ(p.GetX(), 3.0);
  p.SetY(4);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  EXPECT_EQ(p.w, 0.5);

  const CPtCtr3D c = CPtCtr4D(2, 4, 6, 2, 12).ToPtCtr3D();
  EXPECT_EQ(c.x, 1.0);
  EXPECT_EQ(c.y, 2.0);
  EXPECT_EQ(c.z, 3.0);
  EXPECT_EQ(c.GetFlags(), 12);
}

TEST(PtCtr4D, ArithmeticOnStoredValues) {
  const CPtCtr4D off(1, 2, 3, 1, 12), on(CVect3D(1, 2, 3), 2.0, 13);
  // Same cartesian position, different weights: not equal.
  EXPECT_FALSE(off == on);
  // Sums add the stored values, weights included (1 + 2 = 3), and take the flags of the left
  // operand.
  const CPtCtr4D sum = off + on;
  EXPECT_EQ(sum.GetFlags(), 12);
  EXPECT_EQ(sum.w, 3.0);
  EXPECT_EQ((on - off).GetFlags(), 13);
  // Scaling covers the weight too, so the cartesian point stays put: y is 4 / 2 = 2 as before. The
  // flags fall back to the default 1.
  const CPtCtr4D twice = off * 2.0;
  EXPECT_EQ(twice.GetFlags(), 1);
  EXPECT_EQ(twice.y, 4.0);
  EXPECT_EQ((twice / 4.0).w, 0.5);
}

TEST(PtCtr4D, CopiesNeverTakeTheOwner) {
  CContour c;
  c.AddPoint(CVect3D(1, 1, 0), 13);
  CPtCtr4D* owned = c.GetStartPoint();
  ASSERT_EQ(owned->GetContour(), &c);
  const CPtCtr4D copy(*owned);
  EXPECT_EQ(copy.GetContour(), nullptr);
  CPtCtr4D assigned;
  CContour other;
  assigned.SetContour(&other);
  // Assignment copies the values but leaves the target in its own contour, whereas a
  // copy-constructed point starts with none.
  assigned = *owned;
  EXPECT_EQ(assigned.GetContour(), &other);
  EXPECT_TRUE(assigned == *owned);
}

TEST(PtCtr, StoredFormsAreByteExact) {
  CPtCtr4D p(0.5, 1.0, 1.5, 0.5, 0x401 | 12);
  const Bytes four = StoreInline(p);
  EXPECT_EQ(four, ByteWriter().point(0.5, 1.0, 1.5, 0.5, 0x401 | 12).bytes());
  // Four doubles and a 32-bit flags word: 4 * 8 + 4 = 36 bytes.
  EXPECT_EQ(four.size(), 36u);
  CPtCtr4D back;
  EXPECT_EQ(LoadInline(back, four), -1);
  EXPECT_TRUE(back == p);
  EXPECT_EQ(back.GetFlags(), 0x401 | 12);

  // A zero weight or a value that is not a number is damage; the point keeps its values.
  for (const double bad : {0.0, std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(bad);
    CPtCtr4D keep(1, 2, 3, 1, 13);
    EXPECT_EQ(LoadInline(keep, ByteWriter().point(1, 1, 1, bad, 13).bytes()), CArchiveException::generic);
    // In the round for 0.0 the x becomes 1, so this record is valid and loads. A zero is refused
    // only as a weight.
    EXPECT_EQ(LoadInline(keep, ByteWriter().point(bad == 0.0 ? 1 : bad, 1, 1, 1, 13).bytes()),
              bad == 0.0 ? -1 : CArchiveException::generic);
  }
  CPtCtr4D keep(1, 2, 3, 1, 13);
  EXPECT_EQ(LoadInline(keep, ByteWriter().point(5, 6, 7, 0, 12).bytes()), CArchiveException::generic);
  // The flags given here do not matter to the comparison, so the next line checks them separately.
  EXPECT_TRUE(keep == CPtCtr4D(1, 2, 3, 1, 0));
  EXPECT_EQ(keep.GetFlags(), 13);

  // Nor is it written: a drawing saved with it could not be opened again.
  for (const CPtCtr4D& bad : {CPtCtr4D(std::nan(""), 1, 1, 1, 13), CPtCtr4D(1, HUGE_VAL, 1, 1, 13),
                              CPtCtr4D(1, 1, 1, 0, 13), CPtCtr4D(1, 1, 1, -HUGE_VAL, 13)}) {
    CPtCtr4D copy = bad;
    // Stays -1 when nothing is thrown, which fails the check below.
    int cause = -1;
    try {
      StoreInline(copy);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::generic) << bad.x << " " << bad.y << " " << bad.z << " " << bad.w;
  }

  CPtCtr3D q(1, 2, 3, 15);
  const Bytes three = StoreInline(q);
  EXPECT_EQ(three, ByteWriter().f64(1).f64(2).f64(3).i32(15).bytes());
  CPtCtr3D q2;
  EXPECT_EQ(LoadInline(q2, three), -1);
  EXPECT_EQ(q2.z, 3.0);
  EXPECT_EQ(q2.GetFlags(), 15);
  // One byte short of the full 28.
  EXPECT_EQ(LoadInline(q2, Bytes(three.begin(), three.end() - 1)), CArchiveException::endOfFile);
}

TEST(PtCtrArray, OwnershipAndDeepCopies) {
  CContour owner;
  CPtCtrArray a(&owner);
  a.Add(new CPtCtr4D(1, 0, 0, 1, 13));
  a.InsertAt(0, new CPtCtr4D(0, 0, 0, 1, 13));
  // The two insertions leave x equal to the index: 0, 1, 2.
  a.InsertAt(99, new CPtCtr4D(2, 0, 0, 1, 13));  // clamped to the end
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2]->x, 2.0);
  EXPECT_EQ(a[1]->GetContour(), &owner);
  EXPECT_EQ(a.GetAt(3), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);

  const CPtCtrArray copy(a);
  ASSERT_EQ(copy.GetSize(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(copy[i], a[i]);
    EXPECT_TRUE(*copy[i] == *a[i]);
    EXPECT_EQ(copy[i]->GetContour(), nullptr);
  }

  // Removal clears the point's contour and hands ownership to the caller, hence the unique_ptr.
  std::unique_ptr<CPtCtr4D> detached(a.RemoveAt(1));
  EXPECT_EQ(detached->GetContour(), nullptr);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.IndexOf(detached.get()), -1);
  EXPECT_EQ(a.RemoveAt(5), nullptr);

  auto single = a.GetCopyAt(1);
  ASSERT_TRUE(single);
  EXPECT_NE(single.get(), a[1]);
  EXPECT_EQ(a.GetCopyAt(2), nullptr);

  // Replaces the two remaining points with copies of the three and gives them this array's
  // contour, unlike the copy constructor, which leaves it null.
  a.Copy(copy);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[0]->GetContour(), &owner);
  a.Copy(a);  // self-copy keeps the points
  EXPECT_EQ(a.GetSize(), 3);
}
