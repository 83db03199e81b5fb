// Counting the exact colours of a true-colour picture, and the records of the regions that the
// region fusion of the colour reduction produces.
#pragma once

#include <vector>

#include "imagelib/bmpgeom.h"
#include "imagelib/bmppalette.h"

// Counts 24-bit colours in a table addressed by the colour's 5:5:5 cell; colours sharing a cell
// chain into blocks of 64 taken from a pool that grows 2000 blocks at a time. Lists come out
// ordered by cell (red's top bits first) and, inside a cell, by first appearance.
class BmpColorCounter {
 public:
  BmpColorCounter();
  BmpColorCounter(const BmpColorCounter&) = delete;
  BmpColorCounter& operator=(const BmpColorCounter&) = delete;

  // Empties the table (the pool keeps its size).
  void Reset();
  void Add(int colour);
  void BuildLists(BmpIntArray& colours, BmpIntArray& counts);
  // The colour's index in the lists BuildLists made; -1 for a colour never added.
  int IndexOf(int colour);
  int GetDistinct() const { return m_distinct; }
  // Blocks in the pool.
  int GetCapacity() const { return m_capacity; }

  static int CellOf(int colour) { return (colour >> 9 & 0x7C00) | (colour >> 6 & 0x03E0) | (colour >> 3 & 0x001F); }

 private:
  static constexpr int kBlockInts = 132;
  static constexpr int kSlots = 64;
  static constexpr int kPoolStep = 2000;
  // Block fields: entries used, list index of the chain, next block, chain length (first block).
  enum { kUsed = 0, kListIndex = 1, kNext = 2, kChainLength = 3, kColours = 4, kCounts = 4 + kSlots };

  int* Block(int b) { return m_pool.data() + static_cast<size_t>(b) * kBlockInts; }
  int TakeBlock();
  // Block and slot of the colour in its cell's chain; false when it is not there (block is then
  // the chain's last, and number its position in the chain).
  bool Find(int colour, int& block, int& slot, int& number);

  std::vector<int> m_cells;
  std::vector<int> m_pool;
  int m_capacity = 0;
  int m_used = 0;
  int m_distinct = 0;
  int m_cacheColour = -1;
  int m_cacheBlock = 0, m_cacheSlot = 0;
  int m_cacheIndex = -1;
};

// One fused region: where its fill started, its mean colour and its pixel count.
class BmpRegionInfo {
 public:
  BmpRegionInfo() = default;
  BmpRegionInfo(const BmpIntPoint& seed, const BmpColor& colour, int count)
      : m_seed(seed), m_colour(colour), m_count(count) {}
  const BmpIntPoint& GetSeed() const { return m_seed; }
  int GetCount() const { return m_count; }
  const BmpColor& GetColor() const { return m_colour; }
  // The mean colour of the two regions together, weighted by their counts.
  BmpColor Mix(const BmpRegionInfo& other) const;
  int Distance2(const BmpRegionInfo& other) const { return static_cast<int>(m_colour.Distance2(other.m_colour)); }

 private:
  BmpIntPoint m_seed;
  BmpColor m_colour;
  int m_count = 0;
};

// Regions gathered under one colour: their seeds, their common mean colour and their total count.
class BmpRegionGroup {
 public:
  void AddRegion(const BmpRegionInfo& region);
  const std::vector<BmpIntPoint>& GetSeeds() const { return m_seeds; }
  const BmpColor& GetColor() const { return m_colour; }
  int GetCount() const { return m_count; }

 private:
  std::vector<BmpIntPoint> m_seeds;
  BmpColor m_colour;
  int m_count = 0;
};
