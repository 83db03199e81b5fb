// Block store: linking, cursor, deletion, position stacks, growth across blocks, exhaustion.
#include "view/blockstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/msgbox.h"

namespace {

constexpr size_t kPayload = 24;  // the display list's payload
using Pos = BufDisk::Position;

struct Payload {
  int value;
  char rest[kPayload - sizeof(int)];
};

void Put(BufDisk& s, int v) {
  Payload p{};
  p.value = v;
  ASSERT_TRUE(s.Insert(&p));
}

int Value(void* payload) { return static_cast<Payload*>(payload)->value; }

std::vector<int> Values(BufDisk& s) {
  std::vector<int> out;
  for (void* p = s.First(); p; p = s.Next()) out.push_back(Value(p));
  return out;
}

// Walks the list forwards and checks every back link against the walk, the head's back link
// and the sentinel's back link (through the cursor, which reads them).
void CheckLinks(BufDisk& s) {
  std::vector<Pos> walk;
  for (void* p = s.First(); p; p = s.Next()) walk.push_back(s.CurrentPosition());
  ASSERT_EQ(long(walk.size()), s.LiveCount());
  EXPECT_EQ(s.CurrentPosition(), Pos{}) << "the walk ends at the sentinel";
  s.ClearPositionStack(0);
  for (size_t i = 0; i < walk.size(); ++i) {
    s.First();
    for (size_t k = 0; k < i; ++k) s.Next();
    ASSERT_EQ(s.PushPosition(0), int(i));
  }
  for (size_t i = 0; i < walk.size(); ++i) {
    ASSERT_EQ(s.RestorePosition(int(i), 0), 1);
    EXPECT_EQ(s.PreviousPosition(), i == 0 ? Pos{} : walk[i - 1]) << "back link of record " << i;
  }
  s.ClearPositionStack(0);
  if (!walk.empty()) {
    s.First();
    s.MoveToEnd();
    EXPECT_EQ(s.CurrentPosition(), Pos{});
    EXPECT_EQ(s.PreviousPosition(), walk.back()) << "the sentinel's back link names the last record";
  }
}

// Slots of a block: a record fits while it ends before the end of the reservation.
long SlotsOf(size_t reservation, size_t recordSize) { return long((reservation - 1) / recordSize); }

}  // namespace

TEST(BufDisk, NewStoreIsEmpty) {
  BufDisk s(kPayload);
  EXPECT_EQ(s.RecordSize(), 40u);
  EXPECT_EQ(s.First(), nullptr);
  EXPECT_EQ(s.Next(), nullptr);
  EXPECT_EQ(s.CurrentPosition(), Pos{});
  s.MoveToEnd();
  EXPECT_EQ(s.CurrentPosition(), Pos{});
  EXPECT_EQ(s.LiveCount(), 0);
  s.DeleteCurrent();  // at the sentinel: nothing
  EXPECT_EQ(s.LiveCount(), 0);
}

TEST(BufDisk, InsertionOrderAndInsertingInFront) {
  BufDisk s(kPayload);
  for (int v : {1, 2, 3}) Put(s, v);
  EXPECT_EQ(Values(s), (std::vector<int>{1, 2, 3}));
  // Restore the position of record 2 and insert two records: they go in front of it, in order.
  s.First();
  s.Next();
  const int entry = s.PushPosition(1);
  s.MoveToEnd();
  ASSERT_EQ(s.RestorePosition(entry, 1), 1);
  Put(s, 10);
  Put(s, 11);
  EXPECT_EQ(Values(s), (std::vector<int>{1, 10, 11, 2, 3}));
  // In front of the head.
  s.First();
  Put(s, 0);
  EXPECT_EQ(Values(s), (std::vector<int>{0, 1, 10, 11, 2, 3}));
  CheckLinks(s);
  // PushPreviousPosition right after an insertion names the record just inserted.
  s.MoveToEnd();
  Put(s, 4);
  const int last = s.PushPreviousPosition(1);
  ASSERT_EQ(s.RestorePosition(last, 1), 1);
  EXPECT_EQ(Value(s.Current()), 4);
}

TEST(BufDisk, DeletingHeadLastAndMiddle) {
  BufDisk s(kPayload);
  for (int v : {1, 2, 3, 4}) Put(s, v);
  s.First();
  s.DeleteCurrent();  // the head: its follower becomes the head and current
  EXPECT_EQ(Value(s.Current()), 2);
  EXPECT_EQ(Values(s), (std::vector<int>{2, 3, 4}));
  CheckLinks(s);
  // A middle record, then inserting in front of its follower, links between the former
  // neighbours.
  s.First();
  s.Next();
  s.DeleteCurrent();
  EXPECT_EQ(Value(s.Current()), 4);
  Put(s, 30);
  EXPECT_EQ(Values(s), (std::vector<int>{2, 30, 4}));
  CheckLinks(s);
  // Deleting everything leaves an empty store whose head is the sentinel.
  s.First();
  while (s.LiveCount() > 0) s.DeleteCurrent();
  EXPECT_EQ(s.HeadPosition(), Pos{});
  EXPECT_EQ(s.CurrentPosition(), Pos{});
  EXPECT_EQ(s.First(), nullptr);
  // The store works on: new records are appended, never in the cleared slots.
  Put(s, 7);
  Put(s, 8);
  EXPECT_EQ(Values(s), (std::vector<int>{7, 8}));
  EXPECT_EQ(s.HeadPosition().index, 6u);
  CheckLinks(s);
}

TEST(BufDisk, DeleteMarkedRange) {
  struct Case {
    int from, to;  // indices of the first and the last record deleted
    std::vector<int> left;
  } cases[] = {
      {2, 5, {0, 1, 6, 7, 8, 9}},
      {0, 3, {4, 5, 6, 7, 8, 9}},
      {7, 9, {0, 1, 2, 3, 4, 5, 6}},
      {0, 9, {}},
      {4, 4, {0, 1, 2, 3, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    BufDisk s(kPayload);
    for (int v = 0; v < 10; ++v) Put(s, v);
    s.First();
    for (int k = 0; k < c.from; ++k) s.Next();
    s.MarkRangeStart();
    for (int k = c.from; k < c.to; ++k) s.Next();
    s.DeleteMarkedRange();
    EXPECT_EQ(Values(s), c.left) << c.from << ".." << c.to;
    EXPECT_EQ(s.LiveCount(), long(c.left.size()));
    CheckLinks(s);
  }
}

TEST(BufDisk, PositionStacks) {
  BufDisk s(kPayload);
  for (int v : {1, 2, 3}) Put(s, v);
  s.First();
  EXPECT_EQ(s.PushPosition(0), 0);
  s.Next();
  EXPECT_EQ(s.PushPosition(0), 1);
  EXPECT_EQ(s.PushPosition(1), 0);
  EXPECT_EQ(s.PushPosition(2), -1);
  EXPECT_EQ(s.RestorePosition(2, 0), 0) << "not on the stack";
  EXPECT_EQ(s.RestorePosition(-1, 0), 0);
  EXPECT_EQ(s.RestorePosition(0, 0), 1);
  EXPECT_EQ(Value(s.Current()), 1);
  EXPECT_EQ(s.RestorePosition(1, 0), 1);
  EXPECT_EQ(Value(s.Current()), 2);
  EXPECT_EQ(s.PositionStackSize(0), 2) << "restoring leaves the entry on the stack";
  s.PopPosition(0);
  EXPECT_EQ(s.PositionStackSize(0), 1);
  s.ClearPositionStack(7);  // both
  EXPECT_EQ(s.PositionStackSize(0), 0);
  EXPECT_EQ(s.PositionStackSize(1), 0);
  s.PopPosition(1);  // empty: nothing
  s.PushPosition(0);
  s.PushPosition(1);
  s.Reset();
  EXPECT_EQ(s.PositionStackSize(0) + s.PositionStackSize(1), 0);
}

TEST(BufDisk, CapacityOfTheFirstBlocks) {
  BufDisk s(kPayload);
  const long block0 = SlotsOf(s.BlockReservation(0), s.RecordSize()) - 1;  // less the sentinel
  const long block1 = SlotsOf(s.BlockReservation(1), s.RecordSize());
  EXPECT_EQ(block0, 26213);
  EXPECT_EQ(block1, 26214);
  for (long i = 0; i < block0; ++i) Put(s, int(i));
  EXPECT_EQ(s.BlockCount(), 1);
  Put(s, -1);
  EXPECT_EQ(s.BlockCount(), 2);
  s.MoveToEnd();
  EXPECT_EQ(s.PreviousPosition(), (Pos{1, 0}));
  for (long i = 1; i < block1; ++i) Put(s, int(i));
  EXPECT_EQ(s.BlockCount(), 2);
  Put(s, -2);
  EXPECT_EQ(s.BlockCount(), 3);
  EXPECT_EQ(s.LiveCount(), block0 + block1 + 1);
}

TEST(BufDisk, GrowsAcrossBlocksUntilTheLimitThenDropsRecordsWithOneMessage) {
  qv::ui::MessageBoxRecorder boxes;
  BufDisk s(kPayload, BufDisk::kPageSize);  // blocks of 1, 1, 2, 2, 4, then 8 pages
  long capacity = -1;
  for (int b = 0; b < BufDisk::kMaxBlocks; ++b) capacity += SlotsOf(s.BlockReservation(b), s.RecordSize());
  long stored = 0;
  Payload p{};
  for (long i = 0; i < capacity + 50; ++i) {
    p.value = int(i);
    stored += s.Insert(&p);
  }
  EXPECT_EQ(stored, capacity);
  EXPECT_EQ(s.BlockCount(), BufDisk::kMaxBlocks);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Not enough memory for the drawing's display!\nTry to increase the virtual memory.");
  EXPECT_TRUE(boxes.Last().type & MB_SYSTEMMODAL);
  // Every record is there, in order, across all blocks.
  long expected = 0;
  bool inOrder = true;
  for (void* r = s.First(); r; r = s.Next()) inOrder = inOrder && Value(r) == expected++;
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, capacity);
  // After a reset the store fills again and the message can appear again.
  s.Reset();
  EXPECT_EQ(s.LiveCount(), 0);
  EXPECT_EQ(s.BlockCount(), 1);
  for (long i = 0; i < capacity + 1; ++i) s.Insert(&p);
  EXPECT_EQ(s.LiveCount(), capacity);
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST(BufDisk, MemoryFailureDropsTheRecordAndKeepsTheRest) {
  qv::ui::MessageBoxRecorder boxes;
  BufDisk s(kPayload, BufDisk::kPageSize);
  const long block0 = SlotsOf(s.BlockReservation(0), s.RecordSize()) - 1;
  for (long i = 0; i < block0; ++i) Put(s, int(i));
  const Pos current = s.CurrentPosition(), previous = s.PreviousPosition();
  BufDisk::FailMemoryAfter(0);
  Payload p{};
  p.value = 999;
  EXPECT_FALSE(s.Insert(&p));
  EXPECT_FALSE(s.Insert(&p));
  BufDisk::FailMemoryAfter(-1);
  ASSERT_EQ(boxes.Count(), 1u) << "shown once, not for every record lost";
  EXPECT_EQ(boxes.Last().text, "Not enough memory for the drawing's display!");
  EXPECT_EQ(s.LiveCount(), block0);
  EXPECT_EQ(s.CurrentPosition(), current);
  EXPECT_EQ(s.PreviousPosition(), previous);
  // Memory is back: the store goes on in a new block.
  EXPECT_TRUE(s.Insert(&p));
  EXPECT_EQ(s.BlockCount(), 2);
  CheckLinks(s);
}

TEST(BufDisk, StoreWithoutBlockZeroStoresNothing) {
  qv::ui::MessageBoxRecorder boxes;
  BufDisk::FailMemoryAfter(0);
  BufDisk s(kPayload);
  BufDisk::FailMemoryAfter(-1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Not enough memory for the drawing's display!");
  EXPECT_FALSE(s.IsUsable());
  Payload p{};
  EXPECT_FALSE(s.Insert(&p));
  EXPECT_EQ(s.First(), nullptr);
  EXPECT_EQ(s.Next(), nullptr);
  EXPECT_EQ(s.Current(), nullptr);
  s.MoveToEnd();
  s.DeleteCurrent();
  s.MarkRangeStart();
  s.DeleteMarkedRange();
  s.PushPosition(0);
  EXPECT_EQ(s.RestorePosition(0, 0), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  // A reset that gets memory makes it usable.
  s.Reset();
  EXPECT_TRUE(s.IsUsable());
  EXPECT_TRUE(s.Insert(&p));
  EXPECT_EQ(s.LiveCount(), 1);
}

TEST(BufDisk, ResetStartsAgainInTheSameBlocks) {
  BufDisk s(kPayload, BufDisk::kPageSize);
  for (int i = 0; i < 1000; ++i) Put(s, i);
  const int blocks = s.BlockCount();
  EXPECT_GT(blocks, 3);
  s.First();
  s.PushPosition(0);
  s.Reset();
  EXPECT_EQ(s.BlockCount(), 1);
  EXPECT_EQ(s.LiveCount(), 0);
  EXPECT_EQ(s.First(), nullptr);
  EXPECT_EQ(s.RestorePosition(0, 0), 0) << "the stacks are emptied";
  for (int i = 0; i < 1000; ++i) Put(s, -i);
  EXPECT_EQ(s.BlockCount(), blocks);
  EXPECT_EQ(s.HeadPosition(), (Pos{0, 1}));
  const std::vector<int> values = Values(s);
  ASSERT_EQ(values.size(), 1000u);
  EXPECT_EQ(values.front(), 0);
  EXPECT_EQ(values.back(), -999);
  CheckLinks(s);
}
