#include "gxscalar.h"

// dGxZero2 is the double product of dGxZero with itself, as GxSetZero would store it
// (9.999999999999999e-23, one unit in the last place below the double nearest 1e-22).
double dGxZero = 1e-11;
double dGxZero2 = 1e-11 * 1e-11;
double dGxInfini = 1e50;
