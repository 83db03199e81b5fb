// What the options tests share: a private installation root with the program's profile (the
// font combos read the same file) and the build's CAM plug-in, the registry stand-in in that root,
// recorded message boxes, the plug-in and its kernel in a known state with helpers that read what
// reached them, and helpers that act on a page's controls as the user does.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cbfont.h"
#include "engine/kxhost.h"
#include "frametestsupport.h"
#include "pathrainit.h"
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

// The three sequence parameters as the CAM plug-in holds them (not a number when the plug-in or
// its read-back is missing).
struct Sequence {
  double pass = NAN, fin = NAN, eba = NAN;
  bool operator==(const Sequence&) const = default;
};
inline void PrintTo(const Sequence& s, std::ostream* os) {
  *os << "{" << s.pass << ", " << s.fin << ", " << s.eba << "}";
}

// The sequence parameters of the known state (no program value is negative).
constexpr Sequence kUnsetSequence{-1, -1, -1};

using SequenceReader = void (*)(double* passMultiplier, double* mulGameAutoFin, double* mulGameAutoEba);

// The plug-in's read-back of its sequence parameters, in the loaded copy of the plug-in that
// holds `marker`. The program's forwarders keep the copy they loaded first, and a test before
// this one may have had them load it from another installation tree (a copy of the build's): a
// copy loaded from this test's root would then be another plug-in, with its own parameters.
inline SequenceReader SequenceReaderHolding(const Sequence& marker) {
  std::vector<std::string> copies;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (std::filesystem::path(name).filename() == "Pathra98.so")
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &copies);
  for (const std::string& path : copies) {
    void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);  // found by name among the loaded
    if (!module) continue;
    const auto read = reinterpret_cast<SequenceReader>(dlsym(module, "PATHRAGetParamGamme"));
    dlclose(module);  // the reference RTLD_NOLOAD counted; the copy stays loaded by its owner
    Sequence held;
    if (read) read(&held.pass, &held.fin, &held.eba);
    if (read && held == marker) return read;
  }
  return nullptr;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    PickraSetProfileFile(root.file("CONFIG/DRAFTA.INI").c_str());
    qv::SetProfileFile(root.file("CONFIG/DRAFTA.INI"));
    qv::SetRegistryFile(root.file("registry.ini"));
    // The CAM plug-in comes from the build's installation tree; the program's forwarders load it.
    std::filesystem::create_directory_symlink(std::filesystem::path(QV_TEST_ROOT) / "bin", root.file("bin"));
    ResetEngine();
    readSequence_ = SequenceReaderHolding(kUnsetSequence);
    ASSERT_NE(readSequence_, nullptr) << "the CAM plug-in did not load";
    GetComputationParameters() = DefaultComputationParameters();
    WriteDefaultMachine(0.3, 0.2, 0.05);
  }
  // The known state: the kernel at its built-in settings but with welding on, and the plug-in's
  // sequence parameters at -1. The program's default parameters differ from it in each of the
  // five hand-overs (Eps2 0.017, op0 17, sort type 1, no welding, positive multipliers).
  void ResetEngine() {
    kx_reset_settings();
    kx_set_weld_type(1);
    PATHRAKxInitParamGamme(kUnsetSequence.pass, kUnsetSequence.fin, kUnsetSequence.eba);
  }
  // The sequence parameters of the plug-in the program's forwarders reach.
  Sequence PluginSequence() {
    Sequence s;
    if (readSequence_) readSequence_(&s.pass, &s.fin, &s.eba);
    return s;
  }
  // None of the five hand-overs has reached the plug-in since ResetEngine.
  void ExpectNothingHandedOver() {
    EXPECT_EQ(g_kxEps.Eps2, 0.0);
    EXPECT_EQ(g_kxCalc.op0, 1);
    EXPECT_EQ(kx_get_sort_type(), 0);
    EXPECT_EQ(kx_get_weld_type(), 1);
    EXPECT_EQ(PluginSequence(), kUnsetSequence);
  }
  // The program's default parameters have reached the plug-in (accuracy factor 1: unscaled).
  void ExpectDefaultsHandedOver() {
    EXPECT_EQ(g_kxEps.Eps2, 0.017);
    EXPECT_EQ(g_kxEps.Eps3, 1e-4);
    EXPECT_EQ(g_kxCalc.op0, 17);
    EXPECT_EQ(g_kxCalc.pps, 0.1);
    EXPECT_EQ(kx_get_sort_type(), 1);
    EXPECT_EQ(kx_get_weld_type(), 0);
    EXPECT_EQ(PluginSequence(), (Sequence{0.98, 0.2, 0.5}));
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
    kx_reset_settings();  // the shell's other tests find the kernel as it starts
  }
  // The profile as this test reads it (the program's own functions read the same file).
  std::string Get(const char* section, const char* key, const char* def = "<none>") {
    return qv::GetProfileString(section, key, def);
  }
  void Put(const char* section, const char* key, const char* value) { qv::WriteProfileString(section, key, value); }

  ShellTestRoot root;
  qv::ui::MessageBoxRecorder boxes;
  SequenceReader readSequence_ = nullptr;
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
