// Marker and hole placement tools and the commands that choose them (marker look, drilling at
// standard places of the material or by clicks).
#include <limits>
#include <utility>
#include <vector>

#include "commands/holedlg.h"
#include "commands/markerdlg.h"
#include "dialogdriving.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/shapecommands.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "shell/paramblock.h"
#include "shell/undostack.h"
#include "core_fixture.h"
#include "tools/canvastool.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

int g_keys = 0;
int Keys() { return g_keys; }

class MarkerToolTest : public CoreToolTest {
 protected:
  void SetUp() override {
    CoreToolTest::SetUp();
    g_keys = 0;
    SetCommandKeyStateHook(Keys);
    savedRadius = g_ParameterBlock.GetDouble(8);
    savedDepth = g_ParameterBlock.GetDouble(16);
    g_ParameterBlock.SetDouble(8, 0);
    g_ParameterBlock.SetDouble(16, 0);
  }
  void TearDown() override {
    SetCommandKeyStateHook(nullptr);
    g_ParameterBlock.SetDouble(8, savedRadius);
    g_ParameterBlock.SetDouble(16, savedDepth);
    CoreToolTest::TearDown();
  }
  // The only child of the layer's group i.
  CObDrafta* Only(int i) {
    CObDrafta* group = LayerChild(i);
    EXPECT_TRUE(group && group->IsKindOf(RUNTIME_CLASS(CZone)));
    EXPECT_EQ(group ? group->GetChildCount() : 0, 1);
    return group && group->GetChildCount() > 0 ? group->GetChild(0) : nullptr;
  }
  static CVect3D Where(CObDrafta* o) {
    CVect3D p;
    static_cast<CMarker*>(o)->GetPositionInto(p);
    return p;
  }
  double savedRadius = 0, savedDepth = 0;
};

}  // namespace

// Every click makes one group holding one marker of the preset look at the snapped point, each an
// undo step of its own; Escape changes nothing.
TEST_F(MarkerToolTest, EachClickPlacesOneMarkerGroup) {
  CGrille* grid = doc->GetTravail()->GetGrid();
  ASSERT_EQ(grid->SetSteps(0.01, 0.01, 0.01), 1);
  grid->SetOrigin(0, 0, 0);
  grid->SetActive(1);
  doc->SetSnapMode(0);
  doc->SetToolValue(3.7);  // the look, truncated
  UseTool(62);
  const std::string empty = DrawingBytes();
  Escape();
  EXPECT_TRUE(DrawingBytes() == empty);

  const double clicks[3][2] = {{0.0312, 0.0288}, {0.1049, 0.0551}, {0.1702, 0.0799}};
  const double nodes[3][2] = {{0.03, 0.03}, {0.10, 0.06}, {0.17, 0.08}};
  for (const auto& c : clicks) Click(c[0], c[1]);
  ASSERT_EQ(LayerCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CObDrafta* m = Only(i);
    ASSERT_TRUE(m && m->IsKindOf(RUNTIME_CLASS(CMarker)));
    EXPECT_FALSE(m->IsKindOf(RUNTIME_CLASS(CTrou)));
    EXPECT_EQ(static_cast<CMarker*>(m)->GetLook(), 3);
    const CVect3D p = Where(m);
    EXPECT_NEAR(p.x, nodes[i][0], 1e-12);
    EXPECT_NEAR(p.y, nodes[i][1], 1e-12);
  }
  // The newest group is the selection.
  EXPECT_EQ(doc->GetSelectionCount(), 1);
  CUndoStack* undo = doc->GetUndoStack();
  for (int left = 2; left >= 0; --left) {
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(LayerCount(), left);
  }
}

// Holes take the radius and the depth of the tool values; after Escape the tool, still current,
// places again at the next click.
TEST_F(MarkerToolTest, HolesAndTheToolStaysUsableAfterEscape) {
  doc->SetToolValue(0.004);
  doc->SetToolValue2(0.003);
  UseTool(63);
  Click(0.05, 0.05);
  Escape();
  EXPECT_EQ(doc->GetTool(), 63);
  Click(0.08, 0.05);
  ASSERT_EQ(LayerCount(), 2);
  for (int i = 0; i < 2; ++i) {
    CObDrafta* h = Only(i);
    ASSERT_TRUE(h && h->IsKindOf(RUNTIME_CLASS(CTrou)));
    EXPECT_EQ(static_cast<CTrou*>(h)->GetRadius(), 0.004);
    EXPECT_EQ(static_cast<CTrou*>(h)->GetDepth(), 0.003);
  }
  // Moves, releases, double clicks and keys place nothing.
  Move(0.1, 0.05, 0);
  Release(0.1, 0.05);
  Key('A');
  Enter();
  EXPECT_EQ(LayerCount(), 2);
}

// The marker command: without a key it selects the tool with the kept number; with Ctrl the
// dialog asks for the number, and Cancel leaves the tool current with the value it had.
TEST_F(MarkerToolTest, MarkerCommandAndItsDialog) {
  using namespace dialogdriving;
  int shown = -1;
  auto answer = [&shown](const char* typed, int button) {
    return [&shown, typed, button](QWidget* dlg) {
      if (!dlg) return;
      shown = std::atoi(Text(dlg, 330).c_str());
      Type(dlg, 330, typed);
      dialogdriving::Click(dlg, button);
    };
  };
  g_keys = kKeyControl;
  const int kept = g_ParameterBlock.GetInt(shapecommands::kMarkerNumberOffset);
  g_ParameterBlock.SetInt(shapecommands::kMarkerNumberOffset, 0);  // as at the first start
  {
    Answer typed(answer("5", IDOK));
    doc->OnCmdMsg(33012, nullptr);
  }
  EXPECT_EQ(shown, 0);  // the number remembered
  EXPECT_EQ(g_ParameterBlock.GetInt(shapecommands::kMarkerNumberOffset), 5);
  EXPECT_EQ(doc->GetTool(), 62);
  EXPECT_EQ(doc->GetToolValue(), 5.0);
  Click(0.05, 0.05);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(static_cast<CMarker*>(Only(0))->GetLook(), 5);

  // Cancelled: tool 62, the value it had, the number kept unchanged.
  doc->SetToolValue(2);
  {
    Answer typed(answer("9", IDCANCEL));
    doc->OnCmdMsg(33012, nullptr);
  }
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(doc->GetTool(), 62);
  EXPECT_EQ(doc->GetToolValue(), 2.0);

  // No key: no dialog, the kept number.
  g_keys = 0;
  shown = -1;
  {
    Answer typed(answer("7", IDOK));
    doc->OnCmdMsg(33012, nullptr);
  }
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(doc->GetToolValue(), 5.0);
  g_ParameterBlock.SetInt(shapecommands::kMarkerNumberOffset, kept);
}

// Drilling at the nine standard places of a 0.2 x 0.1 material, margins 0.01: holes in the order
// of the cells, one group, one undo step; the remembered size is left alone.
TEST_F(MarkerToolTest, DrillingAtStandardPlaces) {
  struct Case {
    double x0, y0;
    std::vector<int> cells;
    std::vector<std::pair<double, double>> holes;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8},
       {{0.01, 0.09}, {0.1, 0.09}, {0.19, 0.09}, {0.19, 0.05}, {0.19, 0.01}, {0.1, 0.01}, {0.01, 0.01},
        {0.01, 0.05}, {0.1, 0.05}}},
      {1, 1, {8}, {{1.1, 1.05}}},
      {0, 0, {6, 0}, {{0.01, 0.09}, {0.01, 0.01}}},  // index order, whatever the ticking order
  };
  for (const Case& c : cases) {
    CSupport* support = doc->GetTravail()->GetSupport();
    support->SetDimensions(c.x0, c.y0, 0.002, 0.2, 0.1, 0.005);
    support->SetMarginsX(0.03, 0.03);  // the dialog's margins win
    support->SetMarginsY(0.03, 0.03);
    const int groups = LayerCount();
    const int steps = doc->GetUndoStack()->GetStepCount();
    {
      qv::ui::NextModal answer([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        CLengthValue margin(0.03);
        // Each margin field shows once a hole lies on its margin.
        for (int cell : c.cells) dialogdriving::Press(w, 694 + cell);
        EXPECT_EQ(dialogdriving::Text(w, 1113), std::string(margin.Format()));
        dialogdriving::Type(w, 137, "6 mm");
        dialogdriving::Type(w, 138, "4 mm");
        dialogdriving::Type(w, 1113, "10 mm");
        dialogdriving::Type(w, 1112, "10 mm");
        dialogdriving::Click(w, IDOK);
      });
      doc->OnCmdMsg(32841, nullptr);
    }
    ASSERT_EQ(LayerCount(), groups + 1);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
    CObDrafta* group = LayerChild(groups);
    ASSERT_EQ(group->GetChildCount(), int(c.holes.size()));
    for (int i = 0; i < group->GetChildCount(); ++i) {
      auto* h = static_cast<CTrou*>(group->GetChild(i));
      const CVect3D p = Where(h);
      EXPECT_NEAR(p.x, c.holes[size_t(i)].first, 1e-12) << i;
      EXPECT_NEAR(p.y, c.holes[size_t(i)].second, 1e-12) << i;
      EXPECT_EQ(p.z, 0.002);
      EXPECT_EQ(h->GetRadius(), 0.003);
      EXPECT_EQ(h->GetDepth(), 0.004);
    }
  }
  EXPECT_EQ(g_ParameterBlock.GetDouble(8), 0.0);
  EXPECT_EQ(g_ParameterBlock.GetDouble(16), 0.0);
}

// No place ticked: the hole tool with radius = diameter / 2, and the size remembered for the next
// opening (5 mm and 10 mm the first time). Cancel does nothing.
TEST_F(MarkerToolTest, DrillingByClicks) {
  std::vector<std::pair<double, double>> opened;
  SetCurrentUnit(0);
  auto shown = [&](QWidget* w) {
    CLengthValue diameter, depth;
    EXPECT_EQ(diameter.Parse(dialogdriving::Text(w, 137).c_str()), 0);
    EXPECT_EQ(depth.Parse(dialogdriving::Text(w, 138).c_str()), 0);
    opened.push_back({diameter.GetValue(), depth.GetValue()});
  };
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      shown(w);
      dialogdriving::Type(w, 137, "8 mm");
      dialogdriving::Type(w, 138, "2 mm");
      dialogdriving::Click(w, IDOK);
    });
    doc->OnCmdMsg(32841, nullptr);
  }
  EXPECT_EQ(doc->GetTool(), 63);
  EXPECT_EQ(LayerCount(), 0);
  Click(0.05, 0.05);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(static_cast<CTrou*>(Only(0))->GetRadius(), 0.004);
  EXPECT_EQ(static_cast<CTrou*>(Only(0))->GetDepth(), 0.002);

  UseTool(2);
  const std::string before = DrawingBytes();
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      shown(w);
      dialogdriving::Press(w, 702);
      dialogdriving::Click(w, IDCANCEL);
    });
    doc->OnCmdMsg(32841, nullptr);
  }
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_TRUE(DrawingBytes() == before);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], std::make_pair(0.005, 0.01));
  EXPECT_EQ(opened[1], std::make_pair(0.008, 0.002));
}

// Drilling values that are no numbers are refused by the dialog, which stays open; nothing is
// made nor remembered.
TEST_F(MarkerToolTest, DrillingRefusesNonNumbers) {
  qv::ui::MessageBoxRecorder boxes;
  const int fields[] = {137, 138, 1113, 1112};
  for (int field : fields)
    for (int ticked : {0, 1})
      for (const char* typed : {"nan", "inf", "mm", "2 parsecs"}) {
        SCOPED_TRACE(testing::Message() << field << " " << ticked << " " << typed);
        qv::ui::NextModal answer([&](QWidget* w) {
          ASSERT_NE(w, nullptr);
          // A corner shows both margin fields.
          dialogdriving::Press(w, ticked ? 694 : 702);
          if (!ticked) dialogdriving::Press(w, 702);
          dialogdriving::Type(w, field, typed);
          const size_t said = boxes.Count();
          dialogdriving::Click(w, IDOK);
          EXPECT_TRUE(w->isVisible());
          EXPECT_EQ(boxes.Count(), said + 1);
          dialogdriving::Click(w, IDCANCEL);
        });
        doc->OnCmdMsg(32841, nullptr);
      }
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_NE(doc->GetTool(), 63);
  EXPECT_EQ(g_ParameterBlock.GetDouble(8), 0.0);
  EXPECT_EQ(g_ParameterBlock.GetDouble(16), 0.0);
}
