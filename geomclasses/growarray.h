// Growth of the pole and knot arrays of the B-spline curve and surface: both follow the same
// steps, only the new capacity differs (an eighth for curves, blocks of 10 for surfaces).
// Internal to the geometry classes.
#pragma once

// With no array yet exactly k entries (capacity = count = k). Otherwise, when count + k exceeds
// the capacity, a new array of capacityFor(capacity, count + k) entries replaces the old one,
// whose count entries are copied unless discard is set. Then count grows by k.
template <class T, class CapacityFor>
void GrowArray(T*& array, int& capacity, int& count, int k, int discard, CapacityFor capacityFor) {
  if (!array) {
    array = new T[k > 0 ? k : 0];
    capacity = count = k;
    return;
  }
  if (count + k > capacity) {
    const int fresh = capacityFor(capacity, count + k);
    T* grown = new T[fresh];
    if (!discard)
      for (int i = 0; i < count; ++i) grown[i] = array[i];
    delete[] array;
    array = grown;
    capacity = fresh;
  }
  count += k;
}
