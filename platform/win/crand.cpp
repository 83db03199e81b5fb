/*
 * Holds the single state word that CrtSrand sets and CrtRand advances.
 */
#include "crand.h"

namespace qv::detail {
uint32_t crtRandState = 1;
}
