// Flat knot vectors as distinct values with multiplicities, the kernel's canonical form.
#include <cmath>

#include "nm/iwta.h"
#include "objects/modelbrep/conversions.h"

// Collapses a flat knot vector in one pass that compares each knot only with the last kept value,
// so equal knots have to be adjacent: {0, 0, 0, 1, 2, 2, 2} gives values {0, 1, 2} and
// multiplicities {3, 1, 3}.
int BuildKnotMultiplicities(const double* knots, int count, IwTA<double>& values,
                            IwTA<unsigned long>* multiplicities) {
  values.RemoveAll();
  if (multiplicities) multiplicities->RemoveAll();
  if (!knots || count < 1) return 1;
  double last = knots[0];
  values.Add(last);
  if (multiplicities) multiplicities->Add(1);
  for (int i = 1; i < count; ++i) {
    if (std::fabs(knots[i] - last) >= 1e-12) {
      last = knots[i];
      values.Add(last);
      if (multiplicities) multiplicities->Add(1);
    } else if (multiplicities) {
      ++(*multiplicities)[multiplicities->GetSize() - 1];
    }
  }
  return 1;
}
