// The box solid as the kernel builds it: its topology, extent, sides and loop orientation.
#include <gtest/gtest.h>

#include <memory>

#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/tests/modelbrep_testsupport.h"
namespace {

using BoxSolid = ModelBrepTest;

TEST_F(BoxSolid, SixFacesTwelveEdgesEightVerticesAndTheBoxExtent) {
  GxVector3 v[8];
  ASSERT_EQ(BrepBoxVertices(GxVector3(0, 10, 0), GxVector3(20, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 5, v),
            1);
  std::unique_ptr<IwBrep> owned(BrepBuildBoxSolid(v));
  IwBrep* solid = owned.get();
  ASSERT_NE(solid, nullptr);
  IwTA<IwFace*> faces;
  IwTA<IwEdge*> edges;
  IwTA<IwVertex*> vertices;
  solid->GetFaces(faces);
  solid->GetEdges(edges);
  solid->GetVertices(vertices);
  EXPECT_EQ(faces.GetSize(), 6u);
  EXPECT_EQ(edges.GetSize(), 12u);
  EXPECT_EQ(vertices.GetSize(), 8u);
  IwExtent3d extent;
  ASSERT_EQ(solid->CalculateBoundingBox(extent), IW_SUCCESS);
  EXPECT_NEAR(extent.GetMin().x(), 0, 1e-6);
  EXPECT_NEAR(extent.GetMin().y(), 0, 1e-6);
  EXPECT_NEAR(extent.GetMin().z(), 0, 1e-6);
  EXPECT_NEAR(extent.GetMax().x(), 20, 1e-6);
  EXPECT_NEAR(extent.GetMax().y(), 10, 1e-6);
  EXPECT_NEAR(extent.GetMax().z(), 5, 1e-6);
  // Each face lies on a side of the box: the centre of its patch is the centre of that side,
  // and every first loop is oriented the kernel's way.
  const IwPoint3d centres[6] = {{10, 5, 0}, {10, 5, 5}, {10, 0, 2.5}, {20, 5, 2.5}, {10, 10, 2.5}, {0, 5, 2.5}};
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwPoint3d c;
    ASSERT_EQ(faces[i]->GetSurface()->EvaluatePoint(IwPoint2d(0.5, 0.5), c), IW_SUCCESS);
    EXPECT_NEAR((c - centres[i]).Length(), 0, 1e-9) << "face " << i;
    IwTA<IwLoop*> loops;
    faces[i]->GetLoops(loops);
    ASSERT_EQ(loops.GetSize(), 1u);
    int orientation = 0;
    ASSERT_EQ(faces[i]->ComputeLoopOrientation(loops[0], orientation), IW_SUCCESS);
    EXPECT_EQ(orientation, IW_LO_CORRECT) << "face " << i;
  }
  EXPECT_EQ(TakeReports(), 0);
}

}  // namespace
