// Canvas drawing of tables of cells: the crossed box of a table without contents, the records of
// the contents (only the cell texts pickable, and only while recording), rules in their own
// colour and never filled, the dotted box, the base-line marks and picking.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "canvascurvetest.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/tcolgr.h"
#include "objects/zone.h"
#include "text/paragraphe.h"
#include "view/canvasdraw.h"

namespace {

// The colour is within a pixel of the point (device coordinates).
bool NearColour(const QImage& img, int x, int y, COLORREF colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (PixelAt(img, x + dx, y + dy) == colour) return true;
  return false;
}

constexpr int kMarkNone = 51;
constexpr int kMarkSquare7 = 2;  // the anchor marker's look 3

// Two columns of 80 by two rows of 40 from the top-left corner (20, 180), in pixels: every rule,
// text zones 70 long, 5 from the left rule, base lines 10 above the lower rules; the anchor
// marker at the corner.
std::unique_ptr<CObTColGR> PixelTable() {
  TColGRParam p;
  p.mode = 1;
  p.anchor = CVect3D(20, 180, 0);
  p.nbCols = 2;
  p.nbRows = 2;
  p.rowHeight = 40;
  p.baseline = 10;
  p.colWidths = {80, 80};
  p.zoneWidths = {70, 70};
  p.zoneOffsets = {5, 5};
  p.colRules = {1, 1, 1};
  p.rowRules = {1, 1, 1};
  auto t = std::make_unique<CObTColGR>();
  EXPECT_EQ(t->SetParam(p), 1);
  t->SetColor(kRed);
  EXPECT_EQ(t->BuildContents(), 1);
  t->RefreshBox();
  return t;
}

TEST(CanvasTable, WithoutContentsACrossedBox) {
  CObTColGR table;
  *table.GetBoxPtr() = CCube3D(20, 20, 0, 180, 120, 0);
  EXPECT_EQ(GetTableContents(&table), nullptr);
  CanvasScene s;
  s.Name(&table, "T");
  s.Immediate();
  s.dc.SetPen(PS_SOLID, 0, kBlue);
  DrawTable(s.target, &table, 1);
  s.Finish();
  EXPECT_EQ(s.Dump({1, 2, 3, 40, 41, 50}), "1T 40 50 50 50 41 3T 2T");
  // Both diagonals, in the pen that was current.
  EXPECT_TRUE(NearColour(s.img, 100, 200 - 70, kBlue));
  EXPECT_TRUE(NearColour(s.img, 20 + 16, 200 - 30, kBlue));
  // Outside the window: the records only.
  CanvasScene far;
  *table.GetBoxPtr() = CCube3D(500, 500, 0, 600, 600, 0);
  DrawTable(far.target, &table, 1);
  EXPECT_EQ(far.Count(kDlPolylineStart), 0);
  EXPECT_EQ(far.Count(kDlBeginObject), 1);
}

TEST(CanvasTable, ContentsRecordsAndMarks) {
  auto t = PixelTable();
  CZone* contents = t->GetContents();
  ASSERT_EQ(GetTableContents(t.get()), contents);
  ASSERT_EQ(contents->GetChildCount(), 2 + 1 + 4 + 1);
  CanvasScene s;
  s.Name(t.get(), "T");
  for (int i = 0; i < 4; ++i) s.Name(contents->GetChild(3 + i), "P" + std::to_string(i));
  DrawTable(s.target, t.get(), 1);
  // Only the table and its cell texts have records.
  EXPECT_EQ(s.Dump({1, 2, 3}), "1T 1P0 3P0 2P0 1P1 3P1 2P1 1P2 3P2 2P2 1P3 3P3 2P3 3T 2T");
  // The table's own records come first, the cell texts after it.
  const std::string all = s.Dump();
  EXPECT_LT(all.find("30k2"), all.find("1P0"));
  // The anchor marker's mark, then the start and end of each cell's base line, unrecorded kind.
  std::vector<int> kinds = s.MarkKinds();
  std::sort(kinds.begin(), kinds.end());
  std::vector<int> want(8, kMarkNone);
  want.insert(want.begin(), kMarkSquare7);
  EXPECT_EQ(kinds, want);

  // The class dispatch of the document drawing reaches it, recording.
  CanvasScene dispatched;
  dispatched.Name(t.get(), "T");
  CanvasDrawState state;
  state.dc = &dispatched.dc;
  state.prefs = &dispatched.prefs;
  DrawDocumentObject(state, t.get());
  const std::string records = dispatched.Dump({1, 2});
  EXPECT_EQ(records.substr(0, 3), "1T ");
  EXPECT_EQ(records.substr(records.size() - 2), "2T");

  // Without recording: no records of the texts either.
  CanvasScene n;
  DrawTable(n.target, t.get(), 0);
  EXPECT_EQ(n.Count(kDlBeginObject), 0);
  EXPECT_EQ(n.Count(kDlGroupMark), 0);
}

// Rules in their own colour whatever the orientation display, never filled, with the table's box
// dotted in the base-line colour; a rule picks the table, a cell's base line its text.
TEST(CanvasTable, RulesInTheirColourAndPicking) {
  auto t = PixelTable();
  // A closed square among the contents: drawn as an outline only.
  auto* square = new CCourbe;
  square->AddRectangle(30, 150, 60, 170, 0);
  square->SetColor(kGreen);
  t->GetContents()->AddChild(square);
  CanvasScene s;
  s.prefs.VisuSens = 1;
  const COLORREF lb = COLORREF(s.prefs.CoulLB);
  s.Immediate();
  DrawTable(s.target, t.get(), 1);
  s.Finish();
  // The inner column rule x = 100 from y 180 to 100 and the inner row rule y = 140.
  EXPECT_TRUE(NearColour(s.img, 100, 200 - 120, kRed));
  EXPECT_TRUE(NearColour(s.img, 60, 200 - 140, kRed));
  EXPECT_GT(CountColour(s.img, kGreen), 60);
  // The box is dotted over the outer rules.
  int dots = 0;
  for (int y = 200 - 175; y < 200 - 105; ++y) dots += NearColour(s.img, 20, y, lb);
  EXPECT_GT(dots, 5);

  // Played back as a whole, nothing is filled.
  CanvasScene d;
  d.Deferred();
  DrawTable(d.target, t.get(), 1);
  d.Finish();
  EXPECT_EQ(PixelAt(d.img, 45, 200 - 160), kWhite);  // inside the square
  CObDrafta* picked = nullptr;
  ASSERT_TRUE(d.dc.PickObject(POINT{60, 200 - 180}, &picked));  // the top rule
  EXPECT_EQ(picked, t.get());
  // Cell (0, 0): base line from (25, 150) to (95, 150).
  ASSERT_TRUE(d.dc.PickObject(POINT{60, 200 - 150}, &picked));
  EXPECT_EQ(picked, t->FindCellText(0, 0, 0));
}

}  // namespace
