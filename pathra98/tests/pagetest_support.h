// Shared by the tests of the sequence, cutting and knife pages: the user's hand on a page (typing
// into a field and leaving it, clicking), tools, and a stand-in for a page of another part of the
// sheet.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "bdotool.h"
#include "sheet/pcrsheet.h"
#include "toolra.h"

namespace pagetest {

inline QWidget* Widget(CDialog* page, int id) { return page ? page->GetDlgItemWidget(id) : nullptr; }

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
// The field a label names in a window ("Depth:").
inline QLineEdit* FieldNamed(QWidget* window, const char* label) {
  if (!window) return nullptr;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(label) && l->isVisibleTo(window))
      if (auto* e = qobject_cast<QLineEdit*>(l->buddy())) return e;
  return nullptr;
}

// A tool of `shape` (TOutil shape code), `diameter` wide, going `maxDepth` deep at most and
// `passDepth` a pass (metres).
inline BdOTool Tool(const char* name, int shape, double diameter, double maxDepth, double passDepth) {
  TOutil data{};
  data.Type = shape;
  data.Diametre = diameter;
  data.ProfondeurMax = maxDepth;
  data.ProfondeurPasse = passDepth;
  return BdOTool(name, &data);
}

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

}  // namespace pagetest
