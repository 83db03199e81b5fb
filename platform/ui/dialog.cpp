/*
 * Runs template-based dialogs on Qt widgets behind window, control and dialog classes in the MFC
 * style. DoModal and Create build a window from the template, connect its signals to OnCommand,
 * OnOK and OnCancel, and call OnInitDialog, which loads the members into the controls. OnOK saves
 * them back through UpdateData and DoDataExchange, and a refused value travels as an exception
 * from CDataExchange::Fail to UpdateData, which keeps the dialog open. Control handles do not own
 * their widgets; the dialog tracks them and detaches them before the window is deleted. Control
 * contents can therefore be read only while the window exists.
 */
#include "ui/dialog.h"

#include "afx/cstring.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/winapp.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

QString FromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// A top-level window answers with its title before its class is looked at. For a list the text is
// that of the current item, empty without one.
QString WidgetText(const QWidget* w) {
  if (!w) return QString();
  if (w->isWindow()) return w->windowTitle();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
    // Several-line edits hand out CR LF line ends, as the platform's edit control did.
    QString t = e->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
  }
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* l = qobject_cast<const QListWidget*>(w)) return l->currentItem() ? l->currentItem()->text() : QString();
  return w->windowTitle();
}

void SetWidgetText(QWidget* w, const QString& text) {
  if (!w) return;
  if (w->isWindow()) w->setWindowTitle(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    QString t = text;
    // The reverse of the conversion in WidgetText, so a text read and set again does not gain
    // carriage returns.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    e->setPlainText(t);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(qv::ui::ShownCaption(text));
    if (b->property("qvAutoTip").toBool()) qv::ui::DecorateButton(b, -1);  // the tooltip follows
  }
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(l->buddy() ? qv::ui::ShownCaption(text) : text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(qv::ui::ShownCaption(text));
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A combo box without an edit ignores the text; its selection changes only through an index.
    if (c->isEditable()) c->setEditText(text);
  } else w->setWindowTitle(text);
}

// Where AddString puts a new item: at the end, or in order for sorted lists.
int SortedPosition(const QWidget* w, int count, const QString& text, QString (*itemText)(const QWidget*, int)) {
  // The search relies on the items being in order already, ignoring case. Equal texts go after the
  // existing ones: adding "Bee" to Ant, bee, Cat gives position 2.
  if (!w->property(qv::ui::kSortProperty).toBool()) return count;
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (QString::compare(itemText(w, mid), text, Qt::CaseInsensitive) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

QString ComboItemText(const QWidget* w, int i) { return static_cast<const QComboBox*>(w)->itemText(i); }
QString ListItemText(const QWidget* w, int i) { return static_cast<const QListWidget*>(w)->item(i)->text(); }

// AddString and InsertString of combo and list boxes (CB_ERR and LB_ERR are both -1).
template <class W>
int AddItem(W* w, const char* text, QString (*itemText)(const QWidget*, int)) {
  if (!w) return -1;
  QString t = FromUtf8(text);
  int at = SortedPosition(w, w->count(), t, itemText);
  w->insertItem(at, t);
  return at;
}

template <class W>
int InsertItem(W* w, int index, const char* text) {
  if (!w || index > w->count()) return -1;
  // A negative index appends and an index equal to the count does too; only one beyond that fails.
  // Unlike AddItem, the sort property is not consulted.
  if (index < 0) index = w->count();
  w->insertItem(index, FromUtf8(text));
  return index;
}

// The dialog window: Enter, Escape and the close box go through the dialog's OnOK and OnCancel.
class DialogWidget : public QDialog {
 public:
  // The owner is a plain pointer, so the CDialog must outlive this window; its destructor deletes
  // the window for that reason.
  DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
  void accept() override { m_owner->OnOK(); }
  void reject() override { m_owner->OnCancel(); }
  // Calls the base class directly to close the window. Going through accept or reject would enter
  // OnOK or OnCancel again, which end up here through EndDialog.
  void Finish(int result) { QDialog::done(result); }

 protected:
  // F1 asks the application for the help of this dialog.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
      event->accept();
      qv::ui::AskDialogHelp(m_owner->GetTemplate(), windowTitle().toUtf8().constData());
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  CDialog* m_owner;
};

// Thrown by CDataExchange::Fail and caught in CDialog::UpdateData. It carries nothing, since the
// DDX and DDV functions show their message before they fail.
struct DataExchangeFailure {};

}  // namespace

// ---- CWnd and the control handles ------------------------------------------------------------

CWnd::~CWnd() {
  // A member control may be destroyed before its dialog; the dialog must then drop its pointer, or
  // ReleaseControls would touch a dead object.
  if (m_exchangeOwner) m_exchangeOwner->ForgetControl(this);
}

void CWnd::Attach(QWidget* widget, int id) {
  m_widget = widget;
  m_id = id;
}

// Gives up the widget without deleting it. The registration with a dialog is not touched here;
// ForgetControl and ReleaseControls deal with that.
QWidget* CWnd::Detach() {
  QWidget* w = m_widget;
  m_widget = nullptr;
  m_id = 0;
  return w;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_widget) return FALSE;
  // The return value is the previous state, nonzero if the window was disabled, and not whether
  // the call succeeded.
  BOOL wasDisabled = !m_widget->isEnabled();
  m_widget->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

BOOL CWnd::ShowWindow(int command) {
  if (!m_widget) return FALSE;
  BOOL wasVisible = !m_widget->isHidden();
  // Every command other than SW_HIDE simply shows the widget.
  m_widget->setHidden(command == SW_HIDE);
  return wasVisible;
}

// A control counts as visible when it is not hidden itself, even before its dialog is on screen.
BOOL CWnd::IsWindowVisible() const {
  if (!m_widget) return FALSE;
  return m_widget->isWindow() ? m_widget->isVisible() : !m_widget->isHidden();
}

void CWnd::SetWindowText(const char* text) { SetWidgetText(m_widget, FromUtf8(text)); }

void CWnd::GetWindowText(CString& text) const { text = WidgetText(m_widget).toUtf8().toStdString(); }

// Counts UTF-8 bytes, in line with the text GetWindowText delivers; a line end in a several-line
// edit counts as two.
int CWnd::GetWindowTextLength() const { return static_cast<int>(WidgetText(m_widget).toUtf8().size()); }

void CWnd::SetFocus() {
  if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
}

int CButton::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(m_widget);
  if (!b) return BST_UNCHECKED;
  if (auto* c = qobject_cast<QCheckBox*>(b); c && c->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  if (auto* c = qobject_cast<QCheckBox*>(m_widget)) {
    if (check == BST_INDETERMINATE) {
      // The third state stays available to the user's clicks afterwards, also after a later call
      // with a plain value.
      c->setTristate(true);
      c->setCheckState(Qt::PartiallyChecked);
    } else {
      c->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    }
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(m_widget);
  if (!b) return;
  // Only clearing a button in an exclusive group needs the detour below; checking one lets Qt
  // clear the others.
  if (check || !b->group() || !b->group()->exclusive()) {
    b->setChecked(check != 0);
  } else {
    // An exclusive group refuses to clear its checked button: lift the rule for the moment.
    b->group()->setExclusive(false);
    b->setChecked(false);
    b->group()->setExclusive(true);
  }
}

// Takes start and end positions, while Qt wants a start and a length: 2 and 5 select three
// characters. A negative end means the end of the text. In a several-line edit only the select-all
// form, 0 and -1, has an effect.
void CEdit::SetSel(int start, int end) {
  if (auto* e = qobject_cast<QLineEdit*>(m_widget)) {
    if (start == 0 && end == -1) e->selectAll();
    else if (start == -1) e->deselect();
    else e->setSelection(start, (end < 0 ? int(e->text().size()) : end) - start);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
    if (start == 0 && end == -1) e->selectAll();
  }
}

void CEdit::LimitText(int chars) {
  // Zero or less means no limit of the caller's own and sets 32767, the default of QLineEdit.
  // Several-line edits are not limited.
  if (auto* e = qobject_cast<QLineEdit*>(m_widget)) e->setMaxLength(chars > 0 ? chars : 32767);
}

void CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(m_widget)) e->setReadOnly(readOnly);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) e->setReadOnly(readOnly);
}

// These macros declare c in the calling function and return ret from it when the widget is not a
// combo box or is missing, so they have to stand at its start as a statement.
#define COMBO(ret)                                 \
  auto* c = qobject_cast<QComboBox*>(m_widget);    \
  if (!c) return ret
#define CCOMBO(ret)                                       \
  auto* c = qobject_cast<const QComboBox*>(m_widget);     \
  if (!c) return ret

int CComboBox::AddString(const char* text) { return AddItem(qobject_cast<QComboBox*>(m_widget), text, &ComboItemText); }

int CComboBox::InsertString(int index, const char* text) {
  return InsertItem(qobject_cast<QComboBox*>(m_widget), index, text);
}

int CComboBox::DeleteString(int index) {
  COMBO(CB_ERR);
  if (index < 0 || index >= c->count()) return CB_ERR;
  c->removeItem(index);
  // Returns the number of items left, not the index.
  return c->count();
}

void CComboBox::ResetContent() {
  if (auto* c = qobject_cast<QComboBox*>(m_widget)) c->clear();
}

int CComboBox::GetCount() const {
  CCOMBO(CB_ERR);
  return c->count();
}

int CComboBox::GetCurSel() const {
  CCOMBO(CB_ERR);
  return c->currentIndex();
}

int CComboBox::SetCurSel(int index) {
  COMBO(CB_ERR);
  if (index < -1 || index >= c->count()) {
    // An index out of range clears the selection as well as reporting an error. A call with -1
    // also returns -1, so the result does not tell the two apart.
    c->setCurrentIndex(-1);
    return CB_ERR;
  }
  c->setCurrentIndex(index);
  return index;
}

void CComboBox::GetLBText(int index, CString& text) const {
  auto* c = qobject_cast<const QComboBox*>(m_widget);
  text = (c && index >= 0 && index < c->count()) ? c->itemText(index).toUtf8().toStdString() : std::string();
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
  CCOMBO(CB_ERR);
  QString t = FromUtf8(text);
  int n = c->count();
  // Looks at each item once, beginning after startAfter and wrapping round to end with startAfter
  // itself: with 4 items and 2 the order is 3, 0, 1, 2. A negative start goes from 0 to the end.
  // An empty list skips the loop, and with it the division by zero.
  for (int k = 1; k <= n; ++k) {
    int i = (startAfter + k) % n;
    if (startAfter < 0) i = k - 1;
    if (QString::compare(c->itemText(i), t, Qt::CaseInsensitive) == 0) return i;
  }
  return CB_ERR;
}

// Same search order as FindStringExact, but the item only has to begin with the text, and the
// first hit becomes the selection. Without a hit the selection stays.
int CComboBox::SelectString(int startAfter, const char* prefix) {
  COMBO(CB_ERR);
  QString t = FromUtf8(prefix);
  int n = c->count();
  for (int k = 1; k <= n; ++k) {
    int i = startAfter < 0 ? k - 1 : (startAfter + k) % n;
    if (c->itemText(i).startsWith(t, Qt::CaseInsensitive)) {
      c->setCurrentIndex(i);
      return i;
    }
  }
  return CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD data) {
  COMBO(CB_ERR);
  if (index < 0 || index >= c->count()) return CB_ERR;
  c->setItemData(index, QVariant::fromValue<uint>(data));
  return 0;
}

DWORD CComboBox::GetItemData(int index) const {
  // The error value is all bits set, so a stored item value of 0xFFFFFFFF looks the same. An item
  // that never got data gives 0.
  CCOMBO(static_cast<DWORD>(CB_ERR));
  if (index < 0 || index >= c->count()) return static_cast<DWORD>(CB_ERR);
  return c->itemData(index).toUInt();
}

#define LIST(ret)                                  \
  auto* l = qobject_cast<QListWidget*>(m_widget);  \
  if (!l) return ret

int CListBox::AddString(const char* text) { return AddItem(qobject_cast<QListWidget*>(m_widget), text, &ListItemText); }

int CListBox::InsertString(int index, const char* text) {
  return InsertItem(qobject_cast<QListWidget*>(m_widget), index, text);
}

int CListBox::DeleteString(int index) {
  LIST(LB_ERR);
  if (index < 0 || index >= l->count()) return LB_ERR;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete l->takeItem(index);
  return l->count();
}

void CListBox::ResetContent() {
  if (auto* l = qobject_cast<QListWidget*>(m_widget)) l->clear();
}

int CListBox::GetCount() const {
  auto* l = qobject_cast<const QListWidget*>(m_widget);
  return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const {
  auto* l = qobject_cast<const QListWidget*>(m_widget);
  return l ? l->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  LIST(LB_ERR);
  // Unlike the combo box, a list keeps its selection when the index is out of range.
  if (index < -1 || index >= l->count()) return LB_ERR;
  l->setCurrentRow(index);
  // Qt keeps the current row and the highlighted items apart, so the highlight is cleared
  // explicitly.
  if (index == -1) l->clearSelection();
  return index;
}

void CListBox::GetText(int index, CString& text) const {
  auto* l = qobject_cast<const QListWidget*>(m_widget);
  text = (l && index >= 0 && index < l->count()) ? l->item(index)->text().toUtf8().toStdString() : std::string();
}

// ---- CDialog ---------------------------------------------------------------------------------

struct CDialog::Impl {
  // Becomes null by itself when the window is deleted, also when Qt deletes it along with its
  // parent.
  QPointer<DialogWidget> window;  // null for a page, or before the dialog is built
  QPointer<QWidget> host;         // where the controls live
  qv::ui::BuiltControls built;
  bool haveControls = false;
  // Handles made on demand by GetDlgItem and owned here; pointers to them are valid until
  // ReleaseControls.
  std::unordered_map<int, std::unique_ptr<CWnd>> handles;
  std::vector<CWnd*> attached;  // members that took over a control (DDX_Control)
  // Set by EndDialog; lets DoModal and Create notice that OnInitDialog has already ended the
  // dialog.
  bool ended = false;
  int result = 0;
};

// An unknown id may leave the template null. That is not checked until BuildInto, which then makes
// DoModal return -1 and Create return FALSE.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : CDialog(qv::ui::FindDialogTemplate(templateId), parent, false) {}

CDialog::CDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent) : CDialog(&tmpl, parent, false) {}

CDialog::CDialog(const qv::ui::DialogTemplate* tmpl, CWnd* parent, bool isPage)
    : m_impl(std::make_unique<Impl>()), m_template(tmpl), m_parent(parent), m_isPage(isPage) {}

CDialog::~CDialog() {
  // The handles are detached first, while their widgets still exist.
  ReleaseControls();
  delete m_impl->window.data();
}

QDialog* CDialog::GetDialog() const { return m_impl->window.data(); }

const qv::ui::BuiltControls* CDialog::GetBuiltControls() const {
  return m_impl->haveControls ? &m_impl->built : nullptr;
}

void CDialog::AttachControl(CWnd& control, QWidget* widget, int id) {
  if (!widget) return;
  // A control belongs to one dialog at a time. Leaving the old list first also keeps it from being
  // listed twice in the same dialog.
  if (control.m_exchangeOwner) control.m_exchangeOwner->ForgetControl(&control);
  control.Attach(widget, id);
  control.m_exchangeOwner = this;
  m_impl->attached.push_back(&control);
}

void CDialog::ForgetControl(CWnd* control) {
  auto& list = m_impl->attached;
  list.erase(std::remove(list.begin(), list.end(), control), list.end());
  control->m_exchangeOwner = nullptr;
}

// Forgets the controls without deleting a widget; that is left to whoever deletes the window. The
// back pointers are cleared first, so a member destroyed later does not call into this dialog.
// Afterwards GetDlgItemWidget finds nothing and GetBuiltControls returns null.
void CDialog::ReleaseControls() {
  for (CWnd* w : m_impl->attached) {
    w->m_exchangeOwner = nullptr;
    w->Detach();
  }
  m_impl->attached.clear();
  m_impl->handles.clear();
  m_impl->built = qv::ui::BuiltControls();
  m_impl->haveControls = false;
}

BOOL CDialog::BuildInto(QWidget* host, bool buttonRow) {
  std::string why;
  if (!m_template) {
    std::fprintf(stderr, "dialog: no template\n");
    return FALSE;
  }
  if (!qv::ui::BuildControls(host, m_template->controls, m_impl->built, &why, buttonRow)) {
    std::fprintf(stderr, "dialog %u: %s\n", m_template->id, why.c_str());
    return FALSE;
  }
  m_impl->host = host;
  m_impl->haveControls = true;
  // The handlers are connected before OnInitDialog runs, so loading a text into an edit already
  // calls OnCommand with EN_CHANGE. Overrides have to cope with calls made while the values are
  // still being loaded.
  for (const auto& [id, w] : m_impl->built.byId) {
    const UINT cid = static_cast<UINT>(id);
    // Push buttons are tested before QAbstractButton, their base class; otherwise OK and Cancel
    // would arrive as ordinary commands. The widget is also the context of its connection, so the
    // connection ends with it.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      QObject::connect(b, &QPushButton::clicked, b, [this, cid] {
        if (cid == IDOK) OnOK();
        else if (cid == IDCANCEL) OnCancel();
        else OnCommand(cid, BN_CLICKED);
      });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(b, &QAbstractButton::clicked, b, [this, cid] { OnCommand(cid, BN_CLICKED); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      QObject::connect(e, &QLineEdit::textChanged, e, [this, cid] { OnCommand(cid, EN_CHANGE); });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, cid] { OnCommand(cid, EN_CHANGE); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      // activated reports only choices made by the user, whereas currentRowChanged of a list also
      // fires when the program moves the row.
      QObject::connect(c, &QComboBox::activated, c, [this, cid] { OnCommand(cid, CBN_SELCHANGE); });
      if (c->isEditable())
        QObject::connect(c, &QComboBox::editTextChanged, c, [this, cid] { OnCommand(cid, CBN_EDITCHANGE); });
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
      QObject::connect(l, &QListWidget::currentRowChanged, l, [this, cid] { OnCommand(cid, LBN_SELCHANGE); });
    }
  }
  return TRUE;
}

// Without a usable parent the active window takes its place, so the dialog still opens above what
// the user is working with. The result is null if no window is active.
static QWidget* ParentWidget(CWnd* parent) {
  if (parent && parent->GetWidget()) return parent->GetWidget();
  return QApplication::activeWindow();
}

// Builds the window, runs it until EndDialog and returns the value given there, or -1 if the
// controls could not be built. The window is gone on return, so results have to be in members by
// then.
int CDialog::DoModal() {
  qv::ui::EnsureApplication();
  auto* window = new DialogWidget(this, ParentWidget(m_parent));
  m_impl->window = window;
  m_impl->ended = false;
  m_impl->result = -1;
  if (!BuildInto(window, true)) {
    ReleaseControls();
    delete window;
    return -1;
  }
  m_widget = window;
  window->setWindowTitle(FromUtf8(m_template->caption));
  window->setModal(true);
  OnInitDialog();
  // The buttons are decorated and the window fitted after OnInitDialog, which may still change
  // captions and contents.
  qv::ui::DecorateButtons(window);
  qv::ui::FitDialogToScreen(window);
  // If OnInitDialog called EndDialog, the event loop must not start: exec would show the window
  // again and wait for a second ending.
  int result = m_impl->ended ? m_impl->result : window->exec();
  ReleaseControls();
  m_widget = nullptr;
  delete window;
  return result;
}

// The modeless counterpart of DoModal: it returns while the window is open, so the dialog object
// has to stay alive. A window from an earlier call is destroyed first. TRUE means the window was
// built, even if OnInitDialog ended it and it was never shown.
BOOL CDialog::Create(CWnd* parent) {
  qv::ui::EnsureApplication();
  if (parent) m_parent = parent;
  DestroyWindow();
  auto* window = new DialogWidget(this, ParentWidget(m_parent));
  m_impl->window = window;
  m_impl->ended = false;
  if (!BuildInto(window, true)) {
    ReleaseControls();
    delete window;
    return FALSE;
  }
  m_widget = window;
  window->setWindowTitle(FromUtf8(m_template->caption));
  OnInitDialog();
  qv::ui::DecorateButtons(window);
  qv::ui::FitDialogToScreen(window);
  if (!m_impl->ended) window->show();
  return TRUE;
}

void CDialog::DestroyWindow() {
  ReleaseControls();
  m_widget = nullptr;
  // Deleting resets the QPointer, so a second call finds null and does nothing.
  delete m_impl->window.data();
}

BOOL CDialog::OnInitDialog() {
  // Besides loading values, this first exchange attaches the DDX_Control members. An override
  // should call this version before it uses such members.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A refused value leaves the dialog open, with the focus on the control concerned.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(UINT, UINT) { return FALSE; }

void CDialog::EndDialog(int result) {
  // The result is recorded before the window closes, because DoModal reads it from here when exec
  // was never entered. A modeless window is only hidden; DestroyWindow or the destructor deletes
  // it.
  m_impl->ended = true;
  m_impl->result = result;
  if (m_impl->window) m_impl->window->Finish(result);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// TRUE moves values from the controls to the members, FALSE the other way. The exchange stops at
// the first failure and nothing is rolled back: if the third of five fields is refused, the first
// two members already have their new values.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

QWidget* CDialog::GetDlgItemWidget(int id) const {
  auto it = m_impl->built.byId.find(id);
  return it == m_impl->built.byId.end() ? nullptr : it->second;
}

CWnd* CDialog::GetDlgItem(int id) const {
  // Repeated calls for an id return the same handle, which the dialog owns; callers must not
  // delete it.
  auto found = m_impl->handles.find(id);
  if (found != m_impl->handles.end()) return found->second.get();
  QWidget* w = GetDlgItemWidget(id);
  if (!w) return nullptr;
  // The handle has the class of the control, so that a cast to CComboBox* or CButton* is sound.
  std::unique_ptr<CWnd> h;
  if (qobject_cast<QComboBox*>(w)) h = std::make_unique<CComboBox>();
  else if (qobject_cast<QListWidget*>(w)) h = std::make_unique<CListBox>();
  else if (qobject_cast<QAbstractButton*>(w)) h = std::make_unique<CButton>();
  else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) h = std::make_unique<CEdit>();
  else if (qobject_cast<QLabel*>(w)) h = std::make_unique<CStatic>();
  else h = std::make_unique<CWnd>();
  h->Attach(w, id);
  CWnd* raw = h.get();
  m_impl->handles.emplace(id, std::move(h));
  return raw;
}

void CDialog::SetDlgItemText(int id, const char* text) { SetWidgetText(GetDlgItemWidget(id), FromUtf8(text)); }

int CDialog::GetDlgItemText(int id, CString& text) const {
  text = WidgetText(GetDlgItemWidget(id)).toUtf8().toStdString();
  return text.GetLength();
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  // The same 32 bits are shown in two ways: 0xFFFFFFFF becomes -1 when signed and 4294967295
  // otherwise.
  QString t = isSigned ? QString::number(static_cast<int>(value)) : QString::number(value);
  SetWidgetText(GetDlgItemWidget(id), t);
}

UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  long long v = 0;
  std::string text = WidgetText(GetDlgItemWidget(id)).toUtf8().toStdString();
  bool ok = GetDlgItemWidget(id) && qv::ui::ParseLong(text.c_str(), v, isSigned);
  if (ok && isSigned && (v < INT32_MIN || v > INT32_MAX)) ok = false;
  if (ok && !isSigned && v > UINT32_MAX) ok = false;
  if (translated) *translated = ok;
  // Failure also returns 0, so only translated tells it from a real zero. A signed result comes
  // back as its bit pattern: -5 returns 4294967291 and is cast back by the caller.
  return ok ? static_cast<UINT>(v) : 0;
}

void CDialog::CheckDlgButton(int id, UINT check) {
  // The widget is checked to be a button before the handle is fetched, because GetDlgItem gives
  // buttons a CButton and the cast depends on that.
  if (auto* b = static_cast<CButton*>(qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)) ? GetDlgItem(id) : nullptr))
    b->SetCheck(static_cast<int>(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  if (!qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) return BST_UNCHECKED;
  return static_cast<UINT>(static_cast<CButton*>(GetDlgItem(id))->GetCheck());
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  // The ids of the group have to be consecutive; those without a button are passed over. The
  // chosen button is set last, after the others are cleared.
  for (int id = firstId; id <= lastId; ++id)
    if (id != checkId) CheckDlgButton(id, BST_UNCHECKED);
  CheckDlgButton(checkId, BST_CHECKED);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control || !control->GetWidget()) return;
  QWidget* w = control->GetWidget();
  w->setFocus(Qt::OtherFocusReason);
  // Selecting the text lets the user type over a refused entry at once.
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

int CDialog::MessageBox(const char* text, const char* caption, UINT type) {
  return qv::ui::MessageBox(m_widget, text, caption, type);
}

// ---- CDataExchange ---------------------------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id) {
  // An unknown id is reported and returns null, on which the DDX functions skip the exchange. The
  // last control stays the previous one in that case.
  QWidget* w = m_pDlgWnd->GetDlgItemWidget(id);
  if (!w) {
    std::fprintf(stderr, "data exchange: dialog %u has no control %d\n",
                 m_pDlgWnd->GetTemplate() ? m_pDlgWnd->GetTemplate()->id : 0u, id);
    return nullptr;
  }
  m_idLastControl = id;
  m_bEditLastControl = false;
  return w;
}

QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* w = PrepareCtrl(id);
  // Has to follow PrepareCtrl, which resets the flag. Fail uses it to choose between selecting the
  // text and merely setting the focus.
  if (w) m_bEditLastControl = true;
  return w;
}

// Does not return: it throws in both directions, so code after a call to it runs only if the value
// was good. While saving, the focus first goes to the control prepared last.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) {
    // A failure while loading values is a programming error; the controls keep what they had.
    std::fprintf(stderr, "data exchange: failure while loading dialog values\n");
  } else if (m_idLastControl != 0) {
    if (CWnd* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
      if (m_bEditLastControl) m_pDlgWnd->GotoDlgCtrl(w);
      else w->SetFocus();
    }
  }
  throw DataExchangeFailure();
}

namespace qv::ui {
namespace {
// One handler for the whole program; while it is null, help requests go to the application's
// WinHelp.
DialogHelpHandler g_dialogHelp = nullptr;
}  // namespace

void SetDialogHelpHandler(DialogHelpHandler handler) { g_dialogHelp = handler; }

void AskDialogHelp(const DialogTemplate* tmpl, const char* title) {
  const unsigned id = tmpl ? tmpl->id : 0;
  if (g_dialogHelp) {
    // The handler gets empty strings in place of null ones, and id 0 for a dialog without a
    // template.
    g_dialogHelp(id, tmpl && tmpl->caption ? tmpl->caption : "", title ? title : "");
    return;
  }
  // A dialog with an id opens its own topic, the id added to HID_BASE_RESOURCE; without one the
  // contents page opens. With no application object the request is dropped.
  if (CWinApp* app = AfxGetApp()) app->WinHelp(id ? HID_BASE_RESOURCE + id : 0, id ? HELP_CONTEXT : HELP_CONTENTS);
}
}  // namespace qv::ui
