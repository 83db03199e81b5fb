/*
 * Checks view preferences that load from the [PREFERENCEVIEW] section of an INI file on
 * construction and go back to it with SaveProfile. The kMembers table drives most tests, so an
 * integer preference added there is covered by the default, save and copy checks, while the save
 * order has its own list. DepArrow, a double, is handled separately throughout. A ShellTestRoot
 * comes before each preferences object, because the constructor already reads the profile.
 */
#include "shell/prefview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "shelltestroot.h"

namespace {

// Ties a profile key to its field through a pointer to member, so that loops can read and set the
// fields by `p.*m.member`; the key also labels a failure.
struct Member {
  const char* key;
  int CPrefDraftaView::*member;
  int defaultValue;
};

// Every integer member with the value a fresh profile gives it.
const Member kMembers[] = {
    {"VisuBitmap", &CPrefDraftaView::VisuBitmap, 1},
    {"CoulBitmap", &CPrefDraftaView::CoulBitmap, 8421504},  // the grid colour
    {"VisuSens", &CPrefDraftaView::VisuSens, 1},
    {"VisuPtDep", &CPrefDraftaView::VisuPtDep, 0},
    {"VisuPtEC", &CPrefDraftaView::VisuPtEC, 0},
    {"CoulNeutre", &CPrefDraftaView::CoulNeutre, 0},
    {"CoulOuvert", &CPrefDraftaView::CoulOuvert, 0},
    {"CoulDextro", &CPrefDraftaView::CoulDextro, 16711680},
    {"CoulLevo", &CPrefDraftaView::CoulLevo, 32768},
    {"CoulLB", &CPrefDraftaView::CoulLB, 8421504},
    {"CoulPcrU", &CPrefDraftaView::CoulPcrU, 0},
    {"CoulPcrR", &CPrefDraftaView::CoulPcrR, 0},
    {"CoulAccrochage", &CPrefDraftaView::CoulAccrochage, 255},
    {"SymbAccrochage", &CPrefDraftaView::SymbAccrochage, 14},
    {"SymbAccrochage2", &CPrefDraftaView::SymbAccrochage2, 4},
    {"SupportVisible", &CPrefDraftaView::SupportVisible, 1},
    {"SupportCouleurBord", &CPrefDraftaView::SupportCouleurBord, 0},
    {"SupportCouleurMarge", &CPrefDraftaView::SupportCouleurMarge, 12632256},
    {"GrilleDevant", &CPrefDraftaView::GrilleDevant, 0},
    {"GrilleType", &CPrefDraftaView::GrilleType, 50},
    {"GrilleCouleur", &CPrefDraftaView::GrilleCouleur, 8421504},
    {"RepereDevant", &CPrefDraftaView::RepereDevant, 0},
    {"RepereCouleur", &CPrefDraftaView::RepereCouleur, 0},
    {"RegleVisible", &CPrefDraftaView::RegleVisible, 1},
    {"CouleurFond", &CPrefDraftaView::CouleurFond, 16777215},
    {"CouleurSel", &CPrefDraftaView::CouleurSel, 255},
    {"CouleurSelRect", &CPrefDraftaView::CouleurSelRect, 255},
    {"DistanceProximite", &CPrefDraftaView::DistanceProximite, 8},
    {"PrecMainLeve", &CPrefDraftaView::PrecMainLeve, 5},
    {"PasSurface", &CPrefDraftaView::PasSurface, 5},
    {"RenderRilvan", &CPrefDraftaView::RenderRilvan, 1},
};

TEST(ViewPreferences, FreshProfileGivesTheDefaults) {
  ShellTestRoot root;
  CPrefDraftaView p;
  for (const Member& m : kMembers) EXPECT_EQ(p.*m.member, m.defaultValue) << m.key;
  EXPECT_EQ(p.DepArrow, 0.001);
  // Loading writes nothing.
  EXPECT_FALSE(std::filesystem::exists(root.file("CONFIG/DRAFTA.INI")));
}

// The stored 255 is overridden by the grid colour 0 on loading, so a saved CoulBitmap never takes
// effect by itself.
TEST(ViewPreferences, BitmapColourFollowsTheGridColour) {
  ShellTestRoot root;
  root.write("CONFIG/DRAFTA.INI", "[PREFERENCEVIEW]\r\nCoulBitmap=255\r\nGrilleCouleur=0\r\n");
  CPrefDraftaView p;
  EXPECT_EQ(p.CoulBitmap, 0);
  EXPECT_EQ(p.GrilleCouleur, 0);
}

TEST(ViewPreferences, NumbersAreReadByTheirLeadingPart) {
  struct Case {
    const char* text;
    int value;
    double real;
  };
  // The same text is read as an int and as a double. Fractions are cut, not rounded (1.9 gives 1),
  // and the integer reading stops at the exponent, so "2e-3x" gives 2 but 0.002 as a double.
  // Values beyond the int range stop at its limits, while the double keeps them.
  const Case cases[] = {
      {"255.", 255, 255.0},   {"  -7", -7, -7.0},      {"+12abc", 12, 12.0},       {"1.9", 1, 1.9},
      {"abc", 0, 0.0},        {"", 0, 0.0},            {"2e-3x", 2, 0.002},
      {"99999999999", 2147483647, 99999999999.0},     {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShellTestRoot root;
    root.write("CONFIG/DRAFTA.INI", std::string("[PREFERENCEVIEW]\r\nDistanceProximite=") + c.text +
                                        "\r\nDepArrow=" + c.text + "\r\n");
    CPrefDraftaView p;
    EXPECT_EQ(p.DistanceProximite, c.value);
    EXPECT_EQ(p.DepArrow, c.real);
  }
}

TEST(ViewPreferences, SaveWritesEveryKeyInOrderAndLoadsBack) {
  ShellTestRoot root;
  CPrefDraftaView p;
  int v = 1;
  // Gives each member its own value, so two swapped keys cannot go unnoticed: the first gets 1 *
  // 1001 - 7000 = -5999, the second -4998.
  for (const Member& m : kMembers) p.*m.member = v++ * 1001 - 7000;
  p.GrilleCouleur = 65280;
  p.DepArrow = 0.12345678901234567;
  p.SaveProfile();

  const std::string ini = root.read("CONFIG/DRAFTA.INI");
  // Integers are written with a trailing point, which the reading by leading part accepts.
  EXPECT_NE(ini.find("GrilleCouleur=65280.\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("VisuBitmap=-5999.\r\n"), std::string::npos) << ini;
  // Fifteen significant digits are kept, so the value loaded further down differs slightly from
  // the one set above.
  EXPECT_NE(ini.find("DepArrow=0.123456789012346\r\n"), std::string::npos) << ini;
  // The save order: each key after the one before it.
  const char* order[] = {"VisuBitmap=",        "VisuSens=",       "VisuPtDep=",          "VisuPtEC=",
                         "CoulBitmap=",        "CoulNeutre=",     "CoulOuvert=",         "CoulDextro=",
                         "CoulLevo=",          "CoulLB=",         "CoulPcrU=",           "CoulPcrR=",
                         "CoulAccrochage=",    "SymbAccrochage=", "SymbAccrochage2=",    "SupportVisible=",
                         "SupportCouleurBord=", "SupportCouleurMarge=", "GrilleDevant=", "GrilleType=",
                         "GrilleCouleur=",     "RepereDevant=",   "RepereCouleur=",      "RegleVisible=",
                         "CouleurFond=",       "CouleurSel=",     "CouleurSelRect=",     "DistanceProximite=",
                         "PrecMainLeve=",      "PasSurface=",     "DepArrow=",           "RenderRilvan="};
  size_t last = 0;
  for (const char* key : order) {
    // The newline in front ties the match to the start of a line, so a key cannot be found inside
    // a longer one.
    const size_t at = ini.find(std::string("\n") + key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }

  CPrefDraftaView q;
  for (const Member& m : kMembers) {
    // Left out because -4998 was saved for it but loading puts the grid colour there.
    if (m.member == &CPrefDraftaView::CoulBitmap) continue;
    EXPECT_EQ(q.*m.member, p.*m.member) << m.key;
  }
  // The bitmap colour was saved as it was, and loads as the grid colour.
  EXPECT_EQ(q.CoulBitmap, 65280);
  EXPECT_EQ(q.DepArrow, 0.123456789012346);

  // Writes that fail are skipped without a word.
  DraftaSetProfileFile(root.file("NOFOLDER/DRAFTA.INI"));
  // The folder does not exist; the save has to return normally and must not create it.
  q.SaveProfile();
  EXPECT_FALSE(std::filesystem::exists(root.file("NOFOLDER")));
}

TEST(ViewPreferences, CopyFromKeepsTheTargetsReliefRendering) {
  ShellTestRoot root;
  CPrefDraftaView a, b;
  for (const Member& m : kMembers) a.*m.member = 3;
  a.DepArrow = 0.5;
  // Neither the 3 of the source nor the default 1, so finding 0 afterwards proves that the copy
  // left it alone.
  b.RenderRilvan = 0;
  b.CopyFrom(a);
  for (const Member& m : kMembers) {
    if (m.member == &CPrefDraftaView::RenderRilvan) continue;
    EXPECT_EQ(b.*m.member, 3) << m.key;
  }
  EXPECT_EQ(b.DepArrow, 0.5);
  EXPECT_EQ(b.RenderRilvan, 0);
}

TEST(ViewPreferences, NeverTravelInADocumentAndAreCreatedLoaded) {
  ShellTestRoot root;
  // Differs from the default 5, which lets the last check prove that an object made through the
  // runtime class has read the profile.
  root.write("CONFIG/DRAFTA.INI", "[PREFERENCEVIEW]\r\nPasSurface=9\r\n");
  CPrefDraftaView p;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    p.Serialize(ar);
    // Closing flushes what the archive has buffered; without it, a length of 0 would prove
    // nothing.
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), 0u);

  CRuntimeClass* rc = RUNTIME_CLASS(CPrefDraftaView);
  EXPECT_EQ(rc->m_wSchema, 1u);
  // CreateObject hands over a new object that the caller must delete, so the smart pointer owns it
  // and `prefs` below merely borrows it.
  std::unique_ptr<CObject> made(rc->CreateObject());
  ASSERT_NE(made, nullptr);
  auto* prefs = dynamic_cast<CPrefDraftaView*>(made.get());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->PasSurface, 9);
}

}  // namespace
