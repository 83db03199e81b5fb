// The HPGL plotter driver (drv_plotter): pen plotters, drag-knife cutters and light engravers.
// Nine command templates of the machine file (HPGL by default), repeated depth passes per
// toolpath, slice and dwell records, and the program splits and wear changes of the core.
#pragma once
#include "laserdialect.h"

inline constexpr int kPlotterLastLayLines = 10;

struct PlotterContext {
  int penUp;
  char penUpT[kUsiLineSize];     // Mami0
  char moveT[kUsiLineSize];      // Mami1
  char penDownT[kUsiLineSize];   // Mami2
  char speedT[kUsiLineSize];     // Mami3
  char arcT[kUsiLineSize];       // Mami4
  char drawT[kUsiLineSize];      // Mami1-D
  char beforeClrT[kUsiLineSize]; // Mami-0
  char afterClrT[kUsiLineSize];  // Mami-1
  char sliceT[kUsiLineSize];     // SeqDefSliceSz
  int noDegAtEndPcr, noDegAtEndCho, separateHeaders;
  int lastLayCount;
  char lastLay[kPlotterLastLayLines][kUsiLineSize];
  PointPattern pattern;
  double angMacToIncr;
};

PlotterContext* PlotterOf(UsiContext* ctx);
int PlotterSetup(UsiContext* ctx, const char* machineFile, const char* section);

int PlotterPenUp(UsiContext* ctx);
int PlotterMoveTo(UsiContext* ctx, const double p[3]);
int PlotterPlunge(UsiContext* ctx, const double p[3]);
int PlotterLineTo(UsiContext* ctx, const double p[3]);
int PlotterArcTo(UsiContext* ctx, const double end[3], const double centre[3], int kind);
int PlotterClearance(UsiContext* ctx, const double position[3], int skipMove);
int PlotterEndClearance(UsiContext* ctx);
int PlotterSpeed(UsiContext* ctx);
int PlotterToolHead(UsiContext* ctx);
int PlotterToolTail(UsiContext* ctx);
int PlotterPointPattern(UsiContext* ctx, const double p[3]);
int PlotterToolpathLoop(UsiContext* ctx);
int PlotterPasses(UsiContext* ctx);

extern const UsiFamily kPlotterFamily;
