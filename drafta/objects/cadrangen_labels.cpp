// The dial builder: label texts, their measure, place and paragraph.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geomclasses/boite.h"
#include "objects/cadrangen.h"
#include "objects/cadranmath.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "win/codepage.h"
#include "win/numbers.h"

namespace {

// Compared with the dot product itself, not with an angle or a length.
constexpr double kZero = 1e-11;
// More decimals than a double holds only make the text longer.
constexpr int kMaxDecimals = 30;

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

// The angle from a to b in the XY plane, as the vector-angle functions give it: the cosine of
// the two (0 when their dot product is zero within the tolerance) and the matching sine signed
// by the z of a x b.
double AngleBetween(const CadranPoint& a, const CadranPoint& b) {
  const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
  const double a2 = a.x * a.x + a.y * a.y + a.z * a.z, b2 = b.x * b.x + b.y * b.y + b.z * b.z;
  double cosine = 0.0, cos2 = 0.0;
  // Skips the division for perpendicular vectors and for a vector of length zero. The cosine stays
  // 0 and the sine becomes 1 or -1, so the result is a quarter turn either way.
  if (std::fabs(dot) > kZero) {
    cosine = dot / std::sqrt(a2 * b2);
    cos2 = dot * dot / (a2 * b2);
  }
  const double crossZ = a.x * b.y - a.y * b.x;
  // Rounding can push cos2 slightly above 1 for parallel vectors; the maximum keeps the square
  // root from giving NaN.
  const double sine = Sign(crossZ) * std::sqrt(std::max(0.0, 1.0 - cos2));
  // From (1,0) to (0,-1) the dot product is 0 and crossZ is -1, which gives -pi/2. Swapping the
  // arguments changes the sign.
  return std::atan2(sine, cosine);
}

const CadranPoint kXAxis{1, 0, 0};

}  // namespace

double CCadranGen::LabelHeight(int e) const {
  const CadranTick* t = Entry(e);
  // A label of height 0 would have no up direction and a flat ellipse: it takes the style's.
  return t && t->labelHeight != 0 ? t->labelHeight : m_style.chr.height;
}

void CCadranGen::LabelStyle(int e, bool oriented, CTxtAttrStyle& out) const {
  out = m_style;
  out.chr.font = FontFindByName(m_record && m_record->fontName ? m_record->fontName : "");
  out.chr.height = LabelHeight(e);
  // Written only for drawing. MeasureText passes false and keeps the style's own offset.
  if (oriented) out.chr.offset = m_record && m_record->labelOrientation == 2 ? -0.5 : 0.0;
  out.para.flags.alignment = 2;  // centred
  out.para.flags.baseLinePos = 0;
  out.para.xPos = 0.0;
  out.para.yPos = 0.0;
  out.block.frameHeight = 0.0;
  out.block.frameWidth = 0.0;
}

void CCadranGen::NumberText(int k, CString& out) const {
  out.Empty();
  if (!m_record) return;
  const CadranParam& r = *m_record;
  // With labelStart 10 and labelStep 2.5, label 2 has the value 15; with 2 decimals it reads
  // "15.00", or "15" once trimmed.
  const double x = k * r.labelStep + r.labelStart;
  std::string text = qv::FormatC("%.*f", std::min(r.decimals, kMaxDecimals), x);
  if (r.trimZeros) {
    const size_t dot = text.find('.');
    // Only a text with a decimal point is trimmed, so "100" keeps its zeros.
    if (dot != std::string::npos) {
      size_t end = text.size();
      while (end > dot && (text[end - 1] == '0' || text[end - 1] == '.')) --end;
      // The loop stops as soon as the point itself is dropped, so "100.0" becomes "100" and "2.50"
      // becomes "2.5".
      text.resize(end);
    }
  }
  out = text;
}

bool CCadranGen::LabelText(int k, int, CString& out) const {
  out.Empty();
  if (!m_record) return false;
  const CadranParam& r = *m_record;
  // The sources are tried in a fixed order: numbers win over the legacy source, and that one wins
  // over the variable.
  if (r.numberLabels) {
    NumberText(k, out);
    return !out.IsEmpty();
  }
  if (r.legacyNumbering) return false;  // a source that gives no text
  if (r.variableLabels) {
    // Entry 0 of a variable is its name: label k shows value k + 1.
    if (!m_variables || k < 0) return false;
    const CString name(r.variableName ? r.variableName : "");
    CString value;
    // A missing value only leaves this label out; GenerateOf still advances its counter, so later
    // labels keep their own values.
    if (!m_variables->GetEntry(name, k + 1, value) || value.IsEmpty()) return false;
    out = value;
    return true;
  }
  return false;
}

// Lays the text out in a throwaway paragraph, with the same font and height as MakeLabel, and
// takes the width of its box. PlaceLabel needs this width before the real paragraph exists.
double CCadranGen::MeasureText(int e, const char* text) const {
  CParagraphe paragraph;
  paragraph.SetLayoutMode(2);
  CTxtAttrStyle style;
  LabelStyle(e, false, style);
  paragraph.SetStyle(style, 0, 0);
  const std::u16string wide = qv::Utf8ToUtf16(text ? text : "");
  int at = 0;
  paragraph.InsertText(wide.c_str(), at, style);
  paragraph.Recompute();
  paragraph.RefreshBox();
  CCube3D box;
  paragraph.GetBox(box);
  const double width = box.GetMax().x - box.GetMin().x;
  // A NaN fails the first test and an infinite width the second. Both give 0, which EllipseOffset
  // can handle.
  return width > 0 && std::isfinite(width) ? width : 0.0;
}

bool CCadranGen::PlaceLabel(int e, double width, const CadranPair& graduation, CadranPair& anchorUp,
                            CadranPoint& reference) const {
  const CadranTick* t = Entry(e);
  if (!t || !t->labelled) return false;
  // Entry returned a record, so the block is there.
  const CadranParam& r = *m_record;
  CadranPoint dir;
  if (!CadranUnit(graduation.q - graduation.p, dir)) return false;
  const CadranPoint& P = graduation.p;
  const double H = LabelHeight(e);
  const double gap = t->labelSpace;

  CadranPoint anchor;
  switch (r.labelBase) {
    case 0:
      anchor = P + dir * gap;
      break;
    case 1:
      // Half of a centred tick lies on each side of the graduation point. With length 10 and gap 2
      // the anchor is 7 away for a centred tick and 12 away for alignment 0 or 1.
      anchor = P + dir * ((t->alignment == 2 || t->alignment == 3 ? t->length / 2 : t->length) + gap);
      break;
    case 2: {
      // Both maxima start from the first entry's length.
      double centred = r.ticks[0].length, other = r.ticks[0].length;
      for (int i = 0, m = PatternLength(); i < m; ++i) {
        const CadranTick& ti = r.ticks[i];
        double& top = ti.alignment == 2 || ti.alignment == 3 ? centred : other;
        top = std::max(top, ti.length);
      }
      // Centred ticks count for half their length. If the first entry has alignment 0 and length 4
      // and another is centred with length 10, the halves give 5 against 4, so top is 5.
      const double top = centred / 2 > other ? centred / 2 : other;
      anchor = P + dir * (top + gap);
      break;
    }
    default:
      return false;
  }

  CadranPoint up;
  switch (r.labelOrientation) {
    case 0:
      // The text's up direction follows the graduation, so the label stands on the anchor and
      // needs no ellipse.
      up = anchor + dir * H;
      reference = anchor;
      break;
    case 1:
      up = anchor + CadranPoint{0, 1, 0} * H;
      // The text stays horizontal while dir turns around the dial, so the ellipse keeps it clear
      // of the anchor by an amount that depends on the side.
      reference = EllipseOffset(width, H, anchor, dir, 0);
      break;
    case 2: {
      // labelAngle is added to the graduation's own direction: with dir (0,1) and labelAngle 0 the
      // angle is pi/2 and up points along Y.
      const double angle = AngleBetween(kXAxis, dir) + r.labelAngle;
      up = anchor + CadranPoint{std::cos(angle), std::sin(angle), 0} * H;
      reference = EllipseOffset(width, H, anchor, dir, 0);
      break;
    }
    default:
      return false;
  }
  anchorUp = {anchor, up};
  return true;
}

// For width 6, height 4 and dir (0,1), phi is -pi/2 and R is 2, so the centre lies 2 above the
// anchor, half the height. For dir (1,0) it lies 3 to the right, half the width.
CadranPoint CCadranGen::EllipseOffset(double width, double height, const CadranPoint& anchor,
                                      const CadranPoint& dir, double extra) {
  const double a = width / 2, b = height / 2;
  // Measured from dir to the X axis, the reverse of the usual order, which is why the sine term is
  // subtracted in the result.
  const double phi = extra + AngleBetween(dir, kXAxis);
  const double c = std::cos(phi), s = std::sin(phi);
  const double R = std::sqrt(a * a * c * c + b * b * s * s);
  // R is 0 when width is 0 and dir lies along X, for example; the negated test also catches NaN.
  if (!(R > 0) || !std::isfinite(R)) return anchor;
  return {anchor.x + a * a * c / R, anchor.y - b * b * s / R, anchor.z};
}

int CCadranGen::MakeLabel(int e, const char* text, CZone* group, const CadranPair& anchorUp,
                          const CadranPoint& reference) const {
  const CadranTick* t = Entry(e);
  if (!t || !t->labelled || !group) return 0;
  const int orientation = m_record->labelOrientation;
  const double H = LabelHeight(e);
  CadranPoint point = reference;
  // Lowers the placing point from the ellipse's centre by half a character height: with H 4, a
  // centre at y 12 gives 10. Orientation 2 gets its lowering from the -0.5 offset in LabelStyle
  // instead.
  if (orientation == 1 && H != 0) point.y = reference.y - H / 2;
  // GenerateOf calls this only with a text that is not empty, so the "A" serves other callers.
  const CString shown = text && *text ? CString(text) : CString("A");

  auto* paragraph = new CParagraphe;
  paragraph->SetLayoutMode(2);
  paragraph->SetPoint(CadranVect(point));
  CTxtAttrStyle style;
  LabelStyle(e, true, style);
  paragraph->SetStyle(style, 0, 0);
  const std::u16string wide = qv::Utf8ToUtf16(shown.Utf8());
  int at = 0;
  paragraph->InsertText(wide.c_str(), at, style);
  paragraph->SetColor(m_labelColour);
  paragraph->Recompute();
  if (orientation != 1) {
    // The text's up direction turned onto the label's (Rotate lays the text out again).
    const CadranPoint& anchor = anchorUp.p;
    const CadranPoint& up = anchorUp.q;
    // Unrotated text has its up direction along +Y, hence the quarter turn taken off: an up
    // direction along +X gives -pi/2.
    const double angle = std::atan2(up.y - anchor.y, up.x - anchor.x) - std::numbers::pi / 2;
    paragraph->Rotate(angle, CadranVect(point));
  }
  // Comes after the rotation, so that the box matches the final layout when the group receives the
  // paragraph.
  paragraph->RefreshBox();
  group->AddChild(paragraph);
  return 1;
}
