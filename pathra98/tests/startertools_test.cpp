// The tools a new installation ships (the starter tool database of the test's tree) through every
// kind whose tool picker offers them, as a user takes them: the kind's record with its defaults,
// the tool chosen (stepover from the tool, the depth rule of the sheet), generated through the
// generation entry on a small drawing or a small relief, and the produced files read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bdonode.h"
#include "generation/drivers_relivoseq.h"
#include "generation_support.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "relief/object/vbitmap.h"
#include "sheet/pcrsheet.h"
#include "tests/toolpath_support.h"
#include "toolra.h"

namespace {

struct StarterTool {
  std::string name;
  TOutil data;
};

std::vector<StarterTool> ShippedTools() {
  std::vector<StarterTool> out;
  BdOBaseOutil base;
  if (base.LoadGlobalBD(CString(QV_TEST_ROOT "/CONFIG/ToolDataBase.dbt")) != BdOBaseOutil::kLoadRead) return out;
  std::vector<const BdONode*> stack{base.GetGlobalRoot()};
  while (!stack.empty()) {
    const BdONode* n = stack.back();
    stack.pop_back();
    if (!n->IsGroup()) {
      out.push_back({n->Tool().GetToolName().Utf8(), *n->Tool().GetToolData()});
      continue;
    }
    for (int i = 0; i < n->GetNbChild(); ++i) stack.push_back(n->GetChild(i));
  }
  return out;
}

// A dome 1 mm high on a 20 x 12 mm plate (relief heights in metres), and its height in mm.
constexpr int kStarterNx = 41, kStarterNy = 25;
double StarterDome(double x, double y) {
  const double dx = (x - 10) / 10, dy = (y - 6) / 6;
  return std::max(0.0, 1.0 - dx * dx - dy * dy);
}

// The kinds a user makes from one tool, on a drawing or on a relief.
const int kDrawingKinds[] = {kPcrPlotting,  kPcrDrilling,   kPcrEngraving2D, kPcrCutting2D,  kPcrMilling2D,
                             kPcrSweeping,  kPcrContouring, kPcrLaser,       kPcrCutting3D,  kPcrEngraving3D,
                             kPcrIntaglio,  kPcrFinishing,  kPcrFinishing3D, kPcrVinyl,      kPcrLaserEngrave};
const int kReliefKinds[] = {kPcrRelivo, kPcrRelivoSequence, kPcrRelivoLaser};

class StarterTools : public gensupport::EntryTest {
 protected:
  void SetUp() override {
    gensupport::EntryTest::SetUp();
    PcrRegisterRelivoSequenceDriver();
    tpsupport::WriteGeometry(geometry, {tpsupport::Square(0, 0, 20, 12)});
    std::vector<float> cells(kStarterNx * kStarterNy);
    for (int j = 0; j < kStarterNy; ++j)
      for (int i = 0; i < kStarterNx; ++i) cells[i + j * kStarterNx] = static_cast<float>(StarterDome(i * 0.5, j * 0.5) / 1000);
    relief.Set(0, 0, 0.020, 0.012, kStarterNx, kStarterNy, cells.data());
    relief.UpdateBox();
  }

  // The kind's record as the program makes it, with the tool taken as the tool page takes it.
  std::unique_ptr<CParamPcr> Record(int kind, const StarterTool& t, double depth) {
    std::unique_ptr<CParamPcr> r(CreateParamPcr(kind, kind, CString("Plate")));
    if (!r) return r;
    const BdOTool tool(CString(t.name.c_str()), &t.data);
    if (auto* sequence = dynamic_cast<CGammeRilvanParamPcr*>(r.get())) {
      sequence->SetStepTool(0, tool, 0.0001);
      return r;
    }
    r->SetTool(0, tool);
    // Drilling drills the points the user ticks: the start of each closed contour.
    if (auto* drilling = dynamic_cast<CBoringParamPcr*>(r.get())) drilling->StartEnd = 1;
    if (CPcrPasses* p = RecordPasses(r.get())) {
      if (!(p->Pourcent > 0)) p->Pourcent = 0.5;
      p->LargeurPasse = OutilGetEpPasseStd(&t.data) * p->Pourcent;
      p->HauteurTotale = depth;
      p->NbPasse = 1;
      p->HauteurPasse = depth;
      p->ZSurf = 0;
      ApplyPcrDepthRule(*p, t.data, true);
    }
    return r;
  }

  CVbitmap relief;
};

// Every starter tool computes every kind whose picker offers it: a file with cutting moves; on
// the drawing the cut reaches the depth asked and goes no deeper (the beam no deeper than its
// depth), on the relief nothing goes below its plate.
TEST_F(StarterTools, EveryShippedToolComputesEveryKindItIsOfferedFor) {
  const std::vector<StarterTool> starter = ShippedTools();
  ASSERT_EQ(starter.size(), 14u);
  int runs = 0;
  for (const StarterTool& t : starter) {
    const double depth = std::min(0.0005, t.data.ProfondeurMax);  // metres
    const auto run = [&](int kind, bool onRelief) {
      if (!(PcrToolShapeMask(kind) & (1 << t.data.Type))) return;
      SCOPED_TRACE(testing::Message() << t.name << " in kind " << kind);
      std::unique_ptr<CParamPcr> record = Record(kind, t, depth);
      ASSERT_TRUE(record);
      CString geometryFile(geometry.c_str()), base(Base());
      produced.RemoveAll();
      tools.RemoveAll();
      boxes.Clear();
      int steps[10] = {};
      const bool made = PathraGeneratePcr(record.get(), onRelief ? &relief : nullptr, geometryFile, base, produced,
                                          tools, steps, nullptr, nullptr, nullptr);
      ASSERT_TRUE(made) << kx_messages() << (boxes.Count() ? boxes.Last().text : std::string());
      ASSERT_GE(produced.GetSize(), 1);
      ++runs;
      size_t moves = 0;
      double zmin = 1e300, zmax = -1e300;
      for (int f = 0; f < produced.GetSize(); ++f) {
        tpsupport::Polylines read;
        std::string path = static_cast<const char*>(produced[f]);
        if (path.find('/') == std::string::npos) path = folder.File(path.c_str());
        ASSERT_TRUE(read.Read(path)) << path;
        for (const auto& p : read.paths) {
          moves += p.size() - 1;
          for (const auto& q : p) {
            zmin = std::min(zmin, q.z);
            zmax = std::max(zmax, q.z);
          }
        }
      }
      EXPECT_GT(moves, 0u);
      if (onRelief) {
        // Down the dome's flanks, never into the plate below it.
        EXPECT_GE(zmin, -1e-6);
        EXPECT_LE(zmin, 1.0);
      } else if (t.data.Type == BdO_Laser) {
        EXPECT_GE(zmin, -depth * 1000 - 1e-6);
        EXPECT_LE(zmax, 1e-6);
      } else {
        // The cut reaches the depth asked, and no deeper.
        EXPECT_NEAR(zmin, -depth * 1000, 1e-6);
      }
    };
    for (int kind : kDrawingKinds) run(kind, false);
    for (int kind : kReliefKinds) run(kind, true);
  }
  EXPECT_GT(runs, 100);
}

}  // namespace
