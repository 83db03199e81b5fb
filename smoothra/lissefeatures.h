// Features of a smoothing spline (straight runs, curvature extremes, inflections) and the nodes
// chosen from them, between which straight segments and biarcs are fitted.
#pragma once
#include "lissespline.h"

#include <vector>

enum class LisseFeatureClass { Straight, Inflection, Extreme };

struct LisseFeature {
  double t0 = 0.0, t1 = 0.0;  // t1 = t0 but for straight runs
  LisseFeatureClass cls = LisseFeatureClass::Inflection;
  double variance = 0.0;      // straight runs
  double value = 0.0;         // mean curvature of a run, curvature of an extreme, 0 for an inflection
};

// Node kinds: a straight segment starts at the node, or any other node.
inline constexpr int kLisseNodeStraight = 1;
inline constexpr int kLisseNodeOther = 3;

struct LisseNodeEntry {
  double t = 0.0;
  int kind = kLisseNodeOther;
};

// The features of a regular spline from its curvature table, sorted by t0 with the tie rules
// (at 0: inflection, straight run, extreme; at 1: straight run, extreme, inflection). False when
// two features of one class other than inflection meet at 0 or at 1 and cannot be ordered.
bool LisseFindFeatures(const LisseSpline& s, const LisseCurvature& k, double epsilon, int windowPrecision,
                       std::vector<LisseFeature>& out);

// Nodes chosen from the sorted features with the fitting tolerance and lengthMin; two default
// nodes at 0.25 and 0.75 when none qualifies.
void LisseSelectNodes(const LisseSpline& s, const std::vector<LisseFeature>& features, double tolerance,
                      double lengthMin, std::vector<LisseNodeEntry>& out);
