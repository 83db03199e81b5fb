// CSprayParams: the spray's colours, weights, radius and speed, and the source of its dots: while
// the button is held the pane asks for the next dot until none is due yet.
#pragma once

#include <cstdint>
#include <vector>

#include "photra/photradefs.h"

class CSprayParams {
 public:
  CSprayParams();
  void Assign(const CSprayParams& other);

  void SetColourCount(int count);
  void RecomputeTotal();
  void SetWeight(int index, int value) {
    if (index >= 0 && index < m_allocated) m_weights[static_cast<size_t>(index)] = value;
  }
  void SetColour(int index, int value) {
    if (index >= 0 && index < m_allocated) m_colours[static_cast<size_t>(index)] = value;
  }
  // Entries past those allocated read as 0 (black, no weight).
  int GetColour(int index) const { return index >= 0 && index < m_allocated ? m_colours[static_cast<size_t>(index)] : 0; }
  int GetWeight(int index) const { return index >= 0 && index < m_allocated ? m_weights[static_cast<size_t>(index)] : 0; }
  int GetColourCount() const { return m_count; }
  int GetAllocated() const { return m_allocated; }
  unsigned GetTotalWeight() const { return m_total; }
  int GetSize() const { return m_size; }
  void SetSize(int size) { m_size = size; }
  int GetSpeed() const { return m_speed; }
  void SetSpeed(int speed) { m_speed = speed; }
  int GetFollowColour() const { return m_follow; }
  void SetFollowColour(int follow) { m_follow = follow; }

  // The processor clock in milliseconds, steady over the process.
  static long long Now();
  void StartSpray() { StartSprayAt(Now()); }
  void StartSprayAt(long long ticks);
  void FollowCurrentColour(int pixelValue);
  // The colour of the next dot and its position around the centre (DIB pixels), or kNoDot when
  // no dot is due yet (the point is then left alone).
  int NextDot(photra::Point centre, photra::Point& out) { return NextDotAt(centre, out, Now()); }
  int NextDotAt(photra::Point centre, photra::Point& out, long long ticks);

 private:
  std::vector<int> m_colours;
  std::vector<int> m_weights;
  uint8_t m_count = 1;
  uint8_t m_allocated = 1;
  unsigned m_total = 0;
  int m_size = 1;
  int m_speed = 1000;
  long long m_start = 0;
  int m_emitted = 0;
  int m_follow = 1;
};
