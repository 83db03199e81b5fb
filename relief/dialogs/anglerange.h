// Angles typed freely in the relief, surface and primitive dialogs, brought into one turn.
#pragma once

#include <cmath>

namespace reliefdialogs {

inline constexpr double kTurn = 2 * 3.14159265358979323846;
inline constexpr double kHalfTurn = 3.14159265358979323846;

// Into [0, 2 pi]: a whole number of turns is taken off an angle above one turn (a positive
// multiple of a turn stays one turn) and added to a negative one. Computed with a remainder, so
// that a huge typed angle costs no more than a small one.
inline double IntoOneTurn(double a) {
  if (a > kTurn) {
    a = std::fmod(a, kTurn);
    if (a == 0) a = kTurn;
  } else if (a < 0) {
    a = std::fmod(a, kTurn);
    if (a < 0) a += kTurn;
    if (a >= kTurn) a = 0;
  }
  return a;
}

}  // namespace reliefdialogs
