// Curve fitting: what is refused before any fit, and that the input is never changed.
#include <gtest/gtest.h>

#include "curves/contour.h"
#include "nm/iwtypes.h"
#include "objects/modelbrep/curvefit.h"
#include "objects/tests/modelbrep_testsupport.h"

namespace {

using CurveFitting = ModelBrepTest;

TEST_F(CurveFitting, NoObjectOrNoPointsIsRefusedWithoutChange) {
  CContour* out = nullptr;
  EXPECT_EQ(NuNmApproximateContour(nullptr, 1, 2, 0.01, 2, &out), 0);
  CContour empty;
  EXPECT_EQ(NuNmApproximateContour(&empty, 1, 2, 0.01, 2, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(empty.GetNbPoints(), 0);
  EXPECT_GE(TakeReports(), 2);
}

TEST_F(CurveFitting, OptionsAndCountsAreCheckedBeforeTheFit) {
  const IwVector3d points[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  CContour* out = nullptr;
  EXPECT_EQ(NuNmFitPointsTolerance(points, 3, 1, 0, 0.01, 2, &out), 0);   // first option below 1
  EXPECT_EQ(NuNmFitPointsCount(points, 3, 2, 4, &out), 0);                // more control points than points
  EXPECT_EQ(NuNmFitPointsCount(points, 3, 0, 2, &out), 0);                // option below 1
  EXPECT_EQ(NuNmFitPointsWithVectors(points, 3, nullptr, 2, 0.01, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(TakeReports(), 4);
}

TEST_F(CurveFitting, PiecesOfNoCurveLeaveTheTargetAlone) {
  CContour target;
  target.AddPoint(CVect3D(1, 2, 3), 1);
  EXPECT_EQ(AppendNuCurvePieces(&target, nullptr, 0.01), 0);
  EXPECT_EQ(target.GetNbPoints(), 1);
  EXPECT_EQ(TakeReports(), 1);
}

}  // namespace
