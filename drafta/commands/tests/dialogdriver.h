// For tests: acting on a command dialog as its user does, by control id, on the window that a
// command or a tool opened (qv::ui::NextModal hands it over).
//
//   Answer answer([](QWidget* dlg) {
//     Type(dlg, 204, "7");
//     PressButton(dlg, IDOK);
//   });
//   doc->OnCmdMsg(32856, nullptr);
#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/modaltest.h"

namespace dialogdriver {

using Answer = qv::ui::NextModal;

// The control of that id in the window, null when there is none.
inline QWidget* Control(const QWidget* dlg, int id) {
  if (!dlg) return nullptr;
  for (QWidget* w : dlg->findChildren<QWidget*>()) {
    const QVariant v = w->property("qvControlId");
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

// What an edit or a text shows ("<none>" when there is no such control).
inline std::string Text(const QWidget* dlg, int id) {
  QWidget* w = Control(dlg, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  return "<none>";
}

// The number at the start of a field's text ("20.000 mm" gives 20).
inline double Number(const QWidget* dlg, int id) { return std::atof(Text(dlg, id).c_str()); }

// Types into an edit as the user does (the field is then modified).
inline void Type(QWidget* dlg, int id, const char* text) {
  auto* e = qobject_cast<QLineEdit*>(Control(dlg, id));
  if (!e) return;
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
}

// The field loses the keyboard focus to another field of the window.
inline void Leave(QWidget* dlg, int id) {
  QWidget* w = Control(dlg, id);
  if (!w) return;
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &out);
}

// A length typed in metres, exactly, whatever the display unit.
inline void TypeMetres(QWidget* dlg, int id, double metres) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g m", metres);
  Type(dlg, id, text);
}

// An angle typed in degrees.
inline void TypeDegrees(QWidget* dlg, int id, double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", degrees);
  Type(dlg, id, text);
}

// A length field read back in metres (the tests' display unit is the millimetre).
inline double Metres(const QWidget* dlg, int id) { return Number(dlg, id) / 1000.0; }

// Types and leaves the field.
inline void TypeAndLeave(QWidget* dlg, int id, const char* text) {
  Type(dlg, id, text);
  Leave(dlg, id);
}

// Clicks a button, a check box or a radio button (IDOK, IDCANCEL or a control id).
inline void PressButton(QWidget* dlg, int id) {
  if (auto* b = qobject_cast<QAbstractButton*>(Control(dlg, id))) b->click();
}

inline bool Checked(const QWidget* dlg, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Control(dlg, id));
  return b && b->isChecked();
}

// Shown as the window is shown (not hidden by the dialog).
inline bool Shown(const QWidget* dlg, int id) {
  QWidget* w = Control(dlg, id);
  return w && !w->isHidden();
}

inline bool Enabled(const QWidget* dlg, int id) {
  QWidget* w = Control(dlg, id);
  return w && w->isEnabled();
}

inline bool Open(const QWidget* dlg) { return dlg && dlg->isVisible(); }

}  // namespace dialogdriver
