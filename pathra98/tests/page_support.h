// Shared by the page tests: driving a page's controls as the user does, and a laser tool.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <functional>

#include <gtest/gtest.h>

#include "bdotool.h"
#include "records/pcrrecord.h"
#include "sheet/pcrsheet.h"
#include "toolra.h"
#include "ui/modaltest.h"

namespace pagetest {

inline QWidget* Widget(CDialog* page, int id) { return page ? page->GetDlgItemWidget(id) : nullptr; }

inline QLineEdit* Edit(CDialog* page, int id) { return qobject_cast<QLineEdit*>(Widget(page, id)); }

// Types `text` into an edit and leaves it.
inline void Type(CDialog* page, int id, const char* text) {
  QLineEdit* e = Edit(page, id);
  ASSERT_NE(e, nullptr) << id;
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(e, &out);
}

inline void Click(CDialog* page, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Widget(page, id));
  ASSERT_NE(b, nullptr) << id;
  b->click();
}

inline bool Enabled(CDialog* page, int id) {
  QWidget* w = Widget(page, id);
  return w && w->isEnabled();
}

inline bool Visible(CDialog* page, int id) {
  QWidget* w = Widget(page, id);
  return w && !w->isHidden();
}

// An edit the user can type into: enabled and not read-only.
inline bool Writable(CDialog* page, int id) {
  QLineEdit* e = Edit(page, id);
  return e && e->isEnabled() && !e->isReadOnly();
}

// The user of a sheet an edit entry opens: goes to the page of tab `tab` (-1: the last one), does
// `act` there and closes the sheet with `button`. *opened tells whether a sheet opened.
inline std::function<void(QWidget*)> SheetUser(const char* button, bool* opened, int tab,
                                               std::function<void(QWidget* page)> act) {
  return [=](QWidget* sheet) {
    *opened = sheet != nullptr;
    if (!sheet) return;
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tab < 0 ? tabs->count() - 1 : tab);
    act(tabs->currentWidget());
    QPushButton* b = qv::ui::FindButton(sheet, button);
    ASSERT_NE(b, nullptr);
    b->click();
  };
}

// A laser of 0.1 mm that may go 3 mm deep, 1 mm per pass.
inline BdOTool LaserTool() {
  TOutil data{};
  data.Type = 6;
  data.Diametre = 0.0001;
  data.ProfondeurMax = 0.003;
  data.ProfondeurPasse = 0.001;
  return BdOTool("Laser 0.1", &data);
}

}  // namespace pagetest
