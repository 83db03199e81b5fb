// The boundary of the curve smoothing plug-in Smoothra, shared by the plug-in and its callers.
//
// The main program loads Smoothra by name, binds its entries by their decorated names and calls
// them with the records and callbacks below. The plug-in exports each entry as a plain C symbol
// (DoLibLisse, DoDlgLibLisse, DoDlgLibLisse2); the library loader of the platform layer
// (win/dynlib.h) finds a decorated name such as "_DoLibLisse@36" under its plain form, so callers
// keep the names they have always used.
//
// This header depends on nothing but the standard library: it describes bytes and calls that
// cross between two separately built modules.
#pragma once
#include <cstddef>
#include <cstdint>

// The smoothing parameter record. Its byte layout is fixed (little-endian, 48 bytes, no padding
// beyond what the offsets show): callers keep it, the dialogs fill it, the smoothing reads it.
// Lengths are millimetres. A record whose lengthMin and radiusMin are both 0 was never set.
struct LibLisseParam {
  double lengthMin;         // 0: minimum length of a straight segment or an arc
  double radiusMin;         // 8: minimum arc radius
  double errorMax;          // 16: largest distance between the result and the smoothed curve
  int32_t splinePrecision;  // 24: input points per spline control point; 0: every point
  int32_t windowPrecision;  // 28: divisor of the curvature-extreme window
  double epsilon;           // 32: largest curvature variance of a straight run
  int32_t validation;       // 40: tolerance slider, -5 (strict) to 10 (large)
  int32_t stepMax;          // 44: largest number of correction steps, 1 to 1000
};
static_assert(sizeof(LibLisseParam) == 48, "LibLisseParam crosses a module boundary: 48 bytes");
static_assert(offsetof(LibLisseParam, radiusMin) == 8 && offsetof(LibLisseParam, errorMax) == 16 &&
                  offsetof(LibLisseParam, splinePrecision) == 24 && offsetof(LibLisseParam, windowPrecision) == 28 &&
                  offsetof(LibLisseParam, epsilon) == 32 && offsetof(LibLisseParam, validation) == 40 &&
                  offsetof(LibLisseParam, stepMax) == 44,
              "LibLisseParam offsets are fixed");

// The record the "Tangential smoothing" dialog writes when its defaults are confirmed: 0.5 mm
// length, 0.35 mm radius, 1 mm error, 20 steps, slider 0.
inline LibLisseParam LisseDefaultParam() {
  LibLisseParam p{};
  p.lengthMin = 0.5;
  p.radiusMin = 0.35;
  p.errorMax = 1.0;
  p.epsilon = 1e-308;
  p.windowPrecision = 2147483647;
  p.splinePrecision = 0;
  p.validation = 0;
  p.stepMax = 20;
  return p;
}

// One double of this exact value between two points of the point buffer ends one sub-curve and
// begins the next.
inline constexpr double kLisseSeparator = 99999999.99;

// Output callbacks (coordinates in metres): move to, line to, and a clockwise or
// counter-clockwise arc from the current point to (endX, endY) about (centreX, centreY).
typedef void (*LisseMoveToProc)(void* context, double x, double y);
typedef void (*LisseLineToProc)(void* context, double x, double y);
typedef void (*LisseArcToProc)(void* context, double endX, double endY, double centreX, double centreY);
// Progress of the correction steps, called as (0, step, stepMax); a return of 1 cancels.
typedef int32_t (*LisseProgressProc)(int32_t reserved, int32_t step, int32_t stepMax);

// Results of DoLibLisse.
inline constexpr int32_t kLisseDone = 1;       // limits met, the whole result output
inline constexpr int32_t kLisseFailed = 0;     // failure or cancel; nothing output
inline constexpr int32_t kLisseNoMemory = -1;  // memory ran out in the first fit

// "_DoLibLisse@36": smooths the polylines of `points` (x, y pairs in metres, sub-curves parted by
// kLisseSeparator, `count` points without the separators) and hands the result to the callbacks.
// The buffer is rescaled in place to millimetres. `progress` may be null.
typedef int32_t (*DoLibLisseProc)(double* points, int32_t count, const LibLisseParam* param, void* context,
                                  LisseMoveToProc moveTo, LisseLineToProc lineTo, LisseArcToProc arcCw,
                                  LisseArcToProc arcCcw, LisseProgressProc progress);

// A window handle of the host as the settings dialogs take it: the host's QWidget, or null.
typedef void* LisseWindow;

// "_DoDlgLibLisse@24" and "_DoDlgLibLisse2@24": the settings dialogs. `name` is not read; the two
// doubles are the host's own subdivision step and chordal error; `unit` is the host's display
// unit. 1 OK (record and doubles written), 2 Cancel, -1 when the dialog could not be made.
typedef int32_t (*DoDlgLibLisseProc)(LisseWindow parent, const char* name, double* segmentLengthMax,
                                     double* segmentChordError, LibLisseParam* param, int32_t unit);

// The module name and the entry names callers bind.
inline constexpr const char kSmoothraModule[] = "SMOOTHRA.DLL";
inline constexpr const char kDoLibLisseName[] = "_DoLibLisse@36";
inline constexpr const char kDoDlgLibLisseName[] = "_DoDlgLibLisse@24";
inline constexpr const char kDoDlgLibLisse2Name[] = "_DoDlgLibLisse2@24";
