// Timing helpers of the view benchmarks: processor time of the calling thread, and the median of
// a set of rounds.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
