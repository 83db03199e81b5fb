// Canvas drawing of paragraphs set in a shipped single-stroke font: the glyphs against their
// outlines, the paragraph picked as a whole, the base curve's invisible but pickable points, the
// edited paragraph's character records, tab diamonds and insertion mark.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <string>
#include <vector>

#include "canvascurvetest.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace {

// De Casteljau on homogeneous points: the cartesian (x, y) at t.
QPointF Eval(const std::vector<CVect4D>& p, double t) {
  std::vector<CVect4D> q(p);
  for (size_t k = 1; k < q.size(); ++k)
    for (size_t i = 0; i + k < q.size(); ++i) q[i] = q[i] * (1.0 - t) + q[i + 1] * t;
  return QPointF(q[0].x / q[0].w, q[0].y / q[0].w);
}

// The reference picture of the glyphs: each segment of each glyph contour sampled finely and
// drawn with a thin pen in the glyph's colour.
struct ReferenceGlyphs {
  QPainter* painter;
  int height;
  COLORREF colour = 0;
};
void DrawReferenceGlyph(CCourbe* glyph, CVect3D*, int, void* user) {
  auto* r = static_cast<ReferenceGlyphs*>(user);
  int style, width, colour;
  glyph->GetLineAttributes(&style, &width, &colour);
  r->colour = COLORREF(colour);
  r->painter->setPen(ThinPen(r->colour));
  for (int i = 0; i < glyph->GetChildCount(); ++i) {
    const CContour* c = glyph->GetContour(i);
    for (int s = 0; s < c->GetNbSegments(); ++s) {
      std::vector<CVect4D> pts(static_cast<size_t>(c->GetNbSegmentPoints(s)) + 1);
      c->GetSegment(s, pts.data());
      QPointF prev = Eval(pts, 0);
      for (int k = 1; k <= 64; ++k) {
        const QPointF next = Eval(pts, k / 64.0);
        r->painter->drawLine(QPointF(prev.x(), r->height - prev.y()), QPointF(next.x(), r->height - next.y()));
        prev = next;
      }
    }
  }
}

class ParagraphDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
    for (int i = 0; i < FontGetCount(); ++i)
      if (strcasestr(FontGetName(i), "simplex")) font = i;
    ASSERT_GE(font, 0);
  }
  void TearDown() override { FontsExit(); }

  // Text on a straight base line from (x0, y) to (x1, y), 30 units high.
  void Set(CParagraphe& p, const std::u16string& text, double x0 = 20, double x1 = 190, double y = 80) {
    p.GetBaseCurve()->MoveTo(CVect3D(x0, y, 0));
    p.GetBaseCurve()->LineTo(CVect3D(x1, y, 0), 1);
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 30;
    int index = 0;
    p.InsertText(text.c_str(), index, style);
    p.Recompute();
    p.RefreshBox();
  }

  int font = -1;
};

}  // namespace

TEST_F(ParagraphDrawing, GlyphsMatchTheirOutlinesAndPickTheParagraph) {
  CParagraphe p;
  Set(p, u"AkX");
  CanvasScene s;
  s.Name(&p, "P");
  s.Name(p.GetBaseCurve(), "B");
  s.Deferred();
  DrawParagraph(s.target, &p, 1);
  s.Finish();
  // The glyphs carry no records of their own; the base curve follows, every point pickable.
  EXPECT_EQ(s.Dump({1, 2, 3}), "1P 1B 1? 1? 3? 2? 1? 3? 2? 3? 2? 3B 2B 3P 2P");
  QImage ref = Reference(200, 200);
  ReferenceGlyphs r;
  {
    QPainter painter(&ref);
    r.painter = &painter;
    r.height = 200;
    p.EnumGlyphs(DrawReferenceGlyph, &r);
  }
  ASSERT_GT(CountColour(ref, r.colour), 50);
  EXPECT_EQ(Mismatch(s.img, ref, r.colour, 1), 0);
  // A glyph pixel away from the base line picks the paragraph.
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 200; ++x)
      if (PixelAt(s.img, x, y) == r.colour) {
        CObDrafta* picked = nullptr;
        ASSERT_TRUE(s.dc.PickObject(POINT{x, y}, &picked));
        EXPECT_EQ(picked, &p);
        x = 200, y = 110;
      }
  // The base line is dotted in the base-line colour.
  const COLORREF lb = COLORREF(s.prefs.CoulLB);
  int on = 0;
  for (int x = 20; x < 190; ++x) on += PixelAt(s.img, x, 120) == lb;
  EXPECT_GT(on, 40);
  EXPECT_LT(on, 130);
}

TEST_F(ParagraphDrawing, TheEditedParagraphRecordsEveryCharacterAndShowsTabs) {
  CParagraphe p;
  // The last characters lie beyond the window's right edge (x 200) but keep their records.
  Set(p, u"A\tBCDEFGHIJ", 20, 600);
  CanvasScene s;
  s.Name(&p, "P");
  const int n = p.GetLength();
  for (int i = 0; i < n; ++i) s.Name(p.GetCharBox(i), "c" + std::to_string(i));
  s.Immediate();
  DrawEditedParagraph(s.target, &p);
  std::string expected;
  for (int i = 0; i + 1 < n; ++i) expected += " 1c" + std::to_string(i) + " 2c" + std::to_string(i);
  std::string records = s.Dump({1, 2});
  // Paragraph first, then the base curve, then one record pair per character in order.
  const size_t at = records.find(" 1c0");
  ASSERT_NE(at, std::string::npos) << records;
  EXPECT_EQ(records.substr(0, 3), "1P ");
  EXPECT_EQ(records.substr(at, expected.size()), expected);
  // The tab's cell shows a cross and a diamond through the middles of its edges.
  CVect3D c[4];
  p.GetCharCorners(1, c);
  const COLORREF lb = COLORREF(s.prefs.CoulLB);
  QImage ref = Reference(200, 200);
  {
    QPainter painter(&ref);
    painter.setPen(ThinPen(lb));
    auto mid = [&](int a, int b) { return ToPixel((c[a].x + c[b].x) / 2, (c[a].y + c[b].y) / 2, 200); };
    const QPointF m12 = mid(0, 1), m34 = mid(2, 3), m23 = mid(1, 2), m14 = mid(0, 3);
    painter.drawLine(m12, m34);
    painter.drawLine(m23, m14);
    painter.drawPolygon(QPolygonF({m12, m23, m34, m14}));
  }
  ASSERT_GT(CountColour(ref, lb), 20);
  EXPECT_EQ(Unmatched(ref, s.img, lb, 1), 0);
  // A paragraph that is not edited keeps its tabs invisible: only the dotted base line is in the
  // base-line colour.
  CanvasScene t;
  t.Immediate();
  DrawParagraph(t.target, &p, 1);
  EXPECT_GT(Unmatched(ref, t.img, lb, 1), 10);
}

TEST_F(ParagraphDrawing, AnEditedFrameTextMarksItsInsertionPoint) {
  CParagraphe p;
  p.SetLayoutMode(2);
  p.SetPoint(CVect3D(40, 100, 0));
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = 20;
  style.block.frameWidth = 120;
  style.block.frameHeight = 60;
  int index = 0;
  p.InsertText(u"ab", index, style);
  p.SetStyle(style, 0, p.GetLength());
  p.Recompute();
  p.RefreshBox();
  CanvasScene s;
  s.Name(&p, "P");
  s.Name(p.GetFrameCurve(), "F");
  s.Name(p.GetBaseCurve(), "B");
  DrawEditedParagraph(s.target, &p);
  // The cross in a circle, then frame and base curve, both drawn.
  const std::vector<int> kinds = s.MarkKinds();
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], 40);
  EXPECT_EQ(kinds[1], 14);
  const std::string records = s.Dump({1});
  EXPECT_EQ(records.substr(0, 8), "1P 1F 1?") << records;
  EXPECT_NE(records.find("1B"), std::string::npos) << records;
  // Not edited, a frame text shows its frame dotted, without records for its points.
  CanvasScene t;
  t.Name(&p, "P");
  DrawParagraph(t.target, &p, 1);
  EXPECT_EQ(t.Dump({1, 2, 3}), "1P 3P 2P");
}
