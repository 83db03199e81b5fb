// How the IGES library reports failure, in all its layers (file, geometry, trim, translate).
//
// Every operation that can fail returns a status as a `long`: kHwOk (1000) when it succeeded,
// any other HwStatus value when it did not. The numbers are fixed: callers compare them, logs
// print them and the message logger's LookupReason turns them into the reason texts. A status
// is handed up unchanged; a layer that gives a failure a more precise meaning returns the more
// precise status instead (e.g. 2202 for a face the kernel would not make). The geometry kernel's
// statuses (platform/nm) share these numbers, IW_SUCCESS being kHwOk, and pass up as they are.
//
// A failure is reported where it is found, with HwFail(status, unit): it passes the status,
// the source unit's name and the line to iwos_ErrorMessage, the one place to stop at when
// following a failure, and returns the status, so that `return HwFail(kHwFailure, kUnit);`
// both reports and returns. HW_TRY(unit, expr) returns from the calling function with the
// status of expr unless it is kHwOk, and reports it again at that line, so that the reports
// of one failure trace the path it took up the calls. Each source names its unit in a
// file-local constant (kUnit or similar). Fatal faults of the library's own logic (hw_assert,
// hw_failure) report kHwAssertFailure and end the program; they are never a file's fault.
#pragma once

// Every failure path passes its status here first; it does nothing, and serves as the one place
// to stop at when following a failure.
void iwos_ErrorMessage(long status, const char* file, unsigned long line, const char* text);

enum HwStatus : long {
  kHwOk = 1000,
  kHwFailure = 1001,
  kHwOutOfMemory = 1002,
  kHwAssertFailure = 1005,
  kHwNoResult = 1006,
  kHwInvalidInput = 1007,
  kHwOutsideDomain = 1020,
  kHwReadError = 2001,
  kHwCompressedFormat = 2002,
  kHwNotIges = 2003,
  kHwEndedInStart = 2010,
  kHwEndedInGlobal = 2011,
  kHwEndedInDirectory = 2012,
  kHwEndedInParameters = 2013,
  kHwFileDamaged = 2014,
  kHwGlobalGarbled = 2020,
  kHwCountOutOfRange = 2021,
  kHwNotANumber = 2022,
  kHwBadLinearPath = 2101,
  kHwFaceCheckFailed = 2201,
  kHwNoFace = 2202,
  kHwLoopsUnordered = 2203,
  kHwTwoOuterLoops = 2304,
  kHwNoOuterLoop = 2305,
  kHwParameterGap = 2307,
  kHwAllCurvesDegenerate = 2309,
  kHwNoParameterCurve = 2310,
  kHwNoModelCurve = 2311,
  kHwCannotReparameterize = 2312,
  kHwLoopsUnusable = 2313,
  kHwConicNotStandard = 2314,
  kHwNoDirectory = 2315,
  kHwNoParameters = 2316,
  kHwNoPolynomialForm = 2317,
  kHwLoopOutsideDomain = 2318,
  kHwLoopIsPoint = 2320,
  kHwLoopHourglass = 2321,
  kHwProjectionFailed = 2323,
  kHwExcessiveMemory = 2324,
  kHwRecursiveEntity = 2325,
  kHwInfiniteSurface = 2326,
};

// Reports a failure found at the caller's line of `unit` and returns its status. The line is the
// compiler's builtin (g++ and clang++ alike), which a default argument takes at the call.
inline long HwFail(long status, const char* unit, unsigned long line = __builtin_LINE()) {
  iwos_ErrorMessage(status, unit, line, nullptr);
  return status;
}

// Returns from the calling function with the status of expr, reported, unless it is kHwOk.
#define HW_TRY(unit, expr)                                    \
  do {                                                        \
    long hw_status_ = (expr);                                 \
    if (hw_status_ != kHwOk) return HwFail(hw_status_, unit); \
  } while (0)
