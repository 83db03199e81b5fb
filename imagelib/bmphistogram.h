// Histograms of images and the tone curves derived from them: a histogram counts how many
// pixels hold each value; a lookup table, the same array, gives the new value of each old one.
// The analysis operations and the level segmentation that cuts a grey histogram into levels
// around its peaks (a posterisation table) live in bmplevels.cpp.
#pragma once

#include <cstdint>
#include <vector>

class BmpLookupTable;

class BmpHistogram {
 public:
  BmpHistogram() = default;
  // n slots set to 0.
  explicit BmpHistogram(int n) : m_values(static_cast<uint16_t>(n), 0) {}

  int GetCount() const { return static_cast<int>(m_values.size()); }
  // Discards the slots and makes n slots set to 0.
  void Resize(int n) { m_values.assign(static_cast<uint16_t>(n), 0); }
  void Assign(const BmpHistogram& other) { m_values = other.m_values; }
  void Clear();
  // Slot indices are 16-bit; the caller keeps them below the count.
  int Add(int index, int amount) { return m_values[static_cast<uint16_t>(index)] += amount; }
  void SetAt(int index, int value) { m_values[static_cast<uint16_t>(index)] = value; }
  int GetAt(int index) const { return m_values[static_cast<uint16_t>(index)]; }
  int operator[](int index) const { return GetAt(index); }
  // Sum of the slots taken as unsigned counts.
  uint64_t GetSum() const;
  // The largest and smallest slot compared as unsigned; the smallest starts from 2^30, which
  // is what a histogram without a slot below it gives.
  unsigned GetMax() const;
  unsigned GetMin() const;
  // The first slot of the smallest (0 when none is below 2^30) and of the largest value.
  int ArgMin() const;
  int ArgMax() const;

  // Tone curves: table entry i is the new value of i.
  BmpLookupTable Equalize() const;
  BmpLookupTable Match(const BmpHistogram& target) const;
  BmpLookupTable Stretch() const;

  // In place: the [1 2 1] / 4 smoothing; the derivative spread onto 0..255; only the isolated
  // peaks kept (ratio sets the slope of the cone under a peak that removes smaller ones); the
  // posterisation table of a 256-slot grey histogram, each value to the bin of its level.
  void Smooth();
  void Derivative();
  void IsolatePeaks(double ratio);
  void SegmentLevels();

 protected:
  std::vector<int> m_values;
};

class BmpLookupTable : public BmpHistogram {
 public:
  BmpLookupTable() = default;
  explicit BmpLookupTable(int n) : BmpHistogram(n) {}
  explicit BmpLookupTable(const BmpHistogram& histogram) : BmpHistogram(histogram) {}
};
