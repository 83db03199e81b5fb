// The matrix wizard and the matrix editing dialog of the multi copy commands.
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cmath>

#include "commands/matrixdlgs.h"

#include "commands/matrixpreview.h"
#include "document/docservices.h"
#include "objects/colortool.h"
#include "shell/draftaapp.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;

// The wizard's format page (560).
constexpr int IDC_MARGE = 1393, IDC_SKIP = 1394, IDC_LAYERS = 294, IDC_TOTAL = 295;
constexpr int IDC_REPEAT_X = 291, IDC_REPEAT_Y = 292;
constexpr int IDC_GAP_X = 333, IDC_GAP_Y = 338;
constexpr int IDC_LEFT = 336, IDC_RIGHT = 340, IDC_TOP = 337, IDC_BOTTOM = 339;
constexpr int IDC_WIDTH = 331, IDC_HEIGHT = 334, IDC_LIMIT = 1400;
constexpr int IDC_PITCH_X = 335, IDC_PITCH_Y = 341;
// The advanced page (561).
constexpr int IDC_CUT_NONE = 689, IDC_CUT_PARTIAL = 678, IDC_CUT_ALL = 679;
constexpr int IDC_ORDER_0 = 1398, IDC_ORDER_1 = 222, IDC_ORDER_2 = 223, IDC_ORDER_3 = 224;
// The number 335 is also IDC_PITCH_X on the format page. Both can stand because each page looks up
// its own controls.
constexpr int IDC_REF_X = 332, IDC_REF_Y = 335;
constexpr int IDC_OPT_NONE = 1185, IDC_OPT_ON = 1186;
// First of nine consecutive ids, 211 to 219, running row by row from the top left. OriginX and
// OriginY take the column and the row back out of the index, so the order must stay.
constexpr int IDC_POSITION_0 = 211;
constexpr int IDC_COLOUR = 1197;
// The plate's picture on both pages.
constexpr int IDC_PLATE_PREVIEW = 1401;
// The editing dialog (185).
constexpr int IDC_SPACE = 676, IDC_OFFSET = 677;
// The ids do not follow the order of the start corners: the bottom-left button is IDC_PRESENT_3
// and the bottom-right one IDC_PRESENT_2. The template lists 3 before 2, so that the button index
// equals the corner number.
constexpr int IDC_PRESENT_0 = 1190, IDC_PRESENT_1 = 1191, IDC_PRESENT_2 = 1192, IDC_PRESENT_3 = 1193;
constexpr int IDC_SUPPORT_PREVIEW = 684;

constexpr const char* kFirstTopLeft = "The first item in the top-left cell, rows filled left to right";
constexpr const char* kFirstTopRight = "The first item in the top-right cell, rows filled right to left";
constexpr const char* kFirstBottomLeft = "The first item in the bottom-left cell, rows filled left to right";
constexpr const char* kFirstBottomRight = "The first item in the bottom-right cell, rows filled right to left";
constexpr const char* kCutNoneTip = "No cutting between the cells";
constexpr const char* kCutPartialTip = "Cutting marks at the corners of the cells";
constexpr const char* kCutAllTip = "Full cutting lines between the cells";
constexpr const char* kOptNoneTip = "Every row filled in the direction of the ordering";
constexpr const char* kOptOnTip = "Rows filled back and forth, the top row from left to right";
constexpr const char* kPositionTip = "The point of the plate that lies on the reference point";

const qv::ui::ControlSpec kFormatControls[] = {
    {IDC_WIDTH, Ctl::Edit, "Total width:", "Plate"},
    {IDC_HEIGHT, Ctl::Edit, "Total height :", "Plate"},
    {IDC_MARGE, Ctl::Check, "Marge", "Plate", nullptr, 0, nullptr, "Keep the cells inside the margins of the plate"},
    {IDC_LEFT, Ctl::Edit, "Left:", "Plate"},
    {IDC_RIGHT, Ctl::Edit, "Right:", "Plate"},
    {IDC_TOP, Ctl::Edit, "Top:", "Plate"},
    {IDC_BOTTOM, Ctl::Edit, "Bottom:", "Plate"},
    {IDC_GAP_X, Ctl::Edit, "Gap X:", "Cells"},
    {IDC_GAP_Y, Ctl::Edit, "Gap Y:", "Cells"},
    {IDC_PITCH_X, Ctl::Edit, "Pitch X:", "Cells"},
    {IDC_PITCH_Y, Ctl::Edit, "Pitch Y:", "Cells"},
    {IDC_REPEAT_X, Ctl::Edit, "Repetition on X", "Cells"},
    {IDC_REPEAT_Y, Ctl::Edit, "Repetition on Y", "Cells"},
    {IDC_LIMIT, Ctl::Check, "Limit number of duplications", nullptr, nullptr, 0, nullptr,
     "Lay out the total number typed; unchecked, one cell for each value of the variables"},
    {IDC_TOTAL, Ctl::Edit, "Total number"},
    {IDC_LAYERS, Ctl::Edit, "Layer number"},
    {IDC_SKIP, Ctl::Check, "Skip external", nullptr, nullptr, 0, nullptr,
     "Leave the first selected object (an outline) out of the copies"},
    {IDC_PLATE_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, 0, kMatrixPreviewClass,
     "The plate: click a cell to use the cells up to it"},
};
const qv::ui::DialogTemplate kFormatTemplate{560, "Geometric parameters", kFormatControls};

// kGroup starts a new radio group, and the radios after it without the flag belong to that group.
// DDX_Radio stores the index within the group, so reordering the rows changes the meaning of
// stored values.
const qv::ui::ControlSpec kPlusControls[] = {
    {IDC_CUT_NONE, Ctl::Radio, "None", "Axes cutting", nullptr, kGroup, nullptr, kCutNoneTip},
    {IDC_CUT_PARTIAL, Ctl::Radio, "Partial", "Axes cutting", nullptr, 0, nullptr, kCutPartialTip},
    {IDC_CUT_ALL, Ctl::Radio, "All", "Axes cutting", nullptr, 0, nullptr, kCutAllTip},
    {IDC_COLOUR, Ctl::DropList, "Colour", "Axes cutting", nullptr, kGroup},
    {IDC_ORDER_0, Ctl::Radio, "Top left", "Ordering", nullptr, kGroup, nullptr, kFirstTopLeft},
    {IDC_ORDER_1, Ctl::Radio, "Top right", "Ordering", nullptr, 0, nullptr, kFirstTopRight},
    {IDC_ORDER_2, Ctl::Radio, "Bottom left", "Ordering", nullptr, 0, nullptr, kFirstBottomLeft},
    {IDC_ORDER_3, Ctl::Radio, "Bottom right", "Ordering", nullptr, 0, nullptr, kFirstBottomRight},
    {IDC_OPT_NONE, Ctl::Radio, "None", "Optimization", nullptr, kGroup, nullptr, kOptNoneTip},
    {IDC_OPT_ON, Ctl::Radio, "Optimized", "Optimization", nullptr, 0, nullptr, kOptOnTip},
    {IDC_POSITION_0, Ctl::Radio, "Top left", "Position", nullptr, kGroup, nullptr, kPositionTip},
    {IDC_POSITION_0 + 1, Ctl::Radio, "Top", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 2, Ctl::Radio, "Top right", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 3, Ctl::Radio, "Left", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 4, Ctl::Radio, "Centre", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 5, Ctl::Radio, "Right", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 6, Ctl::Radio, "Bottom left", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 7, Ctl::Radio, "Bottom", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_POSITION_0 + 8, Ctl::Radio, "Bottom right", "Position", nullptr, 0, nullptr, kPositionTip},
    {IDC_REF_X, Ctl::Edit, "X :", "Position", nullptr, kGroup},
    {IDC_REF_Y, Ctl::Edit, "Y :", "Position"},
    {IDC_PLATE_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, 0, kMatrixPreviewClass, "The plate"},
};
const qv::ui::DialogTemplate kPlusTemplate{561, "Advanced parameters", kPlusControls};

const qv::ui::ControlSpec kMatrixControls[] = {
    {IDC_WIDTH, Ctl::Edit, "Total width:", "Support"},
    {IDC_HEIGHT, Ctl::Edit, "Total height :", "Support"},
    {IDC_REPEAT_X, Ctl::Edit, "Nb. X:"},
    {IDC_REPEAT_Y, Ctl::Edit, "Nb. Y:"},
    {IDC_LAYERS, Ctl::Edit, "Nb. layer:"},
    {IDC_SPACE, Ctl::Edit, "Space between:"},
    {IDC_OFFSET, Ctl::Edit, "Offset:"},
    {IDC_CUT_NONE, Ctl::Radio, "None", "Axes cutting", nullptr, kGroup, nullptr, kCutNoneTip},
    {IDC_CUT_PARTIAL, Ctl::Radio, "Partial", "Axes cutting", nullptr, 0, nullptr, kCutPartialTip},
    {IDC_CUT_ALL, Ctl::Radio, "All", "Axes cutting", nullptr, 0, nullptr, kCutAllTip},
    {IDC_COLOUR, Ctl::DropList, "Colour", "Axes cutting", nullptr, kGroup},
    {IDC_OPT_NONE, Ctl::Radio, "None", "Optimization", nullptr, kGroup, nullptr, kOptNoneTip},
    {IDC_OPT_ON, Ctl::Radio, "Optimized", "Optimization", nullptr, 0, nullptr, kOptOnTip},
    // In the order of the record's start corners.
    {IDC_PRESENT_0, Ctl::Radio, "Top left", "Presentation", nullptr, kGroup, nullptr, kFirstTopLeft},
    {IDC_PRESENT_1, Ctl::Radio, "Top right", "Presentation", nullptr, 0, nullptr, kFirstTopRight},
    {IDC_PRESENT_3, Ctl::Radio, "Bottom left", "Presentation", nullptr, 0, nullptr, kFirstBottomLeft},
    {IDC_PRESENT_2, Ctl::Radio, "Bottom right", "Presentation", nullptr, 0, nullptr, kFirstBottomRight},
    {IDC_SUPPORT_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, 0, kMatrixPreviewClass,
     "The support: drag from its top-left corner to the last cell to use"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kMatrixTemplate{185, "Matrix", kMatrixControls};

// Carries a plain double through the length field exchange. It is written back only when saving,
// so filling the controls leaves the model untouched.
void ExchangeLength(CDataExchange* pDX, int id, double& value) {
  CLengthValue length(value);
  DDX_Length(pDX, id, length);
  if (pDX->m_bSaveAndValidate) value = length.GetValue();
}

void ExchangeCount(CDataExchange* pDX, int id, int& value) { DDX_Text(pDX, id, value); }

// Columns or rows: 0 to the most the multi-copy object lays out.
void ExchangeRepetitions(CDataExchange* pDX, int id, int& value) {
  DDX_Text(pDX, id, value);
  DDV_MinMaxInt(pDX, value, 0, CObMatrix::kMaxRepetitions);
}

// ceil(a / b) for b > 0.
int CeilDiv(long long a, long long b) { return static_cast<int>((a + b - 1) / b); }

// n cells take n cell sizes and n - 1 gaps, hence the gap added to the room. A room of 1.0 with
// gap 0.1 and cell 0.2 gives 1.1 / 0.3 = 3.67, so 3 cells: they take 0.8, while 4 would take 1.1.
int FitCount(double room, double gap, double cell) {
  const double n = std::floor((room + gap) / (gap + cell));
  // A zero sum of gap and cell gives infinity or not-a-number, and both end as 0, as does a
  // negative room. The cap at 1e9 keeps the conversion within the range of int.
  return n > 0.0 && std::isfinite(n) ? static_cast<int>(std::min(n, 1e9)) : 0;
}

// The plate's picture of a page (null before the page is built).
CMatrixPreviewCtrl* PlatePreview(const CDialog* page) {
  return dynamic_cast<CMatrixPreviewCtrl*>(page->GetDlgItemWidget(IDC_PLATE_PREVIEW));
}

void RepaintPreview(const CDialog* page) {
  if (CMatrixPreviewCtrl* preview = PlatePreview(page)) preview->update();
}

// The corner pictures of four choice buttons, in the order of the record's start corners, and
// the pictures of the nine positions.
void SetCornerIcons(const CDialog* dlg, const int (&ids)[4]) {
  for (int corner = 0; corner < 4; ++corner)
    if (auto* b = qobject_cast<QAbstractButton*>(dlg->GetDlgItemWidget(ids[corner]))) {
      b->setIcon(matrixpreview::CornerIcon(corner));
      // value(0) gives a default size when the icon has no sizes, where direct indexing would
      // fail.
      b->setIconSize(matrixpreview::CornerIcon(corner).availableSizes().value(0));
    }
}

// Without a colour tool the list is just emptied. The index in the list is the tool number, which
// the dialogs exchange as their colour index, so entries must not be sorted or skipped.
void FillColours(CDialog* dlg, CColorTool* colours, int count) {
  auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_COLOUR));
  if (!combo) return;
  combo->ResetContent();
  for (int i = 0; colours && i < count; ++i) combo->AddString(colours->GetName(static_cast<int16_t>(i)));
  // Each tool colour shows its swatch beside its name.
  auto* list = qobject_cast<QComboBox*>(dlg->GetDlgItemWidget(IDC_COLOUR));
  if (!list) return;
  const int side = list->fontMetrics().height();
  list->setIconSize(QSize(2 * side, side));
  for (int i = 0; colours && i < count && i < list->count(); ++i) {
    const auto c = static_cast<uint32_t>(colours->GetRefColor(static_cast<int16_t>(i)));
    QPixmap swatch(2 * side, side);
    // The reference colour holds red in its lowest byte, then green, then blue: 0x0000ff is pure
    // red and 0xff0000 pure blue.
    swatch.fill(QColor(static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff), static_cast<int>((c >> 16) & 0xff)));
    list->setItemIcon(i, QIcon(swatch));
  }
}

// The wizard's pages.
class CWizMatrixFormat : public KxPropertyPage {
 public:
  // The page keeps a reference to the plate, not a copy: edits go straight into it, and it must
  // outlive the page.
  explicit CWizMatrixFormat(MatrixPlate& plate)
      : KxPropertyPage(kFormatTemplate), m_plate(plate),
        m_watch([this](int id) { FieldLeft(id); }) {}

  BOOL OnInitDialog() override {
    // The rules run before the base class fills the controls, so the fields open on values that
    // already fit the plate.
    m_plate.Consistency();
    m_plate.TotalNumberRule();
    KxPropertyPage::OnInitDialog();
    // The fields are watched only now that the controls exist and hold their first values.
    // FieldLeft then applies the rules when one of them is left.
    for (int id : {IDC_WIDTH, IDC_HEIGHT, IDC_PITCH_X, IDC_PITCH_Y, IDC_GAP_X, IDC_GAP_Y, IDC_LEFT, IDC_RIGHT, IDC_TOP,
                   IDC_BOTTOM, IDC_REPEAT_X, IDC_REPEAT_Y, IDC_TOTAL, IDC_LAYERS})
      m_watch.Watch(this, id);
    // The picture reads the plate through this page each time it paints, so after a change a
    // repaint is enough and nothing has to be copied to it.
    if (CMatrixPreviewCtrl* preview = PlatePreview(this)) {
      preview->paint = [this](QPainter& painter, const QRect& client) {
        matrixpreview::DrawPlate(painter, m_plate, client);
      };
      preview->mouse = [this, preview](CMatrixPreviewCtrl::Mouse kind, const QPoint& at, bool) {
        if (kind == CMatrixPreviewCtrl::Mouse::Press) CellClicked(preview->rect(), at);
      };
    }
    Refresh();
    return TRUE;
  }

  // A click on a cell of the picture uses the cells up to it.
  void CellClicked(const QRect& client, const QPoint& at) {
    // Both are set by HitCell and are read only after it has reported a hit.
    int column, row;
    if (!matrixpreview::HitCell(m_plate, client, at, column, row)) return;
    // Cell indexes count from 0, so a click on column 2, row 1 uses 3 columns and 2 rows. The
    // total number rule may then cut them down: with a total of 2 the result is 2 columns and 1
    // row.
    m_plate.record.columns = column + 1;
    m_plate.record.rows = row + 1;
    Rules(false);
  }

  void DoDataExchange(CDataExchange* pDX) override {
    MatrixParams& r = m_plate.record;
    DDX_Check(pDX, IDC_MARGE, m_plate.margin);
    DDX_Check(pDX, IDC_SKIP, m_plate.skipExternal);
    ExchangeCount(pDX, IDC_TOTAL, r.totalNumber);
    // The range check follows the exchange of its own field directly, so that a refusal goes to
    // the field that caused it.
    DDV_MinMaxInt(pDX, r.totalNumber, 0, static_cast<int>(CObMatrix::kMaxCells));
    ExchangeRepetitions(pDX, IDC_REPEAT_X, r.columns);
    ExchangeRepetitions(pDX, IDC_REPEAT_Y, r.rows);
    ExchangeLength(pDX, IDC_GAP_X, r.gapX);
    ExchangeLength(pDX, IDC_GAP_Y, r.gapY);
    ExchangeLength(pDX, IDC_LEFT, r.marginX1);
    ExchangeLength(pDX, IDC_RIGHT, r.marginX2);
    // In the record Y1 is the bottom margin and Y2 the top one. OriginY adds Y1 to the lower edge,
    // so swapping the two would shift the copies.
    ExchangeLength(pDX, IDC_TOP, r.marginY2);
    ExchangeLength(pDX, IDC_BOTTOM, r.marginY1);
    ExchangeLength(pDX, IDC_WIDTH, m_plate.totalWidth);
    ExchangeLength(pDX, IDC_HEIGHT, m_plate.totalHeight);
    DDX_Check(pDX, IDC_LIMIT, m_plate.limit);
    ExchangeLength(pDX, IDC_PITCH_X, m_pitchX);
    ExchangeLength(pDX, IDC_PITCH_Y, m_pitchY);
    // The plates follow from the total: leaving the page with more plates than a multi copy
    // makes is refused (while the page is edited, the count shown may still be the old one).
    ExchangeCount(pDX, IDC_LAYERS, r.layerNumber);
    if (m_leaving) DDV_MinMaxInt(pDX, r.layerNumber, 0, kMostMultiCopyPlates);
  }

  BOOL OnKillActive() override {
    // The base class exchanges the page's data while it is being left, and the flag switches on
    // the plate limit in DoDataExchange for that exchange alone. It is cleared whatever the
    // result, as the page may stay open after a refusal.
    m_leaving = true;
    const BOOL ok = KxPropertyPage::OnKillActive();
    m_leaving = false;
    return ok;
  }

  // OK with no plate to lay out (a total below 1, or not one cell fitting the plate) says so and
  // keeps the wizard open, where it closed without a copy and without a word.
  BOOL OnApply() override {
    if (m_plate.record.layerNumber >= 1) return KxPropertyPage::OnApply();
    AfxMessageBox(DocString(564, "No duplication available !"));
    return FALSE;
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED || !Built()) return KxPropertyPage::OnCommand(id, code);
    if (id == IDC_MARGE) {
      // When the exchange is refused the rules are not run, so they never work on half-read
      // fields.
      if (UpdateData(TRUE)) Rules(true);
      return TRUE;
    }
    if (id == IDC_LIMIT) {
      if (!UpdateData(TRUE)) return TRUE;
      // Without a limit the total returns to the number of items. This comes before the rules,
      // which derive the rows and the plates from it.
      if (!m_plate.limit) m_plate.record.totalNumber = m_plate.itemCount;
      Rules(false);
      return TRUE;
    }
    if (id == IDC_SKIP) {
      // Skipping the outline has no part in the rules of the plate, so the choice is stored and
      // nothing is laid out again.
      UpdateData(TRUE);
      return TRUE;
    }
    return KxPropertyPage::OnCommand(id, code);
  }

  // Activation shows the values as they are, without exchanging them again.
  BOOL OnSetActive() override { return TRUE; }

 private:
  // A page has no window of its own: its controls tell whether it is built.
  bool Built() const { return GetDlgItemWidget(IDC_WIDTH) != nullptr; }

  void FieldLeft(int id) {
    if (!Built()) return;
    MatrixParams& r = m_plate.record;
    if (id == IDC_WIDTH || id == IDC_HEIGHT) {
      double& size = id == IDC_WIDTH ? m_plate.totalWidth : m_plate.totalHeight;
      // size refers to the plate's own member, which the exchange overwrites, so the old value is
      // copied first. Typing -1 over 0.5 brings back 0.5.
      const double old = size;
      if (!UpdateData(TRUE)) return;
      if (size < 0) size = old < 0 ? 0.01 : old;  // a plate is never negative
      Rules(true);
    } else if (id == IDC_PITCH_X || id == IDC_PITCH_Y) {
      const bool x = id == IDC_PITCH_X;
      double& pitch = x ? m_pitchX : m_pitchY;
      const double cell = x ? r.objectWidth : r.objectHeight;
      const double old = pitch;
      if (!UpdateData(TRUE)) return;
      // A pitch below the cell size would make the gap negative. With a cell of 0.05 and an old
      // pitch of 0.06, typing 0.04 returns to 0.06 and a gap of 0.01; if the old pitch was too
      // small as well, the cell plus 0.005 is taken.
      if (pitch < cell) pitch = old < cell ? cell + 0.005 : old;
      (x ? r.gapX : r.gapY) = pitch - cell;
      Rules(true);
    } else if (id == IDC_TOTAL) {
      // The total changes no size, margin or gap, so the consistency pass is left out.
      if (UpdateData(TRUE)) Rules(false);
    } else if (id == IDC_LAYERS) {
      // The layer number is stored as typed and the rules are not run, since they would replace it
      // at once. The next change that runs them derives it again from the total.
      UpdateData(TRUE);
    } else {
      if (UpdateData(TRUE)) Rules(true);
    }
  }

  // The order matters. Consistency caps columns and rows to what fits, the total number rule then
  // counts plates from them, the pitches follow from the gaps as they now stand, and the last line
  // shows the results in the fields.
  void Rules(bool consistency) {
    if (consistency) m_plate.Consistency();
    m_plate.TotalNumberRule();
    m_pitchX = m_plate.record.objectWidth + m_plate.record.gapX;
    m_pitchY = m_plate.record.objectHeight + m_plate.record.gapY;
    Refresh();
    UpdateData(FALSE);
  }

  void Refresh() {
    // Hidden margins keep their values in the record; UsableWidth, UsableHeight and the origin
    // leave them out while the box is off. The total can be typed only while the limit is on.
    for (int id : {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM}) ShowDlgControl(this, id, m_plate.margin != 0);
    EnableDlgControl(this, IDC_TOTAL, m_plate.limit != 0);
    RepaintPreview(this);
  }

  MatrixPlate& m_plate;
  FieldLeaveWatch m_watch;
  bool m_leaving = false;
  // The pitch is derived, cell size plus gap, and has no place in the record. Typing a pitch
  // therefore changes the gap.
  double m_pitchX = m_plate.record.objectWidth + m_plate.record.gapX;
  double m_pitchY = m_plate.record.objectHeight + m_plate.record.gapY;
};

// Works on the same plate as the format page, so its picture shows the layout set there. The sheet
// is kept for its tool colours, read when the page is built.
class CWizMatrixPlus : public KxPropertyPage {
 public:
  CWizMatrixPlus(MatrixPlate& plate, CWIZ_MATRIX& sheet) : KxPropertyPage(kPlusTemplate), m_plate(plate), m_sheet(sheet) {}

  BOOL OnInitDialog() override {
    // The colour list is filled before the base class exchanges the data, because selecting an
    // entry by its index needs the entry to be there.
    FillColours(this, m_sheet.Colours(), m_sheet.ColourCount());
    KxPropertyPage::OnInitDialog();
    SetCornerIcons(this, {IDC_ORDER_0, IDC_ORDER_1, IDC_ORDER_2, IDC_ORDER_3});
    for (int p = 0; p < 9; ++p)
      if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_POSITION_0 + p))) {
        b->setIcon(matrixpreview::PositionIcon(p));
        b->setIconSize(matrixpreview::PositionIcon(p).availableSizes().value(0));
      }
    if (CMatrixPreviewCtrl* preview = PlatePreview(this))
      preview->paint = [this](QPainter& painter, const QRect& client) {
        matrixpreview::DrawPlate(painter, m_plate, client);
      };
    EnableOrdering();
    return TRUE;
  }

  void DoDataExchange(CDataExchange* pDX) override {
    MatrixParams& r = m_plate.record;
    DDX_Radio(pDX, IDC_CUT_NONE, r.axesCutting);
    DDX_CBIndex(pDX, IDC_COLOUR, m_plate.colourIndex);
    DDX_Radio(pDX, IDC_ORDER_0, r.startCorner);
    DDX_Radio(pDX, IDC_OPT_NONE, r.optimisation);
    DDX_Radio(pDX, IDC_POSITION_0, m_plate.position);
    ExchangeLength(pDX, IDC_REF_X, m_plate.referenceX);
    ExchangeLength(pDX, IDC_REF_Y, m_plate.referenceY);
  }

  BOOL OnCommand(UINT id, UINT code) override {
    // Clicks that arrive before the controls are built go to the base class, as an exchange would
    // find nothing to read.
    if (code != BN_CLICKED || !GetDlgItemWidget(IDC_OPT_NONE)) return KxPropertyPage::OnCommand(id, code);
    if (id == IDC_OPT_NONE || id == IDC_OPT_ON) {
      // The exchange comes first: EnableOrdering and the picture both read the optimisation from
      // the record, not from the buttons.
      UpdateData(TRUE);
      EnableOrdering();
      RepaintPreview(this);
      return TRUE;
    }
    // The ordering, the position and the cutting show at once in the picture.
    const bool ordering = id == IDC_ORDER_0 || id == IDC_ORDER_1 || id == IDC_ORDER_2 || id == IDC_ORDER_3;
    const bool position = id >= IDC_POSITION_0 && id <= IDC_POSITION_0 + 8;
    const bool cutting = id == IDC_CUT_NONE || id == IDC_CUT_PARTIAL || id == IDC_CUT_ALL;
    if (ordering || position || cutting) {
      UpdateData(TRUE);
      RepaintPreview(this);
      return TRUE;
    }
    return KxPropertyPage::OnCommand(id, code);
  }

  BOOL OnSetActive() override { return TRUE; }

 private:
  // The order of the items is chosen only without optimisation (which walks head to tail).
  void EnableOrdering() {
    for (int id : {IDC_ORDER_0, IDC_ORDER_1, IDC_ORDER_2, IDC_ORDER_3})
      EnableDlgControl(this, id, m_plate.record.optimisation == 0);
  }

  MatrixPlate& m_plate;
  CWIZ_MATRIX& m_sheet;
};

}  // namespace

// ---- the plate's rules

double MatrixPlate::UsableWidth() const { return totalWidth - (record.marginX1 + record.marginX2) * margin; }
// As a factor, a margin flag of 1 takes the margins off and 0 leaves the full side: a height of
// 0.5 with margins 0.02 and 0.03 gives 0.45 or 0.5.
double MatrixPlate::UsableHeight() const { return totalHeight - (record.marginY1 + record.marginY2) * margin; }
int MatrixPlate::FittingColumns() const { return FitCount(UsableWidth(), record.gapX, record.objectWidth); }
int MatrixPlate::FittingRows() const { return FitCount(UsableHeight(), record.gapY, record.objectHeight); }

// Brings the plate into line step by step, each step relying on the one before: first the size,
// then the margins within it, the gaps within the usable area and last the counts that fit. Moving
// the counts up would cap them against gaps that still change.
void MatrixPlate::Consistency() {
  MatrixParams& r = record;
  // A plate narrower than one cell becomes two cells wide: a cell of 0.3 on a plate of 0.2 gives
  // 0.6.
  if (totalWidth < r.objectWidth) totalWidth = 2 * r.objectWidth;
  if (totalHeight < r.objectHeight) totalHeight = 2 * r.objectHeight;
  if (margin) {
    // Margins that together exceed the plate are both set to a tenth of it, which leaves eight
    // tenths usable.
    if (r.marginX1 + r.marginX2 > totalWidth) r.marginX1 = r.marginX2 = totalWidth / 10;
    if (r.marginY1 + r.marginY2 > totalHeight) r.marginY1 = r.marginY2 = totalHeight / 10;
  }
  if (UsableWidth() < r.gapX) r.gapX = UsableWidth() / 20;
  if (UsableHeight() < r.gapY) r.gapY = UsableHeight() / 20;
  // A gap too wide for one cell shrinks to what is left beside the cell, never below 0.
  if (UsableWidth() < r.objectWidth + r.gapX) r.gapX = std::max(0.0, UsableWidth() - r.objectWidth);
  // With a usable height of 0.10, a cell of 0.08 and a gap of 0.05 the gap becomes 0.02, and
  // FittingRows then gives 0.12 / 0.10, one row.
  if (UsableHeight() < r.objectHeight + r.gapY) r.gapY = std::max(0.0, UsableHeight() - r.objectHeight);
  // The counts are only lowered here, never raised. They come to 0 when not one cell fits, which
  // the total number rule turns into 0 plates.
  r.columns = std::min(r.columns, FittingColumns());
  r.rows = std::min(r.rows, FittingRows());
}

void MatrixPlate::TotalNumberRule() {
  MatrixParams& r = record;
  // The product is taken in long long, because two large int counts could overflow before they are
  // compared with the total.
  long long a = static_cast<long long>(r.columns) * r.rows;
  if (a < 1 || r.totalNumber < 1) {
    // 0 plates marks a layout with nothing to copy; the format page's OnApply refuses OK on it.
    r.layerNumber = 0;
    return;
  }
  // A total below one row shortens the row: 3 items on 5 columns and 4 rows become 3 columns and 1
  // row. The cell count is then taken anew for the lines below.
  if (r.totalNumber < r.columns) {
    r.columns = r.totalNumber;
    r.rows = 1;
    a = r.columns;
  }
  // Rows that would stay empty are dropped: 7 items on 3 columns and 4 rows need 3 rows.
  if (r.totalNumber < a) r.rows = CeilDiv(r.totalNumber, r.columns);
  // 25 items on 3 columns and 4 rows take 3 plates of 12 cells. When the rows were just cut, a
  // still holds the larger count, and the result is 1 either way.
  r.layerNumber = CeilDiv(r.totalNumber, a);
}

// The column of the position, 0 to 2, says how much of the width lies left of the reference point:
// none, half or the whole. For the centre with reference 0, width 0.6 and left margin 0.05 the
// origin is -0.3 + 0.05 = -0.25.
double MatrixPlate::OriginX() const {
  const int c = position % 3;
  return referenceX - (c / 2.0) * totalWidth + (margin ? record.marginX1 : 0.0);
}

// Positions count from the top row while y grows upwards, hence the reversal. With reference 1.0,
// height 0.4 and no margin, a top position gives 0.6 and a bottom one 1.0.
double MatrixPlate::OriginY() const {
  const int r = position / 3;
  return referenceY - (1.0 - r / 2.0) * totalHeight + (margin ? record.marginY1 : 0.0);
}

// ---- the wizard

CWIZ_MATRIX::CWIZ_MATRIX(CWnd* parent) : CPropertySheet(DocString(16185, "Matrix"), parent) {
  // Takes the Apply button off the sheet, so the choice is between OK and Cancel.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CWIZ_MATRIX::~CWIZ_MATRIX() = default;

int CWIZ_MATRIX::DoModal() {
  // The page templates hold a custom control of this class, so it is registered before the pages
  // can be built.
  RegisterMatrixPreviewClass();
  // The pages are made and added once; running the sheet again reuses them instead of adding a
  // second pair.
  if (!m_format) {
    m_format = std::make_unique<CWizMatrixFormat>(m_plate);
    m_plus = std::make_unique<CWizMatrixPlus>(m_plate, *this);
    AddPage(m_format.get());
    AddPage(m_plus.get());
  }
  const int result = CPropertySheet::DoModal();
  // The origin is worked out only on OK, from the final plate. The pages write directly into the
  // plate, so after Cancel it may hold edited values, and a caller has to go by the result.
  if (result == IDOK) {
    m_originX = m_plate.OriginX();
    m_originY = m_plate.OriginY();
  }
  return result;
}

// ---- the editing dialog

CMatrixDlg::CMatrixDlg(CWnd* parent)
    : KxDialog(kMatrixTemplate, parent),
      m_watch(std::make_unique<FieldLeaveWatch>([this](int id) { FieldLeft(id); })) {
  RegisterMatrixPreviewClass();
}

CMatrixDlg::~CMatrixDlg() = default;

namespace {
// Cells of a support side: floor((side - offset) / (cell + space)), with a small allowance.
int SupportCells(double side, double offset, double cell, double space) {
  // Here a space is counted with each cell, the last one included, unlike in FitCount. The
  // allowance absorbs rounding: 0.3 / 0.1 comes out just below 3 in doubles and would otherwise
  // give 2 cells.
  const double n = std::floor((side - offset) / (cell + space) + 1e-10);
  return n > 0.0 && std::isfinite(n) ? static_cast<int>(std::min(n, 1e9)) : 0;
}
}  // namespace

namespace {
// The support as the dialog holds it now.
matrixpreview::Support SupportOf(const CMatrixDlg& dlg) {
  // The picture gets a copy of the values, made again at each paint and each mouse step, so it
  // follows the members without being told.
  matrixpreview::Support s;
  s.width = dlg.m_totalWidth.GetValue();
  s.height = dlg.m_totalHeight.GetValue();
  s.cellWidth = dlg.m_cellWidth;
  s.cellHeight = dlg.m_cellHeight;
  s.space = dlg.m_space.GetValue();
  s.offset = dlg.m_offset.GetValue();
  s.fitColumns = dlg.FittingColumns();
  s.fitRows = dlg.FittingRows();
  s.columns = dlg.m_columns;
  s.rows = dlg.m_rows;
  return s;
}
}  // namespace

int CMatrixDlg::FittingColumns() const {
  return SupportCells(m_totalWidth.GetValue(), m_offset.GetValue(), m_cellWidth, m_space.GetValue());
}

int CMatrixDlg::FittingRows() const {
  return SupportCells(m_totalHeight.GetValue(), m_offset.GetValue(), m_cellHeight, m_space.GetValue());
}

BOOL CMatrixDlg::OnInitDialog() {
  FillColours(this, m_colours, m_colourCount);
  // The support is the machine's table.
  if (m_machineWidth < 0 || m_machineHeight < 0)
    CDraftaApp::ReadDefaultMachineSize(m_machineWidth, m_machineHeight, m_machineDepth);
  m_totalWidth = m_machineWidth;
  m_totalHeight = m_machineHeight;
  m_dragging = false;
  // A side of 0 counts as unknown. UpdateRanges then works the side out from the number of cells,
  // instead of limiting the cells to the side.
  m_widthKnown = m_totalWidth.GetValue() != 0.0;
  m_heightKnown = m_totalHeight.GetValue() != 0.0;
  // The record's colour when the list has it, else the last tool colour.
  m_colourIndex = m_colourCount - 1;
  // The first entry with the record's colour wins, should several tools share it.
  for (int i = 0; m_colours && i < m_colourCount; ++i)
    if (static_cast<COLORREF>(m_colours->GetRefColor(static_cast<int16_t>(i))) == m_axesColour) {
      m_colourIndex = i;
      break;
    }
  KxDialog::OnInitDialog();
  // The ids stand in the order of the start corners, bottom left before bottom right, so each
  // button gets the picture of the corner it stores.
  SetCornerIcons(this, {IDC_PRESENT_0, IDC_PRESENT_1, IDC_PRESENT_3, IDC_PRESENT_2});
  if (auto* preview = dynamic_cast<CMatrixPreviewCtrl*>(GetDlgItemWidget(IDC_SUPPORT_PREVIEW))) {
    preview->paint = [this](QPainter& painter, const QRect& client) {
      matrixpreview::DrawSupport(painter, SupportOf(*this), client);
    };
    preview->mouse = [this](CMatrixPreviewCtrl::Mouse kind, const QPoint& at, bool inside) {
      PreviewMouse(static_cast<int>(kind), at, inside);
    };
  }
  if (m_itemCount > 1) {
    CString caption;
    caption.Format("%s %d items", kMatrixTemplate.caption, m_itemCount);
    SetWindowText(caption);
  }
  // FieldLeft does nothing until this is set, so fields that are still being filled cannot start a
  // recomputation.
  m_initialised = true;
  // The automatic pass lays out the items and shows the result in the fields. It comes before the
  // fields are watched, so its own writing is not taken for typing.
  Recompute(true);
  for (int id : {IDC_WIDTH, IDC_HEIGHT, IDC_REPEAT_X, IDC_REPEAT_Y, IDC_SPACE, IDC_OFFSET, IDC_LAYERS})
    m_watch->Watch(this, id);
  EnableControls();
  return TRUE;
}

void CMatrixDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Length(pDX, IDC_WIDTH, m_totalWidth);
  DDX_Length(pDX, IDC_HEIGHT, m_totalHeight);
  ExchangeRepetitions(pDX, IDC_REPEAT_X, m_columns);
  ExchangeRepetitions(pDX, IDC_REPEAT_Y, m_rows);
  DDX_Text(pDX, IDC_LAYERS, m_layers);
  // The least layer number is 1, which is why Recompute keeps 1 even when no cell fits; a 0 there
  // would be refused at the next exchange.
  DDV_MinMaxInt(pDX, m_layers, 1, kMostMultiCopyPlates);
  DDX_Length(pDX, IDC_SPACE, m_space);
  DDX_Length(pDX, IDC_OFFSET, m_offset);
  DDX_Radio(pDX, IDC_CUT_NONE, m_axesCutting);
  DDX_CBIndex(pDX, IDC_COLOUR, m_colourIndex);
  DDX_Radio(pDX, IDC_OPT_NONE, m_optimisation);
  DDX_Radio(pDX, IDC_PRESENT_0, m_presentation);
}

void CMatrixDlg::EnableControls() {
  // A colour has a use only when there are cutting lines to draw. The start corner gives way to
  // the optimisation, which sets its own order.
  EnableDlgControl(this, IDC_COLOUR, m_axesCutting != 0);
  for (int id : {IDC_PRESENT_0, IDC_PRESENT_1, IDC_PRESENT_2, IDC_PRESENT_3})
    EnableDlgControl(this, id, m_optimisation == 0);
}

// A known side limits the count, an unknown one is computed from it. With cell 0.1, space 0.01,
// offset 0.02 and 3 columns the width is 0.35, and FittingColumns gives 3 for it again.
void CMatrixDlg::UpdateRanges() {
  const double space = m_space.GetValue(), offset = m_offset.GetValue();
  if (m_widthKnown)
    m_columns = std::min(m_columns, FittingColumns());
  else
    m_totalWidth = (m_cellWidth + space) * m_columns + offset;
  if (m_heightKnown)
    m_rows = std::min(m_rows, FittingRows());
  else
    m_totalHeight = (m_cellHeight + space) * m_rows + offset;
}

// The automatic pass, run when the dialog opens, chooses the counts from the items; the other
// keeps the user's counts and only brings them within what fits.
void CMatrixDlg::Recompute(bool automatic) {
  // With a single item there is no number to lay out, so the columns, rows and layers stay as the
  // user set them.
  if (m_itemCount <= 1) return;
  if (automatic) UpdateRanges();
  const int nx = FittingColumns(), ny = FittingRows();
  if (nx == 0 || ny == 0) {
    if (automatic) AfxMessageBox(DocString(563, "Your support is too small !"));
    // Zero columns and rows make OnOK refuse. The message is shown only in the automatic pass, so
    // editing the fields is not interrupted by it.
    m_columns = m_rows = 0;
    m_layers = 1;
  } else {
    if (automatic) {
      // Columns are filled first, then the rows the items need. With 4 columns and 3 rows fitting,
      // 30 items would need 8 rows, get 3, and so take 3 layers of 12 cells.
      m_columns = std::min(nx, m_itemCount);
      m_rows = std::min(CeilDiv(m_itemCount, m_columns), ny);
    } else {
      // At least one column and one row are kept, so counts that had fallen to 0 recover once the
      // support is large enough again.
      m_columns = std::min(std::max(m_columns, 1), nx);
      m_rows = std::min(std::max(m_rows, 1), ny);
    }
    const long long cells = static_cast<long long>(m_columns) * m_rows;
    m_layers = cells > 0 ? CeilDiv(m_itemCount, cells) : 1;
  }
  // Before the window exists there are no fields to fill, and the members alone carry the result.
  if (GetDialog()) UpdateData(FALSE);
}

void CMatrixDlg::RepaintPreview() {
  if (QWidget* preview = GetDlgItemWidget(IDC_SUPPORT_PREVIEW)) preview->update();
}

// A support side typed larger than the machine is offered back to the machine's size.
void CMatrixDlg::SupportSideLeft(bool width) {
  CLengthValue& side = width ? m_totalWidth : m_totalHeight;
  const double old = side.GetValue();
  // Leaving a field unchanged ends here, so the question about the machine size is not asked again
  // for a value that was already accepted.
  if (!UpdateData(TRUE) || side.GetValue() == old) return;
  const double machine = width ? m_machineWidth : m_machineHeight;
  if (side.GetValue() > machine &&
      AfxMessageBox(DocString(257, "The material definition is greater than the default machine area.\n Do you want I "
                                   "adjust for you the material ?"),
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
    side = machine;
    UpdateData(FALSE);
    return;
  }
  (width ? m_widthKnown : m_heightKnown) = true;
  RepaintPreview();
  Recompute(false);
}

void CMatrixDlg::FieldLeft(int id) {
  if (!GetDialog() || !m_initialised) return;
  if (id == IDC_WIDTH || id == IDC_HEIGHT) {
    SupportSideLeft(id == IDC_WIDTH);
    return;
  }
  // The exchange runs first, so a typed layer number is stored; Recompute is then skipped for it,
  // because it would replace the number with its own.
  if (!UpdateData(TRUE) || id == IDC_LAYERS) return;
  Recompute(false);
  RepaintPreview();
}

// Pressing on the picture of a support of known size and dragging counts the cells up to the
// pointer; releasing keeps them to the cells that fit.
void CMatrixDlg::PreviewMouse(int kind, const QPoint& at, bool inside) {
  const auto mouse = static_cast<CMatrixPreviewCtrl::Mouse>(kind);
  auto* preview = dynamic_cast<CMatrixPreviewCtrl*>(GetDlgItemWidget(IDC_SUPPORT_PREVIEW));
  if (!preview) return;
  if (mouse == CMatrixPreviewCtrl::Mouse::Press) {
    // A drag needs both sides known, since the cells in the picture follow from them. The exchange
    // brings in what was typed but not yet read.
    if (!m_widthKnown || !m_heightKnown || !UpdateData(TRUE)) return;
    m_dragging = true;
  }
  if (!m_dragging) return;
  // Leaving the picture ends the drag with the counts last shown; a new press is needed to go on.
  if (!inside) {
    m_dragging = false;
    return;
  }
  int columns, rows;
  // The fields are rewritten only when the pointer has reached another cell, not for each small
  // move within one.
  if (matrixpreview::SupportCells(SupportOf(*this), preview->rect(), at, columns, rows) &&
      (columns != m_columns || rows != m_rows)) {
    // The picture's counts are held to the same maximum that the exchange checks, as larger ones
    // would be refused when the fields are next read.
    m_columns = std::min(columns, CObMatrix::kMaxRepetitions);
    m_rows = std::min(rows, CObMatrix::kMaxRepetitions);
    UpdateData(FALSE);
    preview->update();
  }
  if (mouse == CMatrixPreviewCtrl::Mouse::Release) {
    m_dragging = false;
    // After the release the counts go through the same pass as typed ones, which also derives the
    // layers from them.
    Recompute(false);
    preview->update();
  }
}

BOOL CMatrixDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && GetDialog() &&
      (id == IDC_CUT_NONE || id == IDC_CUT_PARTIAL || id == IDC_CUT_ALL || id == IDC_OPT_NONE || id == IDC_OPT_ON)) {
    // The members are refreshed before EnableControls, which decides by them and not by the
    // buttons.
    UpdateData(TRUE);
    EnableControls();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CMatrixDlg::OnOK() {
  // A value that fails the exchange keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  // Counts of 0 stand for a support that holds no cell. The dialog then says so and stays open, so
  // a caller that gets IDOK has at least one cell.
  if (m_columns > 0 && m_rows > 0) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(DocString(564, "No duplication available !"));
}
