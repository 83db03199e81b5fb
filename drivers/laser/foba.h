// FOBA laser markers: the laser dialect cut into one marking program per group of depth slices,
// the FOBA command file that lists the programs with the Z moves between them and the laser
// parameter sets, and the X and C positioning axes that centre a toolpath under the field.
#pragma once
#include "laserdialect.h"

namespace qv {
class FileReplacement;
}

inline constexpr int kFobaPathSize = 260;
inline constexpr int kFobaAffixSize = 60;

struct FobaState {
  int absIsAbs;           // AbsIsAbs: absolute jumps in HPGL text add the axis positions
  int forceInfoSlice;     // ForceInfoSlice: "!PZ" at each slice
  double sliceStep;       // machine Z units, positive
  double accDepth;        // machine Z units marked since the last Z move
  double accShift;        // machine Z units the Z axis was lowered in this toolpath
  int finishSlice;        // slice number of the finishing slice
  int keepTogether;       // Mset6
  int finishSet;          // Mset40
  int automaticAxes;      // PANEL XyAutomatAxis == 1
  int xRotary, cRotary;   // PANEL AxeCyl
  double radius;          // PANEL Radius (metres)
  double signX, signY, signA;
  double lastX, lastC;    // axis centres last sent (metres)
  double xPos, cPos;      // the same in machine units
  char commandFile[kFobaPathSize];
  int commandFileNamed;
  // The command file is written under a private name beside it (from its first line, null until
  // then) and takes its name when the run ends whole; the previous command file stays until then.
  qv::FileReplacement* command;
  int onlyPcrName, keepExt, supprDrive;
  char prefix[kFobaAffixSize], suffix[kFobaAffixSize];
};

FobaState* FobaOf(UsiContext* ctx);
void FobaInit(FobaState* foba);
// The keys of drv_foba after those of the laser drivers.
int FobaSetup(UsiContext* ctx, const char* machineFile, const char* section);
// The program name of the current output after the naming keys ("OUTPUT" without an output).
void FobaProgramName(UsiContext* ctx, char* out, int size);
// The naming rules on a given output name; `open` tells whether an output is open.
void FobaApplyNaming(const FobaState* foba, const char* outputName, int open, char* out, int size);
// Angle in degrees reduced into (-180, 180].
double FobaReduceDegrees(double degrees);
// Names the run's command file (and removes an old one of that name).
void FobaNameCommandFile(UsiContext* ctx);
// Appends one line (CR LF added) to the command file; 0 with a message when it cannot be written.
int FobaCommandLine(UsiContext* ctx, const char* text);
// At the end of a run: a run written whole renames the command file over the previous one (or
// removes a previous one when the run wrote none); a failed run removes its own and keeps the old.
int FobaFinishCommandFile(UsiContext* ctx, int result);
int FobaAxisMove(UsiContext* ctx, double x, double y);
// Subtracts the axis centres from the current record's point and centre.
void FobaAdjustRecord(UsiContext* ctx);
// A slice record (code 254): the pending drilled point, depth bookkeeping, new programs.
int FobaSlice(UsiContext* ctx, int* pending, double point[3]);
// HPGL absolute jumps with AbsIsAbs: adds the truncated axis positions.
void FobaAbsoluteOffset(UsiContext* ctx, long* x, long* y);
// Between slices: ends the program, closes the output, opens the next and starts a program there.
int FobaNewProgram(UsiContext* ctx);
int FobaWriteToolpath(UsiContext* ctx);

extern const UsiFamily kFobaFamily;
