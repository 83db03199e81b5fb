// The motion commands shared by the Roland "PNC-MODE1" and "PNC3000" models and the Franco
// Elettronica machines.
#pragma once
#include "builtinset.h"

inline constexpr const char* kUsiClassicMotions[kUsiMotionCount] = {
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",  // 0 to 5
    nullptr,   nullptr,                                                // 6, 7
    "Cw x,y,z,i,j", "CCw x,y,z,i,j",                                   // 8, 9
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",                        // 10 to 13
    "V f",     "V f",                                                  // 14, 15
    nullptr,   nullptr,   nullptr,   nullptr,   nullptr,               // 16 to 20
    "Z x,y,z", "Z x,y,z", "Z x,y,z", "Z x,y,z",                        // 21 to 24
};
