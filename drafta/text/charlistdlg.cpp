/*
 * Shows the characters of one font in a grid of drawn cells and inserts the chosen one into the
 * text being edited. A new font or subset leads to RefillList, which reads the font combo and
 * m_nSubset, makes that font current in the registry and rebuilds the items, each holding its
 * character code. Painting runs from the delegate through CCharListBox::DrawItem to the registry's
 * sample drawing. A selection change writes the code in hexadecimal to the edit, and OnOK takes
 * the code from that edit, not from the list. The two callbacks at the end reuse the sample
 * drawing and add a font file to the registry.
 */
#include "text/charlistdlg.h"

#include "cbfont.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"
#include "win/profile.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// ---- the subset table -----------------------------------------------------------------------

const CCharSubset kCharSubsets[] = {
    {0, 0x0001, 0xFFFF, "Default"},
    {1, 0x0020, 0x00FF, "Latin"},
    {1, 0x0100, 0x017F, "Latin Extended-A"},
    {1, 0x0180, 0x024F, "Latin Extended-B"},
    {1, 0x0250, 0x02AF, "Ipa Extensions"},
    {1, 0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {1, 0x0300, 0x036F, "Combining Diacritical Marks"},
    {1, 0x0370, 0x03CF, "Basic Greek"},
    {1, 0x03D0, 0x03FF, "Greek Symbols And Coptic"},
    {1, 0x0400, 0x04FF, "Cyrillic"},
    {1, 0x0530, 0x058F, "Armenian"},
    {1, 0x0590, 0x05CF, "Hebrew Extended-A"},
    {1, 0x05D0, 0x05EA, "Basic Hebrew"},
    {1, 0x05EB, 0x05FF, "Hebrew Extended-B"},
    {1, 0x0600, 0x0652, "Basic Arabic"},
    {1, 0x0653, 0x06FF, "Arabic Extended"},
    {1, 0x0900, 0x097F, "Devanagari"},
    {1, 0x0980, 0x09FF, "Bengali"},
    {1, 0x0A00, 0x0A7F, "Gurmukhi"},
    {1, 0x0A80, 0x0AFF, "Gujarati"},
    {1, 0x0B00, 0x0B7F, "Oriya"},
    {1, 0x0B80, 0x0BFF, "Tamil"},
    {1, 0x0C00, 0x0C7F, "Telugu"},
    {1, 0x0C80, 0x0CFF, "Kannada"},
    {1, 0x0D00, 0x0D7F, "Malayalam"},
    {1, 0x0E00, 0x0E7F, "Thai"},
    {1, 0x0E80, 0x0EFF, "Lao"},
    {1, 0x10D0, 0x10FF, "Basic Geargian"},
    {1, 0x10A0, 0x10CF, "Georgian Extended"},
    {1, 0x1100, 0x11FF, "Hanguljamo"},
    {1, 0x1E00, 0x1EFF, "Latin Extended Additional"},
    {1, 0x1F00, 0x1FFF, "Greek Extended"},
    {1, 0x2000, 0x206F, "General Punctuation"},
    {1, 0x2070, 0x209F, "Superscripts And Subscripts"},
    {1, 0x20A0, 0x20CF, "Currency Symbols"},
    {1, 0x20D0, 0x20FF, "Combining Diacritical Marks For Symbols"},
    {1, 0x2100, 0x214F, "Letterlike Symbols"},
    {1, 0x2150, 0x218F, "Number Forms"},
    {1, 0x2190, 0x21FF, "Arrows"},
    {1, 0x2200, 0x22FF, "Mathematical Operators"},
    {1, 0x2300, 0x23FF, "Miscellaneous Technical"},
    {1, 0x2400, 0x243F, "Control Pictures"},
    {1, 0x2440, 0x245F, "Optical Character Recognition"},
    {1, 0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {1, 0x2500, 0x257F, "Box Drawing"},
    {1, 0x2580, 0x259F, "Block Elements"},
    {1, 0x25A0, 0x25FF, "Geometric Shapes"},
    {1, 0x2600, 0x26FF, "Miscellaneous Symbols"},
    {1, 0x2700, 0x27BF, "Dingbats"},
    {1, 0x3000, 0x303F, "Cjk Symbols And Punctuation"},
    {1, 0x3040, 0x309F, "Hiragana"},
    {1, 0x30A0, 0x30FF, "Katakana"},
    {1, 0x3100, 0x312F, "Bopomofo"},
    {1, 0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {1, 0x3190, 0x319F, "Cjk Miscellaneous"},
    {1, 0x3200, 0x32FF, "Enclosed Cjk Letters And Months"},
    {1, 0x3300, 0x33FF, "Cjk Compatibility"},
    {1, 0x3400, 0x3D2D, "Hangul"},
    {1, 0x3D2E, 0x44B7, "Hangul Supplementary-A"},
    {1, 0x44B8, 0x4DFF, "Hangul Supplementary-B"},
    {1, 0x4E00, 0x9FFF, "Cjk Unified Ideographs"},
    {1, 0xE000, 0xF8FF, "Private Use Area"},
    {1, 0xF900, 0xFAFF, "Cjk Compatibility Ideographs"},
    {1, 0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {1, 0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {1, 0xFE20, 0xFE2F, "Combining Half Marks"},
    {1, 0xFE30, 0xFE4F, "Cjk Compatibility Forms"},
    {1, 0xFE50, 0xFE6F, "Small Form Variants"},
    {1, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {1, 0xFF00, 0xFFEF, "Halfwidth And Fullwidth Forms"},
    {1, 0xFFF0, 0xFFFD, "Specials"},
    {0, 0, 0, nullptr},
};

// The count stops at the first row whose first code is 0, so the closing row of the table must
// stay and no real row may start at 0. The "Default" row therefore starts at 1.
int CharSubsetCount() {
  int n = 0;
  while (kCharSubsets[n].first != 0) ++n;
  return n;
}

namespace {

using qv::ui::Ctl;

constexpr int kIdList = 289;
constexpr int kIdFontCombo = 224;
constexpr int kIdSubsetCombo = 1155;
constexpr int kIdCodeEdit = 587;

// In kModeInsert the IDOK button inserts and leaves the dialog open, so Close is the way out
// there.
const qv::ui::ControlSpec kCharListControls[] = {
    {kIdList, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {kIdFontCombo, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {kIdSubsetCombo, Ctl::DropList, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "Insert", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Close"},
    {kIdCodeEdit, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kCharListTemplate{CCharListDlg::IDD, "List of characters", kCharListControls};

// Text-drawing flags of a cell: centred both ways on one line, no clipping, no prefix.
constexpr UINT kCellTextFlags = 0x925;

// OnInitDialog and RestoreLastPick read the keys "Font", "Subset" and "Unicode" of this section
// and OnOK writes them; both sides must use the same names.
const char kSection[] = "EditFont";

// Draws the cells of the grid through the list's owner-drawn item.
class CharCellDelegate : public QStyledItemDelegate {
 public:
  CharCellDelegate(CCharListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    painter->fillRect(r, option.palette.brush(QPalette::Base));
    CharListDrawRecord record;
    record.dc = painter;
    record.left = r.left();
    record.top = r.top();
    // The record's right and bottom are exclusive, since DrawItem subtracts the edges to get the
    // size. QRect::right() is one less: left 10 and width 40 must give 50, not 49.
    record.right = r.left() + r.width();
    record.bottom = r.top() + r.height();
    record.itemID = index.row();
    record.itemData = index.data(Qt::UserRole).toUInt();
    // Each paint is passed on as a full draw, so DrawItem shows the selection from itemState and
    // does not depend on what the cell looked like before.
    record.itemAction = kCharListDrawEntire;
    record.itemState = (option.state & QStyle::State_Selected) ? kCharListSelected : 0;
    m_list->DrawItem(&record);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    CharListMeasureRecord record;
    record.itemID = static_cast<UINT>(index.row());
    m_list->MeasureItem(&record);
    return QSize(static_cast<int>(record.itemWidth), static_cast<int>(record.itemHeight));
  }

 private:
  // Not owned. The delegate is a child of the list widget, so the CCharListBox must stay alive as
  // long as that widget can paint.
  CCharListBox* m_list;
};

// Null both for a missing widget and for one of another type, so one test by the caller covers an
// unattached box too.
QListWidget* ListWidget(QWidget* w) { return qobject_cast<QListWidget*>(w); }

// Draws a sample through the registry into a picture of the rectangle's size, with a pen of the
// given colour, and lays the picture onto the painter. The registry draws on device contexts;
// the picture is transparent where nothing is drawn.
void DrawSampleOnPainter(QPainter* painter, int font, const char16_t* text, int count, const QRect& rect,
                         UINT flags, const QColor& colour, bool opaque, bool invert) {
  // A QImage without width or height is a null image that cannot be painted on.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  QImage picture(rect.size(), QImage::Format_ARGB32_Premultiplied);
  // The opaque white ground lets the inversion below turn black on white into white on black over
  // the whole cell.
  picture.fill(opaque ? Qt::white : Qt::transparent);
  {
    // The inner block ends the device context before the picture is inverted and drawn onto the
    // painter.
    CDC dc(&picture);
    CPen pen(PS_SOLID, 1, RGB(colour.red(), colour.green(), colour.blue()));
    dc.SelectObject(&pen);
    RECT box{0, 0, rect.width(), rect.height()};
    if (text) FontDrawSample(&dc, font, text, count, &box, flags);
    // The pen is declared after dc and so destroyed before it; it has to be deselected while it
    // still exists.
    dc.SelectStockObject(NULL_PEN);
    dc.Flush();
  }
  if (invert) picture.invertPixels();
  painter->drawImage(rect.topLeft(), picture);
}

}  // namespace

// ---- CCharListBox ---------------------------------------------------------------------------

CCharListBox::CCharListBox() = default;
CCharListBox::~CCharListBox() = default;

// Returns FALSE and attaches nothing when the parent is null or the control is not a list widget.
BOOL CCharListBox::SubclassDlgItem(int id, CDialog* parent) {
  QListWidget* list = parent ? ListWidget(parent->GetDlgItemWidget(id)) : nullptr;
  if (!list) return FALSE;
  Attach(list, id);
  list->setViewMode(QListView::ListMode);
  list->setFlow(QListView::TopToBottom);  // columns side by side, scrolled horizontally
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  // Items are laid out 2000 at a time so that large subsets do not block the window: 0x4E00 to
  // 0x9FFF is 20992 cells, laid out in 11 batches.
  list->setLayoutMode(QListView::Batched);
  list->setBatchSize(2000);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A Qt view does not take ownership of its delegate; the list given as parent deletes it.
  list->setItemDelegate(new CharCellDelegate(this, list));
  list->setGridSize(QSize(kCellWidth, kCellHeight));
  list->setMinimumSize(8 * kCellWidth + 4, 10 * kCellHeight + 24);
  return TRUE;
}

// The widget's own font is the same for every font number. The glyphs come from m_font, which
// DrawItem hands to the registry.
void CCharListBox::SetCharFont(int font) {
  auto listFont = std::make_unique<QFont>(QStringLiteral("Arial"));
  listFont->setPixelSize(40);
  m_listFont = std::move(listFont);
  if (QListWidget* list = ListWidget(m_widget)) {
    list->setFont(*m_listFont);
    list->setGridSize(QSize(kCellWidth, kCellHeight));
    list->viewport()->update();
  }
  // update() above only queues a repaint, so the cells are painted after this assignment and show
  // the new font.
  m_font = font;
}

void CCharListBox::MeasureItem(CharListMeasureRecord* record) {
  record->itemWidth = kCellWidth;
  record->itemHeight = kCellHeight;
}

void CCharListBox::DrawItem(CharListDrawRecord* record) {
  const QRect rect(record->left, record->top, record->right - record->left, record->bottom - record->top);
  const bool selected = (record->itemState & kCharListSelected) != 0;
  // A full draw already includes the selection and returns before the toggle below; doing both
  // would invert a selected cell twice and show it as unselected.
  if (record->itemAction & kCharListDrawEntire) {
    if (record->itemID == -1) return;
    // One UTF-16 unit, so a cell can show codes up to 0xFFFF.
    const char16_t text[2] = {static_cast<char16_t>(record->itemData & 0xFFFF), 0};
    const bool invert = selected;  // the selection is shown inverted, drawn with the cell
    DrawSampleOnPainter(record->dc, m_font, text, 1, rect, kCellTextFlags, Qt::black, true, invert);
    return;
  }
  // A selection change alone inverts the cell, which takes back an earlier inversion.
  if (record->itemAction & kCharListDrawSelect) {
    // This raster operation complements the pixels already there and ignores the source, so the
    // black brush has no effect on the result.
    record->dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    record->dc->fillRect(rect, Qt::black);
    // The painter belongs to the caller, so the usual mode is put back.
    record->dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

int CCharListBox::AddItem(DWORD data) {
  QListWidget* list = ListWidget(m_widget);
  if (!list) return LB_ERR;
  auto* item = new QListWidgetItem;
  item->setData(Qt::UserRole, static_cast<uint>(data));
  list->addItem(item);
  return list->count() - 1;
}

// A bad index gives LB_ERR as a DWORD, 0xFFFFFFFF. Masked to 16 bits that looks like code 0xFFFF,
// so a caller must check the index first, as OnListSelChange does.
DWORD CCharListBox::GetItemData(int index) const {
  QListWidget* list = ListWidget(m_widget);
  if (!list || index < 0 || index >= list->count()) return static_cast<DWORD>(LB_ERR);
  return list->item(index)->data(Qt::UserRole).toUInt();
}

// A search is needed because the "Default" subset skips codes without a glyph, so a row number
// cannot be worked out from the code.
int CCharListBox::FindItemData(DWORD data) const {
  QListWidget* list = ListWidget(m_widget);
  if (!list) return -1;
  const int n = list->count();
  for (int i = 0; i < n; ++i)
    if (list->item(i)->data(Qt::UserRole).toUInt() == data) return i;
  return -1;
}

// Appends one item for each code from first to last inclusive; 0x05D0 to 0x05EA gives 27. A null
// keep accepts every code, and a range with first above last adds nothing.
void CCharListBox::AddCodes(int first, int last, int (*keep)(int code)) {
  QListWidget* list = ListWidget(m_widget);
  if (!list) return;
  // Repainting is held back while thousands of items may be added.
  list->setUpdatesEnabled(false);
  for (int code = first; code <= last; ++code) {
    if (keep && !keep(code)) continue;
    auto* item = new QListWidgetItem;
    item->setData(Qt::UserRole, static_cast<uint>(code));
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
}

// ---- CCharListDlg ---------------------------------------------------------------------------

CCharListDlg::CCharListDlg(CWnd* parent)
    : KxDialog(kCharListTemplate, parent), m_cbFont(std::make_unique<CCbFont>()) {}

// Deleting the CCbFont held by the unique_ptr needs its complete type, which cbfont.h supplies
// here.
CCharListDlg::~CCharListDlg() = default;

int CCharListDlg::DoModal() {
  const int result = KxDialog::DoModal();
  // Pairs with the attaching in OnInitDialog, which happens again on every run of the dialog.
  m_cbFont->Detach();
  m_charList.Detach();
  return result;
}

// The order matters: the font combo must have its selection and m_nSubset its row before
// RefillList, which reads both.
BOOL CCharListDlg::OnInitDialog() {
  m_charList.SubclassDlgItem(kIdList, this);
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kIdFontCombo))) m_cbFont->SubclassComboBox(combo);
  if (auto* list = ListWidget(GetDlgItemWidget(kIdList)))
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnOK(); });

  m_cbFont->SetDrawSample(FALSE);
  m_cbFont->FillWithFonts(0);
  m_cbFont->SetIncCbOpen(0);
  m_cbFont->SelectFont(m_nShownFont);

  // Kept for OnCancel, because OnOK can change the input font several times while kModeInsert
  // holds the dialog open.
  m_nSavedInputFont = CursorStyle.chr.font;

  if (auto* subsets = static_cast<CComboBox*>(GetDlgItem(kIdSubsetCombo))) {
    subsets->ResetContent();
    // Added in table order, so a combo row serves directly as an index into kCharSubsets.
    for (int i = 0; kCharSubsets[i].first != 0; ++i) subsets->AddString(kCharSubsets[i].name);
    subsets->SetCurSel(0);
  }
  m_nSubset = 0;
  RefillList();

  if (m_nMode == kModePick) {
    // A font number from the profile is outside input (and fonts come and go between runs): one
    // the registry does not list keeps the shown font, rather than a list without a font.
    const int stored = static_cast<int>(qv::GetProfileInt(kSection, "Font", 0));
    m_cbFont->SelectFont(stored >= 0 && stored < FontGetCount() ? stored : m_nShownFont);
    RestoreLastPick();
  } else if (m_nMode == kModePickFixedFont) {
    // The font must be selected before RestoreLastPick, whose refill takes it from the combo.
    m_cbFont->SelectFont(m_nChosenFont);
    RestoreLastPick();
    if (CWnd* combo = GetDlgItem(kIdFontCombo)) combo->EnableWindow(FALSE);
  }

  KxDialog::OnInitDialog();
  return TRUE;
}

void CCharListDlg::RestoreLastPick() {
  int subset = static_cast<int>(qv::GetProfileInt(kSection, "Subset", 0));
  // A row number from the profile is outside input: an unknown row shows the default one.
  if (subset < 0 || subset >= CharSubsetCount()) subset = 0;
  if (auto* subsets = static_cast<CComboBox*>(GetDlgItem(kIdSubsetCombo))) subsets->SetCurSel(subset);
  // Set before the refill, which picks its table row by this index.
  m_nSubset = subset;
  RefillList();
  const DWORD code = qv::GetProfileInt(kSection, "Unicode", 0) & 0xFFFF;
  const int item = m_charList.FindItemData(code);
  // A stored code that this font or subset does not list leaves the first cell selected, and the
  // call below then puts that cell's code in the edit.
  if (item >= 0) m_charList.SetCurSel(item);
  OnListSelChange();
}

void CCharListDlg::RefillList() {
  const int font = m_cbFont->GetSelectFont();
  // Without a selected font the list keeps its present content.
  if (font < 0) return;
  m_nShownFont = font;
  m_charList.SetCharFont(font);

  m_charList.ShowWindow(SW_HIDE);
  m_charList.ResetContent();
  // FontCharRange and FontHasGlyph take no font number and answer for the current font, so this
  // selection must come before them.
  FontSelect(m_nShownFont);

  const CCharSubset& row = kCharSubsets[m_nSubset];
  // Rows with flag 1 list their whole block, including codes the font lacks. The other row asks
  // the font and drops missing glyphs: a font with the range 20 to 127 gives at most 108 cells.
  if (row.flag == 1) {
    m_charList.AddCodes(row.first, row.last, nullptr);
  } else {
    int first = 0, last = 0;
    FontCharRange(&first, &last);
    // Keeps out code 0, the text's end marker, and anything beyond 16 bits. A range of 0 to 0
    // becomes 1 to 0 and lists nothing.
    first = std::max(first, 1);
    last = std::min(last, 65535);
    m_charList.AddCodes(first, last, [](int code) { return FontHasGlyph(code); });
  }
  m_charList.SetCurSel(0);
  m_charList.ShowWindow(SW_SHOW);
}

void CCharListDlg::OnSubsetChange() {
  auto* subsets = static_cast<CComboBox*>(GetDlgItem(kIdSubsetCombo));
  const int sel = subsets ? subsets->GetCurSel() : CB_ERR;
  // The row just past the named ones is the table's terminator, so an index equal to the count is
  // refused too.
  if (sel == CB_ERR || sel >= CharSubsetCount()) return;
  m_nSubset = sel;
  RefillList();
}

void CCharListDlg::OnListSelChange() {
  const int sel = m_charList.GetCurSel();
  if (sel < 0) return;
  char text[16];
  // Written without a prefix, in the base OnOK reads back: item data 233 shows as "e9".
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(m_charList.GetItemData(sel) & 0xFFFF));
  SetDlgItemText(kIdCodeEdit, text);
}

BOOL CCharListDlg::OnCommand(UINT id, UINT code) {
  // Other notifications from these three controls also return TRUE and do not reach the base
  // class.
  switch (id) {
    case kIdFontCombo:
      if (code == CBN_SELCHANGE) RefillList();
      return TRUE;
    case kIdSubsetCombo:
      if (code == CBN_SELCHANGE) OnSubsetChange();
      return TRUE;
    case kIdList:
      if (code == LBN_SELCHANGE) OnListSelChange();
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void CCharListDlg::OnOK() {
  if (!UpdateData(TRUE)) return;

  CString text;
  GetDlgItemText(kIdCodeEdit, text);
  std::string digits(text.Utf8());
  if (digits.size() > 255) digits.resize(255);
  // strtol stops at the first character that is no hexadecimal digit and accepts a leading 0x.
  // "e9" gives 233, "xyz" gives 0, and only the low 16 bits of a longer number are kept.
  m_nChosenCode = static_cast<WORD>(std::strtol(digits.c_str(), nullptr, 16) & 0xFFFF);
  const int font = m_cbFont->GetSelectFont();
  if (font >= 0) {
    m_nChosenFont = font;
    // Done even when no character gets inserted below; OnCancel takes it back.
    CursorStyle.chr.font = font;
  }

  // Code 0 is the text's end marker, not a character: a blank or unreadable code inserts nothing.
  CDraftaDoc* doc = ActiveTextDocument;
  // With no active document or no text being edited nothing is inserted, but m_nChosenCode and
  // m_nChosenFont still hold the choice.
  if (m_nChosenCode != 0 && doc && doc->GetEditedText()) {
    const char16_t inserted[2] = {static_cast<char16_t>(m_nChosenCode), 0};
    doc->InsertCharacters(inserted);
  }

  // Insert mode stays open for further characters and leaves the profile untouched.
  if (m_nMode == kModeInsert) return;

  auto* subsets = static_cast<CComboBox*>(GetDlgItem(kIdSubsetCombo));
  // The fixed-font mode stores its font here as well, although only kModePick reads it back.
  qv::WriteProfileInt(kSection, "Font", font >= 0 ? font : m_nChosenFont);
  qv::WriteProfileInt(kSection, "Subset", subsets ? subsets->GetCurSel() : 0);
  // The code the user confirmed, which is the one in the edit (typed or picked).
  qv::WriteProfileInt(kSection, "Unicode", m_nChosenCode);
  EndDialog(IDOK);
}

void CCharListDlg::OnCancel() {
  // Undoes the font changes of earlier inserts; the characters already inserted are not touched
  // here.
  CursorStyle.chr.font = m_nSavedInputFont;
  KxDialog::OnCancel();
}

// ---- host font table entries ----------------------------------------------------------------

int FontCallbackDrawText(QPainter* dc, int font, const char16_t* text, int count, QRect* rect, UINT flags) {
  // The result is 1 here as well, so it does not tell whether something was drawn.
  if (!dc || !rect) return 1;
  // Uses the painter's pen colour on a transparent ground, so whatever lies under the text stays
  // visible. The caller's rectangle is not changed.
  DrawSampleOnPainter(dc, font, text, count, *rect, flags, dc->pen().color(), false, false);
  return 1;
}

// Returns 0 when the path is empty, cannot be resolved, is no regular file or does not load as a
// font; otherwise the registry's own result.
int FontCallbackAddFontFile(const char* path) {
  if (!path || !*path) return 0;
  // The record keeps the path for every later read: a relative one would follow the working folder.
  std::error_code error;
  // With the working folder /work, "fonts/../a.kxf" becomes "/work/a.kxf". The error_code overload
  // reports a failure without throwing.
  const std::string file = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error || file.empty()) return 0;
  // Only a regular file is opened: a pipe would block the opening, a device never end the reading.
  struct stat st;
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // The whole file is checked before the font is listed: a damaged one never appears in the lists
  // as a font that draws nothing.
  CKxfFontData data(file.c_str());
  // The loaded content serves only as the check and is dropped on return; the registry is given
  // just the path.
  if (!data.Load()) return 0;
  return FontAddKxfFile(file.c_str());
}
