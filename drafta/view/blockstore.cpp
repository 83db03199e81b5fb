// BufDisk: reserved blocks committed as records are appended; see blockstore.h.
#include "view/blockstore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/msgbox.h"

namespace {

// Commits go by this many bytes (16 pages): committing a page at a time would cost one system
// call for every hundred records.
constexpr size_t kCommitStep = 16 * BufDisk::kPageSize;

long g_failAfter = -1;

bool MemoryAllowed() {
  if (g_failAfter < 0) return true;
  if (g_failAfter == 0) return false;
  --g_failAfter;
  return true;
}

// Address space only: no memory is taken until pages are committed.
char* Reserve(size_t bytes) {
  if (!MemoryAllowed()) return nullptr;
  void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

// Committed pages are also populated at once when the system can: records are written into them
// right away, and one call costs less than a page fault for every page.
bool Commit(char* at, size_t bytes) {
  if (!MemoryAllowed()) return false;
  if (mprotect(at, bytes, PROT_READ | PROT_WRITE) != 0) return false;
#ifdef MADV_POPULATE_WRITE
  madvise(at, bytes, MADV_POPULATE_WRITE);  // older systems refuse it: the pages then fault in
#endif
  return true;
}

void Release(char* at, size_t bytes) { munmap(at, bytes); }

}  // namespace

// Once until the next reset: a drawing that keeps recording would otherwise ask the user once for
// every record it loses.
void BufDisk::ReportNoMemory() {
  if (m_memoryReported) return;
  m_memoryReported = true;
  AfxMessageBox("Not enough memory for the drawing's display!", MB_OK | MB_SYSTEMMODAL);
}

void BufDisk::FailMemoryAfter(long calls) { g_failAfter = calls; }

BufDisk::BufDisk(size_t payloadSize, size_t reservationUnit) : m_recordSize(payloadSize + kHeaderSize) {
  // Whole pages, and room for at least two records per block.
  size_t unit = (reservationUnit + kPageSize - 1) / kPageSize * kPageSize;
  while (unit < 2 * m_recordSize) unit += kPageSize;
  for (int b = 0; b < kMaxBlocks; ++b) m_reserve[b] = unit * (b < 2 ? 1 : b < 4 ? 2 : b < 5 ? 4 : 8);
  Start();
}

BufDisk::~BufDisk() { ReleaseAll(); }

bool BufDisk::Start() {
  m_blockCount = 0;
  m_liveCount = 0;
  m_head = m_current = m_previous = m_markStart = m_markPrevious = Position{};
  m_limitReported = false;
  m_memoryReported = false;
  if (!NewBlock()) {
    ReportNoMemory();
    return false;
  }
  m_slots[0] = 1;
  Header* sentinel = At(Position{});
  std::memset(sentinel, 0, m_recordSize);
  sentinel->state = kSentinel;
  return true;
}

void BufDisk::ReleaseAll() {
  for (int b = 0; b < m_reservedBlocks; ++b) {
    Release(m_base[b], m_reserve[b]);
    m_base[b] = nullptr;
    m_slots[b] = 0;
    m_committed[b] = 0;
  }
  m_reservedBlocks = 0;
  m_blockCount = 0;
  m_liveCount = 0;
}

// The first blocks keep their address space and their committed pages for the next records: a
// canvas clears its list and records a drawing of much the same size on every full redraw, and
// pages written before cost far less to write again than fresh ones. Blocks beyond the first
// kKeptBlocks (58 MiB) are released, so that one very large drawing does not hold its memory for
// the life of the list. The destructor releases everything.
void BufDisk::Reset() {
  while (m_reservedBlocks > kKeptBlocks) {
    const int b = --m_reservedBlocks;
    Release(m_base[b], m_reserve[b]);
    m_base[b] = nullptr;
    m_committed[b] = 0;
  }
  for (int b = 0; b < m_reservedBlocks; ++b) m_slots[b] = 0;
  Start();
  m_stack[0].clear();
  m_stack[1].clear();
}

// The next block: one kept from before a reset, or new address space with its first pages.
bool BufDisk::NewBlock() {
  const int b = m_blockCount;
  if (b < m_reservedBlocks) {
    m_slots[b] = 0;
    m_blockCount = b + 1;
    return true;
  }
  char* base = Reserve(m_reserve[b]);
  if (!base) return false;
  const size_t first = std::min(kCommitStep, m_reserve[b]);
  if (!Commit(base, first)) {
    Release(base, m_reserve[b]);
    return false;
  }
  m_base[b] = base;
  m_slots[b] = 0;
  m_committed[b] = first;
  m_reservedBlocks = b + 1;
  m_blockCount = b + 1;
  return true;
}

bool BufDisk::CommitUpTo(size_t end) {
  const int b = m_blockCount - 1;
  const size_t limit = m_reserve[b];
  size_t next = m_committed[b];
  while (next <= end && next < limit) next = std::min(next + kCommitStep, limit);
  if (next <= end) return false;
  if (!Commit(m_base[b] + m_committed[b], next - m_committed[b])) return false;
  m_committed[b] = next;
  return true;
}

bool BufDisk::InsertSlow(const void* payload) {
  if (m_blockCount == 0) return false;
  int b = m_blockCount - 1;
  uint32_t i = m_slots[b];
  size_t end = (size_t(i) + 1) * m_recordSize;
  if (end >= m_reserve[b]) {
    if (m_blockCount == kMaxBlocks) {
      if (!m_limitReported) {
        m_limitReported = true;
        AfxMessageBox("Not enough memory for the drawing's display!\nTry to increase the virtual memory.",
                      MB_OK | MB_SYSTEMMODAL);
      }
      return false;
    }
    if (!NewBlock()) {
      ReportNoMemory();
      return false;
    }
    b = m_blockCount - 1;
    i = 0;
    end = m_recordSize;
  }
  if (end >= m_committed[b] && !CommitUpTo(end)) {
    ReportNoMemory();
    return false;
  }
  Link(Position{b, i}, payload);
  return true;
}

void BufDisk::DeleteCurrent() {
  if (m_blockCount == 0 || IsSentinel(m_current)) return;
  Header* h = At(m_current);
  if (h->state != kLive) return;  // a cleared slot: nothing to unlink
  const Position next = NextOf(h);
  const Position prev = PrevOf(h);
  if (m_previous != m_current) SetNext(At(m_previous), next);
  SetPrev(At(next), prev);
  if (m_current == m_head) m_head = next;
  --m_liveCount;
  std::memset(h, 0, m_recordSize);
  h->state = kDeleted;
  m_current = next;
}

void BufDisk::MarkRangeStart() {
  m_markStart = m_current;
  m_markPrevious = m_previous;
}

void BufDisk::DeleteMarkedRange() {
  if (m_blockCount == 0) return;
  const Position end = m_current;
  m_current = m_markStart;
  m_previous = m_markPrevious;
  const long limit = m_liveCount + 9;
  for (long n = 0; n < limit; ++n) {
    const bool last = m_current == end;
    if (IsSentinel(m_current) || At(m_current)->state != kLive) break;
    DeleteCurrent();
    if (last) break;
    const uint16_t state = At(m_current)->state;
    if (state != kLive) break;
  }
  m_markStart = m_markPrevious = m_head;
}

void* BufDisk::First() {
  if (m_blockCount == 0) return nullptr;
  m_current = m_previous = m_head;
  Header* h = At(m_head);
  return (m_liveCount > 0 && h->state == kLive) ? reinterpret_cast<char*>(h) + kHeaderSize : nullptr;
}

// The sentinel's back link names the last live record, so the end is found without a walk.
void BufDisk::MoveToEnd() {
  if (m_blockCount == 0 || IsSentinel(m_current)) return;
  if (m_liveCount == 0) {
    m_current = m_previous = m_head;
    return;
  }
  m_current = Position{};
  m_previous = PrevOf(At(m_current));
}

void* BufDisk::Current() const {
  if (m_blockCount == 0 || IsSentinel(m_current)) return nullptr;
  Header* h = At(m_current);
  return h->state == kLive ? reinterpret_cast<char*>(h) + kHeaderSize : nullptr;
}

int BufDisk::Push(int stack, const Position& p) {
  if (stack != 0 && stack != 1) return -1;
  try {
    m_stack[stack].push_back(p);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int(m_stack[stack].size()) - 1;
}

int BufDisk::PushPosition(int stack) { return Push(stack, m_current); }

int BufDisk::PushPreviousPosition(int stack) { return Push(stack, m_previous); }

int BufDisk::RestorePosition(int index, int stack) {
  if (stack != 0 && stack != 1) return 0;
  if (index < 0 || size_t(index) >= m_stack[stack].size()) return 0;
  const Position p = m_stack[stack][size_t(index)];
  // A position from before a reset names no record of this store.
  if (p.block >= m_blockCount || p.index >= m_slots[p.block]) return 0;
  m_current = p;
  m_previous = PrevOf(At(p));
  return 1;
}

void BufDisk::PopPosition(int stack) {
  if ((stack == 0 || stack == 1) && !m_stack[stack].empty()) m_stack[stack].pop_back();
}

void BufDisk::ClearPositionStack(int stack) {
  if (stack != 1) m_stack[0].clear();
  if (stack != 0) m_stack[1].clear();
}

int BufDisk::PositionStackSize(int stack) const {
  return (stack == 0 || stack == 1) ? int(m_stack[stack].size()) : 0;
}
