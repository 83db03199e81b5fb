// The colour machining window (CCamColorWnd, declared with the main frame in shell/mainframe.h).
//
// The colour list shows the colours that have methods first (in the presets' order), then the
// default colours and the selection's colours that have none. Each line is a swatch and, when the
// line is wide enough, the entry's name. The method list shows the records of the selected
// colour's entry. Every change of the presets refreshes both.
#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

#include "afx/collections.h"
#include "bdotool.h"
#include "cam/colorsandparams.h"
#include "cam/colourrun.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "shell/kxfileopensave.h"
#include "shell/mainframe.h"
#include "shell/pathtypemenu.h"
#include "ui/buttonicons.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

#ifndef CLR_INVALID
// Stands for "no colour selected". A colour reference has the form 0x00BBGGRR with a zero top
// byte, so no listed colour can equal it.
#define CLR_INVALID 0xFFFFFFFF
#endif

namespace {

using qv::ui::Ctl;

constexpr UINT kNoname = 656;       // "Noname"
constexpr UINT kPresetFilter = 657;  // "Color preset"

constexpr qv::ui::ControlSpec kControls[] = {
    {1334, Ctl::Static, "Color list"},
    {CCamColorWnd::kColourList, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {1335, Ctl::Static, "Methods"},
    {CCamColorWnd::kMethodList, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {CCamColorWnd::kAdd, Ctl::Button, "+"},
    {CCamColorWnd::kRemove, Ctl::Button, "-"},
    {CCamColorWnd::kReplace, Ctl::Button, "<>"},
    {CCamColorWnd::kRemoveAll, Ctl::Button, "x"},
    {CCamColorWnd::kReset, Ctl::Button, "Reset"},
    {CCamColorWnd::kLoadPresets, Ctl::Button, "Load presets"},
    {CCamColorWnd::kSavePresets, Ctl::Button, "Save presets"},
    {CCamColorWnd::kSendToMachining, Ctl::Button, "Send to machining"},
    {CCamColorWnd::kSendToCam, Ctl::Button, "Send to CAM module"},
    {CCamColorWnd::kRenameEdit, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kHidden | qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kHidden | qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Close", nullptr, nullptr, qv::ui::kHidden},
};
const qv::ui::DialogTemplate kTemplate{CCamColorWnd::kTemplateId, "Color machining", kControls};

// The methods of the menu: command (the name string), tooltip id and kind.
struct Method {
  UINT command;
  int tooltip;
  int kind;
};
// A command offered by the method menu needs a row here: OnMethodCommand ignores one it cannot
// find, and OnCommand passes it on to the base class. Command 294, for example, opens the record
// dialog with tooltip id 6 and kind 6.
constexpr Method kMethods[] = {
    {286, 7, 7},   {341, 0, 0},   {288, 17, 17}, {289, 1, 1},   {290, 3, 3},   {291, 2, 2},
    {292, 4, 4},   {293, 5, 5},   {294, 6, 6},   {296, 8, 8},   {297, 9, 9},   {299, 12, 12},
    {300, 13, 13}, {301, 10, 10}, {302, 11, 11}, {303, 16, 16}, {659, 18, 18},
};

// Listed even when they have no methods, so that a first method can be added to them;
// FillColourList leaves out those the presets already brought.
constexpr COLORREF kDefaultColours[] = {
    RGB(128, 0, 192),   RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 128, 0),   RGB(128, 128, 0),
    RGB(128, 0, 255),   RGB(255, 255, 0),   RGB(0, 0, 0),     RGB(64, 64, 64),  RGB(128, 128, 128), RGB(192, 192, 192),
};

// The entry of the colour; null without presets, without a colour, or for a colour without methods.
CPcrsForAColor* EntryOf(CColorsAndParams* presets, COLORREF colour) {
  return presets && colour != CLR_INVALID ? presets->Find(colour) : nullptr;
}

// The selected row of a single-selection list; -1 for none or no list.
int SelectedRow(const QListWidget* list) {
  // The selection is read rather than the current row, because clearSelection, as SelectMethod
  // uses it, leaves the current row where it was.
  const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
  return selected.isEmpty() ? -1 : list->row(selected.front());
}

CDraftaDoc* Document() { return ActiveDraftaDocument(); }

// Gives the unit passed to the record dialogs, or 0 when there is no active document or its plate
// has no support.
int DocumentUnit() {
  CDraftaDoc* doc = Document();
  CSupport* support = doc ? doc->GetTravail()->GetSupport() : nullptr;
  return support ? support->GetUnit() : 0;
}

UINT ExecMenu(QMenu* menu, QWidget*) {
  // Each action carries its command number as data; 0 means that the menu was closed without a
  // choice.
  QAction* chosen = menu->exec(QCursor::pos());
  return chosen ? static_cast<UINT>(chosen->data().toInt()) : 0;
}

bool AskPresetFile(QWidget* owner, bool save, CString& path) {
  const QString filter = QString::fromUtf8(DocString(kPresetFilter, "Color preset")) +
                         QStringLiteral(" (*.spc)");
  QFileDialog dialog(owner, QString(), QString(), filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDirectory(QString::fromStdString(FileDialogStartFolder({})));
  dialog.selectFile(QStringLiteral("*.spc"));
  // A cancelled dialog leaves the caller's path untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = CString(dialog.selectedFiles().front().toUtf8().constData());
  return true;
}

}  // namespace

// The menu and the file dialog are opened through these two pointers, so another function set here
// answers for OpenMethodMenu, LoadPresets and SavePresets. A replacement keeps the same contract:
// 0 for no command, false for no file.
UINT (*CCamColorWnd::TrackMethodMenu)(QMenu* menu, QWidget* owner) = ExecMenu;
bool (*CCamColorWnd::PromptPresetFile)(QWidget* owner, bool save, CString& path) = AskPresetFile;

// Draws the colour lines, and passes the mouse of both lists to the window.
class CCamColorWnd::Filter : public QStyledItemDelegate {
 public:
  // No Qt parent is given, because the window's m_filter owns the object and a parent would delete
  // it a second time.
  explicit Filter(CCamColorWnd* window) : QStyledItemDelegate(nullptr), m_window(window) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect line = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const COLORREF colour = static_cast<COLORREF>(index.data(Qt::UserRole).toUInt());
    const int width = QFontMetrics(option.font).horizontalAdvance(QStringLiteral("888888888888888"));
    // Kept for BeginRename, which lays the edit over the name with the same width.
    m_window->m_textWidth = width;
    const int right = line.left() + line.width();
    int nameStart = right - 3 - width;
    if (nameStart < 20) nameStart = right;
    painter->save();
    painter->fillRect(line, selected ? Qt::black : Qt::white);
    const QRect swatch(QPoint(line.left() + 3, line.top() + 3), QPoint(nameStart - 3 - 1, line.bottom() - 3));
    painter->fillRect(swatch, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    if (nameStart < right) {
      // The name is looked up at each drawing and not stored in the item, so a rename needs only a
      // repaint.
      const CPcrsForAColor* entry = m_window->m_collection ? m_window->m_collection->Find(colour) : nullptr;
      const CString name = entry ? entry->GetName() : CString(DocString(kNoname, "Noname"));
      painter->setPen(selected ? Qt::white : Qt::black);
      painter->drawText(QRect(nameStart, line.top(), right - 3 - nameStart, line.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(name.Utf8().c_str()));
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(40, CCamColorWnd::kItemHeight);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    QListWidget* colours = m_window->m_colourList;
    QListWidget* methods = m_window->m_methodList;
    const QEvent::Type type = event->type();
    if (colours && watched == colours->viewport()) {
      // The cast is made for whatever event arrives; `mouse` may be read only after the type has
      // been found to be a mouse event.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (type == QEvent::MouseButtonDblClick) {
        // Below the last line itemAt gives null and row gives -1, so a double click on the empty
        // part does nothing but is still consumed.
        const int line = colours->row(colours->itemAt(mouse->position().toPoint()));
        if (line >= 0) m_window->OnColourDoubleClick(line);
        return true;
      }
      if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        // The press is consumed before the list sees it, so a right click does not move the
        // selection: the rename concerns the selected line, wherever the mouse is.
        if (!m_window->m_renaming) m_window->BeginRename();
        return true;
      }
    }
    if (methods && watched == methods->viewport()) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (type == QEvent::MouseButtonDblClick) {
        const int index = methods->row(methods->itemAt(mouse->position().toPoint()));
        if (index >= 0) m_window->OnMethodDoubleClick(index);
        return true;
      }
      // Only the row is remembered; the event goes on to the list, which selects the pressed
      // method as usual.
      if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        m_dragged = methods->row(methods->itemAt(mouse->position().toPoint()));
      if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        const int from = m_dragged, to = methods->row(methods->itemAt(mouse->position().toPoint()));
        // Reset before the drop is handled, so a later release without a press on a method starts
        // no move.
        m_dragged = -1;
        if (from >= 0 && to >= 0 && from != to) m_window->OnMethodDrop(from, to);
      }
    }
    return false;
  }

 private:
  CCamColorWnd* m_window;
  int m_dragged = -1;
};

CCamColorWnd::CCamColorWnd(CColorsAndParams* collection)
    : CModelessPalette(kTemplate, kPlacementSection), m_collection(collection) {
  KeepIn([this] {
    // The main frame's pointer is cleared only while it still names this window; one that already
    // names another is left alone.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pCamColorWnd == this) frame->m_pCamColorWnd = nullptr;
  });
}

// The lists may already be gone; the delegate and filter leave them when they are deleted.
CCamColorWnd::~CCamColorWnd() = default;

BOOL CCamColorWnd::OnInitDialog() {
  // Set before a method can be added here, since the collection gives this name to the entries it
  // makes from now on.
  if (m_collection) m_collection->SetDefaultName(CString(DocString(kNoname, "Noname")));
  m_colourList = qobject_cast<QListWidget*>(GetDlgItemWidget(kColourList));
  m_methodList = qobject_cast<QListWidget*>(GetDlgItemWidget(kMethodList));
  m_filter = std::make_unique<Filter>(this);
  if (m_colourList) {
    m_colourList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_colourList->setUniformItemSizes(true);
    m_colourList->setItemDelegate(m_filter.get());
    // The filter goes on the viewport because a scrolling Qt view receives its mouse events there
    // and not on the list widget itself.
    m_colourList->viewport()->installEventFilter(m_filter.get());
    // The list is the context object of the connection, so the lambda is disconnected when the
    // list is deleted.
    QObject::connect(m_colourList, &QListWidget::currentRowChanged, m_colourList, [this](int) {
      RefreshMethods();
      UpdateButtons();
    });
  }
  if (m_methodList) {
    m_methodList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_methodList->viewport()->installEventFilter(m_filter.get());
    QObject::connect(m_methodList, &QListWidget::currentRowChanged, m_methodList, [this](int) { UpdateButtons(); });
  }
  // Enter in the edit and the loss of its focus both end a rename.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kRenameEdit))) {
    edit->hide();
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { EndRename(); });
  }
  // The method buttons show pictures; their tooltips are the tips of their ids' strings.
  for (int id : {kAdd, kRemove, kReplace, kRemoveAll})
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
      const std::string tip = qv::ui::CommandTip(static_cast<UINT>(id));
      // The button's text serves as the tooltip when the id has no tip, so it has to be read
      // before it is emptied below.
      button->setToolTip(tip.empty() ? button->text() : QString::fromUtf8(tip.c_str()));
      button->setIcon(qv::ui::CommandIcon(static_cast<UINT>(id)));
      button->setIconSize(QSize(22, 22));
      button->setText(QString());
    }
  RestoreWindowPlacement(GetWidget(), kPlacementSection);
  const BOOL result = KxDialog::OnInitDialog();
  FillColourList();
  RefreshMethods();
  UpdateButtons();
  return result;
}

// The base class is not called, so Enter ends a rename and leaves the window open.
void CCamColorWnd::OnOK() {
  if (m_renaming) EndRename();
}

BOOL CCamColorWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kAdd:
      // The conditions that UpdateButtons puts on the buttons are tested again, because a command
      // can reach this handler by another way than an enabled button.
      if (SelectedColour() != CLR_INVALID) OpenMethodMenu(true);
      return TRUE;
    case kReplace:
      if (SelectedColour() != CLR_INVALID && GetSelectedMethod() >= 0) OpenMethodMenu(false);
      return TRUE;
    case kRemove: {
      const COLORREF colour = SelectedColour();
      const int method = GetSelectedMethod();
      if (!m_collection || colour == CLR_INVALID || method < 0) return TRUE;
      m_collection->RemoveAt(colour, method);
      // The last method took the entry with it, so the colour leaves the presets' part of the
      // list. Blue, a default colour, moves down among the defaults and stays selected; red, which
      // is not one, disappears unless the drawing's selection has it, and LineOf then gives -1,
      // which clears the selection.
      if (!m_collection->Find(colour)) {
        FillColourList();
        SelectColourLine(LineOf(colour));
      }
      RefreshMethods();
      UpdateButtons();
      return TRUE;
    }
    case kRemoveAll: {
      const COLORREF colour = SelectedColour();
      if (!m_collection || colour == CLR_INVALID || !m_collection->Find(colour)) return TRUE;
      m_collection->RemoveColor(colour);
      FillColourList();
      SelectColourLine(LineOf(colour));
      RefreshMethods();
      UpdateButtons();
      return TRUE;
    }
    case kReset:
      if (m_collection) m_collection->Reset();
      FillColourList();
      RefreshMethods();
      UpdateButtons();
      return TRUE;
    case kLoadPresets:
      LoadPresets();
      return TRUE;
    case kSavePresets:
      SavePresets();
      return TRUE;
    case kSendToMachining:
    case kSendToCam:
      Send(id == kSendToCam);
      return TRUE;
    default:
      break;
  }
  // A method command that arrives directly, without the menu of OpenMethodMenu, adds or replaces
  // according to the mode that is still set.
  for (const Method& m : kMethods)
    if (m.command == id) {
      OnMethodCommand(id);
      return TRUE;
    }
  return CModelessPalette::OnCommand(id, code);
}

void CCamColorWnd::ShowColours(CPtrList& colours) {
  m_selectionColours.clear();
  // The list holds the colour values themselves in its pointers; they are converted and never
  // followed.
  for (POSITION pos = colours.GetHeadPosition(); pos;)
    m_selectionColours.push_back(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(colours.GetNext(pos))));
  FillColourList();
  // With several colours in the drawing's selection no line is chosen, since the method list can
  // show the methods of one colour only.
  if (m_selectionColours.size() == 1) SelectColourLine(LineOf(m_selectionColours.front()));
  RefreshMethods();
  UpdateButtons();
}

void CCamColorWnd::FillColourList() {
  std::vector<COLORREF> lines;
  auto add = [&](COLORREF colour) {
    // The first place of a colour wins. With blue as the only preset and red in the drawing's
    // selection, the list is blue, the eleven other defaults, then red: thirteen lines.
    if (std::find(lines.begin(), lines.end(), colour) == lines.end()) lines.push_back(colour);
  };
  if (m_collection)
    for (int i = 0; i < m_collection->GetCount(); ++i) add(m_collection->GetColor(i));
  for (COLORREF colour : kDefaultColours) add(colour);
  for (COLORREF colour : m_selectionColours) add(colour);
  if (!m_colourList) return;
  // Clearing and filling would otherwise send currentRowChanged for passing states. The selection
  // is lost without notice, so each caller refreshes the methods and buttons afterwards.
  const QSignalBlocker quiet(m_colourList);
  m_colourList->clear();
  for (COLORREF colour : lines) {
    auto* item = new QListWidgetItem(m_colourList);
    // The colour in the item is the only link from a line to its entry; line numbers match the
    // collection's indexes only in the first part of the list.
    item->setData(Qt::UserRole, static_cast<uint>(colour));
  }
  m_colourList->viewport()->update();
}

std::vector<COLORREF> CCamColorWnd::GetListedColours() const {
  std::vector<COLORREF> colours;
  if (m_colourList)
    for (int i = 0; i < m_colourList->count(); ++i)
      colours.push_back(static_cast<COLORREF>(m_colourList->item(i)->data(Qt::UserRole).toUInt()));
  return colours;
}

int CCamColorWnd::LineOf(COLORREF colour) const {
  const std::vector<COLORREF> colours = GetListedColours();
  for (size_t i = 0; i < colours.size(); ++i)
    if (colours[i] == colour) return static_cast<int>(i);
  return -1;
}

int CCamColorWnd::GetSelectedColourLine() const { return SelectedRow(m_colourList); }

void CCamColorWnd::SelectColourLine(int line) {
  if (!m_colourList) return;
  if (line < 0 || line >= m_colourList->count()) {
    m_colourList->clearSelection();
    m_colourList->setCurrentRow(-1);
  } else {
    m_colourList->setCurrentRow(line);
    m_colourList->item(line)->setSelected(true);
  }
  // Called directly because currentRowChanged is not sent when the current row stays the same, for
  // instance when -1 is set again.
  RefreshMethods();
  UpdateButtons();
}

COLORREF CCamColorWnd::SelectedColour() const {
  const int line = GetSelectedColourLine();
  // A line of 0 or more also proves that the list exists, as SelectedRow gives -1 for a null list.
  return line < 0 ? CLR_INVALID : static_cast<COLORREF>(m_colourList->item(line)->data(Qt::UserRole).toUInt());
}

int CCamColorWnd::GetSelectedMethod() const { return SelectedRow(m_methodList); }

void CCamColorWnd::SelectMethod(int index) {
  if (!m_methodList) return;
  if (index >= 0 && index < m_methodList->count()) {
    m_methodList->setCurrentRow(index);
    m_methodList->item(index)->setSelected(true);
  } else {
    m_methodList->clearSelection();
  }
  UpdateButtons();
}

std::vector<std::string> CCamColorWnd::GetMethodTexts() const {
  std::vector<std::string> texts;
  if (m_methodList)
    for (int i = 0; i < m_methodList->count(); ++i) texts.push_back(m_methodList->item(i)->text().toStdString());
  return texts;
}

void CCamColorWnd::RefreshMethods() {
  if (!m_methodList) return;
  const CPcrsForAColor* entry = EntryOf(m_collection, SelectedColour());
  // Rebuilding drops the selected method silently, so callers run UpdateButtons afterwards and
  // select the method again where it should stay.
  const QSignalBlocker quiet(m_methodList);
  m_methodList->clear();
  for (int i = 0; entry && i < entry->GetCount(); ++i) {
    CParamPcr* record = entry->GetAt(i);
    // Elsewhere the row number is used as the record's index in the entry. That holds because an
    // entry takes no null record, neither from Add and SetAt nor from a load; a skipped one would
    // shift the rows after it.
    if (!record) continue;
    std::string text = record->GetName().Utf8();
    // A record made of several steps shows its name alone; any other gets its tool's name behind
    // it, in the form "Pocket (Mill 6)".
    if (!record->IsGamme()) {
      BdOTool tool;
      record->GetTool(tool, 0);
      text += " (" + tool.GetToolName().Utf8() + ")";
    }
    m_methodList->addItem(QString::fromUtf8(text.c_str()));
  }
}

void CCamColorWnd::UpdateButtons() {
  const bool colour = SelectedColour() != CLR_INVALID;
  // Without a colour line a method cannot count as selected, so removing and replacing need both,
  // while adding and clearing need the colour only.
  const bool method = colour && GetSelectedMethod() >= 0;
  for (int id : {kAdd, kRemoveAll})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(colour);
  for (int id : {kRemove, kReplace})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(method);
}

void CCamColorWnd::OpenMethodMenu(bool add) {
  // Set before the menu opens, since the "+" and "<>" buttons share the same menu and
  // OnMethodCommand learns only from this flag which one was pressed.
  m_addMode = add;
  std::unique_ptr<QMenu> menu(BuildToolpathKindMenu(false));
  if (!menu) return;
  if (const UINT command = TrackMethodMenu(menu.get(), GetWidget())) OnMethodCommand(command);
}

void CCamColorWnd::OnMethodCommand(UINT command) {
  // A pointer tells "not found" apart from a real row, because tooltip id and kind 0 belong to a
  // valid method.
  const Method* method = nullptr;
  for (const Method& m : kMethods)
    if (m.command == command) method = &m;
  const COLORREF colour = SelectedColour();
  if (!method || !m_collection || colour == CLR_INVALID) return;
  const int replaced = GetSelectedMethod();
  if (!m_addMode && replaced < 0) return;
  // Read before the record is added; afterwards it could no longer be told whether the entry is
  // new.
  const bool hadEntry = m_collection->Find(colour) != nullptr;
  CString name = DocString(command, "");
  CParamPcr* record =
      PATHRAInitStructPcr(this, method->tooltip, method->kind, name, nullptr, 0, DocumentUnit(), true);
  // Without a record nothing has changed yet, so the presets and both lists stay as they are. From
  // here on the collection owns the record.
  if (!record) return;
  if (m_addMode)
    m_collection->Add(colour, record);
  else
    m_collection->SetAt(colour, replaced, record);
  if (!hadEntry && m_collection->Find(colour)) {
    FillColourList();
    SelectColourLine(LineOf(colour));
  }
  RefreshMethods();
  UpdateButtons();
}

void CCamColorWnd::OnColourDoubleClick(int line) {
  if (!m_colourList || line < 0 || line >= m_colourList->count()) return;
  // The line's colour goes to the drawing's selection through the document; the presets do not
  // change.
  if (CDraftaDoc* doc = Document())
    doc->SetSelectionColor(static_cast<COLORREF>(m_colourList->item(line)->data(Qt::UserRole).toUInt()));
}

void CCamColorWnd::BeginRename() {
  CPcrsForAColor* entry = EntryOf(m_collection, SelectedColour());
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kRenameEdit));
  // Only a colour with methods has a name to edit. An entry found here also means that a line is
  // selected, which the item lookup below depends on.
  if (m_renaming || !entry || !edit) return;
  // The width measured at the last drawing of a line; measured here when none was drawn yet.
  if (m_textWidth == 0)
    m_textWidth = QFontMetrics(m_colourList->font()).horizontalAdvance(QStringLiteral("888888888888888"));
  const QRect item = m_colourList->visualItemRect(m_colourList->item(GetSelectedColourLine()));
  // With a text width of 105 and an item from 0 to 199, the edit starts at 200 - 105 - 6 = 89,
  // three pixels before the name at 92, and its width of 111 brings it to the item's right edge.
  // The point is mapped because the edit is a child of the window, not of the list.
  const QPoint at = m_colourList->viewport()->mapTo(GetWidget(), QPoint(item.right() + 1 - m_textWidth - 6, item.top()));
  edit->setParent(GetWidget());
  edit->setGeometry(at.x(), at.y(), m_textWidth + 6, item.height());
  edit->setText(QString::fromUtf8(entry->GetName().Utf8().c_str()));
  m_renaming = true;
  edit->show();
  edit->raise();
  edit->setFocus();
}

void CCamColorWnd::EndRename() {
  if (!m_renaming) return;
  // Cleared before the edit is hidden: hiding takes the focus away, which can send editingFinished
  // again, and that second call has to return at the test above.
  m_renaming = false;
  if (QWidget* edit = GetDlgItemWidget(kRenameEdit)) edit->hide();
  CString name;
  GetDlgItemText(kRenameEdit, name);
  if (CPcrsForAColor* entry = EntryOf(m_collection, SelectedColour())) entry->SetName(name);
  // The delegate reads the name from the collection when it draws, so a repaint is enough and the
  // selection is kept.
  if (m_colourList) m_colourList->viewport()->update();
}

void CCamColorWnd::OnMethodDoubleClick(int index) {
  CPcrsForAColor* entry = EntryOf(m_collection, SelectedColour());
  CParamPcr* record = entry ? entry->GetAt(index) : nullptr;
  if (!record) return;
  CString title = record->GetName();
  // The record is edited in place and stays the entry's; only the title is a copy.
  PATHRAViewAndEditStructPcr(this, record, title, nullptr, 0, DocumentUnit(), true);
  RefreshMethods();
  // The refresh, needed because the name or the tool may have changed, has dropped the selection,
  // so the edited method is selected again.
  SelectMethod(index);
}

void CCamColorWnd::OnMethodDrop(int from, int to) {
  CPcrsForAColor* entry = EntryOf(m_collection, SelectedColour());
  if (!entry || entry->GetCount() <= 1) return;
  // The dragged method lands before the one it is dropped on, as seen before the move. With A, B,
  // C, dropping C on A gives C, A, B and dropping A on C gives B, A, C. The refresh leaves no
  // method selected.
  entry->Move(from, to);
  RefreshMethods();
  UpdateButtons();
}

void CCamColorWnd::LoadPresets() {
  CString path;
  if (!m_collection || !PromptPresetFile(GetWidget(), false, path)) return;
  // A file that cannot be opened says nothing; one that cannot be read says why; both leave the
  // presets as they were.
  CString error;
  if (!LoadColourPresetFile(path, *m_collection, &error)) {
    if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The entries are new objects after a load, so both lists are built again from the collection;
  // no colour is selected then and the four method buttons are disabled.
  FillColourList();
  RefreshMethods();
  UpdateButtons();
}

void CCamColorWnd::SavePresets() {
  CString path;
  if (!m_collection || !PromptPresetFile(GetWidget(), true, path)) return;
  SaveColourPresetFile(path, *m_collection);
}

void CCamColorWnd::Send(bool camModule) {
  // The run takes its presets from the active document's plate and not from m_collection.
  RunColorMachining(camModule);
  // The document is asked for again after the run, and the null sender makes every view of it
  // update.
  if (CDraftaDoc* doc = Document()) doc->UpdateAllViews(nullptr);
}
