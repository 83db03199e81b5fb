// Parameter lists of the kernel re-approximation: exact-equality membership.
#include "nm/iwta.h"
#include "objects/modelbrep/curvefit.h"

// Membership is exact equality with no tolerance, so values differing in the last bit are both
// kept; the linear search leaves the list in insertion order.
int AddUniqueParameter(IwTA<double>& list, double value) {
  int index = 0;
  if (FindParameter(list, value, &index)) return 0;
  list.Add(value);
  return 1;
}

int FindParameter(const IwTA<double>& list, double value, int* index) {
  for (unsigned i = 0; i < list.GetSize(); ++i) {
    if (list[i] == value) {
      if (index) *index = static_cast<int>(i);
      return 1;
    }
  }
  return 0;
}
