// What the 3D primitive and box tools' sources share.
#pragma once

class CVect3D;

namespace solidtools {

struct AngleRange {
  double start;
  double end;
};
// kFullTurn: cylinder and cone (0 .. 2pi, the near half in the top view's preview); kHalfTurn:
// sphere and ellipsoid patch (0 .. pi, likewise); kFullTurnAlways: the tore (no top-view case).
enum RangeKind { kFullTurn, kHalfTurn, kFullTurnAlways };
// The angles of a mouse gesture: Shift the first half of the range, Ctrl the second half.
AngleRange GestureAngles(RangeKind kind, int flags, int preview, int viewDirection);
// The dialogs' angle mode of the F2 flags: 0 Shift, 1 Ctrl, 2 neither.
int AngleModeOfFlags(int flags);
// Side and up vectors of the axis from centre towards end in the plane (z ignored), and its
// length; 0 after the modeller's report when the axis has no length.
int AxisFrame(const CVect3D& centre, const CVect3D& end, CVect3D& side, CVect3D& up, double& length);
// A size above the zero tolerance.
int IsPositive(double size);
// A primitive of no size is not made: the user hears a beep.
void RefuseSize();

}  // namespace solidtools
