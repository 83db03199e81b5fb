// Shared by the page tests: the user's hand on a page (typing into a field and leaving it,
// clicking), on a sheet an edit entry opens, tools, and a stand-in for a page of another part of
// the sheet.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "bdotool.h"
#include "sheet/pcrsheet.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace pagetest {

inline QWidget* Widget(CDialog* page, int id) { return page ? page->GetDlgItemWidget(id) : nullptr; }
inline QLineEdit* Edit(CDialog* page, int id) { return qobject_cast<QLineEdit*>(Widget(page, id)); }

// Types `text` into a field and leaves it, as the user does with the Tab key.
inline void TypeInto(QLineEdit* e, const char* text) {
  ASSERT_NE(e, nullptr);
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(e, &out);
}
inline void Type(CDialog* page, int id, const char* text) {
  auto* e = qobject_cast<QLineEdit*>(Widget(page, id));
  ASSERT_NE(e, nullptr) << id;
  TypeInto(e, text);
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
// The field a label names in a window ("Depth:").
inline QLineEdit* FieldNamed(QWidget* window, const char* label) {
  if (!window) return nullptr;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(label) && l->isVisibleTo(window))
      if (auto* e = qobject_cast<QLineEdit*>(l->buddy())) return e;
  return nullptr;
}

// A tool of `shape` (TOutil shape code), `diameter` wide, going `maxDepth` deep at most and
// `passDepth` a pass (metres); a mill turns, a laser beam or a knife does not.
inline BdOTool Tool(const char* name, int shape, double diameter, double maxDepth, double passDepth) {
  TOutil data{};
  data.Type = shape;
  data.SNominal = data.SMax = shape == 6 || shape == 7 ? 0 : 20000;
  data.Diametre = diameter;
  data.ProfondeurMax = maxDepth;
  data.ProfondeurPasse = passDepth;
  return BdOTool(name, &data);
}

// A laser of 0.1 mm that may go 3 mm deep, 1 mm per pass.
inline BdOTool LaserTool() { return Tool("Laser 0.1", 6, 0.0001, 0.003, 0.001); }

// A page of another part of the sheet, standing only for its place on the tab strip; registered
// only while the plug-in has no page of that dialog.
template <int Id>
class PlacePage : public CPcrPage {
 public:
  PlacePage() : CPcrPage(kTemplate) {}

 private:
  static constexpr qv::ui::ControlSpec kControls[] = {{1, qv::ui::Ctl::Static, "place"}};
  static inline const qv::ui::DialogTemplate kTemplate{Id, "Place", kControls};
};
template <int Id>
void EnsurePage() {
  CParamPcr* none = nullptr;
  CPcrPropertySheet probe(nullptr, none, "probe", true, false, true);
  if (!probe.FindPage(Id)) RegisterPcrPage(Id, [] { return std::make_unique<PlacePage<Id>>(); });
}

// A page test: the application and the unit table once, millimetres and the tool database dialog
// before and after each test.
class PageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
  }
  void SetUp() override { SetCurrentUnit(0); }
  void TearDown() override {
    SetPcrToolChooser(nullptr);
    SetCurrentUnit(0);
  }
};

}  // namespace pagetest
