// The job tree: layers, selected toolpaths, matrices, panels, boxes and ownership.
#include "job.h"

#include <gtest/gtest.h>

#include "jobtestsupport.h"
#include "output.h"
#include "ui/msgbox.h"

using namespace cutratest;

namespace {

// A new layer begins whenever the number differs from the one before it; equal numbers that are
// not neighbours are not joined. So 3, 5, 3 makes three layers, and 1, 1, 2 makes two.
TEST(Job, LayersFollowRunsOfEqualLayerNumbers) {
  struct Case {
    std::vector<int> layers;
    int expected;
  };
  // These are writable arrays because the path and name lists hold plain char pointers, which
  // string literals do not convert to.
  char a[] = "a", b[] = "b", c[] = "c";
  char* paths[] = {a, b, c};
  char* names[] = {a, b, c};
  for (const Case& k : {Case{{3, 3}, 1}, Case{{3, 5, 3}, 3}, Case{{1, 1, 2}, 2}}) {
    Job job;
    JobAddFiles(job, static_cast<int>(k.layers.size()), paths, names, k.layers.data());
    EXPECT_EQ(job.GetNbLay(), k.expected);
    EXPECT_EQ(job.GetPcrTotal(), static_cast<int>(k.layers.size()));
    EXPECT_EQ(job.GetPcrAt(static_cast<int>(k.layers.size()) - 1)->GetFilePath(), paths[k.layers.size() - 1]);
    // An index equal to the count is already outside and gives null.
    EXPECT_EQ(job.GetPcrAt(static_cast<int>(k.layers.size())), nullptr);
  }
}

TEST(Job, SelectedToolpathsOnly) {
  Job job;
  EXPECT_EQ(job.AddPcr("x", "x", 1), nullptr) << "no layer yet";
  Lay* lay = job.AddLay();
  lay->AddPcr("a", "a", 1);
  lay->AddPcr("b", "b", 0);
  lay->AddPcr("c", "c", 1);
  // The driver's calls number the selected toolpaths only: "b" is passed over, so index 1 is "c"
  // and index 2 is null. GetNbPcrAll below still counts all three.
  EXPECT_EQ(CutraGetNbPcr(lay), 2);
  EXPECT_EQ(CutraGetPcr(lay, 1)->GetName(), "c");
  EXPECT_EQ(CutraGetPcr(lay, 2), nullptr);
  EXPECT_EQ(CutraGetPcr(lay, -1), nullptr);
  EXPECT_EQ(CutraGetLayer(&job, 1), nullptr);
  EXPECT_EQ(lay->GetNbPcrAll(), 3);
}

TEST(Job, MatrixReachesOnlyWhatExists) {
  Job job;
  // Three rows of four, with the shift last in each row: x' = -y + 1, y' = x + 2, z' = z + 3. The
  // shifts are therefore at indexes 3, 7 and 11.
  const double m[12] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3};
  job.AddLay()->AddPcr("a", "a", 1);
  // SetMatrix hands the matrix to the layers and toolpaths present at that moment, so it has to
  // come after the job is filled.
  job.SetMatrix(m, 1e-4, 1e-3, 0.5, 0);
  Lay* late = job.AddLay();
  Pcr* p = late->AddPcr("b", "b", 1);
  EXPECT_EQ(p->GetMatrix().m[0], 1.0) << "added after SetMatrix: identity";
  EXPECT_EQ(job.GetLay(0)->GetPcrAll(0)->GetMatrix().m[1], -1.0);
  EXPECT_EQ(job.GetLay(0)->GetMatrix().m[11], 3.0);
}

TEST(Job, OffsetOfARotatedPanelLayer) {
  Job job;
  Lay* lay = job.AddLay();
  int axis = 7;
  double amount = 7;
  EXPECT_EQ(lay->GetOffset(&axis, &amount), 0);
  const CVect2D pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  lay->SetPanel(0, 50, 3, pts);
  // A quarter turn that sends the x axis to y. The panel was set with axis 0, so the offset is
  // reported on axis 1, with its amount still 50.
  const double rotated[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  lay->SetMatrix(rotated, 1e-5, 5e-5, 1, 0);
  EXPECT_EQ(lay->GetOffset(&axis, &amount), 1);
  EXPECT_EQ(axis, 1);
  EXPECT_EQ(amount, 50);
  // The outputs are optional; the result alone tells whether the layer has a panel.
  EXPECT_EQ(lay->GetOffset(nullptr, nullptr), 1);
  const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  lay->SetMatrix(identity, 1e-5, 5e-5, 1, 0);
  EXPECT_EQ(lay->GetOffset(&axis, &amount), 1);
  EXPECT_EQ(axis, 0);
  lay->ResetPanel();
  EXPECT_EQ(lay->GetOffset(&axis, &amount), 0);
}

TEST(Job, BoxesOfJobAndMaterial) {
  Job job;
  // The toolpath is unselected and its file does not exist, so no box is added. The call still
  // returns 1, with the minimum at 1e100 and the maximum at -1e100; a caller must check for a
  // minimum above the maximum.
  job.AddLay()->AddPcr("missing", "m", 0);
  double b[6];
  EXPECT_EQ(job.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  EXPECT_EQ(b[0], 1e100);
  EXPECT_EQ(b[3], -1e100);
  // A corner followed by sizes, where a size may be negative. In x the material runs from 10 to 6,
  // which the mirror and the shift of 100 turn into 90 to 94. In y it runs from 20 to 26. In z it
  // goes down from 5 by 3, to 2.
  const double material[6] = {10, 20, 5, -4, 6, 3};
  job.SetMaterial(material);
  const double m[12] = {-1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0};
  job.SetMatrix(m, 1e-5, 5e-5, 1, 0);
  CutraGetPosOfMaterial(&job, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  EXPECT_DOUBLE_EQ(b[0], 90);
  EXPECT_DOUBLE_EQ(b[3], 94);
  EXPECT_DOUBLE_EQ(b[1], 20);
  EXPECT_DOUBLE_EQ(b[4], 26);
  EXPECT_DOUBLE_EQ(b[2], 2);
  EXPECT_DOUBLE_EQ(b[5], 5);
}

TEST(Job, BoxOfSelectedToolpathsAndColourNine) {
  TempDir dir;
  KxvSpec s1, s2;
  // The file's box lists xmin, xmax, ymin, ymax in millimetres, while GetMinMax gives the three
  // minima and then the three maxima in metres. So b[4] is the largest y: 10 mm becomes 0.01.
  s1.box[0] = 0, s1.box[1] = 10, s1.box[2] = 0, s1.box[3] = 10;
  s2.box[0] = -5, s2.box[1] = 5, s2.box[2] = 20, s2.box[3] = 30, s2.title = "COLOR9";
  ASSERT_TRUE(WriteKxv(dir.File("a"), {Start(0, 0, 0)}, s1));
  ASSERT_TRUE(WriteKxv(dir.File("b"), {Start(0, 0, 0)}, s2));
  Job job;
  job.AddLay()->AddPcr(dir.File("a").c_str(), "a", 1);
  job.AddLay()->AddPcr(dir.File("b").c_str(), "b", 0);
  double b[6];
  job.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  EXPECT_DOUBLE_EQ(b[0], 0);
  EXPECT_DOUBLE_EQ(b[4], 0.01);
  EXPECT_EQ(job.UsesColor9(), 0) << "colour 9 only on an unselected toolpath";
  // Selecting the second toolpath must widen the box at once: x now starts at -5 mm and y ends at
  // 30 mm.
  job.GetLay(1)->GetPcrAll(0)->SetSelected(1);
  job.GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  EXPECT_DOUBLE_EQ(b[0], -0.005);
  EXPECT_DOUBLE_EQ(b[4], 0.03);
  EXPECT_EQ(job.UsesColor9(), 1);
}

TEST(Job, DestroyingAJobWithOpenToolpathsSaysSoForEach) {
  qv::ui::EnsureApplication();
  TempDir dir;
  ASSERT_TRUE(WriteKxv(dir.File("a"), {Start(0, 0, 0)}));
  // The recorder is made outside the inner block because the messages come from the job's
  // destructor, at the end of that block.
  qv::ui::MessageBoxRecorder boxes;
  {
    Job job;
    Lay* lay = job.AddLay();
    ASSERT_EQ(lay->AddPcr(dir.File("a").c_str(), "a", 1)->Open(), 1);
    ASSERT_EQ(lay->AddPcr(dir.File("a").c_str(), "b", 1)->Open(), 1);
    lay->AddPcr(dir.File("a").c_str(), "c", 1);
  }
  // Two messages for three toolpaths: "c" was never opened and is dropped silently.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Last().text, "Pcr ~Pcr File Open");
}

TEST(Job, RunLogLines) {
  Job job;
  EXPECT_EQ(CutraMsg(&job, "A"), 1);
  EXPECT_EQ(CutraErr(&job, "B"), 1);
  // Each line brings its own line break in front, so the log starts with one and does not end with
  // one.
  EXPECT_EQ(job.GetRunLog(), "\r\nMess : A\r\nErr : B");
  EXPECT_EQ(CutraMsg(nullptr, "x"), 1);
}

}  // namespace
