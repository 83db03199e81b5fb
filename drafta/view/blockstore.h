// BufDisk: the record store behind every display list.
//
// An ordered sequence of fixed-size records, doubly linked, kept in up to 100 blocks of address
// space reserved ahead (1, 1, 2, 2, 4 MiB, then 8 MiB each) and committed page by page (16 pages
// at a time) as records are appended. A record never moves once written, so saved positions stay valid while records
// are added elsewhere. The store offers a cursor (current and previous position), insertion in
// front of the cursor, deletion at the cursor or of a marked range, forward iteration, and two
// stacks of saved positions.
//
// Record: a 16-byte header (next block u16, state u16, next index u32, previous block u16,
// 2 bytes unused, previous index u32) followed by the payload, whose size is fixed when the store
// is made. The display list's payload is 24 bytes (it holds 64-bit pointers), so its records take
// 40 bytes: block 0 holds the sentinel and 26 213 records, block 1 holds 26 214. Records exist
// only in memory; nothing of them is ever written to a file.
//
// Record 0 of block 0 is the sentinel (state 0xFFFF): the last live record links to it and its
// back link names the last live record; while the store is empty it is the head. Deleted slots
// are cleared and marked 0 but never handed out again until Reset, which starts handing out the
// slots of the same blocks from the beginning again.
//
// Failures: when address space cannot be reserved or committed the store shows "Not enought
// virtual memory BufDisk!" (once until Reset) and drops the record; at the 100-block limit it
// shows its two-line message once and drops this and every later record until Reset. A store that could not obtain
// block 0 stores nothing and touches no memory until a Reset succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class BufDisk {
 public:
  static constexpr int kMaxBlocks = 100;
  static constexpr int kKeptBlocks = 11;  // blocks Reset keeps for reuse (58 MiB at 1 MiB units)
  static constexpr size_t kHeaderSize = 16;
  static constexpr size_t kPageSize = 4096;
  static constexpr uint16_t kSentinel = 0xFFFF;
  static constexpr uint16_t kLive = 1;
  static constexpr uint16_t kDeleted = 0;

  struct Position {
    int block = 0;
    uint32_t index = 0;
    bool operator==(const Position& o) const { return block == o.block && index == o.index; }
    bool operator!=(const Position& o) const { return !(*this == o); }
  };

  // Payload size in bytes. The reservation unit scales the block table (1, 1, 2, 2, 4, 8 ...
  // units); it is 1 MiB in the program, tests use a few pages to reach the block limit quickly.
  explicit BufDisk(size_t payloadSize, size_t reservationUnit = size_t(1) << 20);
  ~BufDisk();
  BufDisk(const BufDisk&) = delete;
  BufDisk& operator=(const BufDisk&) = delete;

  // Starts again as after construction and empties both position stacks. The first kKeptBlocks
  // blocks keep their address space and committed pages for the next records; the others are
  // released. The destructor releases everything.
  void Reset();

  // Stores a copy of the payload in front of the current record; nothing is stored when memory
  // cannot be had. True when stored.
  bool Insert(const void* payload) {
    // Room in the committed pages of the last block (the commit never passes its reservation):
    // the record is linked at once; a new block or more pages take the slow way.
    const int b = m_blockCount - 1;
    if (b < 0) return false;
    const uint32_t i = m_slots[b];
    if ((size_t(i) + 1) * m_recordSize >= m_committed[b]) return InsertSlow(payload);
    Link(Position{b, i}, payload);
    return true;
  }
  // Deletes the current record; its follower becomes current. Nothing at the sentinel.
  void DeleteCurrent();
  void MarkRangeStart();
  // Deletes from the marked start through the current record.
  void DeleteMarkedRange();

  // Cursor to the head: its payload, or null when there is no live record.
  void* First();
  // Advances the cursor: the new current payload, null at the end (or at a cleared slot).
  void* Next() {
    if (m_blockCount == 0 || IsSentinel(m_current)) return nullptr;
    m_previous = m_current;
    m_current = NextOf(At(m_current));
    Header* h = At(m_current);
    // Records mostly follow each other in their block: the walk asks for the memory some way
    // ahead, so that each step does not wait for the record it goes to.
    __builtin_prefetch(reinterpret_cast<const char*>(h) + 1024);
    return h->state == kLive ? reinterpret_cast<char*>(h) + kHeaderSize : nullptr;
  }
  // Cursor to the sentinel (the last record previous), so that Insert appends.
  void MoveToEnd();
  // Payload of the current record, null at the sentinel.
  void* Current() const;

  // Position stacks 0 and 1. Push returns the new entry's index, -1 when it cannot be stored.
  int PushPosition(int stack);
  int PushPreviousPosition(int stack);
  // Makes the stacked position current (the previous position comes from its back link);
  // 1, or 0 when the index is not on the stack.
  int RestorePosition(int index, int stack);
  void PopPosition(int stack);
  // 0: stack 0; 1: stack 1; any other value: both.
  void ClearPositionStack(int stack);
  int PositionStackSize(int stack) const;

  // Called after a payload was changed in place; nothing to do in this store.
  void RecordChanged() {}

  long LiveCount() const { return m_liveCount; }
  int BlockCount() const { return m_blockCount; }
  size_t RecordSize() const { return m_recordSize; }
  size_t PayloadSize() const { return m_recordSize - kHeaderSize; }
  // Reservation size of a block (the table above, in bytes).
  size_t BlockReservation(int block) const { return m_reserve[block]; }
  // Whether block 0 could be obtained (false: the store is unusable until a Reset succeeds).
  bool IsUsable() const { return m_blockCount > 0; }
  Position CurrentPosition() const { return m_current; }
  Position PreviousPosition() const { return m_previous; }
  Position HeadPosition() const { return m_head; }

  // Tests: the reservations and commits after the given number succeed fail as if the system
  // had no memory left (-1: never). Process-wide; a test resets it to -1 when done.
  static void FailMemoryAfter(long calls);

 private:
  struct Header {
    uint16_t nextBlock;
    uint16_t state;
    uint32_t nextIndex;
    uint16_t prevBlock;
    uint16_t unused;
    uint32_t prevIndex;
  };
  static_assert(sizeof(Header) == kHeaderSize, "record header is 16 bytes");

  Header* At(const Position& p) const {
    return reinterpret_cast<Header*>(m_base[p.block] + size_t(p.index) * m_recordSize);
  }
  static Position NextOf(const Header* h) { return Position{h->nextBlock, h->nextIndex}; }
  static Position PrevOf(const Header* h) { return Position{h->prevBlock, h->prevIndex}; }
  static void SetNext(Header* h, const Position& p) {
    h->nextBlock = uint16_t(p.block);
    h->nextIndex = p.index;
  }
  static void SetPrev(Header* h, const Position& p) {
    h->prevBlock = uint16_t(p.block);
    h->prevIndex = p.index;
  }
  bool IsSentinel(const Position& p) const { return p.block == 0 && p.index == 0; }
  bool Start();        // reserves block 0 and makes the sentinel
  bool InsertSlow(const void* payload);  // Insert that needs a new block or more pages
  // Writes the payload into the free slot pos of the last block and links it in front of the
  // current record.
  void Link(const Position& pos, const void* payload) {
    Header* h = At(pos);
    Header* cur = At(m_current);
    SetNext(h, m_current);
    if (m_liveCount == 0) {
      SetPrev(h, m_head);
      m_head = pos;
    } else {
      SetPrev(h, PrevOf(cur));
      if (m_current == m_head) m_head = pos;
      if (m_previous != m_current) SetNext(At(m_previous), pos);
    }
    SetPrev(cur, pos);
    m_previous = pos;
    h->state = kLive;
    h->unused = 0;
    char* to = reinterpret_cast<char*>(h) + kHeaderSize;
    if (m_recordSize == kHeaderSize + 24)
      std::memcpy(to, payload, 24);  // the display list's payload: a copy the compiler inlines
    else
      std::memcpy(to, payload, m_recordSize - kHeaderSize);
    ++m_slots[pos.block];
    ++m_liveCount;
  }
  void ReleaseAll();
  int Push(int stack, const Position& p);
  bool NewBlock();     // takes the next block into use; false when it cannot be had
  bool CommitUpTo(size_t end);  // commits pages of the last block beyond the byte offset end
  void ReportNoMemory();        // the memory message, once until the next reset

  char* m_base[kMaxBlocks] = {};
  size_t m_reserve[kMaxBlocks] = {};
  uint32_t m_slots[kMaxBlocks] = {};  // slots handed out per block
  int m_blockCount = 0;                // blocks in use
  int m_reservedBlocks = 0;            // blocks with address space (kept across Reset)
  size_t m_committed[kMaxBlocks] = {};  // committed bytes of each block
  size_t m_recordSize;
  long m_liveCount = 0;
  Position m_head, m_current, m_previous;
  Position m_markStart, m_markPrevious;
  bool m_limitReported = false;
  bool m_memoryReported = false;  // the memory message was shown since the last reset
  std::vector<Position> m_stack[2];
};
