// The plug-in as its callers load it: by module name from the installation's bin folder, its
// entries bound by their decorated names.
#include "liblisse.h"
#include "recorder.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "ui/app.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

using namespace lissetest;

namespace {

// Loads the plug-in afresh for each test and calls it only through addresses looked up at run
// time. SetUp sets the install root and loads the module, and the tests cast looked-up entries to
// their procedure types and call them. TearDown also runs when the load failed, hence its null
// check. The handle is shared state: a test that reloads the module must store the new handle
// there for TearDown to free.
class SmoothraPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::SetInstallRoot(QV_TEST_ROOT);
    m_module = LoadLibrary(kSmoothraModule);
    ASSERT_NE(m_module, nullptr) << qv::LastLibraryError();
  }
  void TearDown() override {
    if (m_module) FreeLibrary(m_module);
    qv::SetInstallRoot("");
  }
  HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(SmoothraPlugin, EntriesAreFoundByTheirDecoratedNamesAndNothingElseIsExported) {
  EXPECT_NE(GetProcAddress(m_module, kDoLibLisseName), nullptr);
  EXPECT_NE(GetProcAddress(m_module, kDoDlgLibLisseName), nullptr);
  EXPECT_NE(GetProcAddress(m_module, kDoDlgLibLisse2Name), nullptr);
  EXPECT_EQ(GetProcAddress(m_module, "LisseSmooth"), nullptr);
  EXPECT_EQ(GetProcAddress(m_module, "_ZN11LisseSpline5ClearEv"), nullptr);
}

TEST_F(SmoothraPlugin, SmoothsACircleThroughTheLoadedEntry) {
  auto smooth = reinterpret_cast<DoLibLisseProc>(GetProcAddress(m_module, kDoLibLisseName));
  ASSERT_NE(smooth, nullptr);
  // 72 steps give 73 points, the last repeating the first, so the count passed below is in points,
  // not in the 146 doubles.
  std::vector<double> buffer = CircleBuffer(72, 0.05, 0.2, 0.3);
  const LibLisseParam p = DefaultParam();
  Recorder out;
  ASSERT_EQ(smooth(buffer.data(), 73, &p, &out, Recorder::MoveTo, Recorder::LineTo, Recorder::ArcCw,
                   Recorder::ArcCcw, nullptr),
            kLisseDone);
  ASSERT_GE(out.calls.size(), 3u);
  // Counter-clockwise arcs within the fitting tolerance (1 mm) of the circle, tangent to each other.
  for (size_t i = 1; i < out.calls.size(); ++i) {
    EXPECT_EQ(out.calls[i].kind, 'C');
    EXPECT_NEAR(std::hypot(out.calls[i].x - 0.2, out.calls[i].y - 0.3), 0.05, 1e-3);
  }
  // The chain counts pieces without moves, so size minus one means the output holds exactly one
  // move.
  EXPECT_EQ(ExpectTangentChain(out.calls, 1e-6), static_cast<int>(out.calls.size()) - 1);
  // A failure is a result code, never an exception or a crash.
  EXPECT_EQ(smooth(nullptr, 5, &p, &out, Recorder::MoveTo, Recorder::LineTo, Recorder::ArcCw, Recorder::ArcCcw,
                   nullptr),
            kLisseFailed);
  auto dialog = reinterpret_cast<DoDlgLibLisseProc>(GetProcAddress(m_module, kDoDlgLibLisseName));
  ASSERT_NE(dialog, nullptr);
  double a = 0, b = 0;
  // A null record must be turned down before a modal dialog opens, since nothing here would close
  // it.
  EXPECT_EQ(dialog(nullptr, "SMOOTHRA", &a, &b, nullptr, 0), -1);
}

TEST_F(SmoothraPlugin, DialogRunsAgainAfterThePluginWasFreedAndLoadedAgain) {
  qv::ui::EnsureApplication();
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      ASSERT_TRUE(FreeLibrary(m_module));
      m_module = LoadLibrary(kSmoothraModule);
      ASSERT_NE(m_module, nullptr);
    }
    // Looked up again each round, as an address from the freed module is stale.
    auto dialog = reinterpret_cast<DoDlgLibLisseProc>(GetProcAddress(m_module, kDoDlgLibLisseName));
    ASSERT_NE(dialog, nullptr);
    LibLisseParam p = DefaultParam();
    double a = 1, b = 2;
    bool slider = false;
    // Queued before the call because the dialog blocks; the timer fires inside its event loop,
    // notes the slider and rejects the dialog.
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      slider = w && w->findChild<QSlider*>();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    EXPECT_EQ(dialog(nullptr, "SMOOTHRA", &a, &b, &p, 0), 2) << round;
    EXPECT_TRUE(slider) << round;
    EXPECT_EQ(a, 1);
  }
}
