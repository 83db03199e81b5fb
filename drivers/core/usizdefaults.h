// The Z levels every driver takes when the machine file does not give them, in metres: clearance
// above the work's surface, cutting from the surface down to a final depth below it. A header of
// constants only, so that whoever writes or checks machine files can start from the same levels.
#pragma once

inline constexpr double kUsiDefaultZP = 0.002;   // ZP: Z between contours (clearance)
inline constexpr double kUsiDefaultZD = 0.0;     // ZD: Z where cutting starts (the surface)
inline constexpr double kUsiDefaultZF = -0.1;    // ZF: Z where cutting ends (final depth)
inline constexpr double kUsiDefaultZI = 0.1;     // ZI: pass depth for TyZp 2 and 3
inline constexpr double kUsiDefaultZG = 0.001;   // ZG: approach distance
