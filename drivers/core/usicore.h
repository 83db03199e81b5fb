// The driver core: entry and run sequence, machine-file settings, output preparation, toolpath
// set-up, boxes and tools.
//
// A driver deliverable defines its family's operations and exports its entry:
//
//   QV_EXPORT int UsiExporte(const char* file, const char* section, Job* job) {
//     return UsiRun(&kMyFamily, file, section, job);
//   }
//   QV_EXPORT_ORDINAL1(UsiExporte)
#pragma once
#include "usicontext.h"

// The whole run of one UsiExporte call: 1 when the whole job was output, 0 otherwise (the reason
// is in the run log). Numbers are read and printed in the C locale whatever the caller's locale.
int UsiRun(const UsiFamily* family, const char* machineFile, const char* section, Job* job);

// Before a run's first save of a tool's record: its record as it was, given back when the run
// stops (nothing happens outside UsiRun).
void UsiNoteToolBefore(UsiContext* ctx, const char* toolName);

// ---- messages
// Formats into 512 characters (longer is cut) and hands the text to CutraMsg when `force` is 1
// or WithMessage is 1.
void UsiMessage(UsiContext* ctx, int force, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The framework's text 800 + id as a format for UsiMessage; a text whose conversions differ from
// the driver's own text for that id (a bad translation) gives the driver's own text.
const char* UsiText(int id);
// Forced message with the text of `id` and the arguments.
void UsiSay(UsiContext* ctx, int id, ...);

// ---- the run's steps
void UsiInit(UsiContext* ctx, const UsiFamily* family);
int UsiReadSettings(UsiContext* ctx, const char* machineFile, const char* section);
int UsiPrepare(UsiContext* ctx);
void UsiCleanup(UsiContext* ctx);
int UsiOpenOutput(UsiContext* ctx);
// Writes what is buffered, closes the unit and its numbering; 0 when the buffered bytes could not
// be written (message 8), 1 otherwise.
int UsiCloseOutput(UsiContext* ctx);
int UsiOpenPcr(UsiContext* ctx, Lay* layer);
void UsiClosePcr(UsiContext* ctx);

// ---- boxes
int UsiPrePass(UsiContext* ctx);
int UsiPcrBox(UsiContext* ctx, Pcr* pcr, double box[6]);  // pcr null: the current toolpath
void UsiMaterialBox(UsiContext* ctx, double box[6]);
int UsiLayerBox(UsiContext* ctx, Lay* layer, double box[6]);
int UsiJobBox(UsiContext* ctx, double box[6]);
void UsiBoxSize(const double box[6], double size[3]);
void UsiBoxToMachine(const UsiContext* ctx, const double box[6], double mac[6]);
// Fills size, snapped box and snapped size of a box whose `box` is set.
void UsiBoxComplete(const UsiContext* ctx, UsiBox* b);
int UsiAxisOverflow(const UsiContext* ctx, const double box[6]);
int UsiConeInverted(const UsiContext* ctx, double lowest, double highest);

// ---- tools
int UsiSetupTool(UsiContext* ctx);
void UsiApplyLz(UsiContext* ctx, double amount);
int UsiSaveToolUsage(UsiContext* ctx);
// Slot index or -1; the slot's tool number, corrector, lifetime, used and remaining length.
int ToolTurretSlot(const TOutil* tool, int freeSlotMode, int* number, int* corrector, double* life, double* used,
                   double* remaining);
double ToolMeanDiameter(const TOutil* tool, double from, double to);
double ToolSpindleSpeed(const TOutil* tool, double from, double to);
double UsiSpindleToMachine(const UsiContext* ctx, double* speed, int set);
void ToolFeeds(const TOutil* tool, double spindle, double* work, double* ramp, double* plunge, double* rapid);
void UsiClampFeeds(UsiContext* ctx);
double ToolPassDepth(const TOutil* tool);
void ToolShapeInfo(const TOutil* tool, int* shape, double* diameter, double* angleDeg, double* tipWidth,
                   double* tipRadius);
// Copies of at most 63 characters into the caller's buffer of 64.
void ToolReference(const TOutil* tool, char out[kToolTextSize]);
void ToolSupplier(const TOutil* tool, char out[kToolTextSize]);
double ToolProfileA(const TOutil* tool, int k);
double ToolProfileB(const TOutil* tool, int k);
double UsiInfosDepth(UsiContext* ctx);
int UsiInfosFlags(UsiContext* ctx);
// The process-wide automatic spindle-speed and automatic feed switches.
void SetCalcSwitches(int spindleAuto, int feedAuto);
