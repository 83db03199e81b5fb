// A Relivo sequence through the generation entry, as the program generates one over the relief of
// the selection: a roughing step in flat layers and a finishing step with a ball, each into its
// own file, neither cutting into the relief, the finishing close to it everywhere; the allowance
// reaches the roughing only; a step without a tool, no relief or Escape list nothing and leave no
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers_relivoseq.h"
#include "generation/pathragenerate.h"
#include "pathra98engine.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include "relief/object/vbitmap.h"
#include "tests/kxtest.h"
#include "generation_support.h"
#include "toolpath_read.h"
#include "ui/msgbox.h"

namespace {

// A dome 3 mm high over a 20 x 20 mm plate on 41 x 41 nodes (0.5 mm apart), from (10, 10) mm.
constexpr int kSeqN = 41;
constexpr double kSeqPitch = 0.5;  // mm
double SeqDome(double x, double y) {  // mm
  const double d2 = (x - 10) * (x - 10) + (y - 10) * (y - 10);
  return d2 < 100 ? 3.0 * (1 - d2 / 100) : 0.0;
}

TOutil SeqTool(int index, int type, double diameter, double fillet) {
  return gensupport::Tool(index, type, diameter, 0.0, fillet);
}

// The deepest the tool (a ball of radius r, or a flat end of radius r) cuts below the dome's nodes
// at a file's written points, or along its cuts too (`between`), in mm (negative: it stays above
// everywhere); and the most the tool leaves above any node inside the dome under its lowest pass.
struct SeqMachined {
  double gouge = -1e300;
  double left = 0;
};
SeqMachined SeqMeasure(const tpread::Toolpath& t, double r, bool ball, bool between) {
  std::vector<double> lowest(kSeqN * kSeqN, 1e300);
  SeqMachined m;
  auto visit = [&](double x, double y, double z) {
    const int ci = static_cast<int>(std::lround(x / kSeqPitch)), cj = static_cast<int>(std::lround(y / kSeqPitch));
    const int reach = static_cast<int>(std::ceil(r / kSeqPitch));
    for (int j = std::max(0, cj - reach); j <= std::min(kSeqN - 1, cj + reach); ++j)
      for (int i = std::max(0, ci - reach); i <= std::min(kSeqN - 1, ci + reach); ++i) {
        const double dx = i * kSeqPitch - x, dy = j * kSeqPitch - y, d2 = dx * dx + dy * dy;
        if (d2 >= r * r) continue;
        const double surface = ball ? z + r - std::sqrt(r * r - d2) : z;
        const double h = SeqDome(i * kSeqPitch, j * kSeqPitch);
        m.gouge = std::max(m.gouge, h - surface);
        lowest[i + j * kSeqN] = std::min(lowest[i + j * kSeqN], surface);
      }
  };
  for (const tpread::Trajectory& j : t.trajectories)
    for (size_t k = 1; k < j.records.size(); ++k) {
      const T_stKxvRecord &a = j.records[k - 1], &b = j.records[k];
      const int n =
          between ? std::max(1, static_cast<int>(std::hypot(b.v[0] - a.v[0], b.v[1] - a.v[1]) / (kSeqPitch / 4))) : 1;
      for (int s = 0; s <= n; ++s) {
        const double f = static_cast<double>(s) / n;
        visit(a.v[0] + (b.v[0] - a.v[0]) * f, a.v[1] + (b.v[1] - a.v[1]) * f, a.v[2] + (b.v[2] - a.v[2]) * f);
      }
    }
  // Inside the dome, away from the plate's edge the ball cannot reach beyond.
  for (int j = 8; j < kSeqN - 8; ++j)
    for (int i = 8; i < kSeqN - 8; ++i)
      m.left = std::max(m.left, lowest[i + j * kSeqN] - SeqDome(i * kSeqPitch, j * kSeqPitch));
  return m;
}

class RelivoSequence : public gensupport::EntryTest {
 protected:
  void SetUp() override {
    gensupport::EntryTest::SetUp();
    PcrRegisterRelivoSequenceDriver();
    std::vector<float> cells(kSeqN * kSeqN);
    for (int j = 0; j < kSeqN; ++j)
      for (int i = 0; i < kSeqN; ++i) cells[i + j * kSeqN] = static_cast<float>(SeqDome(i * kSeqPitch, j * kSeqPitch) / 1000);
    relief.Set(0, 0, 0.020, 0.020, kSeqN, kSeqN, cells.data());
    relief.UpdateBox();
    record.reset(dynamic_cast<CGammeRilvanParamPcr*>(CreateParamPcr(kPcrRelivoSequence, kPcrRelivoSequence,
                                                                   CString("Dome"))));
    ASSERT_TRUE(record);
  }
  // Step i with the tool, its mode, its layer depth and stepover (metres).
  void Step(int i, const TOutil& t, int mode, double depth, double width) {
    BdOTool tool;
    tool.Assign(CString(i ? "Ball 2" : "Flat 6"), &t);
    record->SetStepTool(i, tool, 0.0001);
    C1OPRilvanParamPcr& s = record->m_steps[i];
    s.Mode = mode;
    s.CheckOverflow[0] = s.CheckOverflow[1] = 0;
    s.Prof[0] = s.Prof[1] = depth;
    s.Larg[0] = s.Larg[1] = width;
  }
  bool Generate() {
    CString geometryFile(geometry.c_str()), base(Base());
    produced.RemoveAll();
    tools.RemoveAll();
    std::fill(std::begin(results), std::end(results), 0);
    return PathraGeneratePcr(record.get(), withRelief ? &relief : nullptr, geometryFile, base, produced, tools, results,
                             nullptr, nullptr, nullptr);
  }

  CVbitmap relief;
  bool withRelief = true;
  std::unique_ptr<CGammeRilvanParamPcr> record;
  int results[10];
};

// Roughing with a 6 mm flat end in 1 mm layers, then finishing with a 2 mm ball at a 0.25 mm
// stepover: two files, both marked as produced, with their own tools. The roughing cuts at the
// layers 2, 1 and 0 mm only and never into the dome; the ball touches every node inside (what it
// leaves there is its scallop at most) and cuts into none at its points; between them it may dip
// by the chord of its contact heights, at most (pitch × √2)² / 8r with a little to spare.
TEST_F(RelivoSequence, RunsEndToEndIntoOneFilePerStep) {
  Step(0, SeqTool(3, 1, 0.006, 0), CRilvanStep::kSlice, 0.001, 0.003);
  Step(1, SeqTool(4, 2, 0.002, 0.001), CRilvanStep::kFinition, 0.001, 0.00025);
  ASSERT_TRUE(Generate());
  for (const auto& box : boxes.Calls()) ADD_FAILURE() << box.text;
  ASSERT_EQ(produced.GetSize(), 2);
  ASSERT_EQ(tools.GetSize(), 2);
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(results[2], 0);
  EXPECT_EQ(tools[0].GetIndex(), 3);
  EXPECT_EQ(tools[1].GetIndex(), 4);
  EXPECT_EQ(Files(), 2);
  const double dip = 2 * kSeqPitch * kSeqPitch / 8.0 + 0.002;
  const struct {
    double radius;
    bool ball;
    double between;  // the deepest cut allowed between written points
  } expected[] = {{3.0, false, 1e-6}, {1.0, true, dip}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    tpread::Toolpath t;
    ASSERT_TRUE(t.Read(folder.File(static_cast<const char*>(produced[i]))));
    EXPECT_NE(t.Title().find("[UsRelivon 2.10]"), std::string::npos) << t.Title();
    EXPECT_EQ(t.header.toolIndex, i ? 4 : 3);
    EXPECT_DOUBLE_EQ(t.header.toolRadius, expected[i].radius);
    EXPECT_LT(SeqMeasure(t, expected[i].radius, expected[i].ball, false).gouge, 1e-5);
    const SeqMachined along = SeqMeasure(t, expected[i].radius, expected[i].ball, true);
    EXPECT_LT(along.gouge, expected[i].between);
    if (expected[i].ball) {
      EXPECT_LT(along.left, 0.008);
    } else {
      std::set<double> layers;
      for (const T_stKxvRecord& r : t.records)
        if (r.type == KXV_LINE) layers.insert(std::round(r.v[2] * 1e6) / 1e6);
      EXPECT_EQ(layers, (std::set<double>{0.0, 1.0, 2.0}));
    }
  }
}

// The allowance lifts the steps that are not finishing and is the file's second machining value;
// a finishing step machines the relief's own heights with the allowance on.
TEST_F(RelivoSequence, TheAllowanceReachesAllButTheFinishing) {
  const struct {
    int mode;
    double second;  // mm
  } cases[] = {{CRilvanStep::kSlice, 0.5}, {CRilvanStep::kFinition, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    record->NbTool = 0;
    Step(0, SeqTool(4, 2, 0.002, 0.001), c.mode, 0.001, 0.0005);
    record->IsAllowance = 1;
    record->Allowance = 0.0005;
    ASSERT_TRUE(Generate());
    ASSERT_EQ(produced.GetSize(), 1);
    tpread::Toolpath t;
    ASSERT_TRUE(t.Read(folder.File(static_cast<const char*>(produced[0]))));
    EXPECT_NEAR(t.header.radialAllowance, c.second, 1e-9);
    // Over the dome's top the ball stands the allowance above it (finishing: on it).
    double top = -1e300;
    for (const T_stKxvRecord& r : t.records)
      if (r.type == KXV_LINE && std::hypot(r.v[0] - 10, r.v[1] - 10) < 0.3) top = std::max(top, r.v[2]);
    if (c.mode == CRilvanStep::kFinition) {
      EXPECT_NEAR(top, 3.0, 0.05);
    }
    if (c.mode == CRilvanStep::kSlice) {
      EXPECT_LE(top, 3.0 + 0.5 + 1e-6);
    }
    std::filesystem::remove(folder.File(static_cast<const char*>(produced[0])));
  }
}

// What lists nothing and leaves no file: a step without its tool (told), no relief (told), no
// step at all, Escape during the first step, a damaged layer thickness in the first (told).
TEST_F(RelivoSequence, NothingIsListedForARefusedOrStoppedSequence) {
  T_stKxInput escape = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  const struct {
    const char* name;
    int steps;
    bool toolless, relief, stop;
    const char* told;
    double depth = 0.001;  // of the first step
  } cases[] = {
      {"a step without tool", 2, true, true, false, "no tool"},
      {"no relief", 2, false, false, false, "Select a relief to machine."},
      {"no step", 0, false, true, false, nullptr},
      {"Escape", 2, false, true, true, nullptr},
      {"a damaged layer thickness", 2, false, true, false, "Relivo step refused", 1e-30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record->NbTool = 0;
    if (c.steps) {
      Step(0, SeqTool(3, 1, 0.006, 0), CRilvanStep::kSlice, c.depth, 0.003);
      Step(1, SeqTool(4, 2, c.toolless ? 0 : 0.002, 0.001), CRilvanStep::kFinition, 0.001, 0.0005);
    }
    withRelief = c.relief;
    kx_set_input(c.stop ? &escape : nullptr);
    boxes.Clear();
    EXPECT_FALSE(Generate());
    kx_set_input(nullptr);
    EXPECT_EQ(produced.GetSize(), 0);
    EXPECT_EQ(tools.GetSize(), 0);
    EXPECT_EQ(results[0] + results[1], 0);
    EXPECT_EQ(Files(), 0);
    if (c.told) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_NE(boxes.Last().text.find(c.told), std::string::npos) << boxes.Last().text;
    }
  }
}

}  // namespace
