/*
 * Replaces a push button's painting with pictures by sitting on it as an event filter, and
 * repaints an edit control's whole viewport when it scrolls. Loading and painting are separate: a
 * LoadBitmaps call turns its arguments into four names for LoadPictures, which fills the four
 * images, and each later paint event picks one of them through CurrentBitmap. AutoLoadPictures
 * joins the steps and takes the button over first, because the picture names come from the
 * button's text.
 */
#include "bitmapbutton2.h"

#include "kxdialog.h"
#include "kxresources.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <string>

// A picture by resource name or number; a null name or number 0 names no picture.
struct CBitmapButton::ResName {
  LPCTSTR name = nullptr;
  UINT id = 0;
  bool byName = true;
  bool Given() const { return byName ? name != nullptr : id != 0; }
  QImage Load() const { return byName ? KxFindBitmapResource(name) : KxFindBitmapResource(id); }
};

namespace {

using ResName = CBitmapButton::ResName;

// Loads the four pictures. The up picture must load; the platform's button then reports a missing
// down, focus or disabled picture in its result and goes on, while the re-colouring button stops
// at a missing disabled picture.
BOOL LoadFour(QImage* images[4], const ResName names[4], bool recolour) {
  // Old pictures go first, so a load that fails part way leaves no mix of two sets.
  for (int i = 0; i < 4; ++i) *images[i] = QImage();
  auto load = [&](int i) {
    QImage img = names[i].Load();
    if (img.isNull()) return false;
    *images[i] = recolour ? KxDialog::CvtSysColor(img) : img;
    return true;
  };
  if (!load(0)) return FALSE;
  BOOL all = TRUE;
  // A picture that was asked for but not found leaves its image null and turns the result to
  // FALSE, while the loop goes on. With only the down picture missing, the up picture is in place
  // although the caller gets FALSE.
  for (int i = 1; i < 3; ++i) {
    if (names[i].Given() && !load(i)) all = FALSE;
  }
  if (names[3].Given() && !load(3)) {
    if (recolour) return FALSE;
    all = FALSE;
  }
  return all;
}

ResName Named(LPCTSTR name) { return ResName{name, 0, true}; }
ResName Numbered(UINT id) { return ResName{nullptr, id, false}; }

// The button with that id in the dialog, for AutoLoad.
QAbstractButton* DialogButton(CDialog* parent, UINT id) {
  return parent ? qobject_cast<QAbstractButton*>(parent->GetDlgItemWidget(static_cast<int>(id))) : nullptr;
}

}  // namespace

// ---- CBitmapButton ---------------------------------------------------------------------------

CBitmapButton::CBitmapButton() = default;

CBitmapButton::~CBitmapButton() {
  // The pointer is null when the button was destroyed first. The update lets a surviving button
  // paint its usual look again.
  if (m_button) {
    m_button->removeEventFilter(this);
    m_button->update();
  }
}

BOOL CBitmapButton::SubclassButton(QAbstractButton* button) {
  // One button at a time: another can be taken only after the first is destroyed, which clears the
  // QPointer.
  if (!button || m_button) return FALSE;
  m_button = button;
  // The control id is read from the object name; a name that is not a number gives 0.
  Attach(button, button->objectName().toInt());
  button->installEventFilter(this);
  button->update();
  return TRUE;
}

BOOL CBitmapButton::LoadPictures(const ResName names[4], bool recolour) {
  QImage* images[4] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
  const BOOL result = LoadFour(images, names, recolour);
  if (m_button) m_button->update();
  return result;
}

BOOL CBitmapButton::AutoLoadPictures(UINT id, CDialog* parent, bool recolour) {
  if (!SubclassButton(DialogButton(parent, id))) return FALSE;
  const std::string t = m_button->text().toStdString();
  // ResName holds bare pointers, so these strings must live until LoadPictures returns. The text
  // "OK" asks for "OKU", "OKD", "OKF" and "OKX".
  const std::string up = t + "U", down = t + "D", focus = t + "F", disabled = t + "X";
  const ResName names[4] = {Named(up.c_str()), Named(down.c_str()), Named(focus.c_str()), Named(disabled.c_str())};
  // The result of the loading itself is not used: the up picture decides.
  LoadPictures(names, recolour);
  if (m_bitmap.isNull()) return FALSE;
  SizeToContent();
  return TRUE;
}

BOOL CBitmapButton::LoadBitmaps(LPCTSTR up, LPCTSTR down, LPCTSTR focus, LPCTSTR disabled) {
  const ResName names[4] = {Named(up), Named(down), Named(focus), Named(disabled)};
  return LoadPictures(names, false);
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  const ResName names[4] = {Numbered(up), Numbered(down), Numbered(focus), Numbered(disabled)};
  return LoadPictures(names, false);
}

BOOL CBitmapButton::AutoLoad(UINT id, CDialog* parent) { return AutoLoadPictures(id, parent, false); }

void CBitmapButton::SizeToContent() {
  if (m_button && !m_bitmap.isNull()) m_button->setFixedSize(m_bitmap.size());
}

// The order of the tests is the priority, and a state without a picture falls to the next test: a
// pressed button that has the focus but no down picture shows the focus picture.
const QImage& CBitmapButton::CurrentBitmap() const {
  if (!m_button) return m_bitmap;
  if (m_button->isDown() && !m_bitmapSel.isNull()) return m_bitmapSel;
  if (m_button->hasFocus() && !m_bitmapFocus.isNull()) return m_bitmapFocus;
  if (!m_button->isEnabled() && !m_bitmapDisabled.isNull()) return m_bitmapDisabled;
  return m_bitmap;
}

bool CBitmapButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_button && event->type() == QEvent::Paint) {
    const QImage& img = CurrentBitmap();
    if (img.isNull()) return QObject::eventFilter(watched, event);  // nothing loaded: the usual button
    QPainter dc(m_button);
    dc.drawImage(0, 0, img);
    // Returning true keeps the button from painting itself over the picture.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---- CBitMapButton2 --------------------------------------------------------------------------

CBitMapButton2::CBitMapButton2() = default;
CBitMapButton2::~CBitMapButton2() = default;

// The pictures are converted once, while loading; after a change of the system colours they must
// be loaded again.
BOOL CBitMapButton2::LoadBitmaps(LPCTSTR up, LPCTSTR down, LPCTSTR focus, LPCTSTR disabled) {
  const ResName names[4] = {Named(up), Named(down), Named(focus), Named(disabled)};
  return LoadPictures(names, true);
}

BOOL CBitMapButton2::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  const ResName names[4] = {Numbered(up), Numbered(down), Numbered(focus), Numbered(disabled)};
  return LoadPictures(names, true);
}

BOOL CBitMapButton2::AutoLoad(UINT id, CDialog* parent) { return AutoLoadPictures(id, parent, true); }

// ---- CKxEdit ---------------------------------------------------------------------------------

CKxEdit::CKxEdit() = default;
CKxEdit::~CKxEdit() = default;

BOOL CKxEdit::SubclassEdit(QAbstractScrollArea* edit) {
  if (!edit || m_edit) return FALSE;
  m_edit = edit;
  Attach(edit, edit->objectName().toInt());
  // With this object as context the connection ends when either side is destroyed. The lambda
  // calls the virtual handler, so an override runs.
  connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnVScroll(); });
  connect(edit->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnHScroll(); });
  return TRUE;
}

void CKxEdit::InvalidateAll() {
  // A scroll area shows its contents on the viewport, so that is the widget to repaint.
  if (m_edit) m_edit->viewport()->update();
}

void CKxEdit::OnVScroll() { InvalidateAll(); }
void CKxEdit::OnHScroll() { InvalidateAll(); }
