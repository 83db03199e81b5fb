// Glyph placement: the glyph transform, points and bands along contours, and the walk of a line
// with its callback, against the deterministic test font (layouttestfont.h).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/glyphplace.h"
#include "text/tests/layouttestfont.h"
#include "text/txtcontent.h"
#include "text/txtline.h"

namespace {

using layouttest::AddText;
using layouttest::Char;
using layouttest::LayoutFontTest;

constexpr double kEps = 1e-12;

// What a walk handed to its callback.
struct Call {
  int kind;
  int contours;
  int colour;
  CVect3D corners[4];
  CCube3D box;
  std::vector<CVect3D> points;  // of the first contour
  bool closed = false;
};

void Record(CCourbe* curve, CVect3D* corners, int kind, void* user) {
  Call call;
  call.kind = kind;
  call.contours = curve->GetChildCount();
  curve->GetLineAttributes(nullptr, nullptr, &call.colour);
  for (int k = 0; k < 4; ++k) call.corners[k] = corners[k];
  curve->GetBox(call.box);
  if (CContour* c = curve->GetContour(0)) {
    call.closed = c->IsClosed();
    CVect3D p;
    c->GetStartPoint3D(p);
    call.points.push_back(p);
    for (int i = 0; i < c->GetNbControlPoints(); ++i) call.points.push_back(c->GetControlPoint3D(i, p));
  }
  static_cast<std::vector<Call>*>(user)->push_back(call);
}

std::vector<int> Kinds(const std::vector<Call>& calls) {
  std::vector<int> k;
  for (const Call& c : calls) k.push_back(c.kind);
  return k;
}

// A measured line on the contour, fitted without compression and left aligned.
void Prepare(CTxtLine& line, CContour* contour) {
  line.para.flags.alignment = 0;
  line.Compute();
  line.contour = contour;
  line.para.maxLength = contour->GetLength();
  line.Fit(line.GetFitRatio());
}

std::unique_ptr<CCourbe> Segment(const CVect3D& a, const CVect3D& b) {
  auto curve = std::make_unique<CCourbe>();
  curve->MoveTo(a);
  curve->LineTo(b, 0);
  return curve;
}

// ---------------------------------------------------------------------------- the glyph transform

TEST(GlyphPlace, TransformPlacesTurnsSlantsAndScales) {
  const double deg = std::numbers::pi / 180;
  struct Case {
    const char* name;
    CVect3D p, q;
    double normalOffset, offset, italic, rotation;
    double a, b, c, d, e, f;
  };
  const double h = 0.01, w = 2.0;
  const double k15 = std::tan(15 * deg);
  const Case cases[] = {
      {"along +x", CVect3D(1, 2, 3), CVect3D(2, 2, 3), 0, 0, 0, 0, h * w, 0, 1, 0, h, 2},
      // Offset 0.5 at 10 mm: 5 mm to the left of the direction.
      {"offset, along +x", CVect3D(1, 2, 3), CVect3D(3, 2, 3), 0, 0.5, 0, 0, h * w, 0, 1, 0, h, 2.005},
      {"offset, along +y", CVect3D(0, 0, 0), CVect3D(0, 4, 0), 0, 0.5, 0, 0, 0, -h, -0.005, h * w, 0, 0},
      {"offset and normal offset", CVect3D(0, 0, 0), CVect3D(1, 0, 0), 0.002, 0.5, 0, 0, h * w, 0, 0, 0, h, 0.007},
      {"italic 15°", CVect3D(0, 0, 0), CVect3D(1, 0, 0), 0, 0, 15 * deg, 0, h * w, k15 * h, 0, 0, h, 0},
      // A quarter turn: the width factor follows the base line, the glyph's y axis.
      {"quarter turn", CVect3D(0, 0, 0), CVect3D(1, 0, 0), 0, 0, 0, 90 * deg, 0, -h * w, 0, h, 0, 0},
      {"half turn", CVect3D(0, 0, 0), CVect3D(1, 0, 0), 0, 0, 0, 180 * deg, -h * w, 0, 0, 0, -h, 0},
      // A degenerate tangent: direction 0 and no raise.
      {"degenerate", CVect3D(5, 6, 0), CVect3D(5, 6, 0), 0, 0.5, 0, 0, h * w, 0, 5, 0, h, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtAttrChar c = Char('a', h);
    c.width = w;
    c.offset = k.offset;
    c.italic = k.italic;
    c.rotation = k.rotation;
    CGlyphTransform t;
    MakeGlyphTransform(k.p, k.q, k.normalOffset, c, t);
    EXPECT_NEAR(t.a, k.a, kEps);
    EXPECT_NEAR(t.b, k.b, kEps);
    EXPECT_NEAR(t.c, k.c, kEps);
    EXPECT_NEAR(t.d, k.d, kEps);
    EXPECT_NEAR(t.e, k.e, kEps);
    EXPECT_NEAR(t.f, k.f, kEps);
  }
}

TEST(GlyphPlace, PointAlongContourIsOffsetToTheLeft) {
  auto curve = Segment(CVect3D(0.1, 0, 0.5), CVect3D(0, 0, 0.5));  // running towards -x
  CVect3D p;
  PointAlongContour(curve->GetContour(0), 0.04, 0.01, p);
  EXPECT_NEAR(p.x, 0.06, kEps);
  EXPECT_NEAR(p.y, -0.01, kEps);
  EXPECT_EQ(p.z, 0.5);
}

// -------------------------------------------------------------------------------- underline bands

TEST(GlyphPlace, BandIsClosedWithThicknessAndOpenWithout) {
  auto line = Segment(CVect3D(0, 0, 0), CVect3D(0.1, 0, 0));
  CCourbe band;
  BuildUnderlineBand(&band, line->GetContour(0), 0.01, 0.05, -0.004, 0.001);
  BuildUnderlineBand(&band, line->GetContour(0), 0.01, 0.05, -0.004, 0.0);
  ASSERT_EQ(band.GetChildCount(), 2);
  CContour* thick = band.GetContour(0);
  EXPECT_TRUE(thick->IsClosed());
  ASSERT_EQ(thick->GetNbControlPoints(), 4);
  thick->RefreshBox();
  CCube3D box;
  thick->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.01, kEps);
  EXPECT_NEAR(box.GetMax().x, 0.05, kEps);
  EXPECT_NEAR(box.GetMin().y, -0.0045, kEps);
  EXPECT_NEAR(box.GetMax().y, -0.0035, kEps);

  CContour* thin = band.GetContour(1);
  EXPECT_FALSE(thin->IsClosed());
  ASSERT_EQ(thin->GetNbPoints(), 2);
  CVect3D a, b;
  thin->GetStartPoint3D(a);
  thin->GetLastPoint3D(b);
  EXPECT_NEAR(a.x, 0.01, kEps);
  EXPECT_NEAR(b.x, 0.05, kEps);
  EXPECT_NEAR(a.y, -0.004, kEps);
  EXPECT_NEAR(b.y, -0.004, kEps);
}

TEST(GlyphPlace, BandFollowsACurvedContourWithinATenthOfAMillimetre) {
  const double r = 0.05;
  CCourbe circle;
  circle.MoveTo(CVect3D(0, r, 0));
  circle.ArcTTo(CVect3D(0, r, 0), CVect3D(0, 0, 0), 0);  // counter-clockwise: left is inside
  CContour* c = circle.GetContour(0);
  ASSERT_NEAR(c->GetLength(), 2 * std::numbers::pi * r, 1e-6);
  CCourbe band;
  const double d = 0.002;
  BuildUnderlineBand(&band, c, 0.0, std::numbers::pi * r / 2, d, 0.0);
  CContour* k = band.GetContour(0);
  ASSERT_NE(k, nullptr);
  std::vector<CVect3D> pts;
  CVect3D p;
  k->GetStartPoint3D(p);
  pts.push_back(p);
  for (int i = 0; i < k->GetNbControlPoints(); ++i) pts.push_back(k->GetControlPoint3D(i, p));
  ASSERT_GT(pts.size(), 8u);
  EXPECT_LT(pts.size(), 200u);
  // The band runs on the circle of radius r - d, from the top to the left.
  EXPECT_NEAR(pts.front().y, r - d, 1e-9);
  EXPECT_NEAR(pts.back().x, -(r - d), 1e-6);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), r - d, 1e-6) << i;
    if (i > 0) {
      const double mx = (pts[i].x + pts[i - 1].x) / 2, my = (pts[i].y + pts[i - 1].y) / 2;
      EXPECT_LE(r - d - std::hypot(mx, my), 1e-4 + 1e-9) << i;
    }
  }
}

TEST(GlyphPlace, RefinementStopsAtTheToleranceAndAtTheDepthLimit) {
  // A right-angle corner: the offset points jump across it, so the span holding the corner never
  // gets flat; it stops 11 halvings down and adds no point there.
  CCourbe corner;
  corner.MoveTo(CVect3D(0, 0, 0));
  corner.LineTo(CVect3D(0.05, 0, 0), 0);
  corner.LineTo(CVect3D(0.05, 0.05, 0), 0);
  const CContour* c = corner.GetContour(0);
  struct Case {
    const char* name;
    const CContour* contour;
    double s0, s1, d;
    int minPoints, maxPoints;
  };
  auto straight = Segment(CVect3D(0, 0, 0), CVect3D(0.1, 0, 0));
  const Case cases[] = {
      {"shorter than the tolerance", straight->GetContour(0), 0.01, 0.01005, 0.0, 0, 0},
      {"straight", straight->GetContour(0), 0.01, 0.05, 0.002, 1, 1},
      {"across a corner", c, 0.0, 0.1, 0.01, 2, 24},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CVect3D a, b;
    PointAlongContour(k.contour, k.s0, k.d, a);
    PointAlongContour(k.contour, k.s1, k.d, b);
    CContour target;
    RefineAlongContour(k.contour, &target, k.s0, k.s1, k.d, a, b);
    const int n = target.GetNbPoints();
    EXPECT_GE(n, k.minPoints);
    EXPECT_LE(n, k.maxPoints);
    if (n > 0) {
      CVect3D last;
      target.GetLastPoint3D(last);
      EXPECT_NEAR(last.x, b.x, kEps);
      EXPECT_NEAR(last.y, b.y, kEps);
    }
  }
}

// ------------------------------------------------------------------------------------ the walk

TEST_F(LayoutFontTest, EveryCharacterGetsOneCallWithItsCell) {
  auto base = Segment(CVect3D(0, 0, 0.2), CVect3D(1, 0, 0.2));
  CTxtLine line;
  CTxtAttrChar proto = Char('a');
  proto.colour = 7;
  AddText(line, u"a \tb\r", proto);
  line.AddChar(Char(0));
  Prepare(line, base->GetContour(0));
  CCourbe work;
  std::vector<Call> calls;
  line.EnumGlyphs(Record, &calls, &work);
  ASSERT_EQ(calls.size(), 6u);
  const int contours[] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[static_cast<size_t>(i)].kind, 0);
    EXPECT_EQ(calls[static_cast<size_t>(i)].contours, contours[i]);
    EXPECT_EQ(calls[static_cast<size_t>(i)].colour, i < 5 ? 7 : 0);
  }
  EXPECT_EQ(work.GetChildCount(), 0);
  // The first glyph's cell: its black box from the descent to the ascent, at the contour's z.
  const Call& a = calls[0];
  const double cell[4][2] = {{0, -0.0025}, {0, 0.009}, {0.006, 0.009}, {0.006, -0.0025}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(a.corners[k].x, cell[k][0], kEps) << k;
    EXPECT_NEAR(a.corners[k].y, cell[k][1], kEps) << k;
    EXPECT_EQ(a.corners[k].z, 0.2);
  }
  EXPECT_NEAR(a.box.GetMin().x, 0.0, kEps);
  EXPECT_NEAR(a.box.GetMax().x, 0.006, kEps);
  EXPECT_NEAR(a.box.GetMax().y, 0.007, kEps);
  // A tab's cell spans its advance.
  const Call& tab = calls[2];
  EXPECT_NEAR(tab.corners[2].x - tab.corners[1].x, (line.before[2] + line.after[2]) / 2, kEps);
}

TEST_F(LayoutFontTest, LineWithoutContourPlacesNothing) {
  CTxtLine line;
  AddText(line, u"ab", Char('a'));
  line.AddChar(Char(0));
  line.Compute();
  CCourbe work;
  std::vector<Call> calls;
  line.EnumGlyphs(Record, &calls, &work);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LayoutFontTest, UnderlineRunsBecomeBands) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string underlined;  // '1' per underlined character
    std::vector<int> colours;  // per character (empty: all 0)
    double underlinePos;
    std::vector<int> kinds;
    double centre;  // of the first band
  };
  const Case cases[] = {
      {"word then a plain space", u"ab c", "1100", {}, -0.4, {0, 0, 0, 1, 0, 0}, -0.004},
      {"font position", u"ab c", "1100", {}, 10.0, {0, 0, 0, 1, 0, 0}, -0.0015},
      {"up to the end of the line", u"ab", "11", {}, -0.4, {0, 0, 0, 1}, -0.004},
      {"colour change", u"abc", "111", {1, 1, 2}, -0.4, {0, 0, 0, 1, 0, 1}, -0.004},
      {"nothing underlined", u"ab", "00", {}, -0.4, {0, 0, 0}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto base = Segment(CVect3D(0, 0, 0), CVect3D(1, 0, 0));
    CTxtLine line;
    for (size_t i = 0; i < k.text.size(); ++i) {
      CTxtAttrChar c = Char(k.text[i]);
      c.flags.underline = k.underlined[i] == '1' ? 1 : 0;
      c.underlinePos = k.underlinePos;
      if (!k.colours.empty()) c.colour = k.colours[i];
      line.AddChar(c);
    }
    line.AddChar(Char(0));
    Prepare(line, base->GetContour(0));
    CCourbe work;
    std::vector<Call> calls;
    line.EnumGlyphs(Record, &calls, &work);
    EXPECT_EQ(Kinds(calls), k.kinds);
    const Call* band = nullptr;
    for (const Call& c : calls)
      if (c.kind == 1 && !band) band = &c;
    if (!band) continue;
    // From the left edge of the first glyph's black box to the right edge of the last one's,
    // thickness 0.05 heights about the centre.
    EXPECT_TRUE(band->closed);
    EXPECT_NEAR(band->box.GetMin().x, 0.0, kEps);
    EXPECT_NEAR(band->box.GetMin().y, k.centre - 0.00025, kEps);
    EXPECT_NEAR(band->box.GetMax().y, k.centre + 0.00025, kEps);
    const double pen1 = line.before[0] + line.after[0] + line.before[1];
    EXPECT_NEAR(band->box.GetMax().x, pen1 + 0.003, kEps);
    EXPECT_EQ(band->colour, k.colours.empty() ? 0 : 1);
  }
}

TEST_F(LayoutFontTest, UnderlineFollowsTheRaisedCharacter) {
  auto base = Segment(CVect3D(0, 0, 0), CVect3D(1, 0, 0));
  CTxtLine line;
  CTxtAttrChar c = Char('a');
  c.flags.underline = 1;
  c.offset = 0.5;
  line.AddChar(c);
  line.AddChar(Char(0));
  Prepare(line, base->GetContour(0));
  CCourbe work;
  std::vector<Call> calls;
  line.EnumGlyphs(Record, &calls, &work);
  // The band closes after the end marker's own call.
  ASSERT_EQ(Kinds(calls), (std::vector<int>{0, 0, 1}));
  EXPECT_NEAR(calls[2].box.GetMin().y, 0.005 - 0.004 - 0.00025, kEps);
  // The glyph itself is raised by half its height.
  EXPECT_NEAR(calls[0].box.GetMin().y, 0.005, kEps);
}

TEST_F(LayoutFontTest, GlyphsStandOutsideAClockwiseCircleAndInsideACounterClockwiseOne) {
  const double r = 0.05;
  for (bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise);
    CCourbe circle;
    // Starting at the top (clockwise) or at the bottom (counter-clockwise): both run towards +x.
    const CVect3D start(0, clockwise ? r : -r, 0);
    circle.MoveTo(start);
    if (clockwise) {
      circle.ArcHTo(start, CVect3D(0, 0, 0), 0);
    } else {
      circle.ArcTTo(start, CVect3D(0, 0, 0), 0);
    }
    CTxtLine line;
    AddText(line, u"abcdefgh", Char('a'));
    line.AddChar(Char(0));
    Prepare(line, circle.GetContour(0));
    CCourbe work;
    std::vector<Call> calls;
    line.EnumGlyphs(Record, &calls, &work);
    ASSERT_EQ(calls.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
      const CVect3D& foot = calls[i].corners[0];
      const CVect3D& head = calls[i].corners[1];
      const double outward = (head.x - foot.x) * foot.x + (head.y - foot.y) * foot.y;
      EXPECT_EQ(outward > 0, clockwise) << i;
      // The feet stand on the circle, the heads one ascent plus one descent further.
      EXPECT_NEAR(std::hypot(head.x - foot.x, head.y - foot.y), 0.0115, 1e-9);
    }
    // The first glyph is upright across the top (clockwise) or the bottom (counter-clockwise).
    EXPECT_GT(calls[0].corners[1].y - calls[0].corners[0].y, 0.011);
  }
}

TEST_F(LayoutFontTest, ContentLinesWithoutContourYieldNoGlyphs) {
  for (int contours : {1, 2}) {
    SCOPED_TRACE(contours);
    CTxtContent content;
    CTxtAttrStyle style;
    style.chr.font = 0;
    int index = 0;
    content.InsertText(u"A\rB", index, style);
    ASSERT_EQ(content.GetCharCount(), 4);
    CCourbe base;
    for (int i = 0; i < contours; ++i) {
      base.MoveTo(CVect3D(0, -0.02 * i, 0));
      base.LineTo(CVect3D(0.1, -0.02 * i, 0), 0);
    }
    content.BuildLines();
    ASSERT_NE(content.lineList, nullptr);
    EXPECT_EQ(content.lineList->GetCount(), 2);
    content.FitToContours(&base, 1);
    CCourbe work;
    std::vector<Call> calls;
    content.EnumGlyphs(Record, &calls, &work);
    EXPECT_EQ(calls.size(), contours == 1 ? 2u : 4u);
    content.FreeLines();
    EXPECT_EQ(content.lineList, nullptr);
    // The layout wrote back the line's natural width and, on a curve, its contour's length.
    auto* first = static_cast<CTxtAttrPara*>(content.paraList.GetHead());
    EXPECT_NEAR(first->lengthUsed, 0.006, kEps);
    EXPECT_NEAR(first->maxLength, 0.1, kEps);
  }
}

}  // namespace

namespace {

// A contour of a line, a quadratic arc, a cubic and a B-spline run: every kind of segment.
std::unique_ptr<CCourbe> MixedCurve() {
  auto curve = std::make_unique<CCourbe>();
  curve->MoveTo(CVect3D(0, 0, 0));
  curve->LineTo(CVect3D(0.03, 0, 0), 0);
  curve->ArcHTo(CVect3D(0.05, 0.02, 0), CVect3D(0.03, 0.02, 0), 0);
  curve->CurveTo(CVect3D(0.06, 0.05, 0), CVect3D(0.08, 0.0, 0), CVect3D(0.1, 0.03, 0), 0);
  const CVect4D spline[4] = {CVect4D(0.11, 0.05, 0, 1), CVect4D(0.12, 0.02, 0, 1), CVect4D(0.13, 0.06, 0, 1),
                             CVect4D(0.15, 0.04, 0, 1)};
  curve->PolyCurveTo(spline, 4, 0);
  return curve;
}

// The first corner of the cell of character c (of glyph width w in font units) whose centre
// stands `pen` along the contour, placed through the contour's own measure.
CVect3D MeasuredCorner(CContour* contour, double pen, const CTxtAttrChar& c, double w) {
  CVect4D p4, q4;
  contour->GetTangentAt(contour->GetParamAtLength(pen), p4, q4);
  CGlyphTransform t;
  MakeGlyphTransform(p4.GetPoint3D(), q4.GetPoint3D(), 0.0, c, t);
  return CVect3D(t.X(-w / 2.0, -0.25), t.Y(-w / 2.0, -0.25), 0.0);
}

TEST_F(LayoutFontTest, WalkPlacesGlyphsWhereTheContourMeasureDoes) {
  auto curve = MixedCurve();
  CContour* contour = curve->GetContour(0);
  ASSERT_GE(contour->GetNbSegments(), 4);
  CTxtLine line;
  CTxtAttrChar proto = Char('a', 0.004);
  proto.flags.underline = 1;
  AddText(line, u"abcdefghijklmnopqrstuvwxyz", proto);
  line.AddChar(Char(0));
  Prepare(line, contour);
  CCourbe work;
  std::vector<Call> calls;
  line.EnumGlyphs(Record, &calls, &work);
  ASSERT_EQ(calls.size(), 28u);  // 27 glyphs and the band closed by the end marker
  // Positions and the band's ends accumulated as the walk does.
  double pen = 0.0, start = 0.0, end = 0.0;
  FontSelect(0);
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE(i);
    const CTxtAttrChar& c = line.chars[static_cast<size_t>(i)];
    double l, w, r;
    FontGlyphMetrics(c.code, &l, &w, &r);
    pen += line.before[i];
    const CVect3D want = MeasuredCorner(contour, pen, c, w);
    EXPECT_EQ(calls[static_cast<size_t>(i)].corners[0].x, want.x);
    EXPECT_EQ(calls[static_cast<size_t>(i)].corners[0].y, want.y);
    if (i == 0) start = pen - w * (c.height * c.width) / 2.0;
    end = pen + w * (c.height * c.width) / 2.0;
    pen += line.after[i];
  }
  // The band is the one the contour's own measure gives.
  const Call& band = calls[27];
  ASSERT_EQ(band.kind, 1);
  CCourbe expected;
  BuildUnderlineBand(&expected, contour, start, end, -0.4 * 0.004, 0.05 * 0.004);
  CContour* k = expected.GetContour(0);
  ASSERT_EQ(static_cast<size_t>(k->GetNbControlPoints()) + 1, band.points.size());
  CVect3D p;
  k->GetStartPoint3D(p);
  EXPECT_EQ(p.x, band.points[0].x);
  EXPECT_EQ(p.y, band.points[0].y);
  for (int i = 0; i < k->GetNbControlPoints(); ++i) {
    k->GetControlPoint3D(i, p);
    EXPECT_EQ(p.x, band.points[static_cast<size_t>(i) + 1].x) << i;
    EXPECT_EQ(p.y, band.points[static_cast<size_t>(i) + 1].y) << i;
  }
}

// On closed contours (a circle of arcs, lines with a cubic, a quadratic with a line; each closed
// by its own last segment) the walk's positions are still those of the contour's own measure,
// closing segment included.
TEST_F(LayoutFontTest, WalkOnClosedContoursPlacesGlyphsWhereTheContourMeasureDoes) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    CCourbe curve;
    const double r = 0.02;
    curve.MoveTo(CVect3D(0, r, 0));
    if (kind == 0) {
      curve.ArcHTo(CVect3D(0, r, 0), CVect3D(0, 0, 0), 0);
    } else if (kind == 1) {
      curve.LineTo(CVect3D(0.03, r, 0), 0);
      curve.CurveTo(CVect3D(0.05, r, 0), CVect3D(0.05, -r, 0), CVect3D(0.03, -r, 0), 0);
      curve.LineTo(CVect3D(0, -r, 0), 0);
    } else {
      curve.Curve2To(CVect3D(0.04, 0.04, 0), CVect3D(0.06, 0, 0), 0);
      curve.LineTo(CVect3D(0.0, -0.03, 0), 0);
    }
    curve.ClosePath();
    CContour* contour = curve.GetContour(0);
    CTxtLine line;
    AddText(line, u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", Char('a', 0.003));
    line.AddChar(Char(0));
    Prepare(line, contour);
    CCourbe work;
    std::vector<Call> calls;
    line.EnumGlyphs(Record, &calls, &work);
    ASSERT_GE(calls.size(), static_cast<size_t>(line.GetCharCount() - 1));
    double pen = 0.0;
    FontSelect(0);
    for (int i = 0; i + 1 < line.GetCharCount(); ++i) {
      const CTxtAttrChar& c = line.chars[static_cast<size_t>(i)];
      double l, w, rr;
      FontGlyphMetrics(c.code, &l, &w, &rr);
      pen += line.before[i];
      const CVect3D want = MeasuredCorner(contour, pen, c, w);
      EXPECT_EQ(calls[static_cast<size_t>(i)].corners[0].x, want.x) << i;
      EXPECT_EQ(calls[static_cast<size_t>(i)].corners[0].y, want.y) << i;
      pen += line.after[i];
    }
  }
}

}  // namespace
