// Colour counting of true-colour pictures and the region records.
#include "imagelib/bmpcolorcount.h"

#include <algorithm>

#include "imagelib/bmp.h"

// Counts exact colours by hashing each into a cell whose colours sit in chained blocks, and merges
// region records by weighted mean. Add fills the table, BuildLists flattens it and notes where
// each chain starts, and IndexOf turns that note into a list position, so it needs a BuildLists
// made after the last Add. Add and IndexOf share a one-colour cache that serves runs of equal
// pixels. Blocks are referred to by index, since growing the pool can move them. The Bmp32 methods
// at the end drive one local counter through these steps.
BmpColorCounter::BmpColorCounter()
    : m_cells(32768, -1), m_pool(static_cast<size_t>(kPoolStep) * kBlockInts, 0), m_capacity(kPoolStep) {}

void BmpColorCounter::Reset() {
  std::fill(m_cells.begin(), m_cells.end(), -1);
  for (int b = 0; b < m_used; ++b) Block(b)[kUsed] = Block(b)[kChainLength] = 0;
  m_used = 0;
  m_distinct = 0;
  m_cacheColour = -1;
  m_cacheIndex = -1;
}

int BmpColorCounter::TakeBlock() {
  if (m_used == m_capacity) {
    m_capacity += kPoolStep;
    m_pool.resize(static_cast<size_t>(m_capacity) * kBlockInts, 0);
  }
  int* block = Block(m_used);
  // After a Reset the block may hold old data. Clearing the header is enough, as kUsed decides
  // which colour and count entries are valid.
  block[kUsed] = block[kListIndex] = block[kNext] = block[kChainLength] = 0;
  return m_used++;
}

bool BmpColorCounter::Find(int colour, int& block, int& slot, int& number) {
  block = m_cells[CellOf(colour)];
  if (block < 0) return false;
  // The walk is bounded by the length in the first block, not by kNext: a last block has 0 there,
  // and 0 is also a valid block index.
  const int length = Block(block)[kChainLength];
  for (number = 0;; ++number) {
    const int* b = Block(block);
    for (slot = 0; slot < b[kUsed]; ++slot)
      if (b[kColours + slot] == colour) return true;
    if (number + 1 >= length) return false;
    block = b[kNext];
  }
}

void BmpColorCounter::Add(int colour) {
  // The cached block and slot stay valid because entries never move within the pool and blocks are
  // addressed by index.
  if (colour == m_cacheColour) {
    ++Block(m_cacheBlock)[kCounts + m_cacheSlot];
    return;
  }
  m_cacheColour = colour;
  m_cacheIndex = -1;
  const int cell = CellOf(colour);
  int block = 0, slot = 0, number = 0;
  if (m_cells[cell] < 0) {
    block = TakeBlock();
    m_cells[cell] = block;
    Block(block)[kChainLength] = 1;
  } else if (Find(colour, block, slot, number)) {
    ++Block(block)[kCounts + slot];
    m_cacheBlock = block;
    m_cacheSlot = slot;
    return;
  } else if (Block(block)[kUsed] == kSlots) {
    // The last block of the chain is full, so a new one is linked behind it; the length is kept in
    // the first block only.
    const int first = m_cells[cell];
    const int next = TakeBlock();  // may move the pool: index blocks again after it
    ++Block(first)[kChainLength];
    Block(block)[kNext] = next;
    block = next;
  }
  // From here no block is taken, so a raw pointer is usable. Find left block at the chain's last
  // one, which has a free slot.
  int* b = Block(block);
  slot = b[kUsed]++;
  b[kColours + slot] = colour;
  b[kCounts + slot] = 1;
  ++m_distinct;
  m_cacheBlock = block;
  m_cacheSlot = slot;
}

void BmpColorCounter::BuildLists(BmpIntArray& colours, BmpIntArray& counts) {
  colours.clear();
  counts.clear();
  colours.reserve(static_cast<size_t>(m_distinct));
  counts.reserve(static_cast<size_t>(m_distinct));
  for (int cell = 0; cell < 32768; ++cell) {
    int block = m_cells[cell];
    if (block < 0) continue;
    Block(block)[kListIndex] = static_cast<int>(colours.size());
    for (int n = Block(block)[kChainLength]; n > 0; --n) {
      const int* b = Block(block);
      for (int s = 0; s < b[kUsed]; ++s) {
        colours.push_back(b[kColours + s]);
        counts.push_back(b[kCounts + s]);
      }
      block = b[kNext];
    }
  }
  // A rebuilt list can shift positions, so an index cached earlier must not survive.
  m_cacheColour = -1;
  m_cacheIndex = -1;
}

int BmpColorCounter::IndexOf(int colour) {
  if (colour == m_cacheColour && m_cacheIndex >= 0) return m_cacheIndex;
  int block = 0, slot = 0, number = 0;
  if (!Find(colour, block, slot, number)) return -1;
  m_cacheColour = colour;
  m_cacheBlock = block;
  m_cacheSlot = slot;
  // Blocks before the last are full, so the position follows by arithmetic: a chain starting at
  // 100, block number 1 and slot 5 give 100 + 64 + 5 = 169.
  m_cacheIndex = Block(m_cells[CellOf(colour)])[kListIndex] + kSlots * number + slot;
  return m_cacheIndex;
}

BmpColor BmpRegionInfo::Mix(const BmpRegionInfo& other) const {
  const long long n1 = m_count, n2 = other.m_count, n = n1 + n2;
  if (n <= 0) return m_colour;  // two empty regions have no mean to weigh
  // One pixel of 100 and three of 200 give 700 / 4 = 175, truncated. The counts are 64-bit because
  // a channel times a large count can exceed an int.
  auto mix = [&](int a, int b) { return static_cast<uint8_t>((a * n1 + b * n2) / n); };
  return BmpColor(mix(m_colour.GetRed(), other.m_colour.GetRed()), mix(m_colour.GetGreen(), other.m_colour.GetGreen()),
                  mix(m_colour.GetBlue(), other.m_colour.GetBlue()));
}

void BmpRegionGroup::AddRegion(const BmpRegionInfo& region) {
  m_seeds.push_back(region.GetSeed());
  // Mix looks at colour and count alone, so the seed stays empty. A new group has count 0 and
  // therefore takes the first region's colour unchanged.
  const BmpRegionInfo self({}, m_colour, m_count);
  m_colour = self.Mix(region);
  m_count += region.GetCount();
}

namespace {
// Empties the lists, clears the marks and adds every pixel column by column, stopping once more
// than limit colours are met (limit 0: no limit).
void CountInto(Bmp32& image, BmpIntArray& colours, BmpIntArray& counts, BmpColorCounter& counter, int limit) {
  colours.clear();
  counts.clear();
  // This changes the image itself: marks are lost even when the count stops early.
  image.ClearMarks();
  for (int x = 0; x < image.GetWidth(); ++x)
    for (int y = 0; y < image.GetHeight(); ++y) {
      counter.Add(image.GetPixel(x, y));
      if (limit > 0 && counter.GetDistinct() > limit) return;
    }
}
}  // namespace

void Bmp32::CountColors(BmpIntArray& colours, BmpIntArray& counts) {
  BmpColorCounter counter;
  CountInto(*this, colours, counts, counter, 0);
  counter.BuildLists(colours, counts);
}

// Replaces each pixel by its colour's position in the lists, so the words are no longer colours
// afterwards. Every lookup succeeds because the same pixels were just counted.
void Bmp32::CountColorsAndIndex(BmpIntArray& colours, BmpIntArray& counts) {
  BmpColorCounter counter;
  CountInto(*this, colours, counts, counter, 0);
  counter.BuildLists(colours, counts);
  const size_t n = static_cast<size_t>(m_width) * m_height;
  for (size_t i = 0; i < n; ++i) m_data[i] = static_cast<uint32_t>(counter.IndexOf(static_cast<int>(m_data[i])));
}

int Bmp32::CountColorsUpTo256(BmpIntArray& colours, BmpIntArray& counts) {
  BmpColorCounter counter;
  CountInto(*this, colours, counts, counter, 256);
  // Counting stops at the 257th colour, and both lists are then still empty; exactly 256 colours
  // pass.
  if (counter.GetDistinct() > 256) return 0;
  counter.BuildLists(colours, counts);
  return 1;
}
