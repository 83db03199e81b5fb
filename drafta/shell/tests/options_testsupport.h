// What the options tests share: a private installation root with the program's profile (the
// font combos read the same file), the registry stand-in in that root, recorded message boxes,
// fresh stand-ins, and helpers that act on a page's controls as the user does.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <string>

#include "cbfont.h"
#include "frametestsupport.h"
#include "options_standins.h"
#include "shell/calcparam.h"
#include "shell/unitvalues.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/profile.h"
#include "win/registry.h"

namespace optionstest {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    PickraSetProfileFile(root.file("CONFIG/DRAFTA.INI").c_str());
    qv::SetProfileFile(root.file("CONFIG/DRAFTA.INI"));
    qv::SetRegistryFile(root.file("registry.ini"));
    ResetOptionsStandIns();
    GetComputationParameters() = DefaultComputationParameters();
    WriteDefaultMachine(0.3, 0.2, 0.05);
  }
  // The default machine of the machine list, with a table of x by y by z metres.
  void WriteDefaultMachine(double x, double y, double z) {
    root.write("CONFIG/CUTRA.INI", "[MACHINING]\nDefMachine=0\n[ListMachine]\nFicMachine#0=TEST.MAC\n");
    root.write("CONFIG/TEST.MAC", "[Principal]\nDIMMACHINE=0,0,0," + std::to_string(x) + "," + std::to_string(y) + "," +
                                      std::to_string(z) + "\n");
  }
  void TearDown() override {
    qv::SetRegistryFile("");
    qv::SetProfileFile("");
    PickraSetProfileFile("");
    ResetOptionsStandIns();
  }
  // The profile as this test reads it (the program's own functions read the same file).
  std::string Get(const char* section, const char* key, const char* def = "<none>") {
    return qv::GetProfileString(section, key, def);
  }
  void Put(const char* section, const char* key, const char* value) { qv::WriteProfileString(section, key, value); }

  ShellTestRoot root;
  qv::ui::MessageBoxRecorder boxes;
};

// The program's real main frame for the length of a scope.
struct ScopedMainFrame {
  explicit ScopedMainFrame(const ShellTestRoot& root) : frame(NewTestMainFrame(root)) {}
  ~ScopedMainFrame() {
    SetMainFrame(nullptr);
    delete frame;
    QApplication::processEvents();
  }
  ScopedMainFrame(const ScopedMainFrame&) = delete;
  ScopedMainFrame& operator=(const ScopedMainFrame&) = delete;
  CMainFrame* frame;
};

inline QLineEdit* EditOf(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }

inline std::string TextOf(CDialog& dlg, int id) {
  QLineEdit* e = EditOf(dlg, id);
  return e ? e->text().toStdString() : std::string("<no edit>");
}

// Types a text into a field as the user does (the field is then modified).
inline void Type(CDialog& dlg, int id, const char* text) {
  QLineEdit* e = EditOf(dlg, id);
  ASSERT_NE(e, nullptr) << id;
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
}

// The field loses the keyboard focus to another field of the dialog.
inline void Leave(CDialog& dlg, int id) {
  QWidget* w = dlg.GetDlgItemWidget(id);
  ASSERT_NE(w, nullptr) << id;
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &out);
}

inline void Click(CDialog& dlg, int id) {
  auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItemWidget(id));
  ASSERT_NE(b, nullptr) << id;
  b->click();
}

inline bool Checked(CDialog& dlg, int id) { return dlg.IsDlgButtonChecked(id) == BST_CHECKED; }

inline bool Enabled(CDialog& dlg, int id) {
  QWidget* w = dlg.GetDlgItemWidget(id);
  return w && w->isEnabled();
}

inline bool Visible(CDialog& dlg, int id) {
  QWidget* w = dlg.GetDlgItemWidget(id);
  return w && !w->isHidden();
}

// Chooses an item of a drop list as the user does.
inline void Choose(CDialog& dlg, int id, int index) {
  auto* c = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(id));
  ASSERT_NE(c, nullptr) << id;
  c->setCurrentIndex(index);
  emit c->activated(index);
}

// The text of the label that names a field.
inline std::string LabelOf(CDialog& dlg, int id) {
  QWidget* field = dlg.GetDlgItemWidget(id);
  if (!field || !field->parentWidget()) return {};
  for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
    if (l->buddy() == field) return l->text().toStdString();
  return {};
}

}  // namespace optionstest
