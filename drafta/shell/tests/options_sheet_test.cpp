// The options sheet and the options command: the page set, the filling from the running program,
// what OK carries back into the program and the profile, and what Cancel leaves alone.
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <filesystem>
#include <fstream>

#include "docedit_standins.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "options_testsupport.h"
#include "shell/installservices.h"
#include "shell/draftaapp.h"
#include "shell/optionssheet.h"
#include "shell/undostack.h"
#include "ui/dialogfit.h"
#include "ui/document.h"
#include "view/draftaview.h"

namespace {

using optionstest::Choose;
using optionstest::Click;
using optionstest::EditOf;
using optionstest::TextOf;
using optionstest::Type;

bool g_dravenmark = false;
CView* g_view = nullptr;
bool Dravenmark() { return g_dravenmark; }
CView* ActiveView() { return g_view; }

class OptionsCommand : public optionstest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    ResetDocEditStandIns();
    DocServices().isSimplifiedMode = Dravenmark;
    DocServices().activeView = ActiveView;
    g_dravenmark = false;
    g_view = &view;
    doc = std::make_unique<CDraftaDoc>();
    SetCurrentUnit(0);
  }
  void TearDown() override {
    doc.reset();
    DocServices().isSimplifiedMode = nullptr;
    DocServices().activeView = nullptr;
    g_view = nullptr;
    SetCurrentUnit(0);
    ResetDocEditStandIns();
    OptionsTest::TearDown();
  }
  // Runs the command with a driver acting on the open sheet.
  int Run(const std::function<void(CWOptions98Sheet&)>& driver) {
    return RunOptionsCommand(doc.get(), [&](CWOptions98Sheet& sheet) {
      return qv::ui::RunModal(sheet, [&] { driver(sheet); });
    });
  }
  void WriteLanguages() {
    root.write("CONFIG/TARVEL.INI",
               "[LANGUAGES]\r\nLng_000=0,9,US,English\r\nLng_001=1,12,FR,Francais\r\n[GLOBAL]\r\nLng=US\r\nUnit=0\r\n");
  }

  // A drawing view without window: the options command edits its preferences and refreshes it
  // (its canvas then takes the background colour of the preferences).
  CDraftaView view;
  CPrefDraftaView& viewPref = view.GetPreferences();
  static constexpr COLORREF kUnrefreshed = 0x123456;
  COLORREF CanvasBackground() { return view.GetCanvas().GetDrawContext().GetBackgroundColor(); }
  void MarkUnrefreshed() { view.GetCanvas().GetDrawContext().SetBackgroundColor(kUnrefreshed); }
  std::unique_ptr<CDraftaDoc> doc;
};

std::vector<std::string> Tabs(CWOptions98Sheet& sheet) {
  std::vector<std::string> out;
  auto* tabs = sheet.GetDialog()->findChild<QTabWidget*>();
  for (int i = 0; tabs && i < tabs->count(); ++i) out.push_back(tabs->tabText(i).toStdString());
  return out;
}

TEST_F(OptionsCommand, ThePagesFollowTheWorkspaceAndTheSheetHasOKAndCancelOnly) {
  const std::vector<std::string> common = {"General", "     Display     ", "     Colors     ", "Grid"};
  const std::vector<std::string> tail = {"Spell checking", "Calcul parameters", "Calcul allowances", "Font selector"};
  for (bool dravenmark : {false, true}) {
    SCOPED_TRACE(dravenmark);
    g_dravenmark = dravenmark;
    std::vector<std::string> expected = common;
    if (dravenmark) {
      expected.push_back("Material");
      expected.push_back("Default characters");
    } else {
      expected.push_back("Material");
    }
    expected.insert(expected.end(), tail.begin(), tail.end());
    Run([&](CWOptions98Sheet& sheet) {
      EXPECT_EQ(Tabs(sheet), expected);
      EXPECT_EQ(sheet.GetDialog()->windowTitle().toStdString(), "Options");
      const int materialIndex = 4;
      if (dravenmark) EXPECT_EQ(sheet.GetPage(materialIndex), &sheet.m_material);
      else EXPECT_EQ(sheet.GetPage(materialIndex), &sheet.m_materialFull);
      std::vector<std::string> buttons;
      for (QPushButton* b : sheet.GetDialog()->findChildren<QPushButton*>())
        if (b->isVisibleTo(sheet.GetDialog()) && b->parentWidget() == sheet.GetDialog())
          buttons.push_back(b->text().toStdString());
      EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "Cancel"}));
      sheet.PressButton(PSBTN_CANCEL);
    });
  }
}

// Visiting the pages one after the other, the allowances page the tallest, keeps the sheet within a
// 1366 x 768 screen; a page taller than the sheet scrolls, and the sheet never shrinks under the user.
TEST_F(OptionsCommand, TheSheetFitsASmallScreenWhateverPagesAreVisited) {
  for (bool dravenmark : {false, true}) {
    SCOPED_TRACE(dravenmark);
    g_dravenmark = dravenmark;
    Run([&](CWOptions98Sheet& sheet) {
      QDialog* window = sheet.GetDialog();
      QSize previous = window->size();
      for (int i = 0; i < sheet.GetPageCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(sheet.SetActivePage(i));
        const QSize now = window->size();
        EXPECT_LE(now.width(), 1366);
        EXPECT_LE(now.height(), 768 - 40);
        EXPECT_GE(now.width(), previous.width());
        EXPECT_GE(now.height(), previous.height());
        previous = now;
        // Every page shows something, whether it fits or scrolls.
        EXPECT_GT(sheet.GetPage(i)->GetWidget()->sizeHint().height(), 0);
      }
      ASSERT_TRUE(sheet.SetActivePage(0));
      EXPECT_EQ(window->size(), previous);
      sheet.PressButton(PSBTN_CANCEL);
    });
  }
}

TEST_F(OptionsCommand, TheBitmapEditorKeepsTheCommandFromRunning) {
  CDraftaApp app;
  int viewer = 0;
  app.m_hReliefViewer = &viewer;  // the bitmap editor's relief viewer is open
  bool shown = false;
  EXPECT_EQ(RunOptionsCommand(doc.get(), [&](CWOptions98Sheet&) { return shown = true, IDOK; }), 0);
  app.m_hReliefViewer = nullptr;
  EXPECT_FALSE(shown);
  ExpectNothingHandedOver();
}

TEST_F(OptionsCommand, TheCamWorkspaceIsLeftAndEnteredAgainAroundTheSheet) {
  doc->SetMode(kModeCam);
  for (int answer : {IDOK, IDCANCEL}) {
    DocEditState().log.clear();
    RunOptionsCommand(doc.get(), [&](CWOptions98Sheet&) { return answer; });
    EXPECT_EQ(DocEditState().log, (std::vector<std::string>{"frame switch 6 1", "frame switch 1 6"})) << answer;
  }
  // Outside the CAM module nothing is switched.
  doc->SetMode(kModeObjects);
  DocEditState().log.clear();
  RunOptionsCommand(doc.get(), [&](CWOptions98Sheet&) { return IDOK; });
  EXPECT_TRUE(DocEditState().log.empty());
}

TEST_F(OptionsCommand, TheGeneralPageShowsTheProgramAndOKWritesItBack) {
  Put("SOUND", "SOUND", "0");
  Put("Options", "AutoSave", "20");
  doc->GetUndoStack()->SetUndoLevel(7);
  root.write("CONFIG/TARVEL.INI", "[GLOBAL]\r\nUnit=4\r\n");
  const int result = Run([&](CWOptions98Sheet& sheet) {
    {
      // The parameters were handed over before the sheet; from here on a hand-over shows.
      SCOPED_TRACE("before the sheet");
      ExpectDefaultsHandedOver();
      ResetEngine();
    }
    CWOptions98General& g = sheet.m_general;
    EXPECT_EQ(TextOf(g, IDC_GEN_AUTOSAVE), "20");
    EXPECT_EQ(TextOf(g, IDC_GEN_UNDO), "7");
    EXPECT_FALSE(optionstest::Checked(g, IDC_GEN_SOUND));
    EXPECT_EQ(static_cast<CComboBox*>(g.GetDlgItem(IDC_GEN_UNIT))->GetCurSel(), 4);
    // Out of range: the page stays with the range message.
    Type(g, IDC_GEN_AUTOSAVE, "1441");
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(boxes.Last().text, "Please enter an integer between 0 and 1440.");
    Type(g, IDC_GEN_AUTOSAVE, "30");
    Type(g, IDC_GEN_UNDO, "101");
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(boxes.Last().text, "Please enter an integer between 0 and 100.");
    Type(g, IDC_GEN_UNDO, "12");
    Click(g, IDC_GEN_SOUND);
    Choose(g, IDC_GEN_UNIT, 1);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Get("SOUND", "SOUND"), "1");
  EXPECT_EQ(Get("Options", "AutoSave"), "30");
  EXPECT_EQ(Get("Options", "UndoLevel"), "12");
  EXPECT_EQ(doc->GetUndoStack()->GetUndoLevel(), 12);
  EXPECT_EQ(GetGlobalUnit(), 1);
  EXPECT_EQ(GetCurrentUnit(), 1);
  // The parameters were saved and handed over again after OK.
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "pps"), "0.1");
  ExpectDefaultsHandedOver();
}

TEST_F(OptionsCommand, DamagedGeneralValuesAreShownClean) {
  Put("SOUND", "SOUND", "7");
  Put("Options", "AutoSave", "-5");
  Run([&](CWOptions98Sheet& sheet) {
    EXPECT_TRUE(optionstest::Checked(sheet.m_general, IDC_GEN_SOUND));
    EXPECT_EQ(TextOf(sheet.m_general, IDC_GEN_AUTOSAVE), "0");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Get("SOUND", "SOUND"), "1");
  EXPECT_EQ(Get("Options", "AutoSave"), "0");
}

TEST_F(OptionsCommand, CancelWritesNothingAndGivesTheDisplayUnitBack) {
  const std::string before = root.read("CONFIG/DRAFTA.INI");
  Run([&](CWOptions98Sheet& sheet) {
    {
      SCOPED_TRACE("before the sheet");
      ExpectDefaultsHandedOver();
      ResetEngine();
    }
    Choose(sheet.m_general, IDC_GEN_UNIT, 4);
    // The other pages show lengths in the chosen unit at once.
    EXPECT_EQ(GetCurrentUnit(), 4);
    sheet.SetActivePage(&sheet.m_display);
    EXPECT_EQ(TextOf(sheet.m_display, IDC_DISP_ARROW), "0.1000 cm");
    sheet.PressButton(PSBTN_CANCEL);
  });
  EXPECT_EQ(GetCurrentUnit(), 0);
  EXPECT_EQ(root.read("CONFIG/DRAFTA.INI"), before);
  ExpectNothingHandedOver();  // the hand-over before the sheet only
}

// Two languages in the table, the toolpath tree cache present, and the real main frame counting
// the exit commands posted to it.
struct LanguageChange {
  explicit LanguageChange(const ShellTestRoot& root) : main(root) {
    if (main.frame) main.frame->MapCommand(ID_APP_EXIT, [this] { ++exits; });
    root.write("CONFIG/TreePcr.VCP", "cache");
  }
  int ExitsPosted() {
    QCoreApplication::sendPostedEvents();
    return exits;
  }
  optionstest::ScopedMainFrame main;
  int exits = 0;
};

TEST_F(OptionsCommand, AnotherLanguageClearsTheToolpathTreeCacheAndOffersARestart) {
  LanguageChange change(root);
  ASSERT_NE(change.main.frame, nullptr);
  WriteLanguages();
  boxes.Answer(IDYES);
  Run([&](CWOptions98Sheet& sheet) {
    auto* list = static_cast<CComboBox*>(sheet.m_general.GetDlgItem(IDC_GEN_LANGUAGE));
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetCurSel(), 0);
    Choose(sheet.m_general, IDC_GEN_LANGUAGE, 1);
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(std::string(GetCurrentLanguageCode()), "FR");
  EXPECT_FALSE(std::filesystem::exists(root.file("CONFIG/TreePcr.VCP")));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "You have chosen an option that needs to restart the application.\nDo you want to restart now ?");
  EXPECT_EQ(change.ExitsPosted(), 1);
  std::string value;
  ASSERT_TRUE(qv::RegistryGetString(kInstallerLanguageKey, "Language", &value));
  EXPECT_EQ(value, "12");
  ASSERT_TRUE(qv::RegistryGetString(kInstallerLanguageKey, "InstLanguage", &value));
  EXPECT_EQ(value, "Francais");
}

TEST_F(OptionsCommand, TheSameLanguageNeitherClearsTheCacheNorAsks) {
  LanguageChange change(root);
  ASSERT_NE(change.main.frame, nullptr);
  WriteLanguages();
  Run([&](CWOptions98Sheet& sheet) { sheet.PressButton(PSBTN_OK); });
  EXPECT_TRUE(std::filesystem::exists(root.file("CONFIG/TreePcr.VCP")));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(change.ExitsPosted(), 0);
}

TEST_F(OptionsCommand, ALanguageOutsideTheTableStaysAsItIsWhenNoneIsChosen) {
  root.write("CONFIG/TARVEL.INI", "[GLOBAL]\r\nLng=GE\r\n");
  Run([&](CWOptions98Sheet& sheet) {
    EXPECT_EQ(sheet.m_general.m_languageId, -1);
    sheet.PressButton(PSBTN_OK);
    EXPECT_EQ(sheet.m_general.m_languageId, -1);
  });
  EXPECT_EQ(std::string(GetCurrentLanguageCode()), "GE");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(OptionsCommand, TheViewGetsTheDisplayAndColourPreferences) {
  viewPref.VisuSens = 0;
  viewPref.CouleurFond = 0x808080;
  MarkUnrefreshed();
  Run([&](CWOptions98Sheet& sheet) {
    // The Colors page starts from the view's preferences.
    sheet.SetActivePage(&sheet.m_colors);
    DWORD c = 0;
    ASSERT_TRUE(sheet.m_colors.m_background.GetSelectedColor(&c));
    EXPECT_EQ(c, 0x808080u);
    Choose(sheet.m_colors, IDC_COL_SELECTION, 12);  // 0x0000FF
    sheet.SetActivePage(&sheet.m_display);
    // The Display page shows the profile's values (VisuSens 1), not the view's.
    EXPECT_TRUE(optionstest::Checked(sheet.m_display, IDC_DISP_SENS));
    Type(sheet.m_display, IDC_DISP_SNAP, "12");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(viewPref.CouleurSel, 0x0000FF);
  EXPECT_EQ(viewPref.CouleurSelRect, 0x0000FF);
  EXPECT_EQ(viewPref.DistanceProximite, 12);
  EXPECT_EQ(viewPref.VisuSens, 1);
  EXPECT_EQ(CanvasBackground(), COLORREF(viewPref.CouleurFond));  // the view was refreshed
  // Saved to the profile: a new preferences object reads them back.
  CPrefDraftaView reread;
  EXPECT_EQ(reread.CouleurSelRect, 0x0000FF);
  EXPECT_EQ(reread.DistanceProximite, 12);
}

TEST_F(OptionsCommand, ThePreferencesAreNotSavedInTheReliefAndCamModesNorWithoutAView) {
  for (int mode : {4, 6}) {
    doc->SetMode(DocMode(mode));
    MarkUnrefreshed();
    RunOptionsCommand(doc.get(), [&](CWOptions98Sheet&) { return IDOK; });
    EXPECT_EQ(Get("PREFERENCEVIEW", "CouleurFond"), "<none>") << mode;
    EXPECT_EQ(CanvasBackground(), COLORREF(viewPref.CouleurFond)) << mode;  // refreshed all the same
  }
  doc->SetMode(kModeObjects);
  g_view = nullptr;
  MarkUnrefreshed();
  RunOptionsCommand(doc.get(), [&](CWOptions98Sheet&) { return IDOK; });
  EXPECT_EQ(Get("PREFERENCEVIEW", "CouleurFond"), "<none>");
  EXPECT_EQ(CanvasBackground(), kUnrefreshed);
}

TEST_F(OptionsCommand, ConfirmedAllowancesReachTheEngineAtOnce) {
  Run([&](CWOptions98Sheet& sheet) {
    EXPECT_EQ(g_kxEps.Eps3, 1e-4);  // the hand-over before the sheet
    sheet.SetActivePage(&sheet.m_calcul);
    sheet.SetActivePage(&sheet.m_allowances);
    Type(sheet.m_allowances, IDC_ALLOWANCE_FIRST + 3, "0.5");
    sheet.PressButton(PSBTN_OK);
  });
  // The hand-over after OK carries the new tolerance; the profile has it too.
  EXPECT_EQ(g_kxEps.Eps3, 0.5);
  EXPECT_EQ(Get("PATHRA98_Parametre_Calcul", "Eps3"), "0.5");
}

}  // namespace

namespace {

// Every page of the sheet fits a 1366 x 768 screen, and its buttons show a picture and a tooltip.
TEST_F(OptionsCommand, EveryPageFitsASmallScreen) {
  std::vector<std::string> problems;
  Run([&](CWOptions98Sheet& sheet) {
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      sheet.SetActivePage(i);
      for (const std::string& p : qv::ui::ScreenFitProblems(sheet.GetDialog()))
        problems.push_back("page " + std::to_string(i) + ": " + p);
      qv::ui::SaveWindowPicture(sheet.GetDialog(), ("options-" + std::to_string(i)).c_str());
    }
    sheet.PressButton(PSBTN_CANCEL);
  });
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
}

}  // namespace
