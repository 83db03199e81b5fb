// The HPGL reader: bytes through a 500-byte buffer, two-letter commands found anywhere in the text,
// numbers as the plotter reads them, and the pen that turns the commands into one curve.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "curves/courbe.h"
#include "curvecalls.h"
#include "hpglin.h"
#include "importentry.h"
#include "shell/draftaapi.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

namespace {

using namespace hpglin;

constexpr double kHpglUnit = 0.025;  // millimetres per plotter unit
// The limit is tested on output coordinates, after rotation, and the limit itself still passes.
// PA4000050,0 reaches 100001.25 mm and stops the import with code 46.
constexpr double kHpglLimit = 100001;  // millimetres, in X and in Y
constexpr double kHpglPi = 3.14159265358979323846;
constexpr double kHpglTwoPi = 2 * kHpglPi;
constexpr int kHpglBufferSize = 500;
constexpr int kHpglNumberLength = 20;
constexpr char kHpglTerminator = ';';

// The command table in its order; CT, IP, IW and SC never match. LB and DT follow it: label text
// is skipped up to the label terminator, so that its letters are not read as commands.
enum HpglCommand {
  kAA, kAR, kCI, kCT, kDF, kEA, kER, kEW, kIN, kIP, kIW, kPA, kPD, kPR, kPU, kRO, kSC, kSP, kVS,
  kAH, kAT, kRH, kRT, kLB, kDT, kHpglCommandCount
};
// Rows stand in the order of HpglCommand: the enum value is the index for the search and for the
// name in the error text. A new command needs the same place in both lists, before
// kHpglCommandCount.
const char kHpglNames[kHpglCommandCount][3] = {"AA", "AR", "CI", "CT", "DF", "EA", "ER", "EW", "IN",
                                               "IP", "IW", "PA", "PD", "PR", "PU", "RO", "SC", "SP",
                                               "VS", "AH", "AT", "RH", "RT", "LB", "DT"};
bool HpglEnabled(int command) { return command != kCT && command != kIP && command != kIW && command != kSC; }

enum class HpglKind { move, line, clockwise, counterClockwise };

// Lengths are in millimetres and angles in radians. The sign of sweep carries the direction,
// positive being counter-clockwise. The angles stay unrotated even after OutputHpglArc has turned
// the centre to output coordinates.
struct HpglArc {
  double sx = 0, sy = 0, ex = 0, ey = 0, cx = 0, cy = 0;
  double startAngle = 0, endAngle = 0, sweep = 0, radius = 0;
};

// Everything of one import; set afresh by HpglImport.
struct HpglState {
  FILE* file = nullptr;
  unsigned char buffer[kHpglBufferSize];
  // The bytes from index up to fill are still unread; when the two meet, the next read refills the
  // buffer.
  int fill = 0, index = 0;
  // bytesRead grows by whole blocks, so the position in an error is the end of the last block
  // read, not the failing byte. length serves the progress percentage.
  long long bytesRead = 0, length = 0;
  int commands = 0, lastCommand = -1;
  char labelTerminator = 3;  // ETX
  bool scalingSkipped = false;  // SC, IP or IW met
  CCourbe* curve = nullptr;
  double z = 0;
  // The pen.
  bool down = false, relative = false;
  double x = 0, y = 0;  // millimetres, unrotated
  bool rotated = false;
  double angle = 0, cosA = 1, sinA = 0;
  double ox = 0, oy = 0;  // the output point
  // The host's sub-path.
  bool open = false;
  // Output coordinates in millimetres, kept so that a sub-path returning to its start can be
  // recognised.
  double startX = 0, startY = 0, lastX = 0, lastY = 0;
};
HpglState g_hpgl;

// The code lives in the shared import state. The number and label readers look at it to tell the
// normal end of the file from a real error.
int& HpglErrorCode() { return importers::CurrentImport().error; }

// Returns false so that a caller can record the code and give up in one statement.
bool HpglFail(int code) {
  HpglErrorCode() = code;
  return false;
}

// ---- bytes

bool ReadHpglChar(int& c) {
  HpglState& s = g_hpgl;
  // A cancel fails the read without setting a code, which keeps it apart from an error.
  if (importers::ImportCancelled()) return false;
  if (s.index >= s.fill) {
    const size_t n = std::fread(s.buffer, 1, kHpglBufferSize, s.file);
    // fread gives 0 both at the end and on a failure; ferror separates them. The end is recorded
    // as a code too, which RunHpglCommands clears once the loop is over.
    if (n == 0) return HpglFail(std::ferror(s.file) ? kHpglCannotRead : kHpglEndOfFile);
    s.fill = static_cast<int>(n);
    s.index = 0;
    s.bytesRead += static_cast<long long>(n);
    importers::ImportProgress(s.length > 0 ? static_cast<int>(s.bytesRead * 100 / s.length) : 100);
    // A Cancel click can arrive during the progress call, so the flag is asked again before the
    // new block is used.
    if (importers::ImportCancelled()) return false;
  }
  c = s.buffer[s.index++];
  return true;
}

// One step back is possible right after a successful read, even one that refilled the buffer,
// because index is then at least 1.
void UnreadHpglChar() {
  if (g_hpgl.index > 0) --g_hpgl.index;
}

bool HpglCancelled() { return importers::ImportCancelled() != 0; }

// ---- commands and numbers

int FindHpglCommand() {
  // The pair slides on by one byte, so commands need no separator: in "XPA" the pair XP fails and
  // PA matches. Parameters left unread and unknown text are passed over in the same way. Letters
  // must be capitals.
  int previous = 0, current = 0;
  if (HpglCancelled() || !ReadHpglChar(previous)) return -1;
  while (!HpglCancelled() && ReadHpglChar(current)) {
    for (int i = 0; i < kHpglCommandCount; ++i) {
      if (previous != kHpglNames[i][0] || current != kHpglNames[i][1]) continue;
      if (HpglEnabled(i)) return i;
      // Not taken, but the user is told: the drawing keeps the plotter's units.
      if (i != kCT) g_hpgl.scalingSkipped = true;
    }
    previous = current;
  }
  return -1;
}

// 1 with the number's text, 0 without a number, -1 on a read error.
int ReadHpglNumber(char* text) {
  // The caller's buffer must hold kHpglNumberLength + 1 characters, the last for the closing null.
  int length = 0;
  bool started = false, point = false;
  int c = 0;
  for (;;) {
    if (!ReadHpglChar(c) || length >= kHpglNumberLength || c == kHpglTerminator) break;
    if (c >= 'A' && c <= 'Z') {
      // The capital may begin the next command, so it goes back: in "PDPA40,0PU" the P of PU ends
      // the number 0 and is then found by the command search.
      UnreadHpglChar();
      break;
    }
    const bool digit = c >= '0' && c <= '9';
    if (!started) {
      if (digit || c == '+' || c == '-' || c == '.') {
        started = true;
        point = c == '.';
        text[length++] = static_cast<char>(c);
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        continue;
      } else {
        break;
      }
    } else if (digit) {
      text[length++] = static_cast<char>(c);
    } else if (c == '.') {
      if (point) {
        // A second point begins a new number, so "1.2.3" reads as 1.2 and .3.
        UnreadHpglChar();
        break;
      }
      point = true;
      text[length++] = static_cast<char>(c);
    } else if (c == '+' || c == '-') {
      // A sign inside a number begins the next one: "10-20" reads as 10 and -20.
      UnreadHpglChar();
      break;
    } else if (c == '\n' || c == '\r') {
      // Line breaks inside a number are dropped, so a 1 and a 0 on two lines read as 10. A blank
      // or a comma ends the number instead.
      continue;
    } else {
      break;
    }
  }
  text[length] = 0;
  if (length > 0) return 1;
  // Reaching the end of the file without a digit counts as "no number"; other codes are passed on
  // as -1.
  return HpglErrorCode() == 0 || HpglErrorCode() == kHpglEndOfFile ? 0 : -1;
}

int ReadHpglValue(double& value) {
  char text[kHpglNumberLength + 1];
  const int r = ReadHpglNumber(text);
  // value is left untouched when no number was read, so callers set it beforehand or test the
  // result.
  if (r == 1) value = std::strtod(text, nullptr);
  return r;
}

int ReadHpglPair(double& x, double& y) {
  const int r = ReadHpglValue(x);
  if (r != 1) return r;
  // No first number means the list is over (0); a missing second number is an error (-1). Callers
  // differ here: HpglPlot forgives it through HpglPairDropped, while rectangles and wedges stop
  // the import.
  if (ReadHpglValue(y) != 1) {
    HpglFail(kHpglPairIncomplete);
    return -1;
  }
  return 1;
}

// Reads up to `count` numbers; how many were read (a read error keeps its code).
int ReadHpglValues(double* values, int count) {
  int n = 0;
  while (n < count && ReadHpglValue(values[n]) == 1) ++n;
  return n;
}

// After a pair that lacked its second number: the end of the file is still the normal end.
bool HpglPairDropped() {
  // Clearing the code loses nothing if the file ended inside the pair: the next search for a
  // command meets the end again.
  if (HpglErrorCode() == kHpglPairIncomplete) HpglErrorCode() = 0;
  return HpglErrorCode() == 0 || HpglErrorCode() == kHpglEndOfFile;
}

// ---- the pen

double HpglAngleOf(double dx, double dy) {
  // atan2 gives -pi to pi; the result is brought into 0 up to, but not including, a full turn.
  double a = std::atan2(dy, dx);
  if (a < 0) a += kHpglTwoPi;
  // A tiny negative angle plus a full turn can round to exactly a full turn, which becomes 0 here.
  if (a >= kHpglTwoPi) a -= kHpglTwoPi;
  return a;
}

// x and y are taken by value, so a caller may pass the same variables as input and output, as
// OutputHpglArc does with the centre.
void HpglOutputOf(double x, double y, double& ox, double& oy) {
  const HpglState& s = g_hpgl;
  if (s.rotated) {
    ox = x * s.cosA - y * s.sinA;
    oy = x * s.sinA + y * s.cosA;
  } else {
    ox = x;
    oy = y;
  }
}

// The negated range tests also reject a NaN. Y is tested first, so a point outside in both
// directions reports kHpglYOutside.
bool HpglInside(double x, double y, int& code) {
  if (!(y >= -kHpglLimit && y <= kHpglLimit)) {
    code = kHpglYOutside;
    return false;
  }
  if (!(x >= -kHpglLimit && x <= kHpglLimit)) {
    code = kHpglXOutside;
    return false;
  }
  return true;
}

// The comparison is exact: the path closes when the pen returns to the very same output values. A
// move with nothing after it closes too. This runs before each new move and once more after the
// last command, for the sub-path still open.
void HpglCloseSubPath() {
  HpglState& s = g_hpgl;
  if (s.open && s.lastX == s.startX && s.lastY == s.startY) importers::CurveClosePath(s.curve);
  s.open = false;
}

// Hands the segment ending at the output point to the host; for an arc, `arc` holds its centre
// (output coordinates), radius and angles.
bool EmitHpglSegment(HpglKind kind, const HpglArc* arc = nullptr) {
  HpglState& s = g_hpgl;
  int code = 0;
  if (!HpglInside(s.ox, s.oy, code)) return HpglFail(code);
  if (arc) {
    // The arc's extreme points in the four axis directions must lie within the limits too.
    double from = arc->startAngle, to = arc->endAngle;
    // After the swap the arc runs counter-clockwise from `from` to `to` whichever way it is drawn,
    // so one test serves both directions.
    if (kind == HpglKind::clockwise) std::swap(from, to);
    // The centre is already rotated but the angles are not, so the rotation is added here.
    if (s.rotated) {
      from += s.angle;
      to += s.angle;
    }
    double span = std::fmod(to - from, kHpglTwoPi);
    if (span < 0) span += kHpglTwoPi;
    // Equal start and end angles mean a whole circle, for which the four directions are checked
    // without exception.
    const bool full = span == 0;
    for (int k = 0; k < 4; ++k) {
      // d is how far the axis direction lies counter-clockwise beyond the start. For an arc from
      // 350 to 10 degrees the span is 20: direction 0 has d = 10 and is checked, direction 90 has
      // d = 100 and is skipped.
      double d = std::fmod(k * kHpglPi / 2 - from, kHpglTwoPi);
      if (d < 0) d += kHpglTwoPi;
      if (!full && d > span) continue;
      const double px = arc->cx + arc->radius * std::cos(k * kHpglPi / 2);
      const double py = arc->cy + arc->radius * std::sin(k * kHpglPi / 2);
      if (!HpglInside(px, py, code)) return HpglFail(kHpglArcOutside);
    }
  }
  // The reader works in millimetres; the curve is built in metres.
  const double x = s.ox / 1000, y = s.oy / 1000;
  switch (kind) {
    case HpglKind::move:
      // The old sub-path must be closed before the start and last points are overwritten below.
      HpglCloseSubPath();
      importers::CurveMoveTo(s.curve, x, y, s.z);
      s.startX = s.lastX = s.ox;
      s.startY = s.lastY = s.oy;
      s.open = true;
      break;
    case HpglKind::line:
      importers::CurveLineTo(s.curve, x, y, s.z);
      s.lastX = s.ox;
      s.lastY = s.oy;
      break;
    case HpglKind::clockwise:
    case HpglKind::counterClockwise:
      importers::CurveArcTo(s.curve, kind == HpglKind::clockwise, x, y, s.z, arc->cx / 1000, arc->cy / 1000, s.z);
      s.lastX = s.ox;
      s.lastY = s.oy;
      break;
  }
  return true;
}

// Turns the position into the output point, and draws a line to it when the pen is down. With the
// pen up nothing is emitted, so successive moves collapse into the one made where the pen is
// lowered.
bool MoveHpglPen() {
  HpglState& s = g_hpgl;
  HpglOutputOf(s.x, s.y, s.ox, s.oy);
  return !s.down || EmitHpglSegment(HpglKind::line);
}

bool LowerHpglPen() {
  g_hpgl.down = true;
  return EmitHpglSegment(HpglKind::move);
}

// Lowers the pen when it is up; `lowered` tells the caller to raise it again.
bool LowerHpglPenIfUp(bool& lowered) {
  lowered = !g_hpgl.down;
  return !lowered || LowerHpglPen();
}

// Sweep mode: the sweep (radians) is given; the end angle and point follow.
void CompleteHpglArcBySweep(HpglArc& a) {
  a.startAngle = HpglAngleOf(a.sx - a.cx, a.sy - a.cy);
  // Only the end angle is wrapped: a start of 0 with a sweep of -90 degrees ends at 270. The sweep
  // keeps its sign, from which OutputHpglArc takes the direction.
  double end = a.startAngle + a.sweep;
  while (end < 0) end += kHpglTwoPi;
  while (end > kHpglTwoPi) end -= kHpglTwoPi;
  a.endAngle = end;
  a.ex = a.cx + a.radius * std::cos(end);
  a.ey = a.cy + a.radius * std::sin(end);
}

// Direction mode: the end point is given (and kept as it is).
void CompleteHpglArcByEnd(HpglArc& a, bool clockwise) {
  a.startAngle = HpglAngleOf(a.sx - a.cx, a.sy - a.cy);
  // An end on the start means a whole circle; the two equal angles alone would give a sweep of
  // zero.
  if (a.ex == a.sx && a.ey == a.sy) {
    a.endAngle = a.startAngle;
    a.sweep = clockwise ? -kHpglTwoPi : kHpglTwoPi;
    return;
  }
  a.endAngle = HpglAngleOf(a.ex - a.cx, a.ey - a.cy);
  a.sweep = a.endAngle - a.startAngle;
  // From 0 to 90 degrees the counter-clockwise sweep is 90, and the clockwise one 90 - 360 = -270.
  if (a.sweep < 0) a.sweep += kHpglTwoPi;
  if (clockwise) a.sweep -= kHpglTwoPi;
}

// The arc's end becomes the position; the arc goes out clockwise when its sweep is not positive.
bool OutputHpglArc(HpglArc a) {
  HpglState& s = g_hpgl;
  s.x = a.ex;
  s.y = a.ey;
  // The position keeps the unrotated end while the output point gets the rotated one. The arc is a
  // copy, so turning its centre in place leaves the caller's arc alone.
  HpglOutputOf(a.ex, a.ey, s.ox, s.oy);
  HpglOutputOf(a.cx, a.cy, a.cx, a.cy);
  return EmitHpglSegment(a.sweep <= 0 ? HpglKind::clockwise : HpglKind::counterClockwise, &a);
}

// The arc commands draw with the pen down: lowered first when it is up, and left down.
bool DrawHpglArc(const HpglArc& a) {
  if (!g_hpgl.down && !LowerHpglPen()) return false;
  return OutputHpglArc(a);
}

// ---- the commands

void HpglInitialise() {
  HpglState& s = g_hpgl;
  s.relative = false;
  // The position keeps its place on the drawing.
  HpglOutputOf(s.x, s.y, s.ox, s.oy);
  s.rotated = false;
  s.angle = 0;
  s.cosA = 1;
  s.sinA = 0;
  s.down = false;
  s.x = s.ox;
  s.y = s.oy;
  s.labelTerminator = 3;
}

bool HpglPlot(int command) {
  HpglState& s = g_hpgl;
  // The pen and mode changes take effect before the coordinates are read, so PD starts its path at
  // the old position and PU moves without drawing. PD with the pen already down starts no new
  // sub-path.
  if (command == kPU) s.down = false;
  if (command == kPD && !s.down && !LowerHpglPen()) return false;
  if (command == kPA) s.relative = false;
  if (command == kPR) s.relative = true;
  for (;;) {
    double px = 0, py = 0;
    const int r = ReadHpglPair(px, py);
    if (r == 0) return true;
    if (r < 0) return HpglPairDropped();
    px *= kHpglUnit;
    py *= kHpglUnit;
    if (s.relative) {
      s.x += px;
      s.y += py;
    } else {
      s.x = px;
      s.y = py;
    }
    if (!MoveHpglPen()) return false;
  }
}

bool HpglRectangle(int command) {
  HpglState& s = g_hpgl;
  double cx = 0, cy = 0;
  const int r = ReadHpglPair(cx, cy);
  if (r < 0) return false;
  if (r == 0) return HpglFail(kHpglRectangleCorner);
  cx *= kHpglUnit;
  cy *= kHpglUnit;
  // The pen's position is the first corner. EA gives the opposite corner in absolute terms, even
  // in relative mode; ER gives it as an offset from the pen.
  const double px = s.x, py = s.y;
  if (command == kER) {
    cx += px;
    cy += py;
  }
  bool lowered = false;
  if (!LowerHpglPenIfUp(lowered)) return false;
  // The fourth corner is the starting one, so the outline closes exactly and the position ends
  // unchanged.
  const double corners[4][2] = {{cx, py}, {cx, cy}, {px, cy}, {px, py}};
  for (const auto& corner : corners) {
    s.x = corner[0];
    s.y = corner[1];
    if (!MoveHpglPen()) return false;
  }
  if (lowered) s.down = false;
  return true;
}

bool HpglArcBySweep(int command) {
  HpglState& s = g_hpgl;
  double v[3];
  // With too few numbers the command is passed over without an error.
  if (ReadHpglValues(v, 3) < 3) return true;
  HpglArc a;
  a.cx = v[0] * kHpglUnit;
  a.cy = v[1] * kHpglUnit;
  if (command == kAR) {
    a.cx += s.x;
    a.cy += s.y;
  }
  double sweep = v[2];
  if (sweep == 0) return HpglFail(kHpglZeroSweep);
  // fmod keeps the sign, so 450 becomes 90 and -450 becomes -90. Exactly 360 stays a whole turn.
  if (std::fabs(sweep) > 360) sweep = std::fmod(sweep, 360.0);
  a.sweep = sweep * kHpglPi / 180;
  a.sx = s.x;
  a.sy = s.y;
  a.radius = std::hypot(a.sx - a.cx, a.sy - a.cy);
  CompleteHpglArcBySweep(a);
  return DrawHpglArc(a);
}

bool HpglArcToPoint(int command) {
  HpglState& s = g_hpgl;
  double v[4];
  if (ReadHpglValues(v, 4) < 4) return true;
  HpglArc a;
  a.ex = v[0] * kHpglUnit;
  a.ey = v[1] * kHpglUnit;
  a.cx = v[2] * kHpglUnit;
  a.cy = v[3] * kHpglUnit;
  if (s.relative) {
    a.ex += s.x;
    a.ey += s.y;
    a.cx += s.x;
    a.cy += s.y;
  }
  a.sx = s.x;
  a.sy = s.y;
  // The radius is the distance from the pen to the centre; the given end point is not compared
  // with it.
  a.radius = std::hypot(a.sx - a.cx, a.sy - a.cy);
  CompleteHpglArcByEnd(a, command == kAH);
  return DrawHpglArc(a);
}

bool HpglArcByRadius(int command) {
  HpglState& s = g_hpgl;
  double v[3];
  if (ReadHpglValues(v, 3) < 3) return true;
  HpglArc a;
  a.ex = v[0] * kHpglUnit;
  a.ey = v[1] * kHpglUnit;
  if (s.relative) {
    a.ex += s.x;
    a.ey += s.y;
  }
  const double r = v[2] * kHpglUnit;
  if (std::fabs(r) < 0.001) return HpglFail(kHpglRadiusTooSmall);
  a.sx = s.x;
  a.sy = s.y;
  const double dx = a.ex - a.sx, dy = a.ey - a.sy;
  const double d = std::hypot(dx, dy);
  // These two tests guard the arithmetic below: d is a divisor, and a chord longer than the
  // diameter would put a negative number under the square root.
  if (d <= 0.001) return HpglFail(kHpglEndOnPen);
  if (d > 2 * std::fabs(r)) return HpglFail(kHpglEndBeyondDiameter);
  const bool clockwise = command == kRH;
  const double mx = (a.sx + a.ex) / 2, my = (a.sy + a.ey) / 2;
  a.radius = std::fabs(r);
  // The chord is the diameter, so the centre is its midpoint and the sweep is set to exactly half
  // a turn rather than derived from two angles.
  if (d == 2 * std::fabs(r)) {
    a.cx = mx;
    a.cy = my;
    a.startAngle = HpglAngleOf(a.sx - a.cx, a.sy - a.cy);
    a.sweep = clockwise ? -kHpglPi : kHpglPi;
    a.endAngle = HpglAngleOf(a.ex - a.cx, a.ey - a.cy);
  } else {
    const double h = std::sqrt(r * r - (d / 2) * (d / 2));
    // The centre lies on the chord's perpendicular bisector, h from its midpoint. A positive
    // radius picks the side that gives the shorter arc, a negative one the longer. For RT200,0,200
    // from the origin, d = 5 and r = 5, so h = 4.33 and the centre is (2.5, 4.33), left of the
    // chord.
    const bool left = (!clockwise && r > 0) || (clockwise && r < 0);
    const double hs = left ? h : -h;
    a.cx = mx + hs * (-dy) / d;
    a.cy = my + hs * dx / d;
    CompleteHpglArcByEnd(a, clockwise);
  }
  return DrawHpglArc(a);
}

bool HpglCircle() {
  HpglState& s = g_hpgl;
  double r = 0;
  if (ReadHpglValue(r) != 1) return HpglFail(kHpglCircleRadius);
  r *= kHpglUnit;
  const double px = s.x, py = s.y;
  // The pen goes to the rim before it is lowered, so a raised pen draws the circle alone, while a
  // lowered one also draws the radius out and back. A negative radius starts on the opposite side
  // and runs clockwise.
  s.x = px + r;
  if (!MoveHpglPen()) return false;
  bool lowered = false;
  if (!LowerHpglPenIfUp(lowered)) return false;
  HpglArc a;
  a.cx = px;
  a.cy = py;
  a.sx = a.ex = s.x;
  a.sy = a.ey = s.y;
  a.radius = std::fabs(r);
  a.startAngle = a.endAngle = HpglAngleOf(a.sx - px, a.sy - py);
  a.sweep = r >= 0 ? kHpglTwoPi : -kHpglTwoPi;
  if (!OutputHpglArc(a)) return false;
  // The pen must be raised before the return to the centre, or that return would be drawn.
  if (lowered) s.down = false;
  s.x = px;
  s.y = py;
  return MoveHpglPen();
}

bool HpglWedge() {
  HpglState& s = g_hpgl;
  double r = 0, a = 0, sweep = 0;
  if (ReadHpglValue(r) != 1) return HpglFail(kHpglWedgeArguments);
  // Start angle and sweep are read as a pair: "EW10;" fails with code 12, "EW10,5;" with code 7.
  const int pair = ReadHpglPair(a, sweep);
  if (pair < 0) return false;
  if (pair == 0) return HpglFail(kHpglWedgeArguments);
  r *= kHpglUnit;
  // A negative radius points the opposite way: the start angle turns by 180 degrees and the radius
  // becomes positive.
  if (r < 0) {
    a += 180;
    r = -r;
  }
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  // The sweep is clamped here, not reduced as in AA and AR: 450 gives a whole turn, not a quarter.
  if (sweep > 360) sweep = 360;
  if (sweep < -360) sweep = -360;
  a *= kHpglPi / 180;
  sweep *= kHpglPi / 180;
  const double px = s.x, py = s.y;
  HpglArc arc;
  arc.cx = px;
  arc.cy = py;
  arc.radius = r;
  arc.sx = px + r * std::cos(a);
  arc.sy = py + r * std::sin(a);
  double end = std::fmod(a + sweep, kHpglTwoPi);
  if (end < 0) end += kHpglTwoPi;
  arc.ex = px + r * std::cos(end);
  arc.ey = py + r * std::sin(end);
  arc.startAngle = a;
  arc.endAngle = end;
  arc.sweep = sweep;
  bool lowered = false;
  if (!LowerHpglPenIfUp(lowered)) return false;
  s.x = arc.sx;
  s.y = arc.sy;
  if (!MoveHpglPen() || !OutputHpglArc(arc)) return false;
  s.x = px;
  s.y = py;
  if (!MoveHpglPen()) return false;
  // Unlike in the circle, the pen is raised after the return to the centre, because both radii
  // belong to the outline.
  if (lowered) s.down = false;
  return true;
}

bool HpglRotate() {
  HpglState& s = g_hpgl;
  double a = 0;
  const int r = ReadHpglValue(a);
  if (r < 0) return false;
  double reduced = std::fabs(a);
  if (reduced > 360) reduced = std::fmod(reduced, 360.0);
  // No number, zero and whole turns restore the unrotated axes, so RO720 does the same as RO0.
  if (r == 0 || reduced == 0 || reduced == 360) {
    s.rotated = false;
    s.angle = 0;
    s.cosA = 1;
    s.sinA = 0;
    return true;
  }
  s.rotated = true;
  // A negative angle becomes its positive equivalent: -270 gives 360 - 270 = 90 degrees. The new
  // angle replaces the previous one and is not added to it.
  s.angle = (a > 0 ? reduced : 360 - reduced) * kHpglPi / 180;
  s.cosA = std::cos(s.angle);
  s.sinA = std::sin(s.angle);
  return true;
}

// The label's text, up to and with its terminator, is not plotted.
bool HpglSkipLabel() {
  // c runs from 0 to 255 while a char may be negative, hence the cast for terminators above 127. A
  // file that ends inside a label ends normally.
  int c = 0;
  while (ReadHpglChar(c))
    if (c == static_cast<unsigned char>(g_hpgl.labelTerminator)) return true;
  return HpglErrorCode() == kHpglEndOfFile;
}

bool HpglDefineTerminator() {
  int c = 0;
  if (!ReadHpglChar(c)) return HpglErrorCode() == kHpglEndOfFile;
  // "DT;" restores the default terminator, ETX. Otherwise the byte right after DT is taken as it
  // stands, blanks included.
  if (c == kHpglTerminator) {
    g_hpgl.labelTerminator = 3;
    return true;
  }
  g_hpgl.labelTerminator = static_cast<char>(c);
  return true;
}

bool RunHpglCommand(int command) {
  double value = 0;
  switch (command) {
    case kAA:
    case kAR: return HpglArcBySweep(command);
    case kCI: return HpglCircle();
    case kDF:
      g_hpgl.relative = false;
      HpglOutputOf(g_hpgl.x, g_hpgl.y, g_hpgl.x, g_hpgl.y);
      return true;
    case kEA:
    case kER: return HpglRectangle(command);
    case kEW: return HpglWedge();
    case kIN: HpglInitialise(); return true;
    case kPA:
    case kPD:
    case kPR:
    case kPU: return HpglPlot(command);
    case kRO: return HpglRotate();
    case kSP:
    case kVS: return ReadHpglValue(value) >= 0;  // the pen and the speed change nothing here
    case kAH:
    case kAT: return HpglArcToPoint(command);
    case kRH:
    case kRT: return HpglArcByRadius(command);
    case kLB: return HpglSkipLabel();
    case kDT: return HpglDefineTerminator();
    default: return true;
  }
}

void RunHpglCommands() {
  HpglState& s = g_hpgl;
  s.commands = 0;
  s.x = s.y = 0;
  HpglInitialise();
  for (;;) {
    const int command = FindHpglCommand();
    if (command < 0) break;
    ++s.commands;
    // Recorded before the command runs, so that the error text names the command that failed.
    s.lastCommand = command;
    if (!RunHpglCommand(command)) break;
  }
  if (HpglErrorCode() == kHpglEndOfFile) HpglErrorCode() = 0;
}

int ReadHpglFile() {
  importers::ImportState& run = importers::CurrentImport();
  HpglState& s = g_hpgl;
  s = HpglState{};
  s.z = run.z;
  s.file = std::fopen(run.path, "rb");
  if (!s.file) {
    run.error = kHpglCannotRead;
    return 0;
  }
  if (std::fseek(s.file, 0, SEEK_END) == 0) s.length = std::ftell(s.file);
  std::rewind(s.file);
  s.curve = CourbeNew();
  if (!s.curve) {
    std::fclose(s.file);
    s.file = nullptr;
    run.error = kHpglCannotRead;
    return 0;
  }
  RunHpglCommands();
  HpglCloseSubPath();
  std::fclose(s.file);
  s.file = nullptr;
  // A plot that draws nothing adds no empty curve to the drawing.
  int built = 0;
  // The curve either goes to the group or is deleted, and the pointer is cleared in both cases.
  // The return value tells whether something was drawn; errors travel separately in run.error.
  if (s.curve->GetContour(0)) {
    ZoneAdd(run.zone, s.curve);
    built = 1;
  } else {
    CourbeDelete(s.curve);
  }
  s.curve = nullptr;
  return built;
}

}  // namespace

namespace hpglin {

std::string HpglErrorText() {
  // Reads the state the last import left behind, which is why ReadHpglFile does not clear it on
  // leaving.
  const HpglState& s = g_hpgl;
  char text[128];
  if (s.lastCommand >= 0)
    std::snprintf(text, sizeof text, "Lign %d (car %lld) Lect[%s] Importation error : %d", s.commands, s.bytesRead,
                  kHpglNames[s.lastCommand], importers::CurrentImport().error);
  else
    std::snprintf(text, sizeof text, "Lign %d (car %lld) Importation error : %d", s.commands, s.bytesRead,
                  importers::CurrentImport().error);
  return text;
}

int HpglImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z) {
  importers::ImportReader reader;
  // Both callbacks take no arguments, so the reader and the error text share g_hpgl and the
  // current import state.
  reader.read = ReadHpglFile;
  reader.errorText = HpglErrorText;
  const int result = importers::RunImport(main, dialogId, path, zone, z, nullptr, reader);
  // A scaled plot would otherwise come in at another size without a word.
  if (result && g_hpgl.scalingSkipped)
    qv::ui::MessageBox(main ? main->GetWidget() : nullptr,
                       "The plot's scaling and window commands (SC, IP, IW) are not applied: the drawing keeps "
                       "the plotter's units of 0.025 mm.",
                       "Import", MB_OK | MB_ICONINFORMATION);
  return result;
}

}  // namespace hpglin
