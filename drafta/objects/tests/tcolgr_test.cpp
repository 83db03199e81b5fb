// The table of cells: cells and their owner blocks, the layout of the worked example and the
// anchor cases, the generated contents and their variants, cell navigation and write-back, its
// stored form (three schemas) and damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "objects/calque.h"
#include "objects/loadedschema.h"
#include "objects/marker.h"
#include "objects/tcolgr.h"
#include "objects/zone.h"
#include "tests/brailletabletest.h"
#include "tests/testobjects.h"
#include "tests/testsupport.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"

namespace {

constexpr int kMarker = 0x01000010;

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { brailletest::UseTestFonts(); }
  void TearDown() override { FontsExit(); }
};

// The worked example: three columns of 0.02, 0.03 and 0.05, two rows of 0.01, anchored at the
// centre of the outer box at the origin; zone offsets 0.001, base line 0.002, every rule drawn.
TColGRParam Example() {
  TColGRParam p;
  p.mode = 1;
  p.anchorPos = 8;
  p.nbCols = 3;
  p.nbRows = 2;
  p.rowHeight = 0.01;
  p.baseline = 0.002;
  p.colWidths = {0.02, 0.03, 0.05};
  p.zoneWidths = {0.018, 0.028, 0.048};
  p.zoneOffsets = {0.001, 0.001, 0.001};
  p.colAligns = {0, 1, 2};
  p.colRules = {1, 1, 1, 1};
  p.rowRules = {1, 1, 1};
  return p;
}

// A paragraph holding the text in the table's style.
CParagraphe* Text(const char16_t* text) {
  auto* p = new CParagraphe;
  int at = 0;
  p->InsertText(text, at, CTxtAttrStyle());
  return p;
}

std::u16string TextOf(CParagraphe* p) {
  std::u16string s(static_cast<size_t>(p->GetLength()) + 1, u'\0');
  s.resize(static_cast<size_t>(p->GetAllText(s.data())));
  return s;
}

// A table of the example whose cells read "r,c" (as "rc" digits).
std::unique_ptr<CObTColGR> ExampleTable(const TColGRParam& p = Example()) {
  auto t = std::make_unique<CObTColGR>();
  EXPECT_EQ(t->SetParam(p), 1);
  for (int r = 0; r < p.nbRows; ++r)
    for (int c = 0; c < p.nbCols; ++c) {
      const char16_t text[3] = {static_cast<char16_t>(u'0' + r), static_cast<char16_t>(u'a' + c), 0};
      delete t->SetCell(r, c, Text(text));
    }
  return t;
}

// Row and column of a paragraph's owner block; {-1, -1} when it is not 8 bytes.
std::pair<int, int> OwnerOf(CParagraphe* p) {
  if (p->GetOwnerData(0, nullptr) != 8) return {-1, -1};
  unsigned char b[8];
  p->GetOwnerData(8, b);
  int32_t v[2];
  std::memcpy(v, b, 8);
  return {v[0], v[1]};
}

struct Segment {
  double x0, y0, x1, y1;
};

// Each contour of the curve as the segment from its start to its end.
std::vector<Segment> Segments(CObDrafta* ob) {
  std::vector<Segment> out;
  auto* curve = dynamic_cast<CCourbe*>(ob);
  if (!curve) return out;
  for (int i = 0; i < curve->GetChildCount(); ++i) {
    CVect3D a, b;
    curve->GetContour(i)->GetStartPoint3D(a);
    curve->GetContour(i)->GetLastPoint3D(b);
    out.push_back({a.x, a.y, b.x, b.y});
  }
  return out;
}

void ExpectSegments(const std::vector<Segment>& got, const std::vector<Segment>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x0, want[i].x0, 1e-15);
    EXPECT_NEAR(got[i].y0, want[i].y0, 1e-15);
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-15);
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-15);
  }
}

int ColourOf(CObDrafta* ob) {
  int style = 0, width = 0, colour = 0;
  static_cast<CCourbe*>(ob)->GetLineAttributes(&style, &width, &colour);
  return colour;
}

TEST_F(TableTest, NewTableAndParameterBlock) {
  CObTColGR t;
  EXPECT_EQ(t.IsSimple(), 0);
  EXPECT_EQ(t.GetRowCount(), 1);
  EXPECT_EQ(t.GetColCount(), 1);
  EXPECT_EQ(t.GetLineColor(), 0xC0C0C0u);
  EXPECT_EQ(t.GetGuideColor(), 0x808080u);
  EXPECT_EQ(t.GetCell(0, 0), nullptr);
  t.UpdateBox();
  EXPECT_EQ(*t.GetBoxPtr(), CCube3D(0, 0, 0, 1, 1, 0));
  // A text given to a table without cells stays with the caller.
  std::unique_ptr<CParagraphe> text(Text(u"x"));
  EXPECT_EQ(t.SetCell(0, 0, text.get()), nullptr);
  EXPECT_EQ(text->GetParent(), nullptr);

  // Fresh cells: the table style, the table as parent, owner kind 14 and block (row, column).
  CTxtAttrStyle style;
  style.chr.height = 0.004;
  t.SetStyle(style);
  ASSERT_EQ(t.SetParam(Example()), 1);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      CParagraphe* cell = t.GetCell(r, c);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetParent(), &t);
      EXPECT_EQ(cell->GetOwnerKind(), 14);
      EXPECT_EQ(OwnerOf(cell), std::make_pair(r, c));
      CTxtAttrStyle got;
      cell->GetStyle(got, 0, 0);
      EXPECT_EQ(got.chr.height, 0.004);
    }
  EXPECT_EQ(t.GetContents(), nullptr);  // not built by SetParam
  // Positions outside the grid; a block that breaks the grid's rules changes nothing.
  EXPECT_EQ(t.GetCell(2, 0), nullptr);
  EXPECT_EQ(t.GetCell(0, -1), nullptr);
  EXPECT_EQ(t.SetCell(0, 3, text.get()), nullptr);
  TColGRParam bad = Example();
  bad.colWidths.pop_back();
  EXPECT_EQ(t.SetParam(bad), 0);
  bad = Example();
  bad.nbRows = 0;
  EXPECT_EQ(t.SetParam(bad), 0);
  bad = Example();
  bad.nbCols = TColGRParam::kMaxSide + 1;
  EXPECT_EQ(t.SetParam(bad), 0);
  EXPECT_EQ(t.GetColCount(), 3);
  EXPECT_NE(t.GetCell(1, 2), nullptr);

  // A deep copy of the block, arrays included.
  TColGRParam copy = t.GetParam();
  EXPECT_EQ(copy.colWidths, Example().colWidths);
  EXPECT_EQ(copy.rowRules, Example().rowRules);
  // Clear keeps the spare words at the end, the colours and the style.
  TColGRParam spare = Example();
  spare.spare4[2] = 9;
  t.SetParam(spare);
  t.Clear();
  EXPECT_EQ(t.GetCell(0, 0), nullptr);
  EXPECT_EQ(t.GetColCount(), 1);
  EXPECT_TRUE(t.GetParam().colWidths.empty());
  EXPECT_EQ(t.GetParam().spare4[2], 9);
}

// The worked example: origin (-0.05, 0.01), rules, anchor marker, cell texts, base lines.
TEST_F(TableTest, WorkedExampleContents) {
  auto t = ExampleTable();
  ASSERT_EQ(t->BuildContents(), 1);
  CZone* g = t->GetContents();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetParent(), t.get());
  ASSERT_EQ(g->GetChildCount(), 2 + 1 + 6 + 1);
  ExpectSegments(Segments(g->GetChild(0)), {{-0.05, 0.01, -0.05, -0.01},
                                            {-0.03, 0.01, -0.03, -0.01},
                                            {0, 0.01, 0, -0.01},
                                            {0.05, 0.01, 0.05, -0.01}});
  ExpectSegments(Segments(g->GetChild(1)),
                 {{-0.05, 0.01, 0.05, 0.01}, {-0.05, 0, 0.05, 0}, {-0.05, -0.01, 0.05, -0.01}});
  EXPECT_EQ(ColourOf(g->GetChild(0)), 0xC0C0C0);
  EXPECT_EQ(ColourOf(g->GetChild(1)), 0xC0C0C0);
  auto* marker = dynamic_cast<CMarker*>(g->GetChild(2));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetLook(), 3);
  int a, b, colour;
  marker->GetStyle(a, b, colour);
  EXPECT_EQ(colour, 0x808080);
  // Text zones: x = -0.049, -0.029, 0.001 and y = 0.002, -0.008.
  const double xs[3] = {-0.049, -0.029, 0.001}, ws[3] = {0.018, 0.028, 0.048}, ys[2] = {0.002, -0.008};
  std::vector<Segment> zones;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) zones.push_back({xs[c], ys[r], xs[c] + ws[c], ys[r]});
  ExpectSegments(Segments(g->GetChild(9)), zones);
  EXPECT_EQ(ColourOf(g->GetChild(9)), 0x808080);
  // The laid-out copies, row by row, parented to the table, each on its zone.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    auto* copy = dynamic_cast<CParagraphe*>(g->GetChild(3 + i));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OwnerOf(copy), std::make_pair(i / 3, i % 3));
    EXPECT_EQ(copy->GetParent(), t.get());
    EXPECT_NE(copy, t->GetCell(i / 3, i % 3));
    EXPECT_EQ(copy->GetLayoutMode(), 1);
    ExpectSegments(Segments(copy->GetBaseCurve()), {zones[static_cast<size_t>(i)]});
  }
  // The cells keep their layout and take their column's alignment.
  CTxtAttrStyle s;
  const unsigned alignments[3] = {0, 2, 1};
  for (int c = 0; c < 3; ++c) {
    t->GetCell(1, c)->GetStyle(s, 0, t->GetCell(1, c)->GetLength() - 1);
    EXPECT_EQ(s.para.flags.alignment, alignments[c]);
    EXPECT_EQ(s.para.flags.justify, 0u);
    EXPECT_EQ(t->GetCell(1, c)->GetLayoutMode(), 1);
  }
  // The table's box is the contents' box.
  t->SetFlags(1);
  t->RefreshBox();
  EXPECT_EQ(*t->GetBoxPtr(), *g->GetBoxPtr());
  EXPECT_NEAR(g->GetBoxPtr()->GetMin().x, -0.05, 1e-15);
  EXPECT_NEAR(g->GetBoxPtr()->GetMax().y, 0.01, 1e-15);
}

// Where the grid lies for each anchor: the left rule and the top rule.
TEST_F(TableTest, AnchorPositions) {
  struct Case {
    int mode, pos;
    double x0, y0;  // the grid's top-left corner; NAN: no origin
  };
  // W = 0.1, H = 0.02 with the anchor at (1, 2).
  const Case cases[] = {
      {1, 0, 1, 2},         {1, 1, 0.95, 2},     {1, 2, 0.9, 2},      {1, 3, 0.9, 2.01},    {1, 4, 0.9, 2.02},
      {1, 5, 0.95, 2.02},   {1, 6, 1, 2.02},     {1, 7, 1, 2.01},     {1, 8, 0.95, 2.01},
      // Mode 0: the start, middle, end of the first base line (offset 0.001, width 0.018).
      {0, 0, 0.999, 2.008}, {0, 1, 0.99, 2.008}, {0, 2, 0.981, 2.008},
      {1, 9, NAN, 0},       {1, -1, NAN, 0},     {0, 3, NAN, 0},      {2, 0, NAN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.pos);
    TColGRParam p = Example();
    p.mode = c.mode;
    p.anchorPos = c.pos;
    p.anchor = CVect3D(1, 2, 0.5);
    auto t = ExampleTable(p);
    const int built = t->BuildContents();
    if (std::isnan(c.x0)) {
      EXPECT_EQ(built, 0);
      ASSERT_NE(t->GetContents(), nullptr);
      EXPECT_EQ(t->GetContents()->GetChildCount(), 0);
      continue;
    }
    EXPECT_EQ(built, 1);
    const std::vector<Segment> cols = Segments(t->GetContents()->GetChild(0));
    ASSERT_FALSE(cols.empty());
    EXPECT_NEAR(cols[0].x0, c.x0, 1e-12);
    EXPECT_NEAR(cols[0].y0, c.y0, 1e-12);
    // Every generated point takes the anchor's z.
    CVect3D start;
    static_cast<CCourbe*>(t->GetContents()->GetChild(0))->GetContour(0)->GetStartPoint3D(start);
    EXPECT_EQ(start.z, 0.5);
  }
  // Mode 0, middle: the middle of the first base line falls on the anchor.
  TColGRParam p = Example();
  p.mode = 0;
  p.anchorPos = 1;
  p.anchor = CVect3D(1, 2, 0);
  auto t = ExampleTable(p);
  t->BuildContents();
  const Segment first = Segments(t->GetContents()->GetChild(9))[0];
  EXPECT_NEAR((first.x0 + first.x1) / 2, 1, 1e-12);
  EXPECT_NEAR(first.y0, 2, 1e-12);
}

// Rule flags of zeros give an empty curve; absent rules give none; no column widths, no origin.
TEST_F(TableTest, RulesAndMissingArrays) {
  TColGRParam p = Example();
  p.colRules = {0, 0, 0, 0};
  p.rowRules.clear();
  auto t = ExampleTable(p);
  ASSERT_EQ(t->BuildContents(), 1);
  ASSERT_EQ(t->GetContents()->GetChildCount(), 1 + 1 + 6 + 1);
  EXPECT_EQ(t->GetContents()->GetChild(0)->GetChildCount(), 0);
  EXPECT_NE(dynamic_cast<CMarker*>(t->GetContents()->GetChild(1)), nullptr);

  p = Example();
  p.colWidths.clear();
  t = ExampleTable(p);
  EXPECT_EQ(t->BuildContents(), 0);
  EXPECT_EQ(t->GetContents()->GetChildCount(), 0);

  // Without zone widths no texts are generated; the rest is.
  p = Example();
  p.zoneWidths.clear();
  t = ExampleTable(p);
  EXPECT_EQ(t->BuildContents(), 1);
  EXPECT_EQ(t->GetContents()->GetChildCount(), 3);
}

TEST_F(TableTest, AlignmentCodesAndForcedHeight) {
  TColGRParam p = Example();
  p.nbCols = 1;
  p.colWidths = {0.05};
  p.zoneWidths = {0.04};
  p.zoneOffsets = {0.001};
  p.colRules = {1, 1};
  struct Case {
    int code;
    unsigned alignment, justify;
  };
  // The cell starts centred (the text default); code 7 leaves it. Justified: the alignment field's 3
  // is the text attributes' undefined mark, so the cell keeps its alignment and justifies.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 2, 0}, Case{2, 1, 0}, Case{3, 2, 1}, Case{7, 2, 0}}) {
    SCOPED_TRACE(c.code);
    p.colAligns = {c.code};
    auto t = ExampleTable(p);
    t->BuildContents();
    CTxtAttrStyle s;
    t->GetCell(0, 0)->GetStyle(s, 0, t->GetCell(0, 0)->GetLength() - 1);
    EXPECT_EQ(s.para.flags.alignment, c.alignment);
    EXPECT_EQ(s.para.flags.justify, c.justify);
  }
  // charHeight 0 keeps each cell's own height; above 0 it is forced on every character.
  p.colAligns = {0};
  auto t = ExampleTable(p);
  CTxtAttrStyle tall;
  tall.SetUndefined();
  tall.chr.height = 0.007;
  t->GetCell(1, 0)->SetStyle(tall, 0, 1);
  t->BuildContents();
  CTxtAttrStyle s;
  t->GetCell(1, 0)->GetStyle(s, 0, 0);
  EXPECT_EQ(s.chr.height, 0.007);
  p.charHeight = 0.003;
  t = ExampleTable(p);
  t->GetCell(1, 0)->SetStyle(tall, 0, 1);
  t->BuildContents();
  t->GetCell(1, 0)->GetStyle(s, 0, t->GetCell(1, 0)->GetLength() - 1);
  EXPECT_EQ(s.chr.height, 0.003);
  // The alignments alone, without heights or layout.
  p = Example();
  t = ExampleTable(p);
  t->ApplyColumnAlignments();
  t->GetCell(0, 2)->GetStyle(s, 0, 1);
  EXPECT_EQ(s.para.flags.alignment, 1u);  // right
  EXPECT_EQ(t->GetCell(0, 2)->GetLayoutMode(), 0);
  EXPECT_EQ(t->GetContents(), nullptr);
}

// Tab and Enter move between the laid-out copies, wrapping around the grid.
TEST_F(TableTest, FindCellTextFoldsPositionsBackIntoTheGrid) {
  auto t = ExampleTable();
  EXPECT_EQ(t->FindCellText(0, 0, 1), nullptr);  // no contents yet
  t->BuildContents();
  struct Case {
    int row, col, wrap;
    int wantRow, wantCol;  // -1: none
  };
  const Case cases[] = {
      {0, 3, 1, 1, 0}, {1, 3, 1, 0, 0}, {2, 1, 1, 0, 2}, {0, -1, 1, 1, 2}, {-1, 0, 1, 1, 2},
      {1, 2, 0, 1, 2}, {0, 3, 0, -1, -1}, {-1, 2, 0, -1, -1},
      // Farther out, each step still applies once.
      {5, 0, 1, 0, 1}, {0, -4, 1, 1, 2}, {-1, -1, 1, 1, 2}, {-1, 5, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " wrap " << c.wrap);
    CParagraphe* found = t->FindCellText(c.row, c.col, c.wrap);
    if (c.wantRow < 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(OwnerOf(found), std::make_pair(c.wantRow, c.wantCol));
    EXPECT_EQ(found->GetParent(), t.get());
  }
}

// An edited laid-out copy put back through SetChild is copied into its cell.
TEST_F(TableTest, ChildOperationsAndWriteBack) {
  auto t = ExampleTable();
  CObDrafta* container = nullptr;
  int index = 0;
  EXPECT_EQ(t->FindChild(t.get(), &container, &index), 0);
  t->SetChild(0, nullptr);  // nothing without contents
  t->BuildContents();
  CZone* g = t->GetContents();
  EXPECT_EQ(t->FindChild(g, &container, &index), 1);
  EXPECT_EQ(container, t.get());
  EXPECT_EQ(index, -1);
  CParagraphe* shown = t->FindCellText(1, 2, 0);
  EXPECT_EQ(t->FindChild(shown, &container, &index), 1);
  EXPECT_EQ(container, t.get());
  EXPECT_EQ(index, 3 + 5);
  EXPECT_EQ(t->GetChild(index), shown);

  auto* edited = static_cast<CParagraphe*>(shown->Clone());
  int end = edited->GetLength() - 1;
  edited->InsertText(u"!", end, CTxtAttrStyle());
  CParagraphe* before = t->GetCell(1, 2);
  t->SetChild(index, edited);
  EXPECT_EQ(g->GetChild(index), edited);
  EXPECT_EQ(edited->GetParent(), t.get());
  EXPECT_NE(t->GetCell(1, 2), before);
  EXPECT_NE(t->GetCell(1, 2), edited);
  EXPECT_EQ(TextOf(t->GetCell(1, 2)), u"1c!");
  EXPECT_EQ(t->GetCell(1, 2)->GetParent(), t.get());
  delete shown;  // replaced in the contents: the caller's (the undo manager's)
  // A paragraph whose block names no cell goes to the contents alone.
  auto* loose = Text(u"zz");
  CObDrafta* replaced = g->GetChild(3);
  t->SetChild(3, loose);
  delete replaced;
  EXPECT_EQ(g->GetChild(3), loose);
  EXPECT_EQ(TextOf(t->GetCell(0, 0)), u"0a");

  // Twin trees: the clone's copy at the same place.
  std::unique_ptr<CObTColGR> twin(static_cast<CObTColGR*>(t->Clone()));
  CObDrafta* out = nullptr;
  EXPECT_EQ(t->FindCorresponding(g->GetChild(4), twin.get(), &out), 1);
  EXPECT_EQ(out, twin->GetContents()->GetChild(4));
  EXPECT_EQ(t->FindCorresponding(g, twin.get(), &out), 0);
}

TEST_F(TableTest, MoveScaleColoursAndClone) {
  auto t = ExampleTable();
  t->SetFlags(0);
  t->Translate(1, 2, 3);  // without contents only the anchor moves
  EXPECT_EQ(t->GetParam().anchor.x, 1);
  t->BuildContents();
  t->RefreshBox();
  const CCube3D box = *t->GetBoxPtr();
  t->Scale(3, CVect3D(0, 0, 0));
  EXPECT_EQ(t->GetFlags(), 1);
  t->RefreshBox();
  EXPECT_EQ(*t->GetBoxPtr(), box);
  EXPECT_EQ(t->GetParam().rowHeight, 0.01);
  t->Translate(-1, -2, -3);
  t->RefreshBox();
  EXPECT_NEAR(t->GetBoxPtr()->GetMin().x, box.GetMin().x - 1, 1e-12);
  EXPECT_NEAR(t->GetBoxPtr()->GetMin().y, box.GetMin().y - 2, 1e-12);
  EXPECT_EQ(t->GetParam().anchor.y, 0);

  t->SetColor(0x123456);
  CPtrList colours;
  t->CollectColors(colours);
  ASSERT_GE(colours.GetCount(), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0x123456u);
  t->BuildContents();
  EXPECT_EQ(ColourOf(t->GetContents()->GetChild(0)), 0x123456);

  std::unique_ptr<CObTColGR> copy(static_cast<CObTColGR*>(t->Clone()));
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetContents()->GetParent(), copy.get());
  EXPECT_EQ(copy->GetContents()->GetChild(0)->GetParent(), copy.get());
  EXPECT_EQ(copy->GetContents()->GetChildCount(), t->GetContents()->GetChildCount());
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NE(copy->GetCell(r, c), t->GetCell(r, c));
      EXPECT_EQ(copy->GetCell(r, c)->GetParent(), copy.get());
      EXPECT_EQ(TextOf(copy->GetCell(r, c)), TextOf(t->GetCell(r, c)));
    }
  EXPECT_EQ(copy->GetLineColor(), 0x123456u);
  EXPECT_EQ(StoreInline(*copy), StoreInline(*t));
}

TEST_F(TableTest, CellCopiesColumnFillAndContentsVariants) {
  auto t = ExampleTable();
  // Another grid's cells where both grids have one.
  TColGRParam small = Example();
  small.nbRows = 1;
  small.rowRules = {1, 1};
  CObTColGR other;
  other.SetParam(small);
  delete other.SetCell(0, 1, Text(u"new"));
  t->CopyCells(other);
  EXPECT_EQ(TextOf(t->GetCell(0, 1)), u"new");
  EXPECT_EQ(TextOf(t->GetCell(1, 1)), u"1b");
  // Column fill: paragraphs and groups led by a paragraph fill rows in order, others are skipped.
  CObList list;
  auto* first = Text(u"p");
  auto* skipped = MarkerAt(0, 0, 0);
  auto* group = new CZone;
  group->AddChild(Text(u"g"));
  auto* last = Text(u"beyond");
  list.AddTail(first);
  list.AddTail(skipped);
  list.AddTail(group);
  list.AddTail(last);
  t->FillColumn(2, list);
  EXPECT_EQ(TextOf(t->GetCell(0, 2)), u"p");
  EXPECT_EQ(TextOf(t->GetCell(1, 2)), u"g");
  EXPECT_EQ(OwnerOf(t->GetCell(1, 2)), std::make_pair(1, 2));
  t->FillColumn(7, list);  // no such column
  for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);

  // The outline variant: frame, rules, texts; the stored contents stay.
  EXPECT_EQ(t->BuildOutlineContents(), nullptr);  // no contents
  t->BuildContents();
  CZone* stored = t->GetContents();
  std::unique_ptr<CZone> outline(t->BuildOutlineContents());
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(t->GetContents(), stored);
  ASSERT_EQ(outline->GetChildCount(), 1 + 2 + 6);
  ExpectSegments(Segments(outline->GetChild(0)), {{-0.05, 0.01, 0.05, 0.01},
                                                  {0.05, 0.01, 0.05, -0.01},
                                                  {0.05, -0.01, -0.05, -0.01},
                                                  {-0.05, -0.01, -0.05, 0.01}});
  // Contents set from a group are a copy of it.
  CZone given;
  given.AddChild(MarkerAt(1, 1, 1));
  t->SetContents(&given);
  ASSERT_NE(t->GetContents(), &given);
  EXPECT_EQ(t->GetContents()->GetChildCount(), 1);
  EXPECT_EQ(t->GetContents()->GetParent(), t.get());
  t->SetContents(nullptr);
  EXPECT_EQ(t->GetContents(), nullptr);
}

// The writer gets the rules and the texts, never the anchor marker or the base lines.
TEST_F(TableTest, ExportVariant) {
  auto t = ExampleTable();
  RecordingWriter out;
  t->Export(out.writer);
  EXPECT_TRUE(out.Take().empty());  // no contents
  t->BuildContents();
  t->Export(out.writer);
  int starts = 0;
  for (const std::string& r : out.Take()) starts += r.rfind("start", 0) == 0;
  EXPECT_EQ(starts, 4 + 3 + 6 * 2);  // rules, then two box glyphs a cell
  EXPECT_EQ(t->GetContents()->GetChildCount(), 10);
  out.cancel = 1;
  t->Export(out.writer);
  out.cancel = 0;
  EXPECT_TRUE(out.Take().empty());
}

// A save lists the fonts of the cells in the document font table.
TEST_F(TableTest, ASaveMarksTheCellsFonts) {
  auto t = ExampleTable();
  CTxtAttrStyle braille;
  braille.SetUndefined();
  braille.chr.font = FontFindByName("Test Braille");
  t->GetCell(1, 1)->SetStyle(braille, 0, 1);
  CCalque layer;
  layer.AddChild(t.release());
  FontTableBeginSave();
  RegisterObjectFonts(&layer);
  EXPECT_EQ(FontTableSaveIndex(FontFindByName("Test Braille")), 0);
  EXPECT_EQ(FontTableSaveIndex(FontFindByName("Arial")), 0);
  FontTableEndSave();
}

// ---- stored form

TEST_F(TableTest, StoredFormAndCellOrder) {
  TColGRParam p;
  p.mode = 1;
  p.anchorPos = 2;
  p.anchor = CVect3D(1, 2, 3);
  p.nbCols = 2;
  p.nbRows = 2;
  p.spare0 = 5;
  p.rowHeight = 0.5;
  p.baseline = 0.25;
  p.colWidths = {1, 2};
  p.colAligns = {3, 0};
  p.rowRules = {1, 0, 1};
  p.spare1 = 6;
  p.spare4[3] = 7;
  p.charHeight = 0.125;
  CObTColGR t;
  ASSERT_EQ(t.SetParam(p), 1);
  // Cell (r, c) holds one character whose code gives its place in column order.
  auto code = [](int r, int c) { return static_cast<char16_t>(0x2460 + 2 * c + r); };
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const char16_t text[2] = {code(r, c), 0};
      delete t.SetCell(r, c, Text(text));
    }
  t.BuildContents();
  t.RefreshBox();
  ByteWriter w;
  w.newClass(3, "CObTColGR");
  const Bytes leaf = StoreInline(t);  // the leaf part as the object writes it
  w.raw(Bytes(leaf.begin(), leaf.begin() + 64));
  w.i32(0).i32(0xC0C0C0).i32(0x808080).i32(1).i32(2).f64(1).f64(2).f64(3).i32(2).i32(2).i32(5).f64(0.5).f64(0.25);
  w.i32(6).i32(0).i32(0).f64(0.125);
  w.i32(16).f64(1).f64(2).i32(0).i32(0).i32(8).i32(3).i32(0).i32(0).i32(12).i32(1).i32(0).i32(1);
  w.i32(16);
  const Bytes& prefix = w.bytes();
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(&t);
  ASSERT_GT(stored.size(), prefix.size() + 16);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<long>(prefix.size())), prefix);
  EXPECT_EQ(Tail(stored, stored.size() - 16), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
  // The cells come column by column: their codes appear in increasing order.
  size_t last = 0;
  for (int k = 0; k < 4; ++k) {
    const uint8_t pattern[4] = {static_cast<uint8_t>(0x60 + k), 0x24, 0, 0};
    const auto at = std::search(stored.begin() + static_cast<long>(last), stored.end(), pattern, pattern + 4);
    ASSERT_NE(at, stored.end()) << k;
    last = static_cast<size_t>(at - stored.begin());
  }

  // Read back: the cells in their places, the contents rebuilt, the same bytes stored again.
  ResetLoadedSchemas();
  std::unique_ptr<CObTColGR> back(static_cast<CObTColGR*>(LoadObject(stored, RUNTIME_CLASS(CObTColGR))));
  EXPECT_EQ(CObTColGR::GetReadSchema(), 3u);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(TextOf(back->GetCell(r, c)), std::u16string(1, code(r, c)));
      EXPECT_EQ(back->GetCell(r, c)->GetParent(), back.get());
    }
  ASSERT_NE(back->GetContents(), nullptr);
  EXPECT_EQ(back->GetParam().spare4[3], 7);
  EXPECT_TRUE(back->GetParam().zoneWidths.empty());
  back->RefreshBox();
  ResetLoadedSchemas();
  EXPECT_EQ(StoreObject(back.get()), stored);
  ResetLoadedSchemas();
  EXPECT_EQ(CObTColGR::GetReadSchema(), 0u);
}

// Schemas 1 and 2: no character height (1) and no spare words (1, 2); stored contents are taken
// when no cells come; an unknown schema is refused.
TEST_F(TableTest, OlderSchemas) {
  CZone contents;
  contents.AddChild(MarkerAt(1, 2, 3));
  auto stored = [&](uint16_t schema, bool withContents) {
    ByteWriter w;
    w.newClass(schema, "CObTColGR").emptyBox().i32(kMarker).i32(1).i32(0).i32(1);
    w.i32(withContents ? 1 : 0);
    if (withContents) {
      // The group as an object of a class met for the first time.
      Bytes group = StoreObject(&contents);
      w.raw(group);
    }
    w.i32(0x010203).i32(0x040506).i32(0).i32(0).f64(0).f64(0).f64(0).i32(2).i32(3).i32(0).f64(0.1).f64(0.02);
    w.i32(0).i32(0).i32(0);
    if (schema >= 2) w.f64(0.5);
    w.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);  // no arrays, no cells
    if (schema >= 3) w.i32(1).i32(2).i32(3).i32(4);
    return w.bytes();
  };
  struct Case {
    uint16_t schema;
    double charHeight;
    int spare;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0.5, 0}, Case{3, 0.5, 4}}) {
    SCOPED_TRACE(c.schema);
    ResetLoadedSchemas();
    const Bytes bytes = stored(c.schema, false);
    std::unique_ptr<CObTColGR> t(static_cast<CObTColGR*>(LoadObject(bytes, RUNTIME_CLASS(CObTColGR))));
    EXPECT_EQ(t->GetParam().charHeight, c.charHeight);
    EXPECT_EQ(t->GetParam().spare4[3], c.spare);
    EXPECT_EQ(t->GetColCount(), 2);
    EXPECT_EQ(t->GetRowCount(), 3);
    EXPECT_EQ(t->GetLineColor(), 0x010203u);
    EXPECT_FALSE(t->HasCells());
    EXPECT_EQ(t->GetContents(), nullptr);
  }
  ResetLoadedSchemas();
  std::unique_ptr<CObTColGR> t(static_cast<CObTColGR*>(LoadObject(stored(3, true), RUNTIME_CLASS(CObTColGR))));
  ASSERT_NE(t->GetContents(), nullptr);
  EXPECT_EQ(t->GetContents()->GetParent(), t.get());
  EXPECT_EQ(t->GetContents()->GetChildCount(), 1);
  int cause = 0;
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(stored(4, false), RUNTIME_CLASS(CObTColGR), &cause));
  EXPECT_EQ(cause, CArchiveException::badSchema);
}

// A 3 x 4 table built, stored, reloaded (contents regenerated) and found identical.
TEST_F(TableTest, ThreeByFourTableRoundTrips) {
  TColGRParam p;
  p.mode = 0;
  p.anchorPos = 1;
  p.anchor = CVect3D(0.1, 0.2, 0);
  p.nbCols = 3;
  p.nbRows = 4;
  p.rowHeight = 0.012;
  p.baseline = 0.003;
  p.colWidths = {0.03, 0.04, 0.05};
  p.zoneWidths = {0.028, 0.038, 0.048};
  p.zoneOffsets = {0.001, 0.001, 0.001};
  p.colAligns = {0, 1, 3};
  p.colRules = {1, 0, 1, 1};
  p.rowRules = {1, 1, 0, 1, 1};
  p.charHeight = 0.005;
  auto t = ExampleTable(p);
  t->SetColor(0x0000FF);
  ASSERT_EQ(t->BuildContents(), 1);
  t->RefreshBox();
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(t.get());
  ResetLoadedSchemas();
  std::unique_ptr<CObTColGR> back(static_cast<CObTColGR*>(LoadObject(stored, RUNTIME_CLASS(CObTColGR))));
  ResetLoadedSchemas();
  // Read back with its contents rebuilt (and its box to be brought up to date).
  EXPECT_EQ(back->GetFlags(), 1);
  back->RefreshBox();
  EXPECT_EQ(StoreObject(back.get()), stored);
  ASSERT_NE(back->GetContents(), nullptr);
  ASSERT_EQ(back->GetContents()->GetChildCount(), t->GetContents()->GetChildCount());
  EXPECT_EQ(*back->GetContents()->GetBoxPtr(), *t->GetContents()->GetBoxPtr());
  for (int i = 0; i < t->GetContents()->GetChildCount(); ++i) {
    SCOPED_TRACE(i);
    CObDrafta* a = t->GetContents()->GetChild(i);
    CObDrafta* b = back->GetContents()->GetChild(i);
    EXPECT_EQ(a->GetRuntimeClass(), b->GetRuntimeClass());
    EXPECT_EQ(*a->GetBoxPtr(), *b->GetBoxPtr());
    EXPECT_EQ(StoreInline(*a), StoreInline(*b));
  }
  EXPECT_EQ(*back->GetBoxPtr(), *t->GetBoxPtr());
}

TEST_F(TableTest, AMovedTableReadBackStoresTheSameBytes) {
  // Moved step by step, as a drag moves it: a reading lays the table out again at its anchor,
  // which must give back what was stored, cells and box to the last bit.
  auto t = ExampleTable();
  ASSERT_EQ(t->BuildContents(), 1);
  t->RefreshBox();
  for (int i = 0; i < 37; ++i) {
    t->Translate(0.0013, -0.0007, 0);
    t->RefreshBox();
  }
  EXPECT_NEAR(t->GetParam().anchor.x, 37 * 0.0013, 1e-12);
  EXPECT_NEAR(t->GetBoxPtr()->GetMin().x, -0.05 + 37 * 0.0013, 1e-12);
  // The cells went along: the first cell's text starts in its zone of the moved grid.
  EXPECT_NEAR(t->GetCell(0, 0)->GetBoxPtr()->GetMin().x, -0.05 + 0.001 + 37 * 0.0013, 2e-3);
  ResetLoadedSchemas();
  const Bytes stored = StoreObject(t.get());
  ResetLoadedSchemas();
  std::unique_ptr<CObTColGR> back(static_cast<CObTColGR*>(LoadObject(stored, RUNTIME_CLASS(CObTColGR))));
  ResetLoadedSchemas();
  back->RefreshBox();
  EXPECT_EQ(*back->GetBoxPtr(), *t->GetBoxPtr());
  EXPECT_EQ(StoreObject(back.get()), stored);
  ResetLoadedSchemas();
}

// The bytes of a stored two-cell table with every array, and where its counts lie.
Bytes StoredTable() {
  TColGRParam p = Example();
  p.nbRows = 1;
  p.rowRules = {1, 1};
  auto t = ExampleTable(p);
  t->BuildContents();
  t->RefreshBox();
  ResetLoadedSchemas();
  return StoreObject(t.get());
}

TEST_F(TableTest, DamagedStoredTables) {
  const Bytes stored = StoredTable();
  LoadDamaged(stored, RUNTIME_CLASS(CObTColGR), 1500, 17, [](CObject& loaded) {
    auto& back = static_cast<CObTColGR&>(loaded);
    back.SetFlags(1);
    back.RefreshBox();
    back.FindCellText(0, 5, 1);
    std::unique_ptr<CObDrafta> copy(back.Clone());
    back.BuildContents();
  });
}

// Counts that do not match the grid, and grids out of bounds, are damage.
TEST_F(TableTest, CountsMustMatchTheGrid) {
  const Bytes stored = StoredTable();
  // Offsets after the class tag (6 + 9 bytes) and the leaf part (64 bytes).
  const size_t leaf = 2 + 2 + 2 + 9 + 64;
  const size_t nbCols = leaf + 4 + 8 + 8 + 24, nbRows = nbCols + 4;
  const size_t firstArray = nbRows + 4 + 4 + 16 + 12 + 8;
  auto with = [&](size_t at, int32_t v) {
    Bytes b = stored;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  ResetLoadedSchemas();
  std::unique_ptr<CObject> fine(LoadObject(stored, RUNTIME_CLASS(CObTColGR)));
  ASSERT_EQ(static_cast<CObTColGR*>(fine.get())->GetColCount(), 3);
  int32_t count = 0;
  std::memcpy(&count, &stored[firstArray], 4);
  ASSERT_EQ(count, 24);  // three column widths
  for (const Bytes& bad : {with(nbCols, 0), with(nbCols, -3), with(nbCols, 0x7FFFFFFF), with(nbRows, 0),
                           with(nbRows, TColGRParam::kMaxSide + 1), with(firstArray, 16), with(firstArray, 32),
                           with(firstArray, -8), with(leaf, 2)}) {
    ResetLoadedSchemas();
    EXPECT_TRUE(LoadFails(bad, RUNTIME_CLASS(CObTColGR)));
  }
  // A table read into in place from damaged data keeps what it held.
  auto kept = ExampleTable();
  kept->BuildContents();
  CZone* contents = kept->GetContents();
  CParagraphe* cell = kept->GetCell(1, 2);
  Bytes damaged = StoreInline(*kept);
  const int32_t none = 0;
  std::memcpy(&damaged[64 + 4 + 8 + 8 + 24], &none, 4);  // nbCols 0
  bool failed = false;
  try {
    LoadInline(*kept, damaged);
  } catch (CArchiveException* e) {
    e->Delete();
    failed = true;
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(kept->GetContents(), contents);
  EXPECT_EQ(kept->GetCell(1, 2), cell);
  EXPECT_EQ(kept->GetColCount(), 3);
  // A grid of more cells than the bounds, each side within them.
  Bytes big = with(nbCols, 400);
  const int32_t rows = 400;
  std::memcpy(&big[nbRows], &rows, 4);
  ResetLoadedSchemas();
  EXPECT_TRUE(LoadFails(big, RUNTIME_CLASS(CObTColGR)));
}

}  // namespace
