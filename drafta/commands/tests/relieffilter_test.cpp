// Relief filters on worked grids: the twelve kernels against sums worked out here, smoothing
// inside a shape, male/female, die and stamp, erasing an area; each command undone bit for bit,
// and a smoothing stopped with Escape leaving the drawing as it was.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>

#include "commands/relief/relieffilter.h"
#include "commands/relief/reliefmode.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "shell/undostack.h"
#include "shell/waitingdlg.h"
#include "ui/modaltest.h"

namespace {

constexpr float kFilterEmpty = CVbitmap::kEmpty;

bool FilterSameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A 6 x 5 relief with uneven heights and one empty node inside.
float FilterSample(int i, int j) {
  if (i == 3 && j == 2) return kFilterEmpty;
  return 0.001f * float((i * 7 + j * 3) % 5) + 0.0005f * float(i * j);
}

// One pass worked out node by node as the filter is meant: interior defined nodes only, an empty
// neighbour counted at the node's own height, the sum divided by the kernel's sum unless it is 0.
std::vector<float> FilterWorked(const std::vector<float>& z, int nx, int ny, const float* k) {
  std::vector<float> out = z;
  float sum = 0;
  for (int t = 0; t < 9; ++t) sum += k[t];
  for (int j = 1; j < ny - 1; ++j)
    for (int i = 1; i < nx - 1; ++i) {
      const float centre = z[i + j * nx];
      if (centre == kFilterEmpty) continue;
      double s = 0;
      for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di) {
          float v = z[(i + di) + (j + dj) * nx];
          if (v == kFilterEmpty) v = centre;
          s += double(k[(dj + 1) * 3 + (di + 1)]) * v;
        }
      out[i + j * nx] = float(sum != 0 ? s / sum : s);
    }
  return out;
}

class ReliefFilterTest : public ReliefCommandTest {
 protected:
  CZone* relief = nullptr;
  void SetUp() override {
    ReliefCommandTest::SetUp();
    relief = AddRelief(6, 5, 0.0, 0.0, 0.005, 0.004, FilterSample);
    EditRelief(relief);
  }
  // Runs the command with its dialog answered by OK as it opens.
  void RunWithOk(unsigned id) {
    qv::ui::NextModal answer([](QWidget* w) {
      if (w) dialogdriving::Click(w, 1);
    });
    Run(id);
  }
};

TEST_F(ReliefFilterTest, EveryKernelGivesTheWorkedSums) {
  const std::vector<float> z = Heights(Edited());
  for (int k = 0; k < reliefcmd::kReliefKernelCount; ++k) {
    SCOPED_TRACE(k);
    auto out = reliefcmd::SmoothRelief(*Edited(), 1, k, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    const std::vector<float> want = FilterWorked(z, 6, 5, reliefcmd::kReliefKernels[k]);
    const std::vector<float> got = Heights(out.get());
    for (size_t n = 0; n < want.size(); ++n) EXPECT_NEAR(got[n], want[n], 1e-8) << n;
  }
}

// The gradients on ramps, by hand: rising by 1 a node towards north (y) or east (x), every
// gradient sums to 0 and is applied undivided.
TEST_F(ReliefFilterTest, GradientsOnRampsPointTheWayTheirKernelsSay) {
  struct Case {
    int kernel;
    bool alongY;
    float want;
  } cases[] = {{4, true, 8}, {7, true, -8}, {5, false, 8}, {6, false, -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernel);
    CVbitmap ramp;
    std::vector<float> cells(25);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) cells[i + j * 5] = float(c.alongY ? j : i);
    ramp.Set(0, 0, 0.004, 0.004, 5, 5, cells.data());
    auto out = reliefcmd::SmoothRelief(ramp, 1, c.kernel, nullptr, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out->GetZ(2, 2), c.want);
    EXPECT_FLOAT_EQ(out->GetZ(0, 2), cells[10]);  // the border keeps its height
  }
}

TEST_F(ReliefFilterTest, SmoothingIsOneStepThatUndoTakesBackExactly) {
  const std::vector<float> before = Heights(Edited());
  const Bytes drawing = Snapshot();
  RunWithOk(33071);  // "Mean filter", 1 pass of "Low pass"
  const std::vector<float> want = FilterWorked(before, 6, 5, reliefcmd::kReliefKernels[1]);
  const std::vector<float> got = Heights(Edited());
  for (size_t n = 0; n < want.size(); ++n) EXPECT_NEAR(got[n], want[n], 1e-8) << n;
  EXPECT_EQ(UndoText(), ": Lissage Relivo");
  Undo();
  EXPECT_TRUE(FilterSameBits(Heights(Edited()), before));
  EXPECT_EQ(Snapshot(), drawing);
  // With Ctrl the "Convolution" dialog; it opens on "Arithmetic mean".
  HoldKeys(kKeyControl);
  RunWithOk(33071);
  const std::vector<float> mean = FilterWorked(before, 6, 5, reliefcmd::kReliefKernels[0]);
  const std::vector<float> gotMean = Heights(Edited());
  for (size_t n = 0; n < mean.size(); ++n) EXPECT_NEAR(gotMean[n], mean[n], 1e-8) << n;
}

TEST_F(ReliefFilterTest, SmoothingWithAShapeSelectedChangesOnlyTheNodesInsideIt) {
  CZone* square = AddCurve({{0.0008, 0.0008, 0}, {0.0032, 0.0008, 0}, {0.0032, 0.0022, 0}, {0.0008, 0.0022, 0}}, true);
  const std::vector<float> before = Heights(Edited());
  Pick({square});
  RunWithOk(33071);
  const std::vector<float> smooth = FilterWorked(before, 6, 5, reliefcmd::kReliefKernels[1]);
  const std::vector<float> got = Heights(Edited());
  // Nodes 1 to 3 across (x 0.001 to 0.003) and 1 to 2 up (y 0.001, 0.002) lie inside.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 6; ++i) {
      const bool inside = i >= 1 && i <= 3 && j >= 1 && j <= 2;
      EXPECT_NEAR(got[i + j * 6], inside ? smooth[i + j * 6] : before[i + j * 6], 1e-8) << i << "," << j;
    }
}

TEST_F(ReliefFilterTest, EscapeDuringSmoothingLeavesTheDrawingAsItWas) {
  const Bytes drawing = Snapshot();
  CVbitmap* old = Edited();
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    dialogdriving::Enter(w, 655, "3");
    dialogdriving::Click(w, 1);
  });
  PressEscapeInProgress();
  Run(33071);
  EXPECT_EQ(Edited(), old);
  EXPECT_EQ(Snapshot(), drawing);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  EXPECT_EQ(GetWaitingDlg(), nullptr);
}

TEST_F(ReliefFilterTest, MaleFemale) {
  const std::vector<float> before = Heights(Edited());
  Run(33072);
  EXPECT_EQ(UndoText(), ": Relivo Male/Femelle");
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 6; ++i) {
      const float was = before[(5 - i) + j * 6];
      EXPECT_EQ(Edited()->GetZ(i, j), was == kFilterEmpty ? kFilterEmpty : -was) << i << "," << j;
    }
  Run(33072);
  EXPECT_TRUE(FilterSameBits(Heights(Edited()), before));  // twice: the relief it started from
  HoldKeys(kKeyControl);
  Run(33072);
  for (size_t n = 0; n < before.size(); ++n) EXPECT_EQ(Heights(Edited())[n], before[n] == kFilterEmpty ? kFilterEmpty : -before[n]);
  Undo();
  Undo();
  Undo();
  EXPECT_TRUE(FilterSameBits(Heights(Edited()), before));
}

TEST_F(ReliefFilterTest, ADieWithoutOffsetIsTheMirroredInvertedReliefTopAtZero) {
  const std::vector<float> before = Heights(Edited());
  auto die = reliefcmd::BuildDie(*Edited(), 0.0, true);
  float lowest = 1e30f;
  for (float v : before)
    if (v != kFilterEmpty) lowest = std::min(lowest, v);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 6; ++i) {
      const float was = before[(5 - i) + j * 6];
      if (was == kFilterEmpty) {
        EXPECT_EQ(die->GetZ(i, j), kFilterEmpty);
      } else {
        EXPECT_NEAR(die->GetZ(i, j), lowest - was, 1e-9) << i << "," << j;
      }
    }
  auto stamp = reliefcmd::BuildStamp(*Edited(), 0.0, true);
  float highest = -1e30f;
  for (float v : before)
    if (v != kFilterEmpty) highest = std::max(highest, v);
  EXPECT_NEAR(stamp->GetZ(0, 0), before[0] - highest, 1e-9);
}

// "Die and stamp" is one step: the new layer "Noname" with the die alone in a group, the stamp in
// the edited relief's place; one undo takes all of it back.
TEST_F(ReliefFilterTest, DieAndStampIsOneStep) {
  Pick({});
  auto want = reliefcmd::BuildDie(*Edited(), 0.0005, true);
  auto wantStamp = reliefcmd::BuildStamp(*Edited(), 0.0005, true);
  const Bytes drawing = Snapshot();
  const int layers = doc->GetTravail()->GetChildCount();
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    dialogdriving::Click(w, 213);  // "Die and stamp"
    dialogdriving::Click(w, 1);
  });
  Run(560);
  ASSERT_EQ(doc->GetTravail()->GetChildCount(), layers + 1);
  auto* noname = dynamic_cast<CCalque*>(doc->GetTravail()->GetChild(layers));
  ASSERT_NE(noname, nullptr);
  EXPECT_STREQ(static_cast<const char*>(*noname->GetName()), "Noname");
  ASSERT_EQ(noname->GetChildCount(), 1);
  CObDrafta* group = noname->GetChild(0);
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* die = dynamic_cast<CVbitmap*>(group->GetChild(0));
  ASSERT_NE(die, nullptr);
  EXPECT_TRUE(FilterSameBits(Heights(die), Heights(want.get())));
  EXPECT_EQ(Edited(), relief->GetChild(0));
  EXPECT_TRUE(FilterSameBits(Heights(Edited()), Heights(wantStamp.get())));
  Undo();
  EXPECT_EQ(doc->GetTravail()->GetChildCount(), layers);
  EXPECT_EQ(Snapshot(), drawing);
}

// With objects selected, the die moves beside the stamp and the objects' mirrored copies join it,
// both about the vertical line through the middle of the selection's box (x 10..30 mm: 20 mm).
TEST_F(ReliefFilterTest, DieAndStampMirrorsTheSelectionAboutItsMiddle) {
  CZone* left = AddMarker({0.010, 0.001, 0});
  CZone* right = AddMarker({0.030, 0.002, 0});
  Pick({left, right});
  qv::ui::NextModal answer([](QWidget* w) {
    if (!w) return;
    dialogdriving::Click(w, 213);  // "Die and stamp"
    dialogdriving::Click(w, 1);
  });
  const int layers = doc->GetTravail()->GetChildCount();
  Run(560);
  ASSERT_EQ(doc->GetTravail()->GetChildCount(), layers + 1);
  CObDrafta* group = doc->GetTravail()->GetChild(layers)->GetChild(0);
  std::vector<std::pair<double, double>> markerXY;
  CVbitmap* die = nullptr;
  for (int i = 0; i < group->GetChildCount(); ++i) {
    CObDrafta* child = group->GetChild(i);
    if (auto* r = dynamic_cast<CVbitmap*>(child)) die = r;
    CObList markers;
    child->CollectMarkers(markers);
    for (POSITION pos = markers.GetHeadPosition(); pos;) {
      double x, y, z;
      static_cast<CMarker*>(markers.GetNext(pos))->GetPosition(x, y, z);
      markerXY.emplace_back(x, y);
    }
  }
  ASSERT_NE(die, nullptr);
  // The relief spans x 0..5 mm: the die moves by (20 - 0) * 2 - 5 = 35 mm.
  EXPECT_NEAR(die->GetNodeX(0), 0.035, 1e-12);
  // Each marker crosses to the other side: the one at 10 mm (y 1 mm) now stands at 30 mm.
  std::sort(markerXY.begin(), markerXY.end());
  ASSERT_EQ(markerXY.size(), 2u);
  EXPECT_NEAR(markerXY[0].first, 0.010, 1e-12);
  EXPECT_NEAR(markerXY[0].second, 0.002, 1e-12);
  EXPECT_NEAR(markerXY[1].first, 0.030, 1e-12);
  EXPECT_NEAR(markerXY[1].second, 0.001, 1e-12);
}

TEST_F(ReliefFilterTest, ErasingKeepsOrCutsOutTheShapes) {
  CZone* square = AddCurve({{0.0008, 0.0008, 0}, {0.0032, 0.0008, 0}, {0.0032, 0.0022, 0}, {0.0008, 0.0022, 0}}, true);
  const std::vector<float> before = Heights(Edited());
  struct Case {
    int keys;
    bool keepInside;
  } cases[] = {{0, true}, {kKeyControl, false}, {kKeyShift, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Pick({square});
    HoldKeys(c.keys);
    Run(32937);
    HoldKeys(0);
    EXPECT_EQ(doc->GetSelectionCount(), 0);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 6; ++i) {
        const bool inside = i >= 1 && i <= 3 && j >= 1 && j <= 2;
        const float want = inside == c.keepInside ? before[i + j * 6] : kFilterEmpty;
        EXPECT_EQ(Edited()->GetZ(i, j), want) << i << "," << j;
      }
    Undo();
    EXPECT_TRUE(FilterSameBits(Heights(Edited()), before));
  }
}

TEST_F(ReliefFilterTest, TheFiltersAreEnabledInReliefModeOnly) {
  for (unsigned id : {33071u, 33072u, 560u, 33183u, 33180u}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(32937));  // needs a selection
  doc->SetMode(kModeObjects);
  for (unsigned id : {33071u, 33072u, 560u, 33183u, 33180u, 32937u}) EXPECT_FALSE(Enabled(id)) << id;
}

}  // namespace
