#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ordinaryuser.h"
#include "curves/courbe.h"
#include "fonteditortest.h"
#include "shell/installservices.h"
#include "text/fonteditbar.h"
#include "text/kxfeditfont.h"
#include "text/kxffont.h"
#include "win/installroot.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "ui/modaltest.h"

namespace {

using fonteditortest::BoxFont;
using fonteditortest::FontEditorTest;

QByteArray ReadFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder written the Windows way, as a drive path (C: and backslashes).
std::string DrivePath(const std::string& folder) {
  std::string path = "C:" + folder;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

template <class W>
W* Item(CDialog& dlg, int id) {
  W* w = qobject_cast<W*>(dlg.GetDlgItemWidget(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// Controls of a dialog known only by its window: the edits in template order, buttons by caption.
QLineEdit* EditAt(QWidget* window, int i) {
  const auto edits = window->findChildren<QLineEdit*>();
  EXPECT_LT(i, edits.size());
  return i < edits.size() ? edits[i] : nullptr;
}
QPushButton* ButtonNamed(QWidget* window, const char* caption) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QLatin1String(caption)) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

// Acts on the next modal dialog as the user would, once it is shown.
void OnNextDialog(const std::function<void(QWidget*)>& act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    act(w);
  });
}

// The New Font dialog filled in and confirmed (or its OK refused, then cancelled).
void AnswerNewFont(const char* name, const char* file, bool expectRefused = false) {
  std::string n(name), f(file);
  OnNextDialog([n, f, expectRefused](QWidget* w) {
    EditAt(w, 0)->setText(QString::fromStdString(n));
    EditAt(w, 1)->setText(QString::fromStdString(f));
    ButtonNamed(w, "OK")->click();
    if (expectRefused) {
      EXPECT_TRUE(w->isVisible());
      ButtonNamed(w, "Cancel")->click();
    }
  });
}

// A new font holds no glyph and the default kerning set.
qint64 NewFontSize() { return 80 + 2648 + 4 + kKxfDefaultKerningCount * 16 + 4; }

class FontEdit : public FontEditorTest {
 protected:
  // An own vector font file in the font folder, registered.
  std::string MakeFont(const char* name, const char* file, bool withGlyph = true) {
    CKxfEditFont font;
    font.SetName(qv::Utf8ToUtf16(name).c_str());
    font.SetKerning('A', 'V', -0.1);
    if (withGlyph) {
      CCourbe curve;
      curve.MoveTo(CVect3D(0, 0, 0));
      curve.LineTo(CVect3D(5, 0, 0), 0);
      curve.LineTo(CVect3D(5, 7, 0), 0);
      curve.ClosePath();
      font.SetGlyph('A', curve, 0.1, 0.1);
    }
    const std::string path = Path(file);
    EXPECT_EQ(font.Save(path.c_str()), 1);
    return path;
  }
};

// ---- the bar -----------------------------------------------------------------------------------

TEST_F(FontEdit, BarSwitchesToAFontAndShowsItsFile) {
  const std::string path = MakeFont("Gothic", "GOTHIC.KXF");
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  EXPECT_FALSE(bar.IsLoaded());
  EXPECT_FALSE(bar.GetDlgItem(1190)->IsWindowEnabled());
  for (int id : {1196, 1198, 1197, 1200, 1201, 1199}) EXPECT_TRUE(bar.GetDlgItem(id)->IsWindowEnabled()) << id;

  bar.SetFont("Gothic");
  EXPECT_TRUE(bar.IsLoaded());
  EXPECT_EQ(bar.GetFilePath(), path);
  CString shown;
  bar.GetDlgItemText(1190, shown);
  EXPECT_EQ(shown.Utf8(), "Gothic");
  bar.GetDlgItemText(1189, shown);
  EXPECT_EQ(shown.Utf8(), "GOTHIC");
  EXPECT_EQ(bar.GetDlgItemWidget(1189)->toolTip().toStdString(), path);
  EXPECT_STREQ(bar.GetFontName(), "Gothic");
  EXPECT_EQ(bar.HasGlyph('A'), 1);
  EXPECT_DOUBLE_EQ(bar.GetKerning('A', 'V'), -0.1);

  // Closing the font: nothing loaded, the editing operations do nothing.
  bar.SetFont("");
  EXPECT_FALSE(bar.IsLoaded());
  CCourbe curve;
  EXPECT_EQ(bar.Save(), 0);
  EXPECT_EQ(bar.SetGlyph('B', curve, 0, 0), 0);
  EXPECT_EQ(bar.RemoveGlyph('A'), 0);
  EXPECT_EQ(bar.HasGlyph('A'), 1);  // the editable font itself is kept until the next load
}

TEST_F(FontEdit, BarEditsAndSavesTheLoadedFont) {
  const std::string path = MakeFont("Gothic", "GOTHIC.KXF");
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  bar.SetFont("Gothic");
  ASSERT_TRUE(bar.IsLoaded());

  CCourbe curve;
  curve.MoveTo(CVect3D(0, 0, 0));
  curve.LineTo(CVect3D(3, 3, 0), 0);
  EXPECT_EQ(bar.SetGlyph('B', curve, 0.1, 0.2), 1);
  EXPECT_EQ(bar.RemoveGlyph('A'), 1);
  bar.SetKerning('B', 'B', 0.05);
  bar.RemoveKerning('A', 'V');
  EXPECT_EQ(bar.Save(), 1);

  CKxfEditFont back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  EXPECT_EQ(back.HasGlyph('B'), 1);
  EXPECT_EQ(back.HasGlyph('A'), 0);
  EXPECT_DOUBLE_EQ(back.GetKerning('B', 'B'), 0.05);
  EXPECT_EQ(back.GetKerningCount(), 1);
}

TEST_F(FontEdit, BarNeverWritesAnotherFontsFile) {
  // The lookup of an unknown name answers a fallback font: neither a system font nor an own
  // vector font listed first may be taken for the font being edited.
  const std::string other = MakeFont("Aaron", "AARON.KXF");
  FontListAdd(new BoxFont(5, "Arial", {0x41}));
  const QByteArray before = ReadFile(other);
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  for (const char* name : {"Nowhere", "Arial", "aaron"}) {
    bar.SetFont(name);
    EXPECT_FALSE(bar.IsLoaded()) << name;
    EXPECT_STREQ(bar.GetFontName(), name);
    EXPECT_EQ(bar.Save(), 0) << name;
  }
  EXPECT_EQ(ReadFile(other), before);

  // The file of the listed font Gothic now holds a font named Aaron (changed since the lists were
  // filled): the edits go back to that file, never to Aaron's.
  const std::string gothic = MakeFont("Gothic", "GOTHIC.KXF");
  bar.SetFont("Gothic");
  ASSERT_TRUE(bar.IsLoaded());
  ASSERT_TRUE(QFile::remove(QString::fromStdString(gothic)));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(other), QString::fromStdString(gothic)));
  bar.SetFont("Gothic");
  ASSERT_TRUE(bar.IsLoaded());
  EXPECT_STREQ(bar.GetFontName(), "Gothic");
  bar.SetKerning('B', 'B', 0.5);
  EXPECT_EQ(bar.Save(), 1);
  EXPECT_EQ(ReadFile(other), before);
  CKxfEditFont back;
  ASSERT_EQ(back.Load(gothic.c_str()), 1);
  EXPECT_EQ(back.GetKerning('B', 'B'), 0.5);
}

TEST_F(FontEdit, FontListedUnderAShorterNameIsFoundAndSaved) {
  // The lists keep 63 bytes of a name; the file keeps it whole.
  const std::string name(70, 'L');
  const std::string path = MakeFont(name.c_str(), "LONG.KXF");
  const std::string listed(63, 'L');
  ASSERT_GE(Find(listed.c_str()), 0);
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  bar.SetFont(listed.c_str());
  ASSERT_TRUE(bar.IsLoaded());
  EXPECT_EQ(bar.GetFontName(), listed);  // a name the lists know, for the kerning preview
  bar.SetKerning('L', 'L', 0.25);
  EXPECT_EQ(bar.Save(), 1);
  CKxfEditFont back;
  ASSERT_EQ(back.Load(path.c_str()), 1);
  EXPECT_EQ(back.GetKerning('L', 'L'), 0.25);
}

TEST_F(FontEdit, BarWithAFontFileThatCannotBeLoaded) {
  const std::string path = MakeFont("Broken", "BROKEN.KXF");
  QByteArray bytes = ReadFile(path);
  bytes[0] = 0;  // not a font file any more
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  bar.SetFont("Broken");
  EXPECT_FALSE(bar.IsLoaded());
  CString shown;
  bar.GetDlgItemText(1190, shown);
  EXPECT_EQ(shown.Utf8(), "Broken");
  EXPECT_EQ(bar.Save(), 0);
  EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(FontEdit, DamagedFontFilesAreNeverTakenForTheEditedFont) {
  const std::string path = MakeFont("Gothic", "GOTHIC.KXF");
  const QByteArray good = ReadFile(path);
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  // The file as the lists found it at start-up, then damaged: the bar holds no font, saves
  // nothing, and the damaged file stays as it is.
  auto tryFile = [&](const QByteArray& bytes, const std::string& label) -> bool {
    {
      QFile f(QString::fromStdString(path));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
    }
    bar.SetFont("Gothic");
    if (bar.IsLoaded()) {
      // A flip that leaves a sound file (a coordinate, a bearing) gives a font that saves.
      EXPECT_EQ(bar.Save(), 1) << label;
      return false;
    }
    EXPECT_EQ(bar.Save(), 0) << label;
    EXPECT_EQ(ReadFile(path), bytes) << label;
    return true;
  };
  for (qsizetype n = 0; n < good.size(); ++n) EXPECT_TRUE(tryFile(good.left(n), std::to_string(n))) << n;
  std::mt19937 rng(3);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) bytes[static_cast<qsizetype>(rng() % bytes.size())] ^= static_cast<char>(1 + rng() % 255);
    std::string label("round ");
    label += std::to_string(round);
    refused += tryFile(bytes, label) ? 1 : 0;
  }
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(tryFile(good, "sound"));
  EXPECT_TRUE(bar.IsLoaded());
}

TEST_F(FontEdit, KerningListOfTheDefaultSet) {
  CFontEditBar bar;
  bar.LoadDefaultKerning();  // acts on the editable font, loaded or not
  const int pairs = bar.GetEditFont().GetKerningCount();
  ASSERT_EQ(pairs, kKxfDefaultKerningCount);
  CComboBox* none = nullptr;
  EXPECT_EQ(bar.FillKerningList(none), pairs);

  QComboBox widget;
  CComboBox combo(&widget);
  widget.addItem("stale");
  EXPECT_EQ(bar.FillKerningList(&combo), pairs);
  ASSERT_EQ(widget.count(), pairs);
  EXPECT_EQ(widget.itemText(0).toStdString(), "0x  30______0x  31______-0.081250");
  // Pair order: by first, then second code.
  unsigned f0 = 0, s0 = 0;
  for (int i = 0; i < widget.count(); ++i) {
    unsigned f = 0, s = 0;
    ASSERT_EQ(std::sscanf(widget.itemText(i).toLatin1().constData(), "0x%4x______0x%4x", &f, &s), 2);
    EXPECT_TRUE(f > f0 || (f == f0 && s > s0)) << i;
    f0 = f;
    s0 = s;
  }
  bar.ClearKerning();
  EXPECT_EQ(bar.FillKerningList(&combo), 0);
  EXPECT_EQ(widget.count(), 0);
}

TEST_F(FontEdit, BarButtonsGoToTheCommandHandler) {
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  std::vector<UINT> seen;
  bar.SetCommandHandler([](UINT id, void* context) { static_cast<std::vector<UINT>*>(context)->push_back(id); },
                        &seen);
  for (int id : {1196, 1198, 1197, 1200, 1201, 1199}) Item<QPushButton>(bar, id)->click();
  EXPECT_EQ(seen, (std::vector<UINT>{1196, 1198, 1197, 1200, 1201, 1199}));
}

// ---- New Font ----------------------------------------------------------------------------------

TEST_F(FontEdit, NewFontFilePaths) {
  const std::string folder = FontFolder();
  struct {
    const char* file;
    std::string path;
  } cases[] = {
      {"gothic", folder + "/GOTHIC.KXF"},
      {"gothic.kxf", folder + "/GOTHIC.KXF"},
      {"Gothic.Kxf", folder + "/GOTHIC.KXF"},
      {"gothic.fnt", folder + "/GOTHIC.FNT.KXF"},
      {"", ""},
      {"..", ""},
      {"../gothic", ""},
      {"sub/gothic", ""},
      {"..\\gothic", ""},
      {"/tmp/gothic", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NewFontFilePath(c.file), c.path) << c.file;

  // Without a folder in the profile, the installation's own vector font folder.
  qv::WriteProfileString("Path", "FontTarvel", "");
  const std::string path = NewFontFilePath("gothic");
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).fileName().toStdString(), "GOTHIC.KXF");
  EXPECT_NE(path.find("FONTS"), std::string::npos);

  // The setting written the Windows way, a drive path or one relative to the installation: the
  // file goes where the font lists look at start-up, whatever the working folder.
  const std::string windows = DrivePath(folder);
  struct {
    std::string setting;
    std::string folder;
  } settings[] = {{windows, folder}, {"Fonts\\Mine\\", qv::NativePath("Fonts\\Mine")}, {"", qv::NativePath("FONTS\\KXF")}};
  for (const auto& c : settings) {
    qv::WriteProfileString("Path", "FontTarvel", c.setting.c_str());
    EXPECT_EQ(NewFontFilePath("gothic"), c.folder + "/GOTHIC.KXF") << c.setting;
  }
  qv::WriteProfileString("Path", "FontTarvel", windows.c_str());
  CKxfEditFont font;
  font.SetName(u"Gothic");
  ASSERT_EQ(font.Save(NewFontFilePath("gothic").c_str()), 1);
  FontsExit();
  FontsInitKxf();
  EXPECT_GE(Find("Gothic"), 0);
}

TEST_F(FontEdit, NewFontWritesAnEmptyFontWithTheDefaultKerning) {
  struct {
    const char* name;
    const char* file;
  } cases[] = {{"Gothic", "gothic"}, {"Gothic", "gothic.kxf"}, {" Gothic ", "gothic"}};
  for (const auto& c : cases) {
    QFile::remove(QString::fromStdString(Path("GOTHIC.KXF")));
    FontsExit();
    CFontEditSelectDlg dlg;
    const int result = qv::ui::RunModal(dlg, [&] {
      AnswerNewFont(c.name, c.file);
      dlg.OnNewFont();
      EXPECT_EQ(dlg.m_strName, "Gothic");
      EXPECT_EQ(dlg.FontCombo().GetSelectFont(), Find("Gothic"));
      dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK) << c.file;
    EXPECT_EQ(dlg.m_strName, "Gothic");
    EXPECT_EQ(ReadFile(Path("GOTHIC.KXF")).size(), NewFontSize()) << c.file;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("GOTHIC.KXF.KXF"))));
    const int font = Find("Gothic");
    ASSERT_GE(font, 0);
    EXPECT_EQ(FontGetKind(font), 1);
  }
}

TEST_F(FontEdit, NewFontAsksBeforeReplacingAFile) {
  const std::string path = MakeFont("Gothic", "GOTHIC.KXF");
  const QByteArray before = ReadFile(path);
  // The folder also set the Windows way (a drive path): the existing file is found all the same.
  const std::string windows = DrivePath(FontFolder());
  const struct {
    std::string setting;
    int answer;
  } cases[] = {{windows, IDNO}, {FontFolder(), IDNO}, {FontFolder(), IDYES}};
  for (const auto& [setting, answer] : cases) {
    qv::WriteProfileString("Path", "FontTarvel", setting.c_str());
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(answer);
    CFontEditSelectDlg dlg;
    qv::ui::RunModal(dlg, [&] {
      AnswerNewFont("Other", "gothic");
      dlg.OnNewFont();
      dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.Count(), 1u) << setting;
    EXPECT_NE(boxes.Last().text.find("GOTHIC.KXF"), std::string::npos);
    if (answer == IDNO) {
      EXPECT_EQ(ReadFile(path), before);
    } else {
      EXPECT_EQ(ReadFile(path).size(), NewFontSize());
    }
  }
}

TEST_F(FontEdit, NewFontSaysWhenTheFileCannotBeWritten) {
  qv::WriteProfileString("Path", "FontTarvel", Path("no/such/folder").c_str());
  qv::ui::MessageBoxRecorder boxes;
  CFontEditSelectDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    AnswerNewFont("Gothic", "gothic");
    dlg.OnNewFont();
    EXPECT_EQ(dlg.FontCombo().GetSelectFont(), -1);
    dlg.EndDialog(IDCANCEL);
  });
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("could not be written"), std::string::npos);
  EXPECT_EQ(Find("Gothic"), -1);
}

TEST_F(FontEdit, NewFontRefusesNamesThatAreNotPlainFileNames) {
  for (const char* file : {"../evil", "a/b", ""}) {
    qv::ui::MessageBoxRecorder boxes;
    CFontEditSelectDlg dlg;
    qv::ui::RunModal(dlg, [&] {
      AnswerNewFont("Evil", file, true);
      dlg.OnNewFont();
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(boxes.Count(), 1u) << file;
    EXPECT_EQ(FontGetCount(), 0) << file;
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("../EVIL.KXF"))));
}

TEST_F(FontEdit, NewFontRefusesTheNameOfAListedFont) {
  MakeFont("Gothic", "GOTHIC.KXF");
  FontListAdd(new BoxFont(5, "Script", {0x41}));
  struct {
    const char* name;
    const char* message;  // part of the message shown
  } refused[] = {{"Gothic", "Gothic"}, {"GOTHIC", "GOTHIC"}, {" gothic ", "gothic"}, {"   ", "font name"}};
  for (const auto& c : refused) {
    qv::ui::MessageBoxRecorder boxes;
    CFontEditSelectDlg dlg;
    qv::ui::RunModal(dlg, [&] {
      AnswerNewFont(c.name, "other", true);
      dlg.OnNewFont();
      dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(boxes.Count(), 1u) << c.name;
    EXPECT_NE(boxes.Last().text.find(c.message), std::string::npos) << boxes.Last().text;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("OTHER.KXF")))) << c.name;
  }
  // The name of a font of another kind is free, and so is a longer one.
  for (const char* name : {"Script", "Gothic 2"}) {
    CFontEditSelectDlg dlg;
    qv::ui::RunModal(dlg, [&] {
      AnswerNewFont(name, name[0] == 'S' ? "script" : "gothic2");
      dlg.OnNewFont();
      dlg.EndDialog(IDCANCEL);
    });
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("SCRIPT.KXF"))));
  EXPECT_GE(Find("Gothic 2"), 0);
  std::vector<int> scriptKinds;
  for (int i = 0; i < FontGetCount(); ++i)
    if (std::string(FontGetName(i)) == "Script") scriptKinds.push_back(FontGetKind(i));
  EXPECT_EQ(scriptKinds, (std::vector<int>{1, 5}));
}

TEST_F(FontEdit, NewFontDialogLimitsTheNameAndFollowsItWithTheFileName) {
  CNewFontDlg dlg;
  dlg.m_strName = "Gothic";
  dlg.m_strFile = "Gothic.kxf";
  CString name, file;
  qv::ui::RunModal(dlg, [&] {
    auto* edit = Item<QLineEdit>(dlg, CNewFontDlg::IDC_NAME);
    EXPECT_EQ(edit->maxLength(), 14);
    edit->setText("ABCDEFGHIJKLMNO");  // 15 characters
    EXPECT_EQ(edit->text().size(), 14);
    edit->setText("Script");
    dlg.OnNameLeft();
    dlg.GetDlgItemText(CNewFontDlg::IDC_FILE, file);
    dlg.OnOK();
  });
  EXPECT_EQ(file.Utf8(), "Script.KXF");
  EXPECT_EQ(dlg.m_strName.Utf8(), "Script");
  EXPECT_EQ(dlg.m_strFile.Utf8(), "Script.KXF");
}

// ---- choosing the font to edit -------------------------------------------------------------------

TEST_F(FontEdit, SelectionListsOnlyOwnFontsAndNeedsAChoice) {
  MakeFont("Gothic", "GOTHIC.KXF");
  MakeFont("Script", "SCRIPT.KXF");
  FontListAdd(new BoxFont(5, "Arial", {0x41}));

  CFontEditSelectDlg dlg;
  dlg.m_strName = "Script";
  std::vector<std::string> listed;
  bool openWithoutChoice = false;
  const int result = qv::ui::RunModal(dlg, [&] {
    auto* combo = Item<QComboBox>(dlg, CFontEditSelectDlg::IDC_FONT);
    for (int i = 0; i < combo->count(); ++i) listed.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(dlg.FontCombo().GetSelectFont(), Find("Script"));
    dlg.FontCombo().SelectFont(-1);
    dlg.OnOK();
    openWithoutChoice = dlg.GetDialog()->isVisible();
    dlg.FontCombo().SelectFont(Find("Gothic"));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(dlg.m_strName, "Gothic");
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(openWithoutChoice);
  EXPECT_EQ(listed, (std::vector<std::string>{"Gothic", "Script"}));
  EXPECT_EQ(dlg.m_strName, "Gothic");
  EXPECT_FALSE(CCbFont::m_bOwnFontsOnly);  // the combos list every font again
}

TEST_F(FontEdit, SelectionWithoutAnyOwnFont) {
  FontListAdd(new BoxFont(5, "Arial", {0x41}));
  CFontEditSelectDlg dlg;
  dlg.m_strName = "Arial";  // not an own vector font: nothing is preselected
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.FontCombo().GetSelectFont(), -1);
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.OnCancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(CCbFont::m_bOwnFontsOnly);
}

// ---- the character code --------------------------------------------------------------------------

TEST_F(FontEdit, TypedKeysGiveTheirUtf16Code) {
  struct {
    QString typed;
    const char* code;
  } cases[] = {
      {QStringLiteral("A"), "0x41"},
      {QString(QChar(0xE9)), "0xE9"},      // é: not a sign-extended code page byte
      {QString(QChar(0x20AC)), "0x20AC"},  // €
      {QStringLiteral("xy"), "0x78"},      // the first character typed
      {QString::fromUcs4(U"\U0001F600"), "0x00"},  // beyond 16 bits: no code, the preset stays
  };
  for (const auto& c : cases) {
    CUnicodeKeyDlg dlg;
    CString shown;
    QString left = "?";
    bool nextEnabled = true;
    const int result = qv::ui::RunModal(dlg, [&] {
      auto* capture = Item<QLineEdit>(dlg, CUnicodeKeyDlg::IDC_CAPTURE);
      nextEnabled = Item<QPushButton>(dlg, CUnicodeKeyDlg::IDC_NEXT_KEY)->isEnabled();
      EXPECT_TRUE(capture->hasFocus() || !dlg.GetDialog()->isActiveWindow());
      capture->setText(c.typed);
      left = capture->text();
      dlg.GetDlgItemText(CUnicodeKeyDlg::IDC_CODE, shown);
      dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_EQ(shown.Utf8(), c.code);
    EXPECT_EQ(dlg.m_strCode.Utf8(), c.code);
  }
}

TEST_F(FontEdit, CodeTextIsPresetAndLimited) {
  CUnicodeKeyDlg dlg;
  dlg.m_strCode = "0x263a";
  qv::ui::RunModal(dlg, [&] {
    auto* code = Item<QLineEdit>(dlg, CUnicodeKeyDlg::IDC_CODE);
    EXPECT_EQ(code->text().toStdString(), "0x263a");
    EXPECT_EQ(code->maxLength(), 6);
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.m_strCode.Utf8(), "0x263a");
  CUnicodeKeyDlg fresh;
  EXPECT_EQ(fresh.m_strCode.Utf8(), "0x00");
}

}  // namespace

namespace {

// A font of an installation its user may not write is saved as the user's own, in the user's
// data folder; the installation's file stays as it was, the list names the user's file for the
// font, and at the next start the user's file is listed first.
TEST_F(FontEdit, AFontOfAReadOnlyInstallationIsSavedAsTheUsersOwn) {
  const std::string installed = MakeFont("Gothic", "GOTHIC.KXF");
  const QByteArray before = ReadFile(installed);
  CFontEditBar bar;
  ASSERT_TRUE(bar.Create(nullptr));
  bar.SetFont("Gothic");
  ASSERT_TRUE(bar.IsLoaded());
  CCourbe curve;
  curve.MoveTo(CVect3D(0, 0, 0));
  curve.LineTo(CVect3D(3, 3, 0), 0);
  ASSERT_EQ(bar.SetGlyph('B', curve, 0.1, 0.2), 1);
  const std::string data = Path("userdata");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
  ::chmod(data.c_str(), 0777);
  qv::test::LetOthersThrough(FontFolder());
  if (!qv::test::RunsAsAnotherUser()) ::chmod(FontFolder().c_str(), 0555);
  const std::string own = data + "/quilvar/FONTS/KXF/GOTHIC.KXF";
  const int failed = qv::test::AsOtherUser([&] {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (bar.Save() != 1) return 1;
    if (bar.IsModified()) return 2;
    const char* listed = FontGetFilePath(Find("Gothic"));
    if (!listed || own != listed || bar.GetFilePath() != own) return 3;
    return 0;
  });
  ::chmod(FontFolder().c_str(), 0755);
  ASSERT_EQ(failed, 0) << (qv::test::RunsAsAnotherUser() ? "run as nobody" : "run with the font folder read-only");
  EXPECT_TRUE(ReadFile(installed) == before);
  CKxfEditFont saved;
  ASSERT_EQ(saved.Load(own.c_str()), 1);
  EXPECT_EQ(saved.HasGlyph('B'), 1);
  // The next start lists the user's file under the font's name.
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string kept = previous ? previous : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  FontsExit();
  FontsInitKxf(nullptr);
  const char* listed = Find("Gothic") >= 0 ? FontGetFilePath(Find("Gothic")) : nullptr;
  EXPECT_EQ(std::string(listed ? listed : ""), own);
  ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
}

}  // namespace
