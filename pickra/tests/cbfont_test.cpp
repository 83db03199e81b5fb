#include "afx/cstring.h"
#include "cbfont.h"
#include "fonthost.h"
#include "ui/app.h"
#include "win/installroot.h"
#include "win/tempfile.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using pickratest::Fonts;

constexpr DWORD H(int family) { return kFamilyHeaderData + static_cast<DWORD>(family); }
constexpr DWORD In(int font) { return kIndentedFontData + static_cast<DWORD>(font); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every test starts with the host's table, no profile and an empty recently-used list.
class CbFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    qv::SetInstallRoot(QV_TEST_ROOT);  // the headers' labels come from the build's table
    pickratest::InstallHost();
    pickratest::SampleCalls().clear();
    std::string templ = qv::TempFolder() + "/pickratestXXXXXX";
    if (mkdtemp(templ.data())) m_dir = templ;
    m_ini = m_dir + "/drafta.ini";
    PickraSetProfileFile("");
    CCbFont::Reload();
    CCbFont::m_nbMru = 0;
  }
  void TearDown() override {
    m_combo.reset();
    PickraSetProfileFile("");
    qv::SetInstallRoot("");
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  CCbFont& Combo() {
    if (!m_combo) {
      m_combo = std::make_unique<CCbFont>();
      m_combo->Create(nullptr);
    }
    return *m_combo;
  }
  std::vector<DWORD> Data() {
    std::vector<DWORD> out;
    for (int i = 0; i < Combo().GetCount(); ++i) out.push_back(Combo().GetItemData(i));
    return out;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < Combo().GetCount(); ++i) {
      CString t;
      Combo().GetLBText(i, t);
      out.push_back(t.Utf8());
    }
    return out;
  }
  int LineOf(DWORD data) {
    for (int i = 0; i < Combo().GetCount(); ++i)
      if (Combo().GetItemData(i) == data) return i;
    return -1;
  }
  // The user chooses a line in the open list.
  BOOL Choose(DWORD data) {
    Combo().SetCurSel(LineOf(data));
    return Combo().OnSelendok();
  }

  std::string m_dir, m_ini;
  std::unique_ptr<CCbFont> m_combo;
};

TEST_F(CbFontTest, ClosedListShowsThreeFamilyHeaders) {
  Combo().FillWithFonts(0);
  EXPECT_EQ(Combo().GetCurSel(), -1);  // filling selects nothing
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), H(3)}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TrueType fonts", "Tarvelin fonts", "Baublys fonts"}));
  EXPECT_EQ(Combo().GetComboBox()->view()->sizeHintForRow(0), 30);
}

// The labels are those of the table installed under the current root; without one they are empty.
TEST_F(CbFontTest, HeaderLabelsComeFromTheInstalledTable) {
  std::filesystem::create_directories(m_dir + "/LANGUAGE/US");
  {
    std::ofstream table(m_dir + "/LANGUAGE/US/PickraUS.DLL", std::ios::binary);
    table << "QVSTRINGS\t1\n@GetDllKxVersion\t4200003\n@_IsLoaded@0\t1\n161\tTT\n163\tOurs\n";
  }
  qv::SetInstallRoot(m_dir);
  Combo().FillWithFonts(0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TT", "Ours", ""}));  // 165 is not in that table

  std::filesystem::remove_all(m_dir + "/LANGUAGE");
  qv::SetInstallRoot(m_dir + "/LANGUAGE");  // another root, with no table at all
  Combo().FillWithFonts(0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), H(3)}));
}

TEST_F(CbFontTest, HeadersOpenAndCloseTheirFamilies) {
  Combo().FillWithFonts(0);
  EXPECT_TRUE(Choose(H(5)));  // kept from the parent; the family opens in place
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), In(0), In(1), In(2), H(1), H(3)}));
  EXPECT_EQ(Texts()[2], "Times New Roman");
  EXPECT_EQ(Combo().GetOpenFamily(), 5);

  Combo().SelectFont(0);      // the box shows Arial
  EXPECT_TRUE(Choose(H(1)));  // another header: the first closes, the second opens
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), In(3), In(4), H(3), 0}));
  // A heading is no font: the box goes on showing the font it showed.
  EXPECT_EQ(Combo().GetSelectFont(), 0);
  EXPECT_EQ(Combo().GetItemData(Combo().GetCurSel()), 0u);
  Combo().SelectFont(-1);

  EXPECT_TRUE(Choose(H(1)));  // the same header again: closed
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), H(3)}));
  EXPECT_EQ(Combo().GetCurSel(), -1);
  EXPECT_EQ(Combo().GetOpenFamily(), 0);
}

TEST_F(CbFontTest, ChoosingAFontGoesToTheParent) {
  Combo().FillWithFonts(3);
  Combo().SetCurSel(-1);
  EXPECT_TRUE(Combo().OnSelendok());  // nothing chosen
  EXPECT_FALSE(Choose(In(5)));
  EXPECT_EQ(Combo().GetSelectFont(), 5);
  Combo().SetCurSel(LineOf(H(3)));
  EXPECT_EQ(Combo().GetSelectFont(), -1);
}

TEST_F(CbFontTest, EnterOnAHeaderInTheOpenListIsHandledInPlace) {
  Combo().FillWithFonts(0);
  QAbstractItemView* view = Combo().GetComboBox()->view();
  view->setCurrentIndex(view->model()->index(LineOf(H(3)), 0));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &enter);
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), H(3), In(5)}));
}

TEST_F(CbFontTest, ClickOnAHeaderKeepsTheListOpen) {
  Combo().FillWithFonts(0);
  QComboBox* c = Combo().GetComboBox();
  c->resize(200, 24);
  c->show();
  c->showPopup();
  QAbstractItemView* view = c->view();
  ASSERT_TRUE(view->isVisible());
  int activated = 0;
  QObject::connect(c, &QComboBox::activated, [&] { ++activated; });
  const QPoint at = view->visualRect(view->model()->index(LineOf(H(1)), 0)).center();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &release);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(activated, 0);
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1), In(3), In(4), H(3)}));
  EXPECT_EQ(c->currentIndex(), -1) << "the box shows the heading as its font";

  // A font (chosen with Enter: the list ignores a release just after it opened) closes the list
  // and goes to the parent.
  view->setCurrentIndex(view->model()->index(LineOf(In(4)), 0));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &enter);
  EXPECT_EQ(activated, 1);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(Combo().GetSelectFont(), 4);
  c->hidePopup();
}

// A family none of whose fonts is installed has nothing to open: no heading for it.
TEST_F(CbFontTest, FamiliesWithoutFontsAreNotListed) {
  FONTFN table[7];
  std::copy(std::begin(CCbFont::fpfn_Util), std::end(CCbFont::fpfn_Util), table);
  table[0] = AsFontFn(+[] { return 5; });  // TrueType 0-2 and the suite's own 3-4: no Baublys font
  CCbFont::SetFpfn(table, 7);
  Combo().FillWithFonts(0);
  EXPECT_EQ(Data(), (std::vector<DWORD>{H(5), H(1)}));
  pickratest::InstallHost();
}

// The open list is as high as twelve lines whatever it holds, so that a line is where the user saw
// it the last time; the closed box's keys and wheel step from font to font over the headings.
TEST_F(CbFontTest, TheListKeepsItsSizeAndTheHeadingsAreSteppedOver) {
  QComboBox* c = Combo().GetComboBox();
  c->resize(200, 24);
  c->show();
  int heights[2] = {0, 0};
  for (int family : {0, 1}) {
    Combo().FillWithFonts(family);
    c->showPopup();
    ASSERT_TRUE(c->view()->isVisible());
    heights[family] = c->view()->viewport()->height();
    c->hidePopup();
  }
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_GE(heights[0], CCbFont::kListLines * 30);

  // H(5) H(1) In(3) In(4) H(3)
  Combo().SetCurSel(LineOf(In(3)));
  int activated = 0;
  QObject::connect(c, &QComboBox::activated, [&] { ++activated; });
  const struct {
    int key;
    DWORD shown;
  } steps[] = {{Qt::Key_Up, In(3)}, {Qt::Key_Home, In(3)}, {Qt::Key_Down, In(4)}, {Qt::Key_Down, In(4)},
               {Qt::Key_PageUp, In(3)}, {Qt::Key_End, In(4)}};
  for (const auto& step : steps) {
    QKeyEvent key(QEvent::KeyPress, step.key, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &key);
    EXPECT_EQ(c->currentIndex(), LineOf(step.shown)) << step.key;
  }
  EXPECT_EQ(activated, 3);
  QWheelEvent wheel(QPointF(5, 5), QPointF(c->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(c, &wheel);
  EXPECT_EQ(c->currentIndex(), LineOf(In(3)));
  QCoreApplication::sendEvent(c, &wheel);
  EXPECT_EQ(c->currentIndex(), LineOf(In(3)));
}

TEST_F(CbFontTest, WiderListOpensWithTheDownArrow) {
  Combo().FillWithFonts(5);
  QComboBox* c = Combo().GetComboBox();
  c->resize(150, 24);
  c->show();
  Combo().SetIncCbOpen(40);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(c, &down);
  ASSERT_TRUE(c->view()->isVisible());
  EXPECT_EQ(c->view()->parentWidget()->width(), 190);
  EXPECT_EQ(Combo().GetCurSel(), -1);  // the arrow opened the list rather than moving the selection
  c->hidePopup();
}

TEST_F(CbFontTest, SelectFontMatchesItemDataExactly) {
  Combo().FillWithFonts(5);
  const int lines = Combo().GetCount();
  Combo().SelectFont(1);  // Times is listed only indented: a plain line is added for it
  EXPECT_EQ(Combo().GetCount(), lines + 1);
  EXPECT_EQ(Combo().GetCurSel(), lines);
  EXPECT_EQ(Combo().GetItemData(lines), 1u);
  EXPECT_EQ(Combo().GetSelectFont(), 1);

  Combo().SelectFont(static_cast<int>(In(2)));
  EXPECT_EQ(Combo().GetCurSel(), LineOf(In(2)));
  EXPECT_EQ(Combo().GetSelectFont(), 2);

  Combo().SelectFont(99);  // unknown to the host: no selection, no line
  EXPECT_EQ(Combo().GetCurSel(), -1);
  EXPECT_EQ(Combo().GetCount(), lines + 1);
  Combo().SelectFont(static_cast<int>(H(1)));
  EXPECT_EQ(Combo().GetCurSel(), LineOf(H(1)));
  Combo().SelectFont(-1);
  EXPECT_EQ(Combo().GetCurSel(), -1);
}

TEST_F(CbFontTest, ClosingTheFamilyOfTheSelectedFontClearsTheSelection) {
  Combo().FillWithFonts(1);
  Combo().SelectFont(static_cast<int>(In(4)));
  Combo().FillWithFonts(1);
  EXPECT_EQ(Combo().GetCurSel(), -1);
  EXPECT_EQ(Combo().GetSelectFont(), -1);
}

TEST_F(CbFontTest, RecentlyUsedFontsComeFirst) {
  Combo().FillWithFonts(0);
  Combo().SetMru(2);
  Combo().SetMru(6);
  EXPECT_EQ(Data(), (std::vector<DWORD>{6, 2, H(5), H(1), H(3)}));
  EXPECT_EQ(Texts()[0], "Garamond");
  Combo().SetMru(2);  // moved to the front
  EXPECT_EQ(Data(), (std::vector<DWORD>{2, 6, H(5), H(1), H(3)}));

  // Already first: nothing is refilled (the extra line survives).
  Combo().SelectFont(7);
  const int lines = Combo().GetCount();
  Combo().SetMru(2);
  EXPECT_EQ(Combo().GetCount(), lines);
  EXPECT_EQ(Combo().GetCurSel(), lines - 1);
}

TEST_F(CbFontTest, RecordingKeepsTheOpenFamilyOpen) {
  Combo().FillWithFonts(3);
  Combo().SetMru(5);
  EXPECT_EQ(Data(), (std::vector<DWORD>{5, H(5), H(1), H(3), In(5)}));
  EXPECT_EQ(Combo().GetOpenFamily(), 3);
}

TEST_F(CbFontTest, AFullListDropsTheOldest) {
  Combo().FillWithFonts(0);
  for (int i = 0; i < CCbFont::kMruCapacity; ++i) CCbFont::m_listMru[i] = 1000 + i;
  CCbFont::m_nbMru = CCbFont::kMruCapacity;
  Combo().SetMru(4);
  EXPECT_EQ(CCbFont::m_nbMru, CCbFont::kMruCapacity);
  EXPECT_EQ(CCbFont::m_listMru[0], 4);
  EXPECT_EQ(CCbFont::m_listMru[1], 1000);
  EXPECT_EQ(CCbFont::m_listMru[999], 1998);
  EXPECT_EQ(Combo().GetCount(), CCbFont::kMruCapacity + 3);

  Combo().SetMru(1500);  // further down: moved up, nothing dropped
  EXPECT_EQ(CCbFont::m_listMru[0], 1500);
  EXPECT_EQ(CCbFont::m_listMru[1], 4);
  EXPECT_EQ(CCbFont::m_listMru[999], 1998);
}

TEST_F(CbFontTest, InactiveListRecordsNothing) {
  Combo().FillWithFonts(0);
  Combo().SetMru(3);
  Combo().ActiveMru(FALSE);
  EXPECT_EQ(CCbFont::m_nbMru, 0);
  Combo().SetMru(2);
  EXPECT_EQ(CCbFont::m_nbMru, 0);
  Combo().ActiveMru(TRUE);
}

TEST_F(CbFontTest, OwnFontsOnlyListingForEveryCombo) {
  {
    std::ofstream ini(m_ini, std::ios::binary);
    ini << "[FONT]\r\nNbMru=1\r\nMruFontName0=Courier\r\n";
  }
  PickraSetProfileFile(m_ini.c_str());
  CCbFont::Reload();
  Combo().FillWithFonts(1);
  ASSERT_EQ(Data(), (std::vector<DWORD>{2, H(5), H(1), In(3), In(4), H(3)}));
  Combo().SelectFont(static_cast<int>(In(4)));
  CCbFont other;  // another live combo, a system font chosen
  other.Create(nullptr);
  other.FillWithFonts(0);
  other.SelectFont(1);

  CCbFont::SetOwnFontsOnly(TRUE);
  CCbFont::Reload();
  // The suite's own fonts, one line each: no recently used fonts, no family headers.
  EXPECT_EQ(Data(), (std::vector<DWORD>{3, 4}));
  EXPECT_EQ(Combo().GetSelectFont(), 4);
  EXPECT_EQ(other.GetSelectFont(), 1);  // a chosen font stays chosen
  EXPECT_EQ(Combo().SelectFirstFont(), 3);

  CCbFont::SetOwnFontsOnly(FALSE);
  CCbFont::Reload();
  EXPECT_EQ(Data(), (std::vector<DWORD>{2, H(5), H(1), H(3), 3}));
  EXPECT_EQ(Combo().GetSelectFont(), 3);
  EXPECT_EQ(other.GetSelectFont(), 1);
}

TEST_F(CbFontTest, SelectFirstFont) {
  Combo().FillWithFonts(0);
  EXPECT_EQ(Combo().SelectFirstFont(), 0);  // a header first: its family opens
  EXPECT_EQ(Combo().GetOpenFamily(), 5);
  EXPECT_EQ(Combo().GetCurSel(), -1);
  Combo().SetMru(2);
  EXPECT_EQ(Combo().SelectFirstFont(), 2);
  EXPECT_EQ(Combo().GetCurSel(), 0);

  CCbFont bare;  // no window, no lines
  EXPECT_EQ(bare.SelectFirstFont(), -1);
}

TEST_F(CbFontTest, RecentlyUsedListPersistsInTheProfile) {
  PickraSetProfileFile(m_ini.c_str());
  CCbFont::Reload();
  {
    CCbFont combo;
    combo.Create(nullptr);
    combo.FillWithFonts(0);
    combo.SetMru(3);
    combo.SetMru(1);
  }
  EXPECT_EQ(ReadFile(m_ini), "[FONT]\r\nNbMru=2\r\nMruFontName0=Times New Roman\r\nMruFontName1=Helvetica Engrave\r\n");

  CCbFont::m_nbMru = 0;
  CCbFont again;  // the first live combo reads the section
  EXPECT_EQ(CCbFont::m_nbMru, 2);
  EXPECT_EQ(CCbFont::m_listMru[0], 1);
  EXPECT_EQ(CCbFont::m_listMru[1], 3);
}

TEST_F(CbFontTest, ProfileValuesAndTheirLimits) {
  PickraSetProfileFile(m_ini.c_str());
  std::ofstream(m_ini, std::ios::binary) << "[FONT]\r\nNbMru=3\r\nMruFontName0=Block\r\nMruFontName1=\r\n"
                                            "MruFontName2=No Such Font\r\nSAMPLE=0\r\n"
                                            "DEFSAMPLE=0123456789012345678901234567890123456789012345678901234\r\n";
  CCbFont::Reload();
  EXPECT_EQ(CCbFont::m_nbMru, 3);
  EXPECT_EQ(CCbFont::m_listMru[0], 4);
  EXPECT_EQ(CCbFont::m_listMru[1], 0);  // an empty name is font 0
  EXPECT_EQ(CCbFont::m_listMru[2], 0);  // the host's fallback for an unknown name
  EXPECT_EQ(CCbFont::m_bDefAffExemple, FALSE);
  EXPECT_EQ(std::u16string(CCbFont::m_szDefExemple).size(), 49u);

  std::ofstream(m_ini, std::ios::binary) << "[FONT]\r\nNbMru=5000\r\n";
  CCbFont::Reload();
  EXPECT_EQ(CCbFont::m_nbMru, CCbFont::kMruCapacity);
  std::ofstream(m_ini, std::ios::binary) << "[FONT]\r\nNbMru=-4\r\n";
  CCbFont::Reload();
  EXPECT_EQ(CCbFont::m_nbMru, 0);
  std::ofstream(m_ini, std::ios::binary) << "[FONT]\r\nMruActif=0\r\nNbMru=2\r\nMruFontName0=Block\r\n";
  CCbFont::Reload();
  EXPECT_EQ(CCbFont::m_mruActif, FALSE);
  EXPECT_EQ(CCbFont::m_nbMru, 0);  // not read
  CCbFont::m_mruActif = TRUE;
}

TEST_F(CbFontTest, DefaultsWithoutAProfile) {
  EXPECT_EQ(CCbFont::m_bDefAffExemple, TRUE);
  EXPECT_EQ(std::u16string(CCbFont::m_szDefExemple), u"ABCabc123");
  EXPECT_EQ(CCbFont::m_mruActif, TRUE);
}

TEST_F(CbFontTest, SampleTextIsCutTo49Characters) {
  const std::u16string sixty(60, u'x');
  Combo().SetExemple(sixty.c_str());
  EXPECT_EQ(std::u16string(Combo().GetExemple()), std::u16string(49, u'x'));
  Combo().SetExemple(u"Abc");
  EXPECT_EQ(std::u16string(Combo().GetExemple()), u"Abc");
  Combo().SetExemple(nullptr);
  EXPECT_EQ(Combo().GetExemple()[0], 0);
}

TEST_F(CbFontTest, SamplesAreDrawnByTheHost) {
  Combo().FillWithFonts(5);
  QImage img(300, 30, QImage::Format_RGB32);
  QPainter p(&img);
  const int line = LineOf(In(1));
  Combo().DrawItem(&p, QRect(0, 0, 300, 30), line, false);
  EXPECT_TRUE(pickratest::SampleCalls().empty());  // samples are off for this combo

  Combo().SetDrawSample(TRUE);
  Combo().DrawItem(&p, QRect(0, 0, 300, 30), line, false);
  ASSERT_EQ(pickratest::SampleCalls().size(), 1u);
  const pickratest::SampleCall& call = pickratest::SampleCalls()[0];
  EXPECT_EQ(call.font, 1);
  EXPECT_EQ(call.text, u"ABCabc123");
  EXPECT_EQ(call.length, 9);
  // The text rectangle starts 48 pixels in (picture and indent); the sample takes its right half.
  EXPECT_EQ(call.rect, QRect(48 + 126 + 10, 0, 300 - 184, 30));
  EXPECT_EQ(call.format, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

  Combo().SetExemple(u"Own");
  Combo().DrawItem(&p, QRect(0, 0, 300, 30), LineOf(H(1)), false);  // a header draws no sample
  Combo().DrawItem(&p, QRect(0, 0, 300, 22), line, false);          // nor does the selection field
  Combo().DrawItem(&p, QRect(0, 0, 300, 30), line, false);
  ASSERT_EQ(pickratest::SampleCalls().size(), 2u);
  EXPECT_EQ(pickratest::SampleCalls()[1].text, u"Own");
}

TEST_F(CbFontTest, SelectedLineIsInverted) {
  Combo().FillWithFonts(0);
  QImage plain(200, 30, QImage::Format_RGB32), selected(200, 30, QImage::Format_RGB32);
  {
    QPainter p(&plain);
    Combo().DrawItem(&p, QRect(0, 0, 200, 30), 0, false);
  }
  {
    QPainter p(&selected);
    Combo().DrawItem(&p, QRect(0, 0, 200, 30), 0, true);
  }
  EXPECT_EQ(selected.pixel(199, 0), (~plain.pixel(199, 0) & 0xFFFFFFu) | 0xFF000000u);
}

TEST_F(CbFontTest, HostPassThroughAndTable) {
  EXPECT_EQ(Combo().GetNumFont("Courier  "), 2);
  EXPECT_STREQ(Combo().GetNameFont(6), "Garamond");
  EXPECT_EQ(Combo().GetNameFont(-1), nullptr);
  Combo().AddFontVyq("/fonts/a.vyq");
  EXPECT_EQ(pickratest::AddedPaths().back(), "/fonts/a.vyq");
  EXPECT_EQ(SetPathFont1(), 0);

  FONTFN none[8] = {};
  CCbFont::SetFpfn(none, 8);  // more than seven: ignored
  EXPECT_EQ(Combo().GetNumFont("Block"), 4);
  CCbFont::SetFpfn(none, 7);  // no host at all: an empty font list
  EXPECT_EQ(Combo().GetNumFont("Block"), 0);
  Combo().FillWithFonts(5);
  EXPECT_EQ(Data(), (std::vector<DWORD>{}));  // no family has a font to open
  pickratest::InstallHost();
}

}  // namespace
