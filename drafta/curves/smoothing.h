// Curve smoothing through the smoothing library Smoothra.
//
// SmoothCurve hands every contour of a curve to the library's entry "_DoLibLisse@36" as an
// array of (x, y) points and receives the smoothed result, a chain of lines and circular arcs,
// through four callbacks that draw into a target curve with the curve builders. The library is
// loaded by name ("SMOOTHRA.DLL") from the installation's bin folder through the platform's
// library loader, once per contour, and freed after each call; a missing library or entry is
// reported in a message box and ends the operation.
//
// The node command that rebuilds the part of a curve between two nodes
// (CDraftaDoc::RebuildBetweenNodes, mode 4, in the document module) is the caller.
#pragma once
#include "smoothra/liblisse.h"

class CCourbe;
class CVect3D;

// Smooths every contour that c holds when the call begins, in order, into target (null: into c
// itself, after the contours it already has). The two leading values are not used; tolerance and
// step drive the subdivision of the contours when subdivideOnly is set, in which case the library
// is not loaded at all. The guide points are not handed to the library. progress is passed on to
// the library unchanged (may be null). Returns 1 when every contour was smoothed, 0 when one was
// not (the others are still processed), when a contour's points could not be collected, or when
// the library or its entry is missing (message box, nothing more is done).
int SmoothCurve(CCourbe& c, double unused1, double unused2, double tolerance, double step, const CVect3D* startGuide,
                const CVect3D* endGuide, const LibLisseParam* param, CCourbe* target, int subdivideOnly,
                LisseProgressProc progress);

// The callbacks the library draws with; context is a SmoothTarget. They build at the height of
// the contour being smoothed.
struct SmoothTarget {
  CCourbe* curve = nullptr;
  double z = 0.0;
};
void SmoothMoveTo(void* context, double x, double y);
void SmoothLineTo(void* context, double x, double y);
// A clockwise (ArcH) or counter-clockwise (ArcT) arc to (x1, y1) about (x2, y2).
void SmoothArcHTo(void* context, double x1, double y1, double x2, double y2);
void SmoothArcTTo(void* context, double x1, double y1, double x2, double y2);

// Messages of the operation.
inline constexpr const char kSmoothNoLibrary[] = "Can't load SMOOTHRA.DLL";
inline constexpr const char kSmoothNoEntry[] = "Proc not find.";
