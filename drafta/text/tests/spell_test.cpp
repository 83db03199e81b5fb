// The spelling check: the "Spelling" dialog driven offscreen over the system's English
// dictionary, and the check command on an edited paragraph of a document, with its undo steps.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "docedit_standins.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "spell/speller.h"
#include "text/paragraphe.h"
#include "text/spellcheckdlg.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

bool HaveEnglish() { return fs::exists(SpellDictionaryFolder() + "/en_US.dic"); }

std::u16string U16(const char* utf8) {
  std::u16string s;
  qv::spell::Utf8ToUtf16(utf8, &s);
  return s;
}

std::string U8(const std::u16string& s) {
  std::string out;
  qv::spell::Utf16ToUtf8(s, &out);
  return out;
}

// A dialog whose user is a script: at each run the next action acts on the window once its
// loop has started; the words shown are recorded.
class ScriptedSpellDlg : public CSpellDlg {
 public:
  using Action = std::function<void(ScriptedSpellDlg&)>;
  std::deque<Action> script;
  std::vector<std::u16string> shown;
  std::vector<std::vector<std::string>> suggestions;

  BOOL OnInitDialog() override {
    CSpellDlg::OnInitDialog();
    QDialog* window = GetDialog();
    // The window goes with its run; a run that ended at once never acts.
    QTimer::singleShot(0, window, [this] {
      shown.push_back(GetWord());
      std::vector<std::string> list;
      if (auto* lb = static_cast<CListBox*>(GetDlgItem(IDC_SPELL_SUGGESTIONS)))
        for (int i = 0; i < lb->GetCount(); ++i) {
          CString s;
          lb->GetText(i, s);
          list.emplace_back(static_cast<const char*>(s));
        }
      suggestions.push_back(list);
      if (script.empty()) {
        EndDialog(IDCANCEL);
        return;
      }
      Action next = script.front();
      script.pop_front();
      next(*this);
    });
    return TRUE;
  }

  void Click(int id) { static_cast<QAbstractButton*>(GetDlgItemWidget(id))->click(); }
  void ChangeTo(const char* text) {
    SetDlgItemText(IDC_SPELL_REPLACEMENT, text);
    Click(IDC_SPELL_CHANGE);
  }
};

class SpellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    previousRoot = qv::InstallRoot();
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::EnsureModuleStrings("DRAFTA");
    qv::ui::SetCurrentModule("DRAFTA");  // as the program does: another module's table may have come first
    dir = fs::temp_directory_path() / ("qvspellcheck_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    profile = (dir / "DRAFTA.INI").string();
    std::ofstream(profile) << "[Spell]\n";
    DraftaSetProfileFile(profile);
  }
  void TearDown() override {
    if (doc) {
      doc->SetEditedText(nullptr);
      doc.reset();
    }
    DraftaSetProfileFile("");
    qv::SetInstallRoot(previousRoot);
    fs::remove_all(dir);
  }

  // A document in text mode editing a paragraph of this text, in a layer.
  CParagraphe* Edit(const std::u16string& text) {
    doc = std::make_unique<CDraftaDoc>();
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    doc->SetCurrentLayer(layer);
    CParagraphe* p = MakeParagraph(text);
    layer->AddChild(p);
    doc->SetMode(kModeText);
    doc->SetEditedText(p);
    return p;
  }

  // The text of the layer's paragraph, without the end marker.
  std::u16string LayerText() {
    auto* p = dynamic_cast<CParagraphe*>(layer->GetChild(0));
    if (!p) return u"<none>";
    std::vector<char16_t> buf(size_t(p->GetLength()) + 1);
    int n = p->GetText(0, p->GetLength() - 1, buf.data());
    return std::u16string(buf.data(), size_t(n));
  }

  std::string previousRoot;
  fs::path dir;
  std::string profile;
  std::unique_ptr<CDraftaDoc> doc;
  CCalque* layer = nullptr;
};

}  // namespace

TEST(SpellLanguage, DictionaryFollowsTheLanguageCode) {
  struct Case {
    const char* code;
    const char* dict;
  } cases[] = {{"US", "en_US"}, {"UK", "en_US"}, {"FR", "fr_FR"}, {"fr", "fr_FR"}, {"DE", "de_DE"},
               {"GE", "de_DE"}, {"IT", "en_US"}, {"", "en_US"},   {nullptr, "en_US"}};
  for (const Case& c : cases) EXPECT_STREQ(SpellDictionaryForLanguage(c.code), c.dict) << (c.code ? c.code : "null");
}

TEST_F(SpellTest, DialogShowsEachRejectedWordWithSuggestions) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  ScriptedSpellDlg dlg;
  dlg.SetText(u"The hous was grean.");
  ASSERT_EQ(dlg.LoadEngine(), 1);
  EXPECT_EQ(dlg.GetDictionaryBase(), SpellDictionaryFolder() + "/en_US");
  // Choosing a suggestion puts it into the replacement field; Change takes that field.
  dlg.script.push_back([](ScriptedSpellDlg& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_SPELL_SUGGESTIONS));
    int house = -1;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString s;
      list->GetText(i, s);
      if (std::string(s) == "house") house = i;
    }
    ASSERT_GE(house, 0);
    list->SetCurSel(house);
    d.OnCommand(IDC_SPELL_SUGGESTIONS, LBN_SELCHANGE);
    d.GetDialog()->move(140, 90);  // the user moves the window
    d.Click(IDC_SPELL_CHANGE);
  });
  EXPECT_EQ(dlg.DoModal(), IDC_SPELL_CHANGE);
  ASSERT_EQ(dlg.shown.size(), 1u);
  EXPECT_EQ(dlg.shown[0], u"hous");
  EXPECT_EQ(dlg.GetReplacement(), u"house");
  EXPECT_EQ(dlg.GetPosition(), 8);  // past the word
  // The first suggestion stands in the replacement field at first.
  ASSERT_FALSE(dlg.suggestions[0].empty());

  // The next word shows in a new window where the last one was left.
  QPoint place;
  dlg.script.push_back([&place](ScriptedSpellDlg& d) {
    place = d.GetDialog()->pos();
    d.Click(IDC_SPELL_IGNORE);
  });
  EXPECT_EQ(dlg.DoModal(), IDC_SPELL_IGNORE);
  EXPECT_EQ(place, QPoint(140, 90));
  EXPECT_EQ(dlg.shown.back(), u"grean");
  EXPECT_EQ(dlg.GetPosition(), 18);
  // Nothing left: the next run ends without showing anything.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.shown.size(), 2u);
}

TEST_F(SpellTest, SuggestionButtonAndTheChangeEverywhereList) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  ScriptedSpellDlg dlg;
  dlg.SetText(u"wrod and wrod");
  ASSERT_EQ(dlg.LoadEngine(), 1);
  // "Suggestion" lists the suggestions for what the replacement field holds.
  dlg.script.push_back([](ScriptedSpellDlg& d) {
    d.SetDlgItemText(IDC_SPELL_REPLACEMENT, "engarving");
    d.Click(IDC_SPELL_SUGGEST);
    CString first;
    d.GetDlgItemText(IDC_SPELL_REPLACEMENT, first);
    EXPECT_EQ(std::string(first), "engraving");
    d.SetDlgItemText(IDC_SPELL_REPLACEMENT, "word");
    d.OnCommand(IDC_SPELL_CHANGE_ALL, BN_CLICKED);
  });
  EXPECT_EQ(dlg.DoModal(), IDC_SPELL_CHANGE_ALL);
  // The second wrod comes from the change list: the word and its replacement both show, so that
  // "Change" replaces it by the listed form rather than by nothing.
  dlg.script.push_back([](ScriptedSpellDlg& d) {
    CString word, repl;
    d.GetDlgItemText(IDC_SPELL_WORD, word);
    d.GetDlgItemText(IDC_SPELL_REPLACEMENT, repl);
    EXPECT_EQ(std::string(word), "wrod");
    EXPECT_EQ(std::string(repl), "word");
    d.Click(IDC_SPELL_CHANGE);
  });
  EXPECT_EQ(dlg.DoModal(), IDC_SPELL_CHANGE);
  EXPECT_EQ(dlg.GetReplacement(), u"word");
  EXPECT_EQ(dlg.GetPosition(), 13);
}

TEST_F(SpellTest, ChangesLandOnTheirWordsAndUndoStepByStep) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  // A 3-letter word becomes 5 letters (offset +2), then a 4-letter word 2 letters (offset 0);
  // a character outside the basic plane (two UTF-16 units) stands before them.
  const std::u16string original = U16("\xF0\x9F\x98\x80 A cta saw a wrod near a hosue.");
  CParagraphe* first = Edit(original);
  ScriptedSpellDlg dlg;
  dlg.script.push_back([](ScriptedSpellDlg& d) { d.ChangeTo("kitty"); });
  dlg.script.push_back([](ScriptedSpellDlg& d) { d.ChangeTo("ox"); });
  dlg.script.push_back([](ScriptedSpellDlg& d) { d.ChangeTo("house"); });
  SpellCheckEditedText(doc.get(), dlg);
  ASSERT_EQ(dlg.shown.size(), 3u);
  EXPECT_EQ(dlg.shown[0], u"cta");
  EXPECT_EQ(dlg.shown[1], u"wrod");
  EXPECT_EQ(dlg.shown[2], u"hosue");
  EXPECT_EQ(U8(LayerText()), "\xF0\x9F\x98\x80 A kitty saw a ox near a house.");
  // The edited text is the newest paragraph, in the place of the first.
  EXPECT_NE(doc->GetEditedText(), first);
  EXPECT_EQ(doc->GetEditedText(), layer->GetChild(0));
  EXPECT_EQ(layer->GetChildCount(), 1);

  CUndoStack* undo = doc->GetUndoStack();
  CString label;
  undo->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Spelling change");
  doc->SetEditedText(nullptr);
  undo->Undo();
  EXPECT_EQ(U8(LayerText()), "\xF0\x9F\x98\x80 A kitty saw a ox near a hosue.");
  undo->Undo();
  EXPECT_EQ(U8(LayerText()), "\xF0\x9F\x98\x80 A kitty saw a wrod near a hosue.");
  undo->Undo();
  EXPECT_EQ(LayerText(), original);
  EXPECT_EQ(layer->GetChild(0), first);
  EXPECT_FALSE(undo->CanUndo());
}

TEST_F(SpellTest, TextWithoutErrorsShowsNoDialog) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  CParagraphe* p = Edit(u"The cat sat on the mat.");
  ScriptedSpellDlg dlg;
  qv::ui::MessageBoxRecorder boxes;
  SpellCheckEditedText(doc.get(), dlg);
  EXPECT_TRUE(dlg.shown.empty());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(doc->GetEditedText(), p);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(SpellTest, IgnoreMovesOnAndAddKeepsTheWordForLaterChecks) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  Edit(u"blorf snarg blorf");
  {
    ScriptedSpellDlg dlg;
    dlg.script.push_back([](ScriptedSpellDlg& d) { d.Click(IDC_SPELL_IGNORE); });
    dlg.script.push_back([](ScriptedSpellDlg& d) { d.Click(IDC_SPELL_ADD); });
    dlg.script.push_back([](ScriptedSpellDlg& d) { d.Click(IDCANCEL); });
    SpellCheckEditedText(doc.get(), dlg);
    ASSERT_EQ(dlg.shown.size(), 3u);
    EXPECT_EQ(dlg.shown[0], u"blorf");
    EXPECT_EQ(dlg.shown[1], u"snarg");
    EXPECT_EQ(dlg.shown[2], u"blorf");  // ignored once only
    EXPECT_EQ(dlg.GetUserDictionaryPath(), (dir / "KxDict.lex").string());
  }
  std::ifstream in(dir / "KxDict.lex");
  std::string words((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(words, "snarg\n");
  ScriptedSpellDlg again;
  again.script.push_back([](ScriptedSpellDlg& d) { d.Click(IDC_SPELL_IGNORE); });
  SpellCheckEditedText(doc.get(), again);
  ASSERT_EQ(again.shown.size(), 2u);
  EXPECT_EQ(again.shown[0], u"blorf");
  EXPECT_EQ(again.shown[1], u"blorf");
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(SpellTest, ProfileChoosesTheDictionaryAndKeepsFilesInItsFolder) {
  if (!fs::exists(SpellDictionaryFolder() + "/fr_FR.dic")) GTEST_SKIP() << "no French dictionary";
  std::ofstream(profile) << "[Spell]\nMdr=fr_FR\nUdr=../escape.lex\nUdrExcl=mots.lex\n";
  CSpellDlg dlg;
  dlg.SetText(u"ch\u00e2teau");
  ASSERT_EQ(dlg.LoadEngine(), 1);
  EXPECT_EQ(dlg.GetDictionaryBase(), SpellDictionaryFolder() + "/fr_FR");
  // A name with a folder part is not followed: the default name in the profile's folder.
  EXPECT_EQ(dlg.GetUserDictionaryPath(), (dir / "KxDict.lex").string());
  EXPECT_EQ(dlg.GetExclusionPath(), (dir / "mots.lex").string());
  EXPECT_TRUE(dlg.GetSpeller()->IsAccepted(u"ch\u00e2teau"));
  // A dictionary the folder does not hold gives the one of the language.
  std::ofstream(profile) << "[Spell]\nMdr=../../etc/passwd\n";
  CSpellDlg other;
  ASSERT_EQ(other.LoadEngine(), 1);
  EXPECT_EQ(other.GetDictionaryBase(), SpellDictionaryFolder() + "/en_US");
}

TEST_F(SpellTest, EngineThatCannotLoadShowsTheMessageAndChangesNothing) {
  // The user dictionary is a folder: the engine cannot open it.
  fs::create_directories(dir / "KxDict.lex");
  const std::u16string text = u"A cta saw a wrod.";
  CParagraphe* p = Edit(text);
  ScriptedSpellDlg dlg;
  qv::ui::MessageBoxRecorder boxes;
  SpellCheckEditedText(doc.get(), dlg);
  ASSERT_EQ(boxes.Count(), 1u);
  std::string expected = "The engine could not by load or intialize!\nSee [Spell]\n Engine =Mssp232.dll\nMdr = ";
  expected.append(dlg.GetDictionaryBase()).append("\nUdr =").append((dir / "KxDict.lex").string());
  expected.append("\nUdrExcl=").append((dir / "KxDictExc.lex").string());
  EXPECT_EQ(boxes.Last().text, expected);
  EXPECT_TRUE(dlg.shown.empty());
  EXPECT_EQ(doc->GetEditedText(), p);
  EXPECT_EQ(LayerText(), text);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(SpellTest, AddThatCannotStoreTheWordSaysSoAndAcceptsItForTheCheck) {
  if (!HaveEnglish()) GTEST_SKIP() << "no English dictionary";
  ScriptedSpellDlg dlg;
  dlg.SetText(u"blorf and blorf");
  ASSERT_EQ(dlg.LoadEngine(), 1);
  // The user dictionary's place is taken by a folder once the check has started.
  fs::create_directories(dlg.GetUserDictionaryPath());
  qv::ui::MessageBoxRecorder boxes;
  dlg.script.push_back([](ScriptedSpellDlg& d) { d.Click(IDC_SPELL_ADD); });
  EXPECT_EQ(dlg.DoModal(), IDC_SPELL_ADD);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "The user dictionary could not be written:\n" + dlg.GetUserDictionaryPath());
  // The second blorf is not shown again.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.shown.size(), 1u);
}
