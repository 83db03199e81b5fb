// TEST-ONLY body of the realistic renderer's entry (SH_RenderRelivo): it records what it was
// handed and answers as the test scripts it (keep, and the picture's size).
#pragma once

#include <vector>

struct RenderRelivoCall {
  int count = 0;
  bool hadPreview = false, hadReliefImage = false, hadMesh = false;
  int reliefImageWidth = 0, reliefImageHeight = 0;
  int imageCount = 0, mapCount = 0, polylineCount = 0;
  // The mesh's faces, and the lowest and highest z of the polylines' points.
  long meshFaces = 0;
  double polylineZMin = 0, polylineZMax = 0;
  std::vector<int> imageTypes;
  // The answer: keep the picture of these pixels and physical size (metres).
  bool keep = false;
  int width = 4, height = 2;
  double physicalWidth = 0.04, physicalHeight = 0.02;
};
RenderRelivoCall& RenderRelivoStandIn();
