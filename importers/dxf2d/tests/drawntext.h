// Whether a text imported from a DXF is drawn where the file puts it: the box of its characters
// (millimetres) starts at the insertion point, is as high as the text and at least `width` wide.
#pragma once

#include <gtest/gtest.h>

#include "geomclasses/boite.h"
#include "text/paragraphe.h"

inline void ExpectDrawnText(CParagraphe& text, double x, double y, double height, double width) {
  text.RefreshBox();
  CCube3D box;
  text.GetBox(box);
  const double tolerance = height * 0.3;
  EXPECT_GT((box.GetMax().x - box.GetMin().x) * 1000, width);
  EXPECT_NEAR((box.GetMax().y - box.GetMin().y) * 1000, height, tolerance);
  EXPECT_NEAR(box.GetMin().x * 1000, x, tolerance);
  EXPECT_NEAR(box.GetMin().y * 1000, y, tolerance);
}
