// The smoothing parameters of the node tools, kept while the program runs: the tangential-arc
// tool fills them through the smoothing library's dialog, and the rebuild between two nodes
// (CDraftaDoc::RebuildBetweenNodes, mode 4) hands them to the smoothing.
#pragma once

#include "smoothra/liblisse.h"

struct NodeSmoothingSettings {
  double tolerance = 0.0;  // subdivision tolerance (the smoothing dialog sets it to 0)
  double step = 0.0;       // subdivision step (likewise)
  LibLisseParam param{};   // all zero until the dialog was confirmed once
};

NodeSmoothingSettings& GetNodeSmoothingSettings();

// The parameter record was never filled: every one of its bytes is 0.
bool IsSmoothingParamEmpty(const LibLisseParam& param);
