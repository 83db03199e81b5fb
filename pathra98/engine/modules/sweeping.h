// Sweeping: closed regions cleared by parallel strokes. At each depth step the regions are
// offset inward by the tool's cutting radius at that depth plus an allowance, cut by parallel
// lines at the sweep angle and stepover, and the strokes written in one of the hatching
// engine's link styles, the offset contour optionally machined before or after them to break
// the corners. From one depth step to the next the strokes turn by the angle step.
//
// Used by the sweeping kind, by the roughing step of a sequence and by the pocket module's final
// machining. Lengths in millimetres, angles in degrees.
#pragma once

struct T_stContour;
struct T_stKxvFile;

const char* bal_version();  // "[Bal 2.09]"

// Sweeping mode: 0 forward and back, 1 climb milling, 2 conventional milling. Sweeping type: 0 by
// area, nonzero island jumping. Angle breaking: 1 the contour pass before the strokes, 2 after
// them, any other value none. Passes: the number of depth steps asked for (the engine's
// multi-pass switch decides, kx_pass_count). Angle step: the strokes' turn from one depth step
// to the next; 0 takes the default (the tolerance Eps19 when bit 0x2 of the calculation flags is
// set, else 60).
//
// Result: 1 when the toolpath file was written; 0 on failure (engine messages in the log: 11 the
// output cannot be created, 13 the input cannot be read, 18 nothing to sweep; no file is left
// behind); KX_ABORTED when Escape stopped it (the file is removed: strokes cut short do not
// clear the region).
int bal_sweep_file(const char* outputPath, const char* inputPath, int toolNumber, double toolRadius,
                   double toolAngle, double tipWidth, double tipRadius, double totalDepth, int passCount,
                   double allowance, double stepover, double sweepAngle, int sweepMode, int sweepType,
                   int angleBreaking, double surfaceZ, double startX, double startY, double startZ,
                   double angleStep);

// One depth step over the input tree (consumed), its values read from the output's header
// (depth, stepover, angle, allowance, the stroke flags word; mode 1). Box out in the order
// (x min, y min, z min, x max, y max, z max); the number of strokes and contour elements written
// out. 1 when something was written, 0 otherwise (information message 18 when there was nothing
// to sweep, error 41, 42 or 14 when the strokes could not be made or written), KX_ABORTED when
// Escape was pressed.
int bal_sweep_pass(T_stKxvFile* output, T_stContour* tree, double* box, int* segmentCount);
