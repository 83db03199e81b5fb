// Splitting of a long-plate job into panels or bands: each piece of the material becomes a layer
// of its own whose toolpaths are the same files clipped to the piece's outline (and, for bands,
// shifted along one axis onto the machine's table) by the record stream's clip filter. The
// machining dialog decides (CMachiningDlg::SplitJob), runs the "Long plate definition" dialog and
// hands its outlines to the functions below.
#pragma once
#include <string>
#include <vector>

#include "geomclasses/vect.h"

class Job;

using LongPlateOutline = std::vector<CVect2D>;

// Panels: whether the material (size x, size y) needs panels for a panel window of winX x winY
// (XyAutomatAxis > 0 and the material larger than the window).
bool LongPlateNeedsPanels(int xyAutomatAxis, double winX, double winY, double sizeX, double sizeY);
// Panels larger than the window are removed from the list.
void LongPlateFilterPanels(std::vector<LongPlateOutline>* panels, double winX, double winY);
// Panels after the dialog's OK, outlines already offset: one new selected layer per panel that
// holds toolpath data, toolpaths named "%s P%d"; the first layer's toolpaths unselected and
// unclipped. Returns the number of layers added.
int LongPlateApplyPanels(Job* job, const std::vector<LongPlateOutline>& panels);

// Bands: what the toolpaths' box (bw x bh) needs on a table of tw x th.
enum class LongPlateBands { kNothing, kTurnOnly, kSplit };
LongPlateBands LongPlateBandDecision(int cylinderNo, double bw, double bh, double tw, double th);
// Sets the job's matrix for a band split (identity, or turned by 90 degrees when the table is
// narrower than the box) with forced linearisation; true when turned.
bool LongPlatePrepareBands(Job* job, const double box[6], double tw, double tolerance, double shortest,
                           double longest);
// Bands after the dialog's OK: `bands` are the band outlines in the dialog's coordinates (lowest
// band first; their count is the cut count + 1). Adds the layers, names the toolpaths "%s Pan %d",
// gives each layer its panel (clip points and offset on axis 1, axis 0 when turned), sets the
// job's material to the shifted box and unselects the toolpaths of a band without data.
// `box` is xmin, ymin, zmin, xmax, ymax, zmax and is updated as the dialog's box.
void LongPlateApplyBands(Job* job, const std::vector<LongPlateOutline>& bands, double box[6], double th,
                         bool turned);
