// V-carving of a contour tree.
#include <cmath>
#include <string>
#include <vector>

#include "kxpasses.h"
#include "kxtest.h"
#include "kxvcarve.h"

namespace {

class VcarveTest : public kxtest::KernelTest {
 protected:
  // Carves the root with a V tool of the given half angle (degrees) and tip width.
  int Carve(double halfAngle, double tipWidth, double depth, double tipRadius = 0.0) {
    tool_profile_init(&profile, 0, 5.0, halfAngle, tipWidth, tipRadius);
    contour_tree_direction_data(&root);
    T_stVcarve v;
    const double probe = tool_profile_radius_at(&profile, depth);
    vcarve_init(&v, 0.1, 0.1, 0.3, 0.01, 2.0, probe, 0.0, 10.0, 0.0, depth);
    v.profile = &profile;
    T_stKxvFile* f = kxv_create(path.c_str());
    kxv_save_header(f);
    v.writer.output = f;
    v.vertexZ = std::fabs(tool_profile_height_at(&profile, 0.0));
    int r = vcarve_tree(&v, &root, box, &rapid, &above, &below, &flat, &trajectories, &area, 0);
    kxv_close(f);
    records.clear();
    kxtest::ReadAll(path, &records);
    return r;
  }
  double Lowest() const {
    double z = 1e100;
    for (const T_stKxvRecord& r : records) z = std::min(z, r.v[2]);
    return z;
  }
  T_stToolProfile profile;
  kxtest::ScratchFolder folder;
  std::string path = folder.File("vcarve.kxv");
  std::vector<T_stKxvRecord> records;
  double box[6], rapid, above, below, flat, area;
  int trajectories;
};

TEST_F(VcarveTest, NarrowRectangleFollowsTheMedialAxis) {
  // 10 x 2: the inscribed radius is 1; a 90 degree V reaches it 1 deep.
  kxtest::Square(&root, 0, 0, 10, 2);
  ASSERT_EQ(Carve(45.0, 0.0, 3.0), 1);
  EXPECT_EQ(trajectories, 1);
  EXPECT_NEAR(Lowest(), -1.0, 0.01);
  EXPECT_GE(Lowest(), -1.0 - 2e-4);  // the medial search stops at 0.0001
  EXPECT_NEAR(box[4], Lowest(), 1e-12);
  // Sharp convex corners are reached at the vertex itself, at the surface.
  bool corner = false;
  for (const T_stKxvRecord& r : records) {
    if (r.v[0] == 10.0 && r.v[1] == 2.0) corner = r.v[2] == 0.0;
  }
  EXPECT_TRUE(corner);
  // A 60 degree V (half angle 30) goes deeper: 1 / tan 30.
  ASSERT_EQ(Carve(30.0, 0.0, 5.0), 1);
  EXPECT_NEAR(Lowest(), -1.0 / std::tan(M_PI / 6.0), 0.02);
}

TEST_F(VcarveTest, WideRegionIsCutAtFullDepth) {
  kxtest::Square(&root, 0, 0, 20, 20);
  ASSERT_EQ(Carve(45.0, 0.0, 2.0), 1);
  EXPECT_NEAR(Lowest(), -2.0, 1e-12);
  EXPECT_GT(flat, 0.0);
}

TEST_F(VcarveTest, CircleReachesItsRadiusAtTheCentre) {
  contour_add_circle(&root, 0.0, 0.0, 3.0, 0);
  T_stContour* c = root.child;
  contour_update_box(c);
  c->area = contour_signed_area(c);
  ASSERT_GT(c->area, 0.0);
  ASSERT_EQ(Carve(45.0, 0.0, 10.0), 1);
  EXPECT_NEAR(Lowest(), -3.0, 0.02);
}

TEST_F(VcarveTest, EscapeGivesAnAbortedResult) {
  kxtest::Square(&root, 0, 0, 10, 2);
  kxtest::Square(&root, 20, 0, 30, 2);
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(Carve(45.0, 0.0, 3.0), KX_ABORTED);
  kx_set_input(nullptr);
  EXPECT_EQ(trajectories, 1);  // the walk stopped within the first outline
}

TEST_F(VcarveTest, SkipTheLargestOutline) {
  kxtest::Square(&root, 0, 0, 10, 2);
  tool_profile_init(&profile, 0, 5.0, 45.0, 0.0, 0.0);
  contour_tree_direction_data(&root);
  T_stVcarve v;
  vcarve_init(&v, 0.1, 0.1, 0.3, 0.01, 2.0, 3.0, 0.0, 10.0, 0.0, 3.0);
  v.profile = &profile;
  v.writer.output = nullptr;
  EXPECT_EQ(vcarve_tree(&v, &root, box, &rapid, &above, &below, &flat, &trajectories, &area, 1), 1);
  EXPECT_EQ(trajectories, 0);
}

TEST_F(VcarveTest, BallToolRefinesBetweenDifferentRadii) {
  kxtest::Square(&root, 0, 0, 10, 2);
  ASSERT_EQ(Carve(0.0, 0.0, 3.0, 5.0), 1);  // a ball of radius 5
  EXPECT_LT(Lowest(), -0.05);
  EXPECT_GE(Lowest(), -5.0);
}

}  // namespace
