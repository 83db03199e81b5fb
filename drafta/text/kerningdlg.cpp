/*
 * Runs a modal editor for the kerning of one character pair, with a drawn preview. The codes and
 * the value live in members: UpdateData carries them to and from the edits, and BuildPreview turns
 * them into a small document that DrawPreview paints when the preview button gets a paint event.
 * The font is reached through the callback table, where a null entry makes its step do nothing or
 * fall back, so SetCallbacks has to come before DoModal for the opening list and preview to use
 * the font. The combo wrapper and the event filter are tied to the widgets of one run and let go
 * when DoModal returns.
 */
#include "text/kerningdlg.h"

#include "curves/contour.h"
#include "curves/courbe.h"
#include "kxresources.h"
#include "kxsyscolor.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "ownerdrawcombo.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "text/kxfformat.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "win/profile.h"

#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using qv::ui::Ctl;
using D = CVisualKerningDlg;

// The captions of the picture buttons are still needed: OnInitDialog makes tooltips of the marked
// ones, and a caption stays on its button when the picture is not found.
const qv::ui::ControlSpec kKerningControls[] = {
    {D::IDC_PREVIEW, Ctl::Button, "", nullptr, nullptr, 0, nullptr, "The pair as it is kerned"},
    {D::IDC_PAIRS, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {D::IDC_COUNT, Ctl::Static, "00"},
    {D::IDC_FIRST, Ctl::Edit, "First:"},
    {D::IDC_CHOOSE_FIRST, Ctl::Button, ".."},
    {D::IDC_SECOND, Ctl::Edit, "Second:"},
    {D::IDC_CHOOSE_SECOND, Ctl::Button, ".."},
    {D::IDC_VALUE, Ctl::Edit, "Kerning:"},
    {D::IDC_MINUS, Ctl::Button, "-1/160"},
    {D::IDC_PLUS, Ctl::Button, "+1/160"},
    {D::IDC_SAVE, Ctl::Button, "SAVE", nullptr, nullptr, qv::ui::kDefault},
    {D::IDC_DEFAULT, Ctl::Button, "DEFAULT KERN"},
    {D::IDC_REMOVE_ALL, Ctl::Button, "REMOVE ALL"},
    {D::IDC_REMOVE, Ctl::Button, "Remove"},
    {IDCANCEL, Ctl::Button, "CLOSE"},
};
const qv::ui::DialogTemplate kKerningTemplate{D::IDD, "Visual kerning", kKerningControls};

// The bitmap buttons; those whose caption becomes a tooltip are marked.
struct ButtonPicture {
  int id;
  UINT bitmap;
  bool tooltip;
};
constexpr ButtonPicture kButtons[] = {
    {D::IDC_MINUS, 487, true},          {D::IDC_PLUS, 488, true},         {D::IDC_SAVE, 490, true},
    {IDCANCEL, 494, true},              {D::IDC_CHOOSE_FIRST, 275, false}, {D::IDC_CHOOSE_SECOND, 275, false},
    {D::IDC_DEFAULT, 489, true},        {D::IDC_REMOVE_ALL, 491, true},   {D::IDC_REMOVE, 495, true},
};
// Nine buttons share eight pictures: both choose buttons show 275, which OnInitDialog keeps once.
constexpr int kBitmapCount = 8;  // 487, 488, 490, 494, 275, 489, 491, 495

const char kPairFormat[] = "0x%4x______0x%4x______%6lf";

// The two codes and the value of a line of the pairs combo; false when the line is not one.
bool ParsePairLine(const char* line, unsigned& first, unsigned& second, double& value) {
  // The value is read as a word of at most 127 characters, which with its terminator fills the
  // buffer, and then goes through atof, so a word that is no number gives 0 and not a refusal. %4x
  // skips leading blanks: "0x  41______0x  56______-0.012500" gives 0x41, 0x56 and -0.0125. When
  // the result is false, first and second may already have been overwritten.
  char number[128] = {0};
  if (std::sscanf(line, "0x%4x______0x%4x______%127s", &first, &second, number) != 3) return false;
  value = std::atof(number);
  return true;
}

// What the glyph walk draws into.
struct PreviewSink {
  CD3toD2* dc;
};

// Draws one glyph curve: a closed curve filled, an open one outlined, contour by contour.
void DrawGlyphCurve(CCourbe* curve, CVect3D*, int, void* context) {
  auto* sink = static_cast<PreviewSink*>(context);
  CD3toD2& dc = *sink->dc;
  // Only the width and the colours read here are used: the pen and the brush are set solid
  // whatever styles the curve reports.
  int lineStyle = PS_SOLID, lineWidth = 0, lineColour = 0;
  int fillStyle = BS_SOLID, fillHatch = 0, fillColour = 0;
  curve->GetLineAttributes(&lineStyle, &lineWidth, &lineColour);
  curve->GetFillAttributes(&fillStyle, &fillHatch, &fillColour);
  const bool closed = curve->IsClosed() != 0;
  dc.SetPen(PS_SOLID, std::max(lineWidth, 0), static_cast<COLORREF>(lineColour));
  dc.SetBrush(BS_SOLID, 0, static_cast<COLORREF>(closed ? fillColour : lineColour));
  // The contours of the glyph go into a single shape, so they are filled or outlined together at
  // the end and not one at a time.
  dc.BeginShape();
  CVect4D points[16];
  const int contours = curve->GetChildCount();
  for (int i = 0; i < contours; ++i) {
    auto* contour = dynamic_cast<CContour*>(curve->GetChild(i));
    if (!contour) continue;
    const int segments = contour->GetNbSegments();
    dc.BeginPolyline();
    for (int s = 0; s < segments; ++s) {
      // The size is asked before the points are copied: a segment reporting more than 15 is passed
      // over, since the array holds 16.
      if (contour->GetNbSegmentPoints(s) > 15) continue;
      const int n = contour->GetSegment(s, points);
      if (n < 2) continue;
      // Points are homogeneous, so each is divided by its weight before it is drawn. A segment
      // starts where the one before it ended, which is why only segment 0 sends its first point.
      if (s == 0) dc.LineTo(CVect3D(points[0].x / points[0].w, points[0].y / points[0].w, points[0].z / points[0].w));
      if (n == 2) {
        dc.LineTo(CVect3D(points[1].x / points[1].w, points[1].y / points[1].w, points[1].z / points[1].w));
      } else {
        // n points make a curve of degree n - 1: four points give 3, a cubic. The weights are
        // passed on undivided.
        dc.FlattenBezier(n - 1, points);
      }
    }
    dc.EndPolyline();
  }
  if (closed) {
    dc.EndShapeFilled();
  } else {
    dc.EndShapeOutline();
  }
}

// The frame of a frame text: a dashed outline.
void DrawFrame(CCourbe* frame, CD3toD2& dc) {
  dc.SetPen(PS_DASH, 0, RGB(0, 0, 0));
  dc.BeginShape();
  CVect4D points[16];
  const int contours = frame->GetChildCount();
  for (int i = 0; i < contours; ++i) {
    auto* contour = dynamic_cast<CContour*>(frame->GetChild(i));
    if (!contour) continue;
    dc.BeginPolyline();
    const int segments = contour->GetNbSegments();
    for (int s = 0; s < segments; ++s) {
      if (contour->GetNbSegmentPoints(s) > 15) continue;
      const int n = contour->GetSegment(s, points);
      // Segment 0 gives its points from the first on, later ones leave out the point they share
      // with the one before. Control points are joined by straight lines too, so a curved segment
      // would show as its control polygon. A point of weight 0 has no finite place and is left
      // out.
      for (int k = (s == 0 ? 0 : 1); k < n; ++k)
        if (points[k].w != 0) dc.LineTo(CVect3D(points[k].x / points[k].w, points[k].y / points[k].w, 0.0));
    }
    dc.EndPolyline();
  }
  dc.EndShapeOutline();
}

}  // namespace

// ---- the pairs combo ---------------------------------------------------------------------------

class CVisualKerningDlg::PairCombo : public OwnerDrawCombo {
 public:
  explicit PairCombo(CVisualKerningDlg* dlg) : m_dlg(dlg) {}
  int MeasureItem() const override { return 24; }
  void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) override {
    m_dlg->DrawPairItem(dc, rect, index, selected);
  }

 private:
  // Not owned: the dialog holds this object in m_combo and so outlives it.
  CVisualKerningDlg* m_dlg;
};

// The edits' focus losses and the preview button's painting.
class CVisualKerningDlg::Watch : public QObject {
 public:
  explicit Watch(CVisualKerningDlg* dlg) : m_dlg(dlg) {}
  // The watched widgets, borrowed from the dialog. One that was not found stays null and gets no
  // filter.
  QWidget* value = nullptr;
  QWidget* first = nullptr;
  QWidget* second = nullptr;
  QWidget* preview = nullptr;

  // A focus loss is still passed on, so the edit handles it as usual. The paint event of the
  // preview ends here with true, otherwise the button would draw its own face over the picture.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      if (watched == value) m_dlg->OnValueLeft();
      if (watched == first || watched == second) m_dlg->OnCodeLeft();
    } else if (event->type() == QEvent::Paint && watched == preview) {
      QPainter painter(preview);
      m_dlg->DrawPreview(&painter, preview->rect());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CVisualKerningDlg* m_dlg;
};

// ---- the dialog --------------------------------------------------------------------------------

CVisualKerningDlg::CVisualKerningDlg(CWnd* parent)
    : KxDialog(kKerningTemplate, parent),
      m_style(std::make_unique<CTxtAttrStyle>()),
      m_combo(std::make_unique<PairCombo>(this)) {}

// Defined here and not in the header, because the unique_ptr members can be destroyed only where
// PairCombo, Watch and the other forward-declared types are complete.
CVisualKerningDlg::~CVisualKerningDlg() { delete m_root; }

void CVisualKerningDlg::SetCallbacks(const KERNFN* table, int count) {
  // Cleared first, so that a shorter or null table leaves no entry of an earlier one behind. The
  // count is then held to 0..8: 12 copies eight entries, -1 copies none.
  std::fill(std::begin(m_fn), std::end(m_fn), nullptr);
  if (!table) return;
  count = std::clamp(count, 0, kCallbackCount);
  for (int i = 0; i < count; ++i) m_fn[i] = table[i];
}

// Null while no widget is attached, so callers can test the pointer instead of the state of the
// wrapper.
CComboBox* CVisualKerningDlg::GetPairCombo() { return m_combo->GetComboBox() ? m_combo.get() : nullptr; }

void CVisualKerningDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  // Until OnInitDialog sets the flag, no exchange touches the members. Without this, an early
  // exchange towards the screen would replace the strings set by the opener with "0x0", made from
  // codes not yet parsed.
  if (!m_bInitialised) return;
  char text[64];
  if (!pDX->m_bSaveAndValidate) {
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(m_nFirst));
    m_strFirst = text;
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(m_nSecond));
    m_strSecond = text;
    DDX_Text(pDX, IDC_FIRST, m_strFirst);
    DDX_Text(pDX, IDC_SECOND, m_strSecond);
    // Sums of steps leave traces such as 1e-18 where 0 is meant.
    double shown = std::fabs(m_dValue) < 1e-15 ? 0.0 : m_dValue;
    DDX_Text(pDX, IDC_VALUE, shown);
    std::snprintf(text, sizeof text, "%d", m_combo->GetComboBox() ? m_combo->GetCount() : 0);
    SetDlgItemText(IDC_COUNT, text);
    return;
  }
  // A value no font file can hold would be taken into the font and make every later save of it
  // fail: it is refused here, the value before it kept.
  double value = m_dValue;
  DDX_Text(pDX, IDC_VALUE, value);
  DDV_MinMaxDouble(pDX, value, -kKxfValueBound, kKxfValueBound);
  // Stored only after the range check, and the codes are read later still, so a refused value
  // leaves value and codes as they were.
  m_dValue = value;
  // Base 16 takes the prefix or does without it: "0x41" and "41" both give 65. The mask keeps the
  // low 16 bits, so "0x10041" also becomes 0x41.
  DDX_Text(pDX, IDC_FIRST, m_strFirst);
  DDX_Text(pDX, IDC_SECOND, m_strSecond);
  // A text that is not hexadecimal reads as 0; codes are 16-bit.
  m_nFirst = static_cast<WORD>(std::strtol(m_strFirst, nullptr, 16) & 0xFFFF);
  m_nSecond = static_cast<WORD>(std::strtol(m_strSecond, nullptr, 16) & 0xFFFF);
}

int CVisualKerningDlg::DoModal() {
  const int result = KxDialog::DoModal();
  // The wrapper and the filter let go of the widgets of the run that has ended, and the flag stops
  // further exchanges until the next OnInitDialog. The codes, the value and the preview document
  // stay readable for the opener.
  m_combo->Detach();
  m_watch.reset();
  m_bInitialised = FALSE;
  return result;
}

BOOL CVisualKerningDlg::OnInitDialog() {
  KxDialog::OnInitDialog();

  m_bitmaps = std::make_unique<QImage[]>(kBitmapCount);
  int next = 0;
  for (const ButtonPicture& b : kButtons) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(b.id));
    if (!button) continue;
    // The tooltip must be taken before the caption is cleared below.
    if (b.tooltip) button->setToolTip(button->text());
    QImage picture = KxFindBitmapResource(b.bitmap);
    if (b.id != IDC_CHOOSE_SECOND && next < kBitmapCount) m_bitmaps[next++] = picture;
    if (picture.isNull()) continue;  // the caption stays on the button
    button->setIcon(QIcon(QPixmap::fromImage(KxDialog::CvtSysColor(picture))));
    button->setText(QString());
  }

  m_watch = std::make_unique<Watch>(this);
  m_watch->value = GetDlgItemWidget(IDC_VALUE);
  m_watch->first = GetDlgItemWidget(IDC_FIRST);
  m_watch->second = GetDlgItemWidget(IDC_SECOND);
  m_watch->preview = GetDlgItemWidget(IDC_PREVIEW);
  for (QWidget* w : {m_watch->value, m_watch->first, m_watch->second, m_watch->preview})
    if (w) w->installEventFilter(m_watch.get());
  if (m_watch->preview) m_watch->preview->setMinimumSize(360, 140);
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PAIRS))) {
    m_combo->SubclassComboBox(combo);
    combo->setMinimumWidth(420);
  }

  // Set before the first UpdateData, which would otherwise do nothing.
  m_bInitialised = TRUE;
  // The strings are what the opener may have filled in: one that is not empty counts as chosen,
  // and the codes are parsed from both. The exchange that follows writes them back in one form, so
  // "41" shows as "0x41".
  m_bFirstChosen = !m_strFirst.IsEmpty();
  m_bSecondChosen = !m_strSecond.IsEmpty();
  m_nFirst = static_cast<WORD>(std::strtol(m_strFirst, nullptr, 16) & 0xFFFF);
  m_nSecond = static_cast<WORD>(std::strtol(m_strSecond, nullptr, 16) & 0xFFFF);
  UpdateData(FALSE);
  RefillPairs();

  // A second run finds the document of the first still here, so it is freed before a new one is
  // made.
  delete m_root;
  m_root = new CTravail;
  m_root->AddChild(new CCalque);
  BuildPreview();
  UpdateData(FALSE);
  m_root->RefreshBox();
  return TRUE;
}

int CVisualKerningDlg::EditedFont() const {
  // Asked anew on each call and not kept, so the answer follows the font the opener is editing
  // now.
  auto name = Callback<PFN_KernFontName>(1);
  const char* text = name ? name() : nullptr;
  return FontFindByName(text ? text : "");
}

void CVisualKerningDlg::BuildPreview() {
  if (!m_root) return;
  // Each child is taken out before it is deleted, so the root never holds a pointer to a freed
  // object. Index 0 is right each time because the list shrinks.
  while (m_root->GetChildCount() > 0) {
    CObDrafta* old = m_root->GetChild(0);
    m_root->RemoveChild(0);
    delete old;
  }
  auto* layer = new CCalque;
  m_root->AddChild(layer);
  auto* paragraph = new CParagraphe;
  paragraph->SetLayoutMode(2);
  paragraph->SetPoint(CVect3D(0.01, 0.01, 0.0));

  CTxtAttrStyle& style = *m_style;
  // With a font callback the style is rebuilt in full on each call, so nothing of an earlier
  // preview lingers in it. Without one, m_style keeps what it holds and only the kerning below
  // changes.
  if (Callback<PFN_KernFontName>(1)) {
    style = CTxtAttrStyle();
    CTxtAttrChar& c = style.chr;
    c.font = EditedFont();
    c.height = 0.01;
    c.width = 1.0;
    c.italic = 0.0;
    c.rightSpacing = m_dValue;
    c.spacing = 1.0;
    c.rotation = 0.0;
    c.offset = 0.0;
    c.underlinePos = -0.4;
    c.flags.script = 0;
    c.flags.underline = 0;
    c.flags.caseMode = 0;
    c.flags.direction = 0;
    c.flags.spacingMode = 3;  // proportional, without the font's own kerning
    c.spaceWidth = 1.0;
    CTxtAttrPara& p = style.para;
    p.flags.alignment = 0;
    p.flags.justify = 0;
    p.flags.lineSpacingMode = 0;
    p.flags.baseLinePos = 0;
    style.block.frameWidth = 0.0;
    style.block.frameHeight = 0.0;
  }
  // The kerning is tried out as right spacing, outside the branch so that it applies in both
  // cases. It counts in character heights: at the height of 0.01 set above, one step of 0.00625
  // moves the second character by 0.0000625.
  style.chr.rightSpacing = m_dValue;

  const char16_t text[3] = {static_cast<char16_t>(m_nFirst), static_cast<char16_t>(m_nSecond), 0};
  // Code 0 is the end marker: a pair with an unset code shows what is set.
  char16_t shown[3] = {0, 0, 0};
  // The codes that are set close up to the front: first 0 and second 0x56 give the text {0x56, 0,
  // 0} and n = 1.
  int n = 0;
  for (char16_t c : {text[0], text[1]})
    if (c) shown[n++] = c;
  int index = 0;
  paragraph->InsertText(shown, index, style);
  CTxtAttrStyle red = style;
  red.chr.colour = static_cast<int>(RGB(255, 0, 0));
  const int end = paragraph->GetLength() - 1;
  // The whole text is made red first, then the part from index 1 on blue, so the order counts. A
  // character standing alone stays red, whichever of the two it is.
  paragraph->SetStyle(red, 0, end);
  if (n == 2) {
    CTxtAttrStyle blue = style;
    blue.chr.colour = static_cast<int>(RGB(0, 0, 255));
    paragraph->SetStyle(blue, 1, end);
  }
  paragraph->Recompute();
  layer->AddChild(paragraph);
  // Refreshed once the paragraph is in its layer, since DrawPreview sizes the view from the box of
  // the layers.
  m_root->RefreshBox();
  Repaint();
}

void CVisualKerningDlg::Repaint() {
  // update only asks for a paint event, so several rebuilds in one handler normally end in a
  // single drawing.
  if (QWidget* preview = GetDlgItemWidget(IDC_PREVIEW)) preview->update();
}

void CVisualKerningDlg::DrawPreview(QPainter* painter, const QRect& rect) {
  if (!m_root) return;
  CCube3D layers;
  m_root->GetLayersBox(layers);
  // A flat text has a box without depth: only its extent in x and y matters here.
  const CVect3D& lo = layers.GetMin();
  const CVect3D& hi = layers.GetMax();
  CSupport* support = m_root->GetSupport();
  // The support is given the extent of the text, and its box sets the view below. Equal bounds
  // pass the test; a box whose minimum lies above its maximum leaves the support as it was. The
  // depth is a fixed 0.01, as the text itself may have none.
  if (support && lo.x <= hi.x && lo.y <= hi.y) support->SetDimensions(lo.x, lo.y, lo.z, hi.x - lo.x, hi.y - lo.y, 0.01);

  // A sunken border in the system colours, and the drawing clipped inside it.
  constexpr int kDarkShadow = 21;  // COLOR_3DDKSHADOW
  const QColor shadow = KxSysColor(COLOR_BTNSHADOW), dark = KxSysColor(kDarkShadow);
  const QColor light = KxSysColor(COLOR_BTNHIGHLIGHT), face = KxSysColor(COLOR_BTNFACE);
  // QRect's right and bottom are the last pixels inside: a width of 360 from 0 gives r = 359, so
  // lines drawn at r and b stay within the button.
  const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
  painter->fillRect(rect, Qt::white);
  painter->setPen(shadow);
  painter->drawLine(l, t, r, t);
  painter->drawLine(l, t, l, b);
  painter->setPen(dark);
  painter->drawLine(l + 1, t + 1, r - 1, t + 1);
  painter->drawLine(l + 1, t + 1, l + 1, b - 1);
  painter->setPen(light);
  painter->drawLine(l, b, r, b);
  painter->drawLine(r, t, r, b);
  painter->setPen(face);
  painter->drawLine(l + 1, b - 1, r - 1, b - 1);
  painter->drawLine(r - 1, t + 1, r - 1, b - 1);
  // The border is two rings of one pixel, hence 2 off each side: a button 360 wide leaves 356 for
  // the picture.
  const QRect inner = rect.adjusted(2, 2, -2, -2);
  if (inner.width() <= 0 || inner.height() <= 0) return;

  QImage picture(inner.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    // The braces end the device and the view before drawImage reads the picture.
    CDC device(&picture);
    CD3toD2 dc;
    dc.SetViewport(POINT{0, 0}, POINT{inner.width(), inner.height()});
    dc.SetViewDirection(1);
    CCube3D material;
    if (CSupport* support = m_root->GetSupport()) support->GetBox(material);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!material.IsEmpty()) {
      dc.GetProjectedBox(material, x0, y0, x1, y1);
      // The margin comes from the longer side and is the same all round: a box of 0.02 by 0.01
      // gets 0.001 on each side, so a window of 0.022 by 0.012.
      const double margin = 0.05 * std::max(x1 - x0, y1 - y0);
      dc.SetWorldWindow(x0 - margin, y0 - margin, x1 + margin, y1 + margin, 0);

    }
    // Recorded, then played back whole at the end: the playback fills the closed shapes.
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetReplayMode(2);
    dc.AttachDC(&device);
    PreviewSink sink{&dc};
    const int layerCount = m_root->GetChildCount();
    for (int i = 0; i < layerCount; ++i) {
      CObDrafta* layer = m_root->GetChild(i);
      const int objects = layer ? layer->GetChildCount() : 0;
      for (int k = 0; k < objects; ++k) {
        // Objects that are not paragraphs are passed over, as only paragraphs have glyphs to walk.
        auto* paragraph = dynamic_cast<CParagraphe*>(layer->GetChild(k));
        if (!paragraph) continue;
        dc.BeginObject(nullptr, paragraph, 0);
        paragraph->EnumGlyphs(&DrawGlyphCurve, &sink);
        if (paragraph->GetLayoutMode() == 2 && paragraph->GetFrameCurve() &&
            paragraph->GetFrameCurve()->GetChildCount() > 0) {
          DrawFrame(paragraph->GetFrameCurve(), dc);
        }
        dc.EndObject(nullptr, paragraph);
      }
    }
    // Detached before the flush, so that whatever the detaching still draws is in the device by
    // then.
    dc.DetachDC();
    device.Flush();
  }
  painter->drawImage(inner.topLeft(), picture);
}

void CVisualKerningDlg::DrawPairItem(QPainter* painter, const QRect& rect, int index, bool selected) {
  // Filled before the tests below, so an index of -1 or a line that cannot be parsed shows as an
  // empty white line.
  painter->fillRect(rect, Qt::white);
  QComboBox* combo = m_combo->GetComboBox();
  if (index < 0 || !combo || index >= combo->count()) return;
  const std::string line = combo->itemText(index).toStdString();
  unsigned first = 0, second = 0;
  double value = 0.0;
  if (!ParsePairLine(line.c_str(), first, second, value)) return;

  const int column = rect.width() / 6;
  auto cell = [&](int i, int span) {
    return QRect(rect.left() + i * column, rect.top(), column * span, rect.height());
  };
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  char text[64];
  painter->setFont(combo->font());
  painter->setPen(Qt::black);
  std::snprintf(text, sizeof text, "0x%4x", first);
  painter->drawText(cell(0, 1), flags, QString::fromLatin1(text));
  std::snprintf(text, sizeof text, "0x%4x", second);
  painter->drawText(cell(2, 1), flags, QString::fromLatin1(text));
  QFont arial(QStringLiteral("Arial"));
  // QFontInfo gives the size in pixels even for a font set in points, for which QFont itself would
  // answer -1. At least 1 is passed on, because setPixelSize needs a size above 0.
  arial.setPixelSize(std::max(1, QFontInfo(combo->font()).pixelSize()));
  painter->setFont(arial);
  std::snprintf(text, sizeof text, "%6lf", value);
  painter->drawText(QRect(cell(4, 1).left(), rect.top(), rect.right() - cell(4, 1).left(), rect.height()), flags,
                    QString::fromLatin1(text));

  // The characters are drawn by the opener in the edited font, in the colours of the preview:
  // first red, second blue. Without the callback the line shows only the codes and the value.
  if (auto draw = Callback<PFN_KernDrawText>(7)) {
    const int font = EditedFont();
    const char16_t one[2] = {static_cast<char16_t>(first), 0};
    const char16_t two[2] = {static_cast<char16_t>(second), 0};
    QRect r1 = cell(1, 1), r2 = cell(3, 1);
    painter->setPen(QColor(255, 0, 0));
    draw(painter, font, one, 1, &r1, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    painter->setPen(QColor(0, 0, 255));
    draw(painter, font, two, 1, &r2, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (selected) {
    // The finished line is inverted, so this has to come last: white turns black, black text
    // white, red cyan and blue yellow. The usual mode is put back because the painter belongs to
    // the caller.
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->fillRect(rect, Qt::black);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

void CVisualKerningDlg::RefillPairs() {
  if (auto fill = Callback<PFN_KernFillList>(3)) {
    if (CComboBox* combo = GetPairCombo()) {
      fill(combo);
      // A refilled list has no selection (the widget would pick its first line by itself).
      combo->SetCurSel(-1);
    }
  }
  // The count is taken after the refill. It is written even without a fill callback, and is 0 when
  // no combo is attached.
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_combo->GetComboBox() ? m_combo->GetCount() : 0);
  SetDlgItemText(IDC_COUNT, text);
}

void CVisualKerningDlg::Deselect() {
  if (m_combo->GetComboBox()) m_combo->SetCurSel(-1);
}

void CVisualKerningDlg::OnStep(double delta) {
  // The step is added to the member, not to the text of the field, so the digits lost in display
  // do not build up over many steps.
  m_dValue += delta;
  UpdateData(FALSE);
  BuildPreview();
}

void CVisualKerningDlg::OnValueLeft() {
  // A refused entry stops here, and the preview goes on showing the last accepted value. After an
  // accepted one the selection goes, since the value may no longer be that of the selected line.
  if (!UpdateData(TRUE)) return;
  BuildPreview();
  Deselect();
}

void CVisualKerningDlg::OnCodeLeft() {
  // This reads all the fields, so a refused value also holds back a new code. Otherwise the value
  // the font has for the new pair replaces the one in the field, saved or not; without callback 0
  // the field's value stays.
  if (!UpdateData(TRUE)) return;
  if (auto get = Callback<PFN_KernGet>(0)) m_dValue = get(m_nFirst, m_nSecond);
  UpdateData(FALSE);
  BuildPreview();
}

int CVisualKerningDlg::RunCharacterChoice() {
  CCharListDlg dlg(this);
  // With a font callback the choice is tied to the edited font, so the code picked is one seen in
  // the font whose kerning is being set.
  if (Callback<PFN_KernFontName>(1)) {
    dlg.m_nMode = CCharListDlg::kModePickFixedFont;
    dlg.m_nChosenFont = EditedFont();
  } else {
    dlg.m_nMode = CCharListDlg::kModePick;
  }
  return dlg.DoModal();
}

void CVisualKerningDlg::OnChoose(bool second) {
  if (RunCharacterChoice() != IDOK) return;
  // The chosen code comes back through the profile and not through the dialog object, so it is
  // read only after IDOK: after a cancel the entry could still be that of an earlier choice. A
  // missing entry gives 0, which the preview treats as unset.
  const WORD code = static_cast<WORD>(qv::GetProfileInt("EditFont", "Unicode", 0) & 0xFFFF);
  if (second) {
    m_nSecond = code;
    m_bSecondChosen = TRUE;
  } else {
    m_nFirst = code;
    m_bFirstChosen = TRUE;
  }
  UpdateData(FALSE);
  BuildPreview();
  // Asked only now that the new code is in its member, because the answer depends on both codes.
  // The fields and the preview are then renewed with the value found.
  if (auto get = Callback<PFN_KernGet>(0)) m_dValue = get(m_nFirst, m_nSecond);
  UpdateData(FALSE);
  BuildPreview();
  Deselect();
}

void CVisualKerningDlg::OnPairSelected() {
  CComboBox* combo = GetPairCombo();
  const int sel = combo ? combo->GetCurSel() : CB_ERR;
  if (sel == CB_ERR) return;
  CString line;
  combo->GetLBText(sel, line);
  unsigned first = 0, second = 0;
  double value = 0.0;
  // Nothing is assigned until the whole line has parsed, so a bad line leaves the pair being
  // edited alone. The value comes from the text of the line, not from callback 0, and has just the
  // digits written there.
  if (!ParsePairLine(line, first, second, value)) return;
  m_nFirst = static_cast<WORD>(first);
  m_nSecond = static_cast<WORD>(second);
  m_dValue = value;
  UpdateData(FALSE);
  BuildPreview();
}

void CVisualKerningDlg::OnSave() {
  auto set = Callback<PFN_KernSet>(2);
  if (!set) return;
  // A value typed and confirmed with Enter has not left its field: take it as shown.
  if (!UpdateData(TRUE)) return;
  set(m_nFirst, m_nSecond, m_dValue);
  // Set once the value has been handed to the font; OnCancel turns it into the result of the
  // dialog.
  m_bSaved = TRUE;
  RefillPairs();
}

void CVisualKerningDlg::OnDefaultKerning() {
  auto load = Callback<PFN_KernLoadDefault>(4);
  if (!load) return;
  load();
  // The list is refilled after the load, so that it shows the pairs as the font now has them.
  RefillPairs();
  Deselect();
  UpdateData(FALSE);
  BuildPreview();
}

void CVisualKerningDlg::OnRemoveAll() {
  auto clear = Callback<PFN_KernClear>(5);
  if (!clear) return;
  clear();
  RefillPairs();
}

void CVisualKerningDlg::OnRemove() {
  // The pair removed is that of the selected line, which can differ from the codes in the edits.
  // The codes are parsed before the refill, which replaces the lines.
  auto remove = Callback<PFN_KernRemove>(6);
  CComboBox* combo = GetPairCombo();
  const int sel = combo ? combo->GetCurSel() : CB_ERR;
  if (!remove || sel == CB_ERR) return;
  CString line;
  combo->GetLBText(sel, line);
  unsigned first = 0, second = 0;
  double value = 0.0;
  if (!ParsePairLine(line, first, second, value)) return;
  remove(static_cast<int>(first), static_cast<int>(second));
  Deselect();
  UpdateData(FALSE);
  BuildPreview();
  RefillPairs();
}

BOOL CVisualKerningDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_MINUS: OnStep(-kStep); return TRUE;
    case IDC_PLUS: OnStep(kStep); return TRUE;
    case IDC_SAVE: OnSave(); return TRUE;
    case IDC_DEFAULT: OnDefaultKerning(); return TRUE;
    case IDC_REMOVE_ALL: OnRemoveAll(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_CHOOSE_FIRST: OnChoose(false); return TRUE;
    case IDC_CHOOSE_SECOND: OnChoose(true); return TRUE;
    case IDC_PAIRS:
      // Other notifications of the combo count as handled and do nothing.
      if (code == CBN_SELCHANGE) OnPairSelected();
      return TRUE;
    // A click on the preview is swallowed: the button serves as a surface to draw on.
    case IDC_PREVIEW: return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

// EndDialog is not called here, so Enter stores the value and leaves the dialog open for the next
// pair.
void CVisualKerningDlg::OnOK() { OnSave(); }

// Closing takes nothing back: values already stored stay with the font, and IDOK tells the opener
// that there was at least one. A value not yet saved is dropped.
void CVisualKerningDlg::OnCancel() { EndDialog(m_bSaved ? IDOK : IDCANCEL); }
