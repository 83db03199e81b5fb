// The library's predefined 3 x 3 kernels, rows listed from the row above (y - 1) down.
#pragma once

#include "imagelib/bmp.h"

extern const BmpKernel kernelSobelY;     // -1 -2 -1 / 0 0 0 / 1 2 1
extern const BmpKernel kernelSobelX;     // -1 0 1 / -2 0 2 / -1 0 1
extern const BmpKernel kernelPrewittY;   // -1 -1 -1 / 0 0 0 / 1 1 1
extern const BmpKernel kernelPrewittX;   // -1 0 1 / -1 0 1 / -1 0 1
extern const BmpKernel kernelLaplace4;   // 0 1 0 / 1 -4 1 / 0 1 0
extern const BmpKernel kernelLaplace8;   // 1 1 1 / 1 -8 1 / 1 1 1
extern const BmpKernel kernelBox;        // all 1: smoothing with the divisor 9
extern const BmpKernel kernelSharpen5;   // 0 -1 0 / -1 5 -1 / 0 -1 0
extern const BmpKernel kernelSharpen10;  // 0 -1 0 / -1 10 -1 / 0 -1 0
