// The colour palette window.
#include "shell/colorpalette.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "afx/collections.h"
#include "afx/cstring.h"
#include "document/draftadoc.h"
#include "ui/dc.h"
#include "win/profile.h"

namespace {

// Implements the colour palette: a list of named colours read from the profile, from which the
// user picks the colour of the document's selection. Profile entries are parsed from four
// components into RGB and kept in CColorList, which mirrors them line by line in a Qt list widget
// and paints them through a delegate. A double click, the OK command or a newly added colour leads
// to ApplyColour, which takes the first selected line. The flag m_selecting tells selection
// changes made by the code from those made by the user. OpenColorPalette creates the window or
// brings the existing one to the front, through a pointer that the caller keeps.
struct DefaultColour {
  const char* name;
  int r, g, b, w;
};

// The components run from 0 to 64 and are turned into RGB by ColourFromComponents. The size 107 is
// repeated in WriteDefaultColours, so an added colour needs all of these numbers changed.
constexpr DefaultColour kDefaults[107] = {
    {"Black", 0, 0, 0, 0},          {"Blue", 0, 0, 64, 0},
    {"Green", 0, 64, 0, 0},         {"Cyan", 0, 64, 64, 0},
    {"Red", 64, 0, 0, 0},           {"Magenta", 64, 0, 64, 0},
    {"Brown", 64, 64, 0, 0},        {"Light Gray", 64, 64, 64, 0},
    {"Gray", 0, 0, 0, 64},          {"Light Blue", 0, 0, 64, 64},
    {"Light Green", 0, 64, 0, 64},  {"Light Cyan", 0, 64, 64, 64},
    {"Light Red", 64, 0, 0, 64},    {"Light Magenta", 64, 0, 64, 64},
    {"Yellow", 64, 64, 0, 64},      {"White", 64, 64, 64, 64},
    {"Purple", 51, 12, 64, 51},     {"Orange", 64, 25, 0, 64},
    {"Pink", 64, 38, 51, 64},       {"Dark Brown", 64, 51, 51, 25},
    {"Powder Blue", 51, 51, 64, 64}, {"Pastel Blue", 38, 38, 64, 64},
    {"Baby Blue", 25, 38, 64, 64},  {"Electric Blue", 25, 25, 64, 64},
    {"Twilight Blue", 38, 38, 64, 51}, {"Navy Blue", 25, 37, 64, 38},
    {"Deep Navy Blue", 38, 38, 64, 25}, {"Desert Blue", 38, 51, 64, 38},
    {"Sky Blue", 0, 51, 64, 64},    {"Ice Blue", 38, 64, 64, 64},
    {"Light BlueGreen", 51, 64, 64, 51}, {"Ocean Green", 51, 64, 64, 38},
    {"Moss Green", 51, 64, 64, 25}, {"Dark Green", 51, 64, 64, 12},
    {"Forest Green", 38, 64, 51, 25}, {"Grass Green", 25, 64, 38, 38},
    {"Kentucky Green", 38, 64, 51, 38}, {"Light Green", 25, 64, 38, 51},
    {"Spring Green", 25, 64, 25, 51}, {"Turquoise", 25, 64, 51, 64},
    {"Sea Green", 25, 64, 51, 51},  {"Faded Green", 51, 64, 51, 51},
    {"Ghost Green", 51, 64, 51, 64}, {"Mint Green", 38, 64, 38, 64},
    {"Army Green", 51, 64, 51, 38}, {"Avocado Green", 51, 64, 38, 38},
    {"Martian Green", 51, 64, 25, 51}, {"Dull Green", 51, 64, 38, 51},
    {"Chartreuse", 38, 64, 0, 64},  {"Moon Green", 51, 64, 25, 64},
    {"Murky Green", 64, 64, 51, 12}, {"Olive Drab", 64, 64, 51, 25},
    {"Khaki", 64, 64, 51, 38},      {"Olive", 64, 64, 38, 38},
    {"Banana Yellow", 64, 64, 25, 51}, {"Light Yellow", 64, 64, 25, 64},
    {"Chalk", 64, 64, 38, 64},      {"Pale Yellow", 64, 64, 51, 64},
    {"Red Brown", 64, 38, 25, 51},  {"Gold", 64, 51, 25, 51},
    {"Autumn Orange", 64, 25, 12, 64}, {"Light Orange", 64, 38, 12, 64},
    {"Peach", 64, 38, 25, 64},      {"Deep Yellow", 64, 51, 0, 64},
    {"Sand", 64, 51, 38, 64},       {"Walnut", 64, 51, 38, 25},
    {"Ruby Red", 64, 25, 25, 38},   {"Brick Red", 64, 25, 12, 51},
    {"Tropical Pink", 64, 25, 25, 64}, {"Soft Pink", 64, 38, 38, 64},
    {"Faded Pink", 64, 51, 51, 64}, {"Crimson", 64, 38, 51, 38},
    {"Regal Red", 64, 25, 38, 51},  {"Deep Rose", 64, 25, 51, 51},
    {"Neon Red", 64, 0, 25, 64},    {"Deep Pink", 64, 25, 38, 64},
    {"Hot Pink", 64, 12, 38, 64},   {"Dusty Rose", 64, 38, 51, 51},
    {"Plum", 64, 38, 64, 25},       {"Deep Violet", 64, 25, 64, 38},
    {"Light Violet", 64, 38, 64, 64}, {"Violet", 64, 38, 64, 51},
    {"Dusty Plum", 64, 51, 64, 38}, {"Pale Purple", 64, 51, 64, 51},
    {"Majestic Purp", 51, 25, 64, 51}, {"Neon Purple", 51, 12, 64, 64},
    {"Light Purple", 51, 25, 64, 64}, {"Twilight Viol", 51, 38, 64, 51},
    {"Easter Purple", 51, 38, 64, 64}, {"Deep Purple", 51, 38, 64, 25},
    {"Grape", 51, 38, 64, 38},      {"Blue Violet", 38, 25, 64, 64},
    {"Blue Purple", 38, 0, 64, 64}, {"Deep River", 38, 12, 64, 51},
    {"Deep Azure", 25, 12, 64, 64}, {"Storm Blue", 38, 25, 64, 38},
    {"Deep Blue", 25, 12, 64, 51},  {"100% Black", 0, 0, 0, 0},
    {"90%  Black", 64, 64, 64, 6},  {"80%  Black", 64, 64, 64, 12},
    {"70%  Black", 64, 64, 64, 19}, {"60%  Black", 64, 64, 64, 25},
    {"50%  Black", 64, 64, 64, 32}, {"40%  Black", 64, 64, 64, 38},
    {"30%  Black", 64, 64, 64, 44}, {"20%  Black", 64, 64, 64, 51},
    {"10%  Black", 64, 64, 64, 57},
};

int Clamp255(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }

// A whole number as the C library's atol reads it, kept within the int range.
int WholeNumber(const std::string& text) {
  // Text without a leading number gives 0. strtoll saturates at the limits of long long, and the
  // clamp then brings the value into int range instead of letting the cast cut off high bits.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

bool ChooseWithDialog(QWidget* parent, COLORREF& colour) {
  QColorDialog dialog(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)), parent);
  // Asks for Qt's own dialog instead of the platform's.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // On cancel the caller's colour stays untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor c = dialog.selectedColor();
  colour = RGB(c.red(), c.green(), c.blue());
  return true;
}

constexpr qv::ui::ControlSpec kControls[] = {
    {CColorPalette::kList, qv::ui::Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CColorPalette::kAdd, qv::ui::Ctl::Button, "Add..."},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kHidden | qv::ui::kDefault},
    {IDCANCEL, qv::ui::Ctl::Button, "Close", nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kTemplate{CColorPalette::kTemplateId, "Color", kControls};

// Draws the lines of the list through the list's own DrawItem.
class ColourDelegate : public QStyledItemDelegate {
 public:
  // The list is held by reference, so the CColorList must outlive the painting of its widget.
  ColourDelegate(const CColorList& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_list.DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
  }
  // The fixed height goes with setUniformItemSizes in Attach, which lets Qt measure one line for
  // the whole list.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(40, CColorList::kLineHeight);
  }

 private:
  const CColorList& m_list;
};

}  // namespace

COLORREF ColourFromComponents(int r, int g, int b, int w) {
  long long red, green, blue;
  if (w == 0) {
    // Without this case the doubling below would give 128 for each component, the same grey as
    // 0,0,0,64.
    if (r == 64 && g == 64 && b == 64) return RGB(192, 192, 192);
    // Without w, 64 gives half intensity: 64,0,0,0 becomes RGB(128, 0, 0).
    red = 2LL * r, green = 2LL * g, blue = 2LL * b;
  } else {
    // The general formula would give black here, since d is 0 when w is 64.
    if (r == 0 && g == 0 && b == 0 && w == 64) return RGB(128, 128, 128);
    // A smaller w darkens the three components by the same amount. For 51,12,64,51 d is 26, which
    // gives 178, 22 and 230. For 64,0,0,64 d is 0 and red reaches 256, which is clamped to 255.
    // The long long arithmetic keeps extreme profile numbers from overflowing.
    const long long d = 2LL * (64LL - w);
    red = 4LL * r - d, green = 4LL * g - d, blue = 4LL * b - d;
  }
  return RGB(Clamp255(red), Clamp255(green), Clamp255(blue));
}

// Splits at commas: "Red,64,0,0,0" gives five parts and RGB(128, 0, 0). An empty component counts
// as 0, and parts after the fifth are ignored.
bool ParseColourEntry(const std::string& value, ColourEntry& out) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // An empty text still yields one part, so it is refused here too, and out is left unchanged.
  if (parts.size() < 5) return false;
  out.name = qv::Utf8Prefix(parts[0], ColourEntry::kMaxName);
  out.colour = ColourFromComponents(WholeNumber(parts[1]), WholeNumber(parts[2]), WholeNumber(parts[3]),
                                    WholeNumber(parts[4]));
  return true;
}

void WriteDefaultColours() {
  qv::WriteProfileInt(CColorPalette::kSection, "NbColor", 107);
  for (int i = 0; i < 107; ++i) {
    const DefaultColour& d = kDefaults[i];
    char key[16], value[64];
    std::snprintf(key, sizeof key, "C%d", i);
    // The name is padded to 15 characters, the length of the longest default name. The padding
    // stands before the comma and so belongs to the first part when the entry is parsed.
    std::snprintf(value, sizeof value, "%-15s,%d,%d,%d,%d", d.name, d.r, d.g, d.b, d.w);
    qv::WriteProfileString(CColorPalette::kSection, key, value);
  }
}

// ---- the list

void CColorList::Attach(QListWidget* list) {
  // Passing null detaches the widget and keeps the entries; the other methods then work on the
  // entries alone.
  m_list = list;
  if (!list) return;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setUniformItemSizes(true);
  // The list widget is the delegate's parent and deletes it.
  list->setItemDelegate(new ColourDelegate(*this, list));
  list->clear();
  // Refills the widget from the entries, which restores the rule that entry i is line i. Find and
  // GetEntry depend on it.
  for (const ColourEntry& e : m_entries) list->addItem(QString::fromUtf8(e.name.c_str()));
}

void CColorList::Clear() {
  m_entries.clear();
  if (m_list) m_list->clear();
}

int CColorList::Add(const ColourEntry& entry) {
  // The entry and its line are appended together, so the returned index is valid for both.
  m_entries.push_back(entry);
  if (m_list) m_list->addItem(QString::fromUtf8(entry.name.c_str()));
  return GetCount() - 1;
}

int CColorList::Find(COLORREF colour) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].colour == colour) return static_cast<int>(i);
  // With duplicate colours the first line wins; -1 means that the colour is not listed.
  return -1;
}

void CColorList::DrawItem(QPainter& painter, const QRect& line, int index, bool selected) const {
  if (index < 0 || index >= GetCount()) return;
  const ColourEntry& e = m_entries[static_cast<size_t>(index)];
  const QFont font = m_list ? m_list->font() : painter.font();
  // Fifteen digits set the width of the name column, so it follows the font and not the names
  // themselves.
  const int nameWidth = QFontMetrics(font).horizontalAdvance(QStringLiteral("888888888888888"));
  painter.save();
  painter.fillRect(line, selected ? Qt::black : Qt::white);
  // The margins take 9 pixels beside the name, so a swatch shown with a name is at least 14 pixels
  // wide. On a narrower line the name is dropped and the swatch takes the width.
  const bool withName = line.width() > nameWidth + 22;
  const int right = line.left() + line.width();
  const int swatchRight = withName ? right - 3 - nameWidth - 3 : right - 3;
  const QRect swatch(QPoint(line.left() + 3, line.top() + 3), QPoint(swatchRight - 1, line.bottom() - 3));
  painter.fillRect(swatch, QColor(GetRValue(e.colour), GetGValue(e.colour), GetBValue(e.colour)));
  if (withName) {
    painter.setFont(font);
    painter.setPen(selected ? Qt::white : Qt::black);
    const QRect nameRect(right - 3 - nameWidth, line.top(), nameWidth, line.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromUtf8(e.name.c_str()));
  }
  painter.restore();
}

// ---- the window

// Double clicks on the list apply the colour once the list has handled them.
class ColourListFilter : public QObject {
 public:
  explicit ColourListFilter(CColorPalette* palette) : m_palette(palette) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      // The call is queued so that it runs after the list has processed the click and settled its
      // selection. The filter is the context object, so a call still waiting is dropped when
      // BeforeDestroy deletes the filter.
      QMetaObject::invokeMethod(this, [p = m_palette] { p->ApplyColour(); }, Qt::QueuedConnection);
    }
    // The event is passed on in either case, since the list must still handle it.
    return false;
  }

 private:
  CColorPalette* m_palette;
};

// A replaceable function pointer: other code can supply the colour without opening the dialog, and
// OnAdd treats null like a cancel.
bool (*CColorPalette::ChooseColour)(QWidget* parent, COLORREF& colour) = ChooseWithDialog;

CColorPalette::CColorPalette(CDraftaDoc* document) : CModelessPalette(kTemplate, kPlacementSection) {
  // Without a document the palette binds to the one active at this moment.
  m_link.Bind(document ? document : ActiveDraftaDocument());
}

CColorPalette::~CColorPalette() = default;

BOOL CColorPalette::OnInitDialog() {
  QWidget* window = GetWidget();
  RestoreWindowPlacement(window, kPlacementSection);
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList));
  // Attaching comes before loading, so that Add puts the colours into the widget as well.
  m_list.Attach(list);
  LoadColours();
  // The list fills the window above a strip of 15 pixels that holds the Add button.
  delete window->layout();
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(list, 1);
  QWidget* add = GetDlgItemWidget(kAdd);
  add->setFixedHeight(15);
  layout->addWidget(add);
  if (list) {
    // Connected after loading, so that filling the list does not call the handler.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { KeepFocusLineOnly(); });
    m_filter = std::make_unique<ColourListFilter>(this);
    // Item views receive mouse events on their viewport, so a filter on the list itself would miss
    // the double clicks.
    list->viewport()->installEventFilter(m_filter.get());
  }
  return KxDialog::OnInitDialog();
}

void CColorPalette::LoadColours() {
  m_list.Clear();
  int count = static_cast<int>(qv::GetProfileInt(kSection, "NbColor", 0));
  // A missing count and a stored 0 are treated alike: both write the default colours to the
  // profile and read the count again.
  if (count == 0) {
    WriteDefaultColours();
    count = static_cast<int>(qv::GetProfileInt(kSection, "NbColor", 0));
  }
  for (int i : ProfileKeyIndices(kSection, "C", count)) {
    char key[16];
    std::snprintf(key, sizeof key, "C%d", i);
    std::string value;
    ColourEntry entry;
    // Missing or malformed entries are skipped, so a line number can be lower than the number of
    // its key.
    if (qv::ProfileFind(qv::ModuleProfile().File().c_str(), kSection, key, &value) && ParseColourEntry(value, entry))
      m_list.Add(entry);
  }
}

std::vector<int> CColorPalette::GetSelectedLines() const {
  std::vector<int> lines;
  if (QListWidget* list = m_list.GetList())
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) lines.push_back(i);
  // The lines come in ascending order, so front() in ApplyColour is the topmost selected one.
  return lines;
}

void CColorPalette::ShowColours(CPtrList& colours) {
  QListWidget* list = m_list.GetList();
  if (!list) return;
  // setSelected sends itemSelectionChanged at once. Without the flag KeepFocusLineOnly would
  // reduce the selection to a single line while it is being built.
  m_selecting = true;
  list->clearSelection();
  for (POSITION pos = colours.GetHeadPosition(); pos;) {
    // The list carries the colour value itself in the pointer; nothing is dereferenced.
    const auto colour = static_cast<COLORREF>(reinterpret_cast<uintptr_t>(colours.GetNext(pos)));
    int line = m_list.Find(colour);
    // A colour that is not listed gets a nameless line at the end, so it can be shown as selected
    // too.
    if (line < 0) line = m_list.Add(ColourEntry{std::string(), colour});
    list->item(line)->setSelected(true);
  }
  m_selecting = false;
}

void CColorPalette::ApplyColour() {
  const std::vector<int> lines = GetSelectedLines();
  if (lines.empty()) return;
  // When ShowColours has marked several lines, the topmost one gives the colour. If the link
  // yields no document, nothing happens.
  if (CDraftaDoc* doc = m_link.Get()) doc->SetSelectionColor(m_list.GetEntry(lines.front()).colour);
}

void CColorPalette::SelectOnly(int line) {
  QListWidget* list = m_list.GetList();
  if (!list || line < 0 || line >= list->count()) return;
  m_selecting = true;
  list->clearSelection();
  // Moves the focus without touching the selection, which the next line sets explicitly. The focus
  // must be on this line because KeepFocusLineOnly goes by it.
  list->setCurrentRow(line, QItemSelectionModel::NoUpdate);
  list->item(line)->setSelected(true);
  m_selecting = false;
}

// The multiple selection is only for ShowColours: a change the user makes keeps the line with
// the focus alone.
void CColorPalette::KeepFocusLineOnly() {
  QListWidget* list = m_list.GetList();
  if (m_selecting || !list) return;
  const int focus = list->currentRow();
  // Guards against re-entry, since the setSelected calls below send the same signal that led here.
  m_selecting = true;
  // The focus line is kept only if it is still selected, so clicking a selected line again leaves
  // the list without a selection.
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(i == focus && list->item(i)->isSelected());
  m_selecting = false;
}

void CColorPalette::OnAdd() {
  QListWidget* list = m_list.GetList();
  if (!list) return;
  const int focus = list->currentRow();
  // The dialog starts from the colour of the focus line, or from black when no line has the focus.
  COLORREF colour = focus >= 0 && focus < m_list.GetCount() ? m_list.GetEntry(focus).colour : 0;
  if (!ChooseColour || !ChooseColour(GetWidget(), colour)) return;
  // Choosing a colour that is already listed selects its line instead of adding a duplicate.
  int line = m_list.Find(colour);
  if (line < 0) line = m_list.Add(ColourEntry{std::string(), colour});
  // Must precede ApplyColour, which reads the colour from the selection.
  SelectOnly(line);
  ApplyColour();
}

BOOL CColorPalette::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kAdd) && code == BN_CLICKED) {
    OnAdd();
    return TRUE;
  }
  // FALSE leaves other commands unhandled here.
  return FALSE;
}

// Applies the colour without calling the base class, so this handler does not close the window.
void CColorPalette::OnOK() { ApplyColour(); }

void CColorPalette::BeforeDestroy() {
  // The filter goes first, and with it any queued ApplyColour call; then the list lets go of the
  // widget before it is destroyed.
  m_filter.reset();
  m_list.Attach(nullptr);
}

void OpenColorPalette(CColorPalette*& slot, CDraftaDoc* document) {
  // In this mode the palette is neither opened nor brought to the front.
  if (document && document->GetMode() == kModePoints) return;
  if (slot && slot->GetWidget()) {
    slot->GetWidget()->show();
    slot->GetWidget()->activateWindow();
    if (QListWidget* list = slot->GetColourList().GetList()) list->setFocus();
  } else if (!slot) {
    auto* palette = new CColorPalette(document);
    slot = palette;
    // The callback holds the caller's pointer by reference, so that pointer must live at least as
    // long as the palette. The comparison keeps a palette from clearing a slot that already holds
    // another one.
    palette->KeepIn([&slot, palette] {
      if (slot == palette) slot = nullptr;
    });
    if (!palette->Create(nullptr)) {
      delete palette;
      return;
    }
  }
  // Reached for a new and for an existing window alike, so the selection information is refreshed
  // once the palette is there.
  if (document) document->ShowSelectionInfo();
}
