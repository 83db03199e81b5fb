// The plug-in as the host loads it: by module name from the installation's bin folder, its entries
// bound by the names the host uses, the wizard finished or cancelled through its window.
#include "dialramodule.h"
#include "dialratest.h"
#include "wizarddriver.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

using namespace dialratest;

namespace {

// Loads the plug-in's module anew for each test, looks up its entries by name in the loaded handle
// and lets scripted button presses run the wizard they open. The handle sits in m_module, and the
// addresses taken from it hold no longer than the module stays loaded, so a test that reloads must
// look them up again. In each round of the reload test the same block goes through Cancel first
// and Finish second.
class DialraPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);
    m_module = LoadLibrary(kDialraModuleFile);
    ASSERT_NE(m_module, nullptr) << qv::LastLibraryError();
  }
  void TearDown() override {
    // GoogleTest runs this even after a failed ASSERT in SetUp, so the handle can be null here.
    if (m_module) FreeLibrary(m_module);
    qv::SetInstallRoot("");
  }
  DoCadranProc Entry() const { return reinterpret_cast<DoCadranProc>(GetProcAddress(m_module, kDoCadranName)); }

  HMODULE m_module = nullptr;
  qv::ui::MessageBoxRecorder m_boxes;
};

}  // namespace

TEST_F(DialraPlugin, EntriesAreFoundByTheHostsNamesAndNothingElseIsExported) {
  EXPECT_NE(GetProcAddress(m_module, kBonjourCadranName), nullptr);
  EXPECT_NE(GetProcAddress(m_module, kDoCadranName), nullptr);
  // The plain C++ name and the two mangled ones must stay unresolved; a helper such as CopyBlock
  // turning up here would mean its symbol is visible outside the module.
  EXPECT_EQ(GetProcAddress(m_module, "DialraDoCadran"), nullptr);
  EXPECT_EQ(GetProcAddress(m_module, "_Z14DialraDoCadranPvPKciP11CadranParamiPK12CadranColouriPKS1_i"), nullptr);
  EXPECT_EQ(GetProcAddress(m_module, "_Z9CopyBlockR11CadranParamRKS_"), nullptr);
}

TEST_F(DialraPlugin, FinishAndCancelThroughTheLoadedEntryAgainAfterEachReload) {
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      ASSERT_TRUE(FreeLibrary(m_module));
      // The new handle replaces the freed one, so TearDown releases the last load and does not
      // free a module twice.
      m_module = LoadLibrary(kDialraModuleFile);
      ASSERT_NE(m_module, nullptr);
    }
    auto bonjour = reinterpret_cast<BonjourCadranProc>(GetProcAddress(m_module, kBonjourCadranName));
    ASSERT_NE(bonjour, nullptr);
    bonjour(nullptr);  // no path function: the own texts
    DoCadranProc doCadran = Entry();
    ASSERT_NE(doCadran, nullptr);

    CadranParam* block = NewBlock();
    block->length = 0.2;
    // The value changes with the round (17, 18, 19), so one left over from an earlier load would
    // show.
    block->hostData = 17 + round;
    block->reserved108 = 0x10203040;
    SetPattern(*block, "01");
    block->tickCount = 21;  // an open path: 21 / 2 + 1 = 11 main ticks, 10 spaces
    const Snapshot before(*block);

    // Cancel: nothing changes.
    {
      qv::ui::NextModal driver([&](QWidget* w) {
        EXPECT_EQ(Heading(w), "Basic definition") << round;
        Press(w, "Next >");
        Press(w, "Cancel");
      });
      EXPECT_EQ(doCadran(nullptr, "Dial", 0, block, static_cast<int>(Colours().size()), Colours().data(),
                         static_cast<int>(Names().size()), Names().data(), 0),
                kCadranCancel)
          << round;
      EXPECT_EQ(Snapshot(*block), before) << round;
    }

    // Finish, with the preview painted on the way: the block is rewritten.
    {
      qv::ui::NextModal driver([&](QWidget* w) {
        // Grabbing renders the window into a pixmap, which runs the page's paint code inside the
        // loaded module.
        w->grab();
        ASSERT_TRUE(Press(w, "Next >"));
        ASSERT_TRUE(Press(w, "Next >"));
        ASSERT_EQ(FieldLabelled(w, "Number of spaces")->text().toStdString(), "10");
        ASSERT_TRUE(Press(w, "Next >"));
        ASSERT_TRUE(Press(w, "Finish"));
      });
      EXPECT_EQ(doCadran(nullptr, nullptr, 0, block, static_cast<int>(Colours().size()), Colours().data(),
                         static_cast<int>(Names().size()), Names().data(), 0),
                kCadranFinish)
          << round;
    }
    EXPECT_STREQ(block->pattern, "01") << round;
    EXPECT_EQ(block->tickCount, 21) << round;
    // 21 ticks on an open path leave 20 gaps: 0.2 / 20 = 0.01.
    EXPECT_DOUBLE_EQ(block->tickStep, 0.2 / 20) << round;
    EXPECT_EQ(block->hostData, 17 + round);
    EXPECT_EQ(block->reserved108, 0x10203040);
    FreeHostBlock(block);
  }
}
