// The exports of the Smoothra plug-in. Callers bind them by their decorated names
// ("_DoLibLisse@36", "_DoDlgLibLisse@24", "_DoDlgLibLisse2@24"), which the platform's library
// loader finds under these plain C names.
#include "liblisse.h"
#include "lissedlg.h"
#include "lissesmooth.h"
#include "win/dynlib.h"

#include <type_traits>

QV_EXPORT int32_t DoLibLisse(double* points, int32_t count, const LibLisseParam* param, void* context,
                             LisseMoveToProc moveTo, LisseLineToProc lineTo, LisseArcToProc arcCw,
                             LisseArcToProc arcCcw, LisseProgressProc progress) {
  return LisseSmooth(points, count, param, context, moveTo, lineTo, arcCw, arcCcw, progress);
}

QV_EXPORT int32_t DoDlgLibLisse(LisseWindow parent, const char* /*name*/, double* segmentLengthMax,
                                double* segmentChordError, LibLisseParam* param, int32_t unit) {
  return LisseSettingsDialog(parent, segmentLengthMax, segmentChordError, param, unit);
}

QV_EXPORT int32_t DoDlgLibLisse2(LisseWindow parent, const char* /*name*/, double* segmentLengthMax,
                                 double* segmentChordError, LibLisseParam* param, int32_t unit) {
  return LisseSettingsDialog2(parent, segmentLengthMax, segmentChordError, param, unit);
}

// The entries keep the types callers bind them with.
static_assert(std::is_same_v<decltype(&DoLibLisse), DoLibLisseProc>);
static_assert(std::is_same_v<decltype(&DoDlgLibLisse), DoDlgLibLisseProc>);
static_assert(std::is_same_v<decltype(&DoDlgLibLisse2), DoDlgLibLisseProc>);
