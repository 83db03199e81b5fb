// The relief machining module: one toolpath file whose points lie on a relief as the tool sees
// it (the tool's profile lowered onto the height grid until it touches), by sweeping, by a spiral,
// by following the curves of a limits file or by mapping a toolpath file onto the relief; sweeps
// and spirals can be kept within closed limits, and the result sliced in Z.
//
// Lengths in millimetres, angles in degrees. The relief's own lengths are the document's metres;
// the module reads them through a millimetre copy of the grid.
#pragma once

class CVbitmap;
struct T_stKxReliefGrid;

struct T_stRelivonParam {
  int toolIndex;
  double toolRadius;
  double halfAngle;
  double tipWidth;
  double tipRadius;
  double passDepth;
  double retractCeiling;  // the writer's retract ceiling
  double start[3];
  double lift;            // retract ceiling + lift is the writer's clearance height
  int floorMode;          // empty cells: 1 lowest height, 2 highest, 3 zero, 4 floorValue; else stay empty
  double floorValue;
  int boundaryMode;       // 0 tool inside, 1 centre to the border, 2 past the border by its radius; 3 as 1
  char secondary[512];    // the secondary file, or its extension
  int secondaryIsExtension;
  double allowance;
  double stepover;
  int strategy;           // 0 sweeping, 1 spiral, 2 following the limits' curves, 3 mapping the secondary file
  double sweepAngle;
  int fromInside;         // the spiral runs outwards (1) or inwards (0)
  int millingDirection;   // 0 climb, 1 conventional: the spiral's turning sense
  int rectangularSpiral;
  int forceSlicing;       // slice in Z in flat passes, even with multi-pass off
  int slicing[3];         // partial pass, bottom-up order, slice markers
  int sweepCount;
  double angleIncrement;
  int linkOnRelief;
  double cuttingLength;   // out
  double rapidLength;     // out
};

const char* relivon_version();  // "[UsRelivon 2.10]"
void relivon_param_init(T_stRelivonParam* p);
// 1 when the file was written, 0 on failure (messages in the engine's log), KX_ABORTED when
// Escape stopped it; no file is left unless the answer is 1.
int relivon_machine(const char* outputPath, const char* limitsPath, CVbitmap* relief, T_stRelivonParam* p);
// The same over the kernel's relief grid (millimetres).
int relivon_machine_grid(const char* outputPath, const char* limitsPath, const T_stKxReliefGrid* relief,
                         T_stRelivonParam* p);
