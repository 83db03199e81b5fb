// The smoothing of a set of polylines: the working state of one call of the entry point, the
// first fit, the correction loop and the output through the caller's callbacks.
#pragma once
#include "liblisse.h"
#include "lissebiarc.h"

#include <vector>

// Everything the smoothing keeps of one sub-curve.
struct LisseCurve {
  LisseSpline spline;
  LisseCurvature curvature;
  std::vector<LisseFeature> features;
  LisseRing ring;
  LisseQuality quality;
};

struct LisseSettings {
  double lengthMin = 0.0, radiusMin = 0.0, tolerance = 0.0, epsilon = 0.0;
  int windowPrecision = 0, splinePrecision = 0, stepMax = 1;
  double thinning = 0.0;  // squared distance below which crowded control points are thinned
  bool thinningSet = false;
  LisseProgressProc progress = nullptr;
};

// The settings a parameter record gives: tolerance = errorMax (1 + 0.1 validation); stepMax kept
// within 1 .. 1000, a negative precision read as 0.
LisseSettings LisseSettingsFrom(const LibLisseParam& param, LisseProgressProc progress);

// Outcome of a stage.
enum class LisseStatus { Ok, Failed, Cancelled, Violated };

// The thinning value from the regular splines' control points (unset when none has two).
void LisseComputeThinning(const std::vector<LisseCurve>& curves, LisseSettings& settings);
// Curvature table and features of every regular spline; Failed when the feature sort fails or a
// derivative cannot be built.
LisseStatus LisseAnalyse(std::vector<LisseCurve>& curves, const LisseSettings& settings);
// Nodes, rings and quality of every regular spline.
LisseStatus LisseFitAll(std::vector<LisseCurve>& curves, const LisseSettings& settings);
// True when a fitted spline is below lengthMin or radiusMin.
bool LisseViolates(const LisseCurve& c, const LisseSettings& settings);
// The parts of a correction step.
// A control point holding this weight is neither raised by a ramp nor moved, and is removed.
inline constexpr double kLisseRemoveWeight = -99999999.99;
// A stretch of control points to pull onto the curve: start, middle (full weight) and end.
struct LisseMark {
  int start = -1, middle = -1, end = -1;
  double weight = 1.0;
};
// Weights of the control points from the marks (merged where they overlap).
void LisseWeightsFromMarks(const LisseSpline& s, std::vector<LisseMark> marks, std::vector<double>& weights);
// Moves weighted control points towards the nearest curve point; false when a search fails.
bool LisseMoveControls(LisseSpline& s, std::vector<double>& weights);
// Removes control points marked for removal and those crowding their successor.
void LisseThin(LisseSpline& s, const std::vector<double>& weights, const LisseSettings& settings);

// One correction step over every fitted spline and the refit that follows it.
LisseStatus LisseCorrectionStep(std::vector<LisseCurve>& curves, const LisseSettings& settings, int step);
// Steps until the limits are met (Ok) or stepMax steps have run (Violated); Cancelled, Failed.
LisseStatus LisseCorrectionLoop(std::vector<LisseCurve>& curves, const LisseSettings& settings);

// One output call, in millimetres.
struct LisseOutput {
  enum Kind { MoveTo, LineTo, ArcCw, ArcCcw } kind;
  double x, y, cx, cy;
};
// The output of every sub-curve in order (a sub-curve of two or three points as its lines);
// always true.
bool LisseCollectOutput(const std::vector<LisseCurve>& curves, std::vector<LisseOutput>& out);

// The smoothing entry point behind the export "_DoLibLisse@36".
int32_t LisseSmooth(double* points, int32_t count, const LibLisseParam* param, void* context,
                    LisseMoveToProc moveTo, LisseLineToProc lineTo, LisseArcToProc arcCw, LisseArcToProc arcCcw,
                    LisseProgressProc progress);
