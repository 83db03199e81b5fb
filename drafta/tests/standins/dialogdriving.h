// TEST-ONLY helpers for acting as the user on a dialog built from its template: its controls are
// found by their control id, typed into, left (the focus goes elsewhere) and clicked as a user
// would. Used inside qv::ui::NextModal (`Answer`) or qv::ui::RunModal drivers, on the window that a
// command or a tool opened.
//
//   dialogdriving::Answer answer([](QWidget* w) {
//     dialogdriving::Type(w, 243, "2 mm");
//     dialogdriving::Click(w, IDOK);
//   });
//   doc->OnCmdMsg(33080, nullptr);
#pragma once

#include <QtCore/QVariant>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <QtWidgets/QLabel>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace dialogdriving {

// Hands the next modal window to its driver once the window's loop runs.
using Answer = qv::ui::NextModal;

// The control of that id in the window (or in a page of a sheet), null when there is none.
inline QWidget* Control(QWidget* window, int id) {
  if (!window) return nullptr;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QVariant v = w->property("qvControlId");
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

inline QLineEdit* Edit(QWidget* window, int id) { return qobject_cast<QLineEdit*>(Control(window, id)); }

// What an edit or a text shows; "<none>" when the window has no such control.
inline std::string Text(QWidget* window, int id) {
  QWidget* w = Control(window, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  return "<none>";
}

// The number at the start of a field's text ("20.000 mm" gives 20).
inline double Number(QWidget* window, int id) { return std::atof(Text(window, id).c_str()); }

// Types the text into the edit, as a user replacing its contents.
inline bool Type(QWidget* window, int id, const char* text) {
  QLineEdit* e = Edit(window, id);
  if (!e) return false;
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
  return true;
}

// The focus leaves the control (the user tabs to the next one).
inline void Leave(QWidget* window, int id) {
  if (QWidget* w = Control(window, id)) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
  }
}

// Types, then leaves the edit.
inline bool Enter(QWidget* window, int id, const char* text) {
  if (!Type(window, id, text)) return false;
  Leave(window, id);
  return true;
}

// A length typed in metres, exactly, whatever the display unit.
inline bool TypeMetres(QWidget* window, int id, double metres) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g m", metres);
  return Type(window, id, text);
}

// An angle typed in degrees.
inline bool TypeDegrees(QWidget* window, int id, double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", degrees);
  return Type(window, id, text);
}

// A length field read back in metres (the tests' display unit is the millimetre).
inline double Metres(QWidget* window, int id) { return Number(window, id) / 1000.0; }

// A button by id; OK and Cancel of a property sheet, which its pages' templates do not list, by
// their captions.
inline bool Click(QWidget* window, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(window, id));
  if (!b && window && (id == IDOK || id == IDCANCEL)) {
    const QString caption = id == IDOK ? QStringLiteral("OK") : QStringLiteral("Cancel");
    for (QAbstractButton* each : window->findChildren<QAbstractButton*>())
      if (each->text() == caption) b = each;
  }
  if (!b) return false;
  b->click();
  return true;
}

// The window is still open.
inline bool Open(const QWidget* window) { return window && window->isVisible(); }

// A press and release of the left button inside the control: what a cell that reacts to the press
// itself (a toggle cell) needs, where a click() sends no mouse event.
inline bool Press(QWidget* window, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(window, id));
  if (!b) return false;
  const QPointF at(b->width() / 2.0, b->height() / 2.0);
  const QPointF global = b->mapToGlobal(at);
  QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(b, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(b, &up);
  return true;
}

inline bool Checked(QWidget* window, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(window, id));
  return b && b->isChecked();
}

// The state of a check box: 0, 1, or 2 for the third (undetermined) state; -1 without one.
inline int State(QWidget* window, int id) {
  auto* b = qobject_cast<QCheckBox*>(Control(window, id));
  if (!b) return -1;
  return b->checkState() == Qt::PartiallyChecked ? 2 : b->checkState() == Qt::Checked ? 1 : 0;
}

// Shown as far as the window goes (hidden controls of a shown window say false).
inline bool Shown(QWidget* window, int id) {
  QWidget* w = Control(window, id);
  return w && w->isVisibleTo(window);
}

inline bool Enabled(QWidget* window, int id) {
  QWidget* w = Control(window, id);
  return w && w->isEnabled();
}

// The value an edit shows, read as the dialog reads it; NaN when it holds none.
template <class Value>
double ShownValue(QWidget* window, int id) {
  Value v;
  QLineEdit* e = Edit(window, id);
  if (!e || v.Parse(e->text().toUtf8().constData()) != 0) return std::numeric_limits<double>::quiet_NaN();
  return v.GetValue();
}
inline double Length(QWidget* window, int id) { return ShownValue<CLengthValue>(window, id); }
inline double Percent(QWidget* window, int id) { return ShownValue<CPercentValue>(window, id); }
inline double Angle(QWidget* window, int id) { return ShownValue<CAngleValue>(window, id); }

// While it lives, every modal dialog that opens is handed to the driver once its loop runs, and
// closed if the driver leaves it open, as a user pressing Escape would: for code under test that
// opens a dialog again and again, or at random.
class AnswerEveryModal : public QObject {
 public:
  // With a caption, only the dialogs of that caption are answered.
  explicit AnswerEveryModal(std::function<void(QWidget*)> driver = {}, const char* caption = nullptr)
      : m_driver(std::move(driver)), m_caption(caption ? QString::fromUtf8(caption) : QString()) {
    qv::ui::EnsureApplication();
    qApp->installEventFilter(this);
  }
  ~AnswerEveryModal() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  int Answered() const { return m_answered; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog && dialog->isModal() && (m_caption.isEmpty() || dialog->windowTitle() == m_caption)) {
        ++m_answered;
        QPointer<QDialog> d(dialog);
        QTimer::singleShot(0, this, [this, d] {
          if (d && m_driver) m_driver(d.data());
          if (d && d->isVisible()) d->close();
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QWidget*)> m_driver;
  QString m_caption;
  int m_answered = 0;
};

// Closes every modal dialog at once.
class CloseEveryModal : public AnswerEveryModal {};

}  // namespace dialogdriving
