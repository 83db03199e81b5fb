// Text line layout: building the lines of a content, measuring them, fitting them to contours or
// to a frame, and clamping straight base lines into a box. See txtline.h.
#include "text/txtline.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/txtcontent.h"

namespace {

constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kSpace = 32;
// Fixed-pitch characters are measured like this one.
constexpr int kPitchCode = 77;  // "M"
// Small upper case letters after the first of a word.
constexpr double kSmallCapsFactor = 0.8;

// The font metrics of the current font, asked again only when the font changes: a line mostly
// holds runs of one font.
struct FontMetricsCache {
  int font = -1;
  double ascent = 0.0, descent = 0.0, descentWithGap = 0.0;

  void Get(int index) {
    if (index == font) return;
    FontMetrics(&ascent, &descent, &descentWithGap);
    font = index;
  }
};

// The glyph metrics met in one line, by code and the font they were asked of: a line holds a few
// dozen distinct characters, each asked for again and again. The 64 places are taken by the code's
// low bits, which keep the letters of either case, the digits and the space apart.
struct GlyphMetricsCache {
  struct Entry {
    bool used;
    int code, font;
    double left, width, right;
  };
  Entry entries[64];

  GlyphMetricsCache() {
    for (Entry& e : entries) e.used = false;
  }

  void Get(int code, int font, double& left, double& width, double& right) {
    Entry& e = entries[static_cast<unsigned>(code) & 63u];
    if (!e.used || e.code != code || e.font != font) {
      FontGlyphMetrics(code, &e.left, &e.width, &e.right);
      e.used = true;
      e.code = code;
      e.font = font;
    }
    left = e.left;
    width = e.width;
    right = e.right;
  }
};

bool SameMeasure(const CTxtAttrChar& a, const CTxtAttrChar& b) {
  return a.font == b.font && a.height == b.height && a.width == b.width && a.italic == b.italic;
}

// The vertical extent of a glyph's outline in font units; the black box's half width both ways
// when the glyph has no outline.
void GlyphVerticalExtent(int code, double width, CCourbe& scratch, double& ymin, double& ymax) {
  CGlyphTransform identity;
  FontGlyphOutline(code, &identity, &scratch);
  if (scratch.GetChildCount() == 0) {
    ymin = -width / 2.0;
    ymax = width / 2.0;
    return;
  }
  scratch.RefreshBox();
  CCube3D box;
  scratch.GetBox(box);
  if (scratch.GetChildCount() == 0) {  // contours without points were dropped
    ymin = -width / 2.0;
    ymax = width / 2.0;
    return;
  }
  ymin = box.GetMin().y;
  ymax = box.GetMax().y;
}

// Distance from a line's base line to the next one's, by the line's own spacing mode (a fixed
// length for unknown modes).
double LineDistance(const CTxtLine& line, const CTxtLine* next) {
  const double s = line.para.lineSpacing;
  switch (line.para.flags.lineSpacingMode) {
    case 1:
      if (!next) return 0.0;
      return (line.maxHeight / 2.0) * next->para.lineSpacing + (next->maxHeight / 2.0) * next->para.lineSpacing +
             next->maxHeight;
    case 2:
      return -s * line.descentWithGap + (next ? next->ascent : 0.0);
    default:
      return s;
  }
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Lines of the layouts that ended on this thread, kept with the room of their arrays for the next
// layout (a layout makes its lines, then frees them, time and again), within a bound.
constexpr size_t kKeptLines = 256;
constexpr size_t kKeptLineChars = size_t(1) << 15;

struct KeptLines {
  std::vector<CTxtLine*> lines;
  size_t chars = 0;  // room for characters in the kept lines
  ~KeptLines() {
    for (CTxtLine* l : lines) delete l;
  }
};

thread_local KeptLines t_keptLines;

CTxtLine* NewLine() {
  KeptLines& kept = t_keptLines;
  if (kept.lines.empty()) return new CTxtLine;
  CTxtLine* line = kept.lines.back();
  kept.lines.pop_back();
  kept.chars -= line->chars.capacity();
  return line;
}

void FreeLine(CTxtLine* line) {
  KeptLines& kept = t_keptLines;
  const size_t room = line->chars.capacity();
  if (kept.lines.size() < kKeptLines && kept.chars + room <= kKeptLineChars) {
    line->Clear();
    kept.lines.push_back(line);
    kept.chars += room;
  } else {
    delete line;
  }
}

}  // namespace

// ------------------------------------------------------------------------------------- CTxtLine

CTxtLine::CTxtLine() = default;

CTxtLine::~CTxtLine() = default;

void CTxtLine::Clear() {
  chars.clear();
  para = CTxtAttrPara();
  lineWidth = ascent = maxHeight = descent = descentWithGap = 0.0;
  before = after = top = capTop = bottom = nullptr;
  contour = nullptr;
  m_arrays.clear();
  m_measured.clear();
  placed.clear();
  placedOn.clear();
}

void CTxtLine::Compute() {
  const int n = GetCharCount();
  // Every value is written below, once: the room kept from an earlier line needs no clearing.
  m_arrays.resize(static_cast<size_t>(5) * static_cast<size_t>(n));
  double* base = m_arrays.data();
  before = base;
  after = base + n;
  top = base + 2 * n;
  capTop = base + 3 * n;
  bottom = base + 4 * n;
  m_measured.resize(static_cast<size_t>(n));
  placed.clear();
  // The sums run in locals, stored once at the end: the arrays' stores could otherwise alias the
  // members and hold each sum in memory from one character to the next.
  double width = 0.0, lineAscent = 0.0, lineMaxHeight = 0.0, lineDescent = 0.0, lineDescentWithGap = 0.0;

  double pen = 0.0, leftExtent = 0.0, rightExtent = 0.0;
  FontMetricsCache metrics;
  GlyphMetricsCache glyphs;
  std::unique_ptr<CCourbe> scratch;  // outlines of quarter-turned glyphs

  for (int i = 0; i < n; ++i) {
    CTxtAttrChar& c = chars[static_cast<size_t>(i)];
    const CTxtAttrChar* prev = i > 0 ? &chars[static_cast<size_t>(i - 1)] : nullptr;
    const CTxtAttrChar* next = i + 1 < n ? &chars[static_cast<size_t>(i + 1)] : nullptr;
    FontSelect(c.font);
    const int font = FontGetCurrentIndex();
    metrics.Get(font);
    // What the glyph walk measures again otherwise: a character that is not shown has no width.
    m_measured[static_cast<size_t>(i)] = Measured{c.code, font, 0.0};

    // A character that is not shown takes no room.
    double b = 0.0, a = 0.0;
    if (IsVisibleChar(&c)) {
      // An index or exponent becomes an ordinary character of the reduced size, shifted by
      // (offset + d) times the height it had.
      if (c.flags.script == 1 || c.flags.script == 2) {
        double s = 1.0, d = 0.0;
        if (c.flags.script == 2) {
          FontSuperscript(&s, &d);
        } else {
          FontSubscript(&s, &d);
        }
        if (s != 0.0) c.offset = (c.offset + d) / s;
        c.height *= s;
        c.flags.script = 0;
      }
      switch (c.flags.caseMode) {
        case 1:
          c.code = CharToUpper(c.code);
          break;
        case 2:
          c.code = CharToUpper(c.code);
          if (IsPrintingChar(prev)) {
            c.height *= kSmallCapsFactor;
            c.offset /= kSmallCapsFactor;  // the shift keeps its length
          }
          break;
        case 3:
          c.code = CharToLower(c.code);
          break;
        default:
          break;
      }

      const double h = c.height;
      const double u = h * c.width;
      const double sp = c.spacing;
      double L = 0.0, W = 0.0, R = 0.0;
      glyphs.Get(c.code, font, L, W, R);
      m_measured[static_cast<size_t>(i)] = Measured{c.code, font, W};
      double o, t, gL, gR;
      const int mode = c.flags.spacingMode;
      if (mode == 2 || mode == 4) {
        o = t = W / 2.0;
        gL = gR = W / 2.0 * sp - W / 2.0;
        if (mode == 2 && prev && prev->flags.spacingMode == 2 && SameMeasure(*prev, c))
          gL += FontKerning(prev->code, c.code) * sp;
      } else if (mode == 1) {
        double Lm = 0.0, Wm = 0.0, Rm = 0.0;
        glyphs.Get(kPitchCode, font, Lm, Wm, Rm);
        o = t = Wm / 2.0;
        gL = (Wm / 2.0 + Lm) * sp - Wm / 2.0;
        gR = (Wm / 2.0 + Rm) * sp - Wm / 2.0;
      } else if (c.rotation == 0.0 || std::fabs(std::cos(c.rotation)) > 1e-6) {
        o = t = W / 2.0;
        gL = (W / 2.0 + L) * sp - W / 2.0;
        gR = (W / 2.0 + R) * sp - W / 2.0;
        if (mode == 0 && prev && prev->flags.spacingMode == 0 && SameMeasure(*prev, c))
          gL += FontKerning(prev->code, c.code) * sp;
      } else {
        // Turned by a quarter turn: the glyph's height lies along the base line.
        if (!scratch) scratch = std::make_unique<CCourbe>();
        double ymin, ymax;
        GlyphVerticalExtent(c.code, W, *scratch, ymin, ymax);
        if (c.rotation > 0.0) {
          o = ymax;
          t = -ymin;
        } else {
          o = -ymin;
          t = ymax;
        }
        const double m = (o + t) / 2.0;
        gL = gR = (m + (o + t) / 4.0) * sp - m;
      }
      if (c.code == kSpace) {
        o *= c.spaceWidth;
        t *= c.spaceWidth;
      }
      if (IsVisibleChar(prev)) b += gL * u;
      b += o * u;
      a += t * u;
      if (IsVisibleChar(next)) a += gR * u + c.rightSpacing * u;
      width += b + a;

      // The slant moves the cap line by k c; the glyph's foot stays at the pen. Both corners
      // count, so that a line leaning left is as wide as one leaning right.
      const double k = c.italic == 0.0 ? c.italic : std::tan(c.italic);  // tan(±0) is ±0
      const double capLine = h + c.offset * h;
      const double lean = k * capLine;
      pen += b;
      leftExtent = std::min(leftExtent, pen + std::min(lean, 0.0) - o * u);
      rightExtent = std::max(rightExtent, pen + t * u + std::max(lean, 0.0));
      pen += a;
    }

    before[i] = b;
    after[i] = a;
    const double h = c.height;
    const double up = c.offset * h + metrics.ascent * h;
    const double down = c.offset * h - metrics.descent * h;
    top[i] = up;
    bottom[i] = down;
    capTop[i] = c.offset * h + h;
    lineAscent = std::max(lineAscent, up);
    lineMaxHeight = std::max(lineMaxHeight, h);
    lineDescent = std::min(lineDescent, down);
    lineDescentWithGap = std::min(lineDescentWithGap, c.offset * h - metrics.descentWithGap * h);
  }
  ascent = lineAscent;
  maxHeight = lineMaxHeight;
  descent = lineDescent;
  descentWithGap = lineDescentWithGap;

  if (n > 0) {
    if (leftExtent < 0.0) before[0] -= leftExtent;
    if (rightExtent > width) after[n - 1] += rightExtent - width;
  }
  lineWidth = rightExtent - leftExtent;

  if (para.flags.baseLinePos == 1) {
    // The line hangs below its base line by its tallest character.
    for (int i = 0; i < n; ++i) {
      CTxtAttrChar& c = chars[static_cast<size_t>(i)];
      if (c.height != 0.0) c.offset -= maxHeight / c.height;
      top[i] -= maxHeight;
      capTop[i] -= maxHeight;
      bottom[i] -= maxHeight;
    }
    ascent -= maxHeight;
    descent -= maxHeight;
    descentWithGap -= maxHeight;
  }
}

double CTxtLine::GetFitRatio() const {
  const double target = para.maxLength;
  // A base line drawn for the line's own width measures it back within rounding: only a line
  // really longer than its contour is narrowed.
  if (lineWidth - target > 1e-9 * lineWidth) {
    const double r = target / lineWidth;
    return r > 0.001 ? r - 0.001 : r;
  }
  return 1.0;
}

void CTxtLine::Fit(double ratio) {
  placed.clear();
  const int n = GetCharCount();
  if (ratio != 1.0 && before) {
    if (para.compressionKind == 1) {
      for (int i = 0; i < n; ++i) {
        chars[static_cast<size_t>(i)].height *= ratio;
        before[i] *= ratio;
        after[i] *= ratio;
        top[i] *= ratio;
        capTop[i] *= ratio;
        bottom[i] *= ratio;
      }
      ascent *= ratio;
      maxHeight *= ratio;
      descent *= ratio;
      descentWithGap *= ratio;
    } else {
      for (int i = 0; i < n; ++i) {
        chars[static_cast<size_t>(i)].width *= ratio;
        before[i] *= ratio;
        after[i] *= ratio;
      }
    }
    lineWidth *= ratio;
  }

  const double target = para.maxLength;
  if (lineWidth < target && before) {
    const double free = target - lineWidth;
    const int tabs = CountTabs(chars);
    if (tabs > 0) {
      for (int i = 0; i < n; ++i) {
        if (chars[static_cast<size_t>(i)].code == kTab) before[i] = after[i] = free / tabs / 2.0;
      }
      lineWidth = target;
    } else if (para.flags.justify != 0) {
      // Up to, not including, the last character that is neither the end marker nor a return:
      // the line then ends flush at the target.
      int last = n - 1;
      while (last >= 0 && (chars[static_cast<size_t>(last)].code == 0 || chars[static_cast<size_t>(last)].code == kReturn))
        --last;
      auto share = [](const CTxtAttrChar& c) {
        const double s = c.height * c.width;
        return c.code == kSpace ? 2.0 * s : s;
      };
      double sum = 0.0;
      for (int i = 0; i < last; ++i) sum += share(chars[static_cast<size_t>(i)]);
      if (sum > 0.0) {
        for (int i = 0; i < last; ++i) after[i] += free / sum * share(chars[static_cast<size_t>(i)]);
      }
      lineWidth = target;
    }
  }

  if (n > 0 && before) {
    if (para.flags.alignment == 1) {
      before[0] += target - lineWidth;
    } else if (para.flags.alignment == 2) {
      before[0] += (target - lineWidth) / 2.0;
    }
  }
}

// ------------------------------------------------------------------------------ free functions

void FitLineInFrame(CTxtLine& line, CTxtAttrPara& para, double frameWidth, double& left, double& right) {
  double L = line.para.maxLength;
  if (L == 0.0) L = line.lineWidth;
  double x = line.para.xPos;
  const double Wf = frameWidth;
  const unsigned alignment = line.para.flags.alignment;
  if (Wf != 0.0) {
    L = std::min(L, Wf);
    if (alignment == 1) {
      if (x > Wf) {
        x = Wf;
      } else if (x < 0.0) {
        x = L;
      }
      if (x - L < 0.0) L = x;
    } else if (alignment == 2) {
      if (x > Wf) {
        x = Wf;
      } else if (x < 0.0) {
        x = 0.0;
      }
      if (x - L / 2.0 < 0.0 || x + L / 2.0 > Wf) L = 2.0 * std::min(x, Wf - x);
    } else {
      if (x < 0.0) {
        x = 0.0;
      } else if (x > Wf) {
        x = Wf - L;
      }
      if (x + L > Wf) L = Wf - x;
    }
  }
  if (alignment == 1) {
    left = x - L;
    right = x;
  } else if (alignment == 2) {
    left = x - L / 2.0;
    right = x + L / 2.0;
  } else {
    left = x;
    right = x + L;
  }
  line.para.maxLength = L;
  line.para.xPos = x;
  para.xPos = x;
  if (para.maxLength != 0.0) para.maxLength = L;
}

// One UTF-16 unit maps to one unit: a letter whose case form needs more (a surrogate pair or a
// two-letter form) keeps its case, like an unpaired surrogate.
int CharToUpper(int code) {
  if (code == 0xFFFF) return code;
  return QChar(static_cast<char16_t>(code & 0xFFFF)).toUpper().unicode();
}

int CharToLower(int code) {
  if (code == 0xFFFF) return code;
  return QChar(static_cast<char16_t>(code & 0xFFFF)).toLower().unicode();
}

int CountTabs(const CTxtCharArray& chars) {
  int n = 0;
  for (const CTxtAttrChar& c : chars) n += c.code == kTab;
  return n;
}

CObList* BuildTxtLines(CObList& paragraphs, CObList& characters) {
  auto* lines = new CObList(10);
  CTxtAttrChar* endMarker = characters.IsEmpty() ? nullptr : static_cast<CTxtAttrChar*>(characters.GetTail());
  if (endMarker) endMarker->code = 0;
  POSITION pc = characters.GetHeadPosition();
  POSITION pp = paragraphs.GetHeadPosition();
  while (pp) {
    auto* record = static_cast<CTxtAttrPara*>(paragraphs.GetNext(pp));
    CTxtLine* line = NewLine();
    lines->AddTail(line);
    line->para = *record;
    const bool lastParagraph = pp == nullptr;
    // One allocation per line: the characters up to the paragraph's end are counted first.
    int length = 0;
    for (POSITION scan = pc; scan;) {
      ++length;
      if (static_cast<CTxtAttrChar*>(characters.GetNext(scan))->code == kReturn && !lastParagraph) break;
    }
    line->chars.reserve(static_cast<size_t>(length));
    const CTxtAttrChar* prev = nullptr;
    while (pc) {
      auto* c = static_cast<CTxtAttrChar*>(characters.GetNext(pc));
      // A carriage return is measured like the character before it.
      if (c->code == kReturn && prev) {
        *c = *prev;
        c->code = kReturn;
      }
      line->AddChar(*c);
      if (c->code == kReturn && !lastParagraph) break;
      prev = c;
    }
    line->Compute();
    record->lengthUsed = line->lineWidth;
  }
  return lines;
}

void LayoutLinesInFrame(CObList& lines, CObList& paragraphs, CTxtAttrBlock& block, CCourbe* curve, double x0,
                        double y0, double z0) {
  std::vector<CTxtLine*> line;
  std::vector<CTxtAttrPara*> record;
  line.reserve(static_cast<size_t>(lines.GetCount()));
  record.reserve(static_cast<size_t>(lines.GetCount()));
  POSITION pl = lines.GetHeadPosition(), pp = paragraphs.GetHeadPosition();
  while (pl && pp) {
    line.push_back(static_cast<CTxtLine*>(lines.GetNext(pl)));
    record.push_back(static_cast<CTxtAttrPara*>(paragraphs.GetNext(pp)));
  }
  const int n = static_cast<int>(line.size());
  block.verticalCompression = 1.0;
  if (n == 0) return;

  const double Hf = block.frameHeight, Wf = block.frameWidth;
  const double h1 = line[0]->maxHeight;
  double T = 0.0;
  for (int i = 0; i + 1 < n; ++i) T += LineDistance(*line[static_cast<size_t>(i)], line[static_cast<size_t>(i + 1)]);
  const double depth = -line[static_cast<size_t>(n - 1)]->descent;

  double q = 1.0;
  if (Hf != 0.0 && n > 1 && Hf < T + h1 && T > 0.0) {
    // A frame lower than the first line alone puts every line on the first base line rather
    // than stacking them upwards in reverse order.
    q = std::max(0.0, (Hf - h1) / T);
    block.verticalCompression = q;
  }

  double y;
  switch (block.flags.verticalAlign) {
    case 0:
      y = y0 + line[0]->para.yPos;
      break;
    case 1:
      y = y0 + T * q + line[static_cast<size_t>(n - 1)]->para.yPos;
      break;
    case 2:
      y = y0 + Hf / 2.0 + (T * q - h1) / 2.0;
      break;
    case 3:
      y = y0 - h1;
      break;
    case 4:
      y = y0 + T * q + depth;
      break;
    default:
      y = y0;
      break;
  }

  for (int i = 0; i < n; ++i) {
    double a = 0.0, b = 0.0;
    FitLineInFrame(*line[static_cast<size_t>(i)], *record[static_cast<size_t>(i)], Wf, a, b);
    auto* base = new CContour;
    base->AddPoint(CVect3D(x0 + a, y, z0), CPtCtr4D::kOnCurve);
    base->AddPoint(CVect3D(x0 + b, y, z0), CPtCtr4D::kOnCurve);
    curve->AddChild(base);
    record[static_cast<size_t>(i)]->yPos = y - y0;
    const CTxtLine* next = i + 1 < n ? line[static_cast<size_t>(i + 1)] : nullptr;
    y -= q * LineDistance(*line[static_cast<size_t>(i)], next);
  }
}

void FitLinesToContours(CObList& lines, CObList& paragraphs, CCourbe* curve, int store) {
  const int n = curve ? curve->GetChildCount() : 0;
  double r0 = 1.0;
  int i = 0;
  for (POSITION pl = lines.GetHeadPosition(); pl; ++i) {
    auto* line = static_cast<CTxtLine*>(lines.GetNext(pl));
    line->contour = i < n ? curve->GetContour(i) : nullptr;
    if (!line->contour) continue;
    line->para.maxLength = line->contour->GetLength();
    line->para.xPos = 0.0;
    if (line->para.flags.compressionMode == 1) r0 = std::min(r0, line->GetFitRatio());
  }

  double ratio = 1.0;  // a line without a contour keeps the ratio of the line before it
  POSITION pp = paragraphs.GetHeadPosition();
  for (POSITION pl = lines.GetHeadPosition(); pl;) {
    auto* line = static_cast<CTxtLine*>(lines.GetNext(pl));
    auto* record = pp ? static_cast<CTxtAttrPara*>(paragraphs.GetNext(pp)) : nullptr;
    if (line->contour) ratio = line->para.flags.compressionMode == 1 ? r0 : line->GetFitRatio();
    line->Fit(ratio);
    if (record) {
      record->compressionApplied = ratio;
      if (store) record->maxLength = line->para.maxLength;
    }
  }
}

void ClampLinesToBox(CObList& paragraphs, const CCube3D& box, const CVect3D& point, double angle, CCourbe* curve) {
  if (!curve) return;
  const double sine = std::sin(angle), cosine = std::cos(angle);
  int axis;
  if (std::fabs(sine) < 1e-6) {
    axis = 0;
  } else if (std::fabs(cosine) < 1e-6) {
    axis = 1;
  } else {
    return;
  }
  auto along = [axis](const CVect3D& v) { return axis == 0 ? v.x : v.y; };
  const double lo = along(box.GetMin()), hi = along(box.GetMax());
  const double p = along(point);
  const int n = curve->GetChildCount();
  int i = 0;
  for (POSITION pp = paragraphs.GetHeadPosition(); pp && i < n; ++i) {
    auto* record = static_cast<CTxtAttrPara*>(paragraphs.GetNext(pp));
    CContour* contour = curve->GetContour(i);
    if (!contour) continue;
    CPtCtr4D* first = contour->GetStartPoint();
    CPtCtr4D* last = contour->GetLastPoint();
    if (!first || !last) continue;
    CVect3D a, b;
    contour->GetStartPoint3D(a);
    contour->GetLastPoint3D(b);
    const double s = Clamp(along(a), lo, hi);
    const double e = Clamp(along(b), lo, hi);
    double newStart, newEnd;
    if (record->flags.alignment == 2) {
      record->maxLength = 2.0 * std::min(std::fabs(p - s), std::fabs(e - p));
      const double half = record->maxLength / 2.0;
      const double direction = along(b) >= along(a) ? 1.0 : -1.0;
      newStart = p - direction * half;
      newEnd = p + direction * half;
    } else {
      // Each end keeps its own clamped value, at every quarter turn: the line never reverses.
      record->maxLength = std::fabs(e - s);
      newStart = s;
      newEnd = e;
    }
    if (axis == 0) {
      first->SetX(newStart);
      last->SetX(newEnd);
    } else {
      first->SetY(newStart);
      last->SetY(newEnd);
    }
    contour->SetFlags(1);
  }
  curve->SetFlags(1);
}

void FreeTxtLines(CObList*& lines) {
  if (!lines) return;
  // Last line first: the next layout takes the kept lines back from the end, so its first line
  // gets the room of this one's first line, most often the room it needs again.
  for (POSITION pos = lines->GetTailPosition(); pos;) FreeLine(static_cast<CTxtLine*>(lines->GetPrev(pos)));
  delete lines;
  lines = nullptr;
}

// --------------------------------------------------------- layout operations of the text content

void CTxtContent::BuildLines() {
  FreeTxtLines(lineList);
  lineList = BuildTxtLines(paraList, charList);
}

void CTxtContent::LayoutInFrame(CCourbe* curve, double x0, double y0, double z0) {
  if (lineList && curve) LayoutLinesInFrame(*lineList, paraList, block, curve, x0, y0, z0);
}

void CTxtContent::FitToContours(CCourbe* curve, int storeLengths) {
  if (lineList) FitLinesToContours(*lineList, paraList, curve, storeLengths);
}

void CTxtContent::ClampToBox(const CCube3D& box, const CVect3D& point, double angle, CCourbe* curve) {
  ClampLinesToBox(paraList, box, point, angle, curve);
}

void CTxtContent::FreeLines() { FreeTxtLines(lineList); }
