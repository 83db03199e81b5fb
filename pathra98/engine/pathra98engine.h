// The toolpath computation kernel: the engine's host layer and the toolpath file, then the
// contour records with their operations and the kernel's file work; then the offsets, depth
// passes, hatching, V-carving and relief projection built on them.
//
// Units: the kernel and its toolpath files carry millimetres (the main program multiplies the
// drawing's metres by 1000 when it writes geometry and divides by 1000 when it reads toolpaths
// back); angles are radians inside the kernel and degrees in toolpath-file headers.
#pragma once
#include "kxhost.h"
#include "kxvfile.h"
#include "kxcontour.h"
#include "kxoutput.h"
#include "kxoffsets.h"
#include "kxpasses.h"
#include "kxhatch.h"
#include "kxvcarve.h"
#include "kxrelief.h"
