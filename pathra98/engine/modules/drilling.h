// Drilling: the points of a geometry file's contours become holes, one drilling cycle each
// (single plunge, peck drilling or chip breaking). Which points are drilled is a bit set of
// point classes; the closed-centre class drills the middle of every closed contour, as Braille
// dots drawn as small closed contours need.
//
// The whole toolpath is built in memory and written at the end; the file's title keeps the
// geometry's. Lengths in millimetres, angles in degrees.
#pragma once

const char* prc_version();  // "[Prc 2.00]"

// Point classes of the selection (bit set).
#define PRC_LONE 1            // the only point of a contour of one element
#define PRC_OPEN_START 2      // first point of an open contour
#define PRC_OPEN_END 4        // last point of an open contour
#define PRC_CLOSED_START 8    // first point of a closed contour
#define PRC_CLOSED_CENTRE 16  // centre of the x-y box of a closed contour, at its first point's z

// Cycle type: 2 peck drilling, 3 chip breaking, any other value the single plunge. Stay down:
// nonzero, no retract to the clearance height between and after pecks. Depth, clearance and
// peck depth are taken as absolute values, below and above the top of the hole (the z of its
// point); the clearance is also the short retract of chip breaking. The dwell is carried along
// and does not change the path. Surface Z: the finished toolpath is shifted by it.
//
// Result: 1 when the toolpath file was written; 0 when the input holds no usable contour (engine
// messages 12 or 46), no point was selected (no file), or the file could not be written or
// shifted (no file is left behind).
int prc_drill_file(const char* outputPath, const char* inputPath, int toolNumber, double toolRadius,
                   double toolAngle, double tipWidth, double tipRadius, int cycleType, int selection, int stayDown,
                   double surfaceZ, double depth, double clearance, double peckDepth, double dwell, double startX,
                   double startY, double startZ);
