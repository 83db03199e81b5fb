// Constructions of the NURBS library that this build does not offer yet: each refuses with
// status 1 (failure) and leaves its outputs untouched, so callers report and give up.
#include "nu/nu.h"

short N_ascgor(curve**, const double*, long, curve**, const double*, long, short, short, short, short, short,
               surface*, stacks*, stacks*) { return 1; }
short N_asccpg(curve**, curve**, long, long, double**, double**, short, double**, double**, stacks*, stacks*) {
  return 1;
}
