// Driving the wizard's window as a user would, from outside the sheet object: its buttons by their
// captions, its fields by their labels, the page shown by its heading.
#pragma once
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <string>

namespace dialratest {

inline std::string Heading(const QWidget* window) {
  const QLabel* h = window ? window->findChild<QLabel*>(QStringLiteral("dialraHeading")) : nullptr;
  return h ? h->text().toStdString() : "<none>";
}

// A button (push button, check box, radio) by its caption.
inline QAbstractButton* ButtonNamed(const QWidget* window, const char* caption) {
  if (!window) return nullptr;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  return nullptr;
}

// A field by the label the layout put before it, on the page shown now.
inline QLineEdit* FieldLabelled(const QWidget* window, const char* label) {
  if (!window) return nullptr;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(label) && l->isVisibleTo(window))
      if (auto* e = qobject_cast<QLineEdit*>(l->buddy())) return e;
  return nullptr;
}

// Types a text into a field and leaves it, as tabbing out of it does.
inline void TypeAndLeave(QLineEdit* field, const char* text) {
  if (!field) return;
  field->setText(QString::fromUtf8(text));
  field->setModified(true);
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &leave);
}

inline bool Press(const QWidget* window, const char* caption) {
  QAbstractButton* b = ButtonNamed(window, caption);
  if (!b || !b->isEnabled() || !b->isVisibleTo(const_cast<QWidget*>(window))) return false;
  b->click();
  return true;
}

}  // namespace dialratest
