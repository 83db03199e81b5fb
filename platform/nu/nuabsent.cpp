// The parameter tool for two curve families, which no caller uses: it refuses with status 1
// (failure) and leaves its outputs untouched.
#include "nu/nu.h"

short N_asccpg(curve**, curve**, long, long, double**, double**, short, double**, double**, stacks*, stacks*) {
  return 1;
}
