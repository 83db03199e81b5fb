/*
 * Drives the process-wide font list through its free functions, with fake engines in place of real
 * font files. Tests fill the list with BoxFont records, whose round metrics make widths and
 * positions easy to work out by hand, and read back order, indices and the current font. The
 * engines write to Calls counters held by the fixture, which show when the registry selected,
 * released or drew. FontsExit empties the list before and after each fixture test, so indices
 * start from 0 again. Later tests cover the font data cache, a real start-up over the test install
 * root, and the Windows-1252 conversions.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <thread>
#include <vector>

#include "curves/courbe.h"
#include "draftacore.h"
#include "kxf_testutil.h"
#include "text/fontengine.h"
#include "ui/dc.h"
#include "win/installroot.h"

namespace {

// A font whose glyphs are all the same box: metrics (0.1, 0.6, 0.2), ascent 0.8, descent 0.2.
// It counts the engine calls the registry makes.
struct Calls {
  int select = 0;
  int release = 0;
  // One entry per DrawGlyph call, in call order: the code and a copy of the transform, still valid
  // once the call is over.
  std::vector<std::pair<int, CGlyphTransform>> drawn;
};

// The file-backed base gives each record a path whatever its kind, so a null answer from
// FontGetFilePath comes from the kind and not from a missing path.
class BoxFont : public CFontFileEngine {
 public:
  BoxFont(int k, const char* n, Calls* calls = nullptr) : m_calls(calls) {
    kind = k;
    SetName(n);
    SetPath((std::string("/fonts/") + n).c_str());
  }
  int Select() override {
    if (m_calls) ++m_calls->select;
    return 1;
  }
  void Release() override {
    if (m_calls) ++m_calls->release;
  }
  // An open two-point line rather than the box: enough to see the transform applied and to count
  // one contour.
  void GetGlyphOutline(int, const CGlyphTransform& t, CCourbe* curve) override {
    curve->MoveTo(CVect3D(t.X(0, 0), t.Y(0, 0), 0));
    curve->LineTo(CVect3D(t.X(0, 1), t.Y(0, 1), 0), 0);
  }
  // The advance is 0.1 + 0.6 + 0.2 = 0.9, the figure behind the width and centring checks below.
  void GetGlyphMetrics(int, double* l, double* w, double* r) override {
    *l = 0.1;
    *w = 0.6;
    *r = 0.2;
  }
  void GetFontMetrics(double* a, double* d, double* g) override {
    *a = 0.8;
    *d = 0.2;
    *g = 0.3;
  }
  double GetKerning(int, int) override { return 0.25; }
  void GetCharRange(int* f, int* l) override {
    *f = 32;
    *l = 126;
  }
  int HasGlyph(int code) override { return code >= 32 && code <= 126; }
  void GetSubscript(double* s, double* h) override { *s = 0.5, *h = -0.5; }
  void GetSuperscript(double* s, double* h) override { *s = 0.5, *h = 0.5; }
  void GetStrikeout(double* p, double* t) override { *p = 0.25, *t = 0; }
  void GetUnderline(double* p, double* t) override { *p = -0.4, *t = 0; }
  void DrawGlyph(int code, const CGlyphTransform& t, HDC) override {
    if (m_calls) m_calls->drawn.emplace_back(code, t);
  }

 private:
  // Not owned; null for fonts whose calls do not matter to the test.
  Calls* m_calls;
};

class FontRegistry : public ::testing::Test {
 protected:
  void SetUp() override { FontsExit(); }
  void TearDown() override { FontsExit(); }

  // The call counts of the test fonts outlive the records (deleted in TearDown).
  Calls calls_[3];

  // Lists each font as "name/kind", such as "alpha/1", so one comparison checks order, spelling
  // and kind together.
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < FontGetCount(); ++i) out.push_back(std::string(FontGetName(i)) + "/" + std::to_string(FontGetKind(i)));
    return out;
  }
};

TEST_F(FontRegistry, OrderByKindThenNameWithoutCaseAndDropDuplicates) {
  FontListAdd(new BoxFont(5, "times"));
  FontListAdd(new BoxFont(5, "Times"));   // same kind, same name without case: dropped
  FontListAdd(new BoxFont(1, "Times"));   // another kind: kept, ahead of every kind 5
  FontListAdd(new BoxFont(5, "arial"));
  FontListAdd(new BoxFont(2, "Zeta"));
  FontListAdd(new BoxFont(1, "alpha"));
  // The blanks and the tab around the name go; the one inside stays.
  FontListAdd(new BoxFont(3, "  Padded Name \t"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"alpha/1", "Times/1", "Zeta/2", "Padded Name/3", "arial/5",
                                               "times/5"}));
  // Seven were added and one dropped; the spelling that came first, "times", is the one kept.
  EXPECT_EQ(FontGetCount(), 6);
}

TEST_F(FontRegistry, BadIndicesAndFilePaths) {
  FontListAdd(new BoxFont(1, "Own"));
  FontListAdd(new BoxFont(2, "Vyq"));
  FontListAdd(new BoxFont(3, "Baublys"));
  FontListAdd(new BoxFont(5, "System"));
  EXPECT_STREQ(FontGetFilePath(0), "/fonts/Own");
  EXPECT_STREQ(FontGetFilePath(1), "/fonts/Vyq");
  EXPECT_EQ(FontGetFilePath(2), nullptr);  // only kinds 1 and 2 answer
  EXPECT_EQ(FontGetFilePath(3), nullptr);
  // With four fonts listed, 4 is the first index past the end. A bad index reports kind 5, the
  // same as a listed "System", so the kind alone does not tell them apart.
  for (int bad : {-1, 4, 1000}) {
    EXPECT_EQ(FontGetName(bad), nullptr);
    EXPECT_EQ(FontGetKind(bad), 5);
    EXPECT_EQ(FontGetFilePath(bad), nullptr);
  }
}

TEST_F(FontRegistry, LongNamesAreCutOnACharacterBoundary) {
  std::string name(62, 'a');
  name += "\xC3\xA9\xC3\xA9";  // two e-acute: the first would straddle byte 63
  BoxFont f(1, name.c_str());
  // The name has 62 + 4 = 66 bytes. A cut after 63 would keep the lead byte of the first e-acute
  // alone, which is broken UTF-8, so the whole character goes and 62 bytes remain.
  EXPECT_EQ(std::string(f.name), std::string(62, 'a'));
}

TEST_F(FontRegistry, FindByName) {
  struct Case {
    std::vector<const char*> listed;
    const char* wanted;
    const char* found;
    int notFound;
  };
  // When nothing matches, the index still points at a listed font: "Arial" if there is one, else
  // index 0. In the "arial" row the font found is therefore the fallback and not a match, which is
  // why its flag is 1.
  const Case cases[] = {
      {{"DIN Filaire(KX Open)", "Arial"}, "DIN Filaire (KX Open)", "DIN Filaire(KX Open)", 0},
      {{"Arial", "DIN Filaire (KX Open)"}, "DIN Filaire(KX Open)", "Arial", 1},  // no way back
      {{"Arial", "Courier"}, "arial", "Arial", 1},                              // case counts
      {{"Courier", "Times"}, "Nothing", "Courier", 1},                          // no Arial: index 0
      {{"Courier", "Times"}, "Times   ", "Times", 0},                           // trailing blanks ignored
      {{"Courier", "Times"}, "  Times", "Courier", 1},                          // leading ones are not
  };
  for (const Case& c : cases) {
    FontsExit();
    for (const char* n : c.listed) FontListAdd(new BoxFont(5, n));
    // Neither 0 nor 1, so the check also shows that the call wrote the flag.
    int notFound = -1;
    const int index = FontFindByName(c.wanted, &notFound);
    EXPECT_STREQ(FontGetName(index), c.found) << c.wanted;
    EXPECT_EQ(notFound, c.notFound) << c.wanted;
  }
  // With an "Arial" in two kinds, the last one listed is the fallback.
  FontsExit();
  FontListAdd(new BoxFont(1, "Arial"));
  FontListAdd(new BoxFont(5, "Arial"));
  FontListAdd(new BoxFont(5, "Zed"));
  // The order is Arial/1, Arial/5, Zed/5: the fallback lands on index 1, the exact match on index
  // 0.
  EXPECT_EQ(FontFindByName("Missing"), 1);
  EXPECT_EQ(FontFindByName("Arial"), 0);  // an exact match: the first
}

TEST_F(FontRegistry, SelectReleasesAndTakesTheShortcutOnlyOnTheSameThread) {
  Calls& a = calls_[0];
  Calls& b = calls_[1];
  FontListAdd(new BoxFont(1, "A", &a));
  FontListAdd(new BoxFont(1, "B", &b));
  FontSelect(0);
  FontSelect(0);
  EXPECT_EQ(a.select, 1);
  FontSelect(1);
  EXPECT_EQ(a.release, 1);
  EXPECT_EQ(b.select, 1);
  // A bad index (the count, or -1) leaves the current font as it is.
  FontSelect(2);
  FontSelect(-1);
  EXPECT_EQ(FontGetCurrentIndex(), 1);
  EXPECT_EQ(b.release, 0);
  // Another thread selects the same font again.
  std::thread([] { FontSelect(1); }).join();
  // The index has not changed, yet the font is released and selected once more. The join comes
  // first, so the counters are read after the other thread has finished with them.
  EXPECT_EQ(b.release, 1);
  EXPECT_EQ(b.select, 2);
}

TEST_F(FontRegistry, AFontAddedAheadOfTheCurrentOneKeepsItCurrent) {
  Calls& b = calls_[0];
  Calls& c = calls_[1];
  FontListAdd(new BoxFont(1, "B", &b));
  FontListAdd(new BoxFont(1, "C", &c));
  FontSelect(1);  // C
  FontListAdd(new BoxFont(1, "A"));  // C moves to index 2
  EXPECT_EQ(FontGetCurrentIndex(), 2);
  // Index 1 was C's when it was selected and is B's now. A shortcut that compared against the old
  // number would skip this switch and leave C current.
  FontSelect(1);  // now B: must really switch
  EXPECT_EQ(c.release, 1);
  EXPECT_EQ(b.select, 1);
}

TEST_F(FontRegistry, WrappersOfSpecialCodes) {
  FontListAdd(new BoxFont(1, "Box"));
  FontSelect(0);
  double l, w, r;
  FontGlyphMetrics(32, &l, &w, &r);
  EXPECT_DOUBLE_EQ(l, 0);
  // The space has no side bearings; its width takes the whole advance, 0.1 + 0.6 + 0.2.
  EXPECT_DOUBLE_EQ(w, 0.9);
  EXPECT_DOUBLE_EQ(r, 0);
  for (int code : {0, 9, 13}) {
    FontGlyphMetrics(code, &l, &w, &r);
    EXPECT_EQ(l + w + r, 0) << code;
  }
  FontGlyphMetrics('A', &l, &w, &r);
  EXPECT_DOUBLE_EQ(w, 0.6);

  CCourbe curve;
  curve.AddLine(0, 0, 1, 1, 0);  // whatever the caller left in it goes
  FontGlyphOutline(32, nullptr, &curve);
  EXPECT_EQ(curve.GetChildCount(), 0);
  CGlyphTransform t(2, 0, 5, 0, 2, 7);
  FontGlyphOutline('A', &t, &curve);
  auto contours = kxftest::Flatten(curve);
  ASSERT_EQ(contours.size(), 1u);
  // The outline's second point is (0, 1), so y = 2 · 1 + 7 = 9.
  EXPECT_DOUBLE_EQ(contours[0].points[1].y, 9);

  const char16_t text[] = {'A', ' ', 'B', 0, 'C', 'D'};
  // A, the space and B count 0.9 each; C and D lie behind the 0 and add nothing although the
  // length given is 6.
  EXPECT_DOUBLE_EQ(FontTextWidth(text, 6), 0.9 * 3);  // stops at the 0 code
  EXPECT_DOUBLE_EQ(FontTextWidth(text, 2), 0.9 * 2);
  EXPECT_DOUBLE_EQ(FontKerning('A', 'V'), 0.25);
  int f, last;
  FontCharRange(&f, &last);
  EXPECT_EQ(last, 126);
}

TEST_F(FontRegistry, WithoutACurrentFontEverythingIsEmpty) {
  // Starting from 1 shows that the zeros are written and not left over.
  double l = 1, w = 1, r = 1;
  FontGlyphMetrics('A', &l, &w, &r);
  EXPECT_EQ(l + w + r, 0);
  CCourbe curve;
  FontGlyphOutline('A', nullptr, &curve);
  EXPECT_EQ(curve.GetChildCount(), 0);
  EXPECT_EQ(FontHasGlyph('A'), 0);
}

TEST_F(FontRegistry, DrawSampleSizesToTheRectangleAndCentres) {
  Calls& calls = calls_[0];
  FontListAdd(new BoxFont(1, "Box", &calls));
  QImage image(200, 40, QImage::Format_RGB32);
  CDC dc(&image);
  RECT rect{10, 0, 110, 24};
  const char16_t text[] = {'A', 'B', 0};
  FontDrawSample(&dc, 0, text, 2, &rect, 0);
  // h = 20, s = 20 / (0.8 + 0.2) = 20, base line = 22 - 20·0.2 = 18.
  ASSERT_EQ(calls.drawn.size(), 2u);
  EXPECT_DOUBLE_EQ(calls.drawn[0].second.a, 20);
  // Negative because y grows downwards in the picture and upwards in the glyph.
  EXPECT_DOUBLE_EQ(calls.drawn[0].second.e, -20);
  EXPECT_DOUBLE_EQ(calls.drawn[0].second.f, 18);
  // 0.1 is the left bearing and 0.3 half the black box: 10 + 20 · 0.4 = 18. The next glyph sits
  // one advance of 0.9 further, at 10 + 20 · 1.3 = 36.
  EXPECT_DOUBLE_EQ(calls.drawn[0].second.c, 10 + 20 * (0.3 + 0.1));    // about the black box's centre
  EXPECT_DOUBLE_EQ(calls.drawn[1].second.c, 10 + 20 * (0.9 + 0.4));
  calls.drawn.clear();
  // Centred: the count bounds the width used for centring only; the drawing runs to the 0.
  FontDrawSample(&dc, 0, text, 1, &rect, 1);
  ASSERT_EQ(calls.drawn.size(), 2u);
  // The rectangle's middle is (10 + 110) / 2 = 60. One character is 18 wide, so the text starts at
  // 51 and the first glyph's centre is at 51 + 8 = 59.
  EXPECT_DOUBLE_EQ(calls.drawn[0].second.c, 60 - 20 * 0.9 / 2 + 20 * 0.4);
  calls.drawn.clear();
  FontDrawSample(&dc, 5, text, 2, &rect, 0);  // no such font: nothing
  EXPECT_TRUE(calls.drawn.empty());
}

// Keeps a count of living instances, which shows when the cache deletes an entry. The counter has
// to outlive the entries, as the destructor writes to it.
class CountedData : public CFontData {
 public:
  CountedData(const char* key, int* alive) : CFontData(key), m_alive(alive) { ++*m_alive; }
  ~CountedData() override { --*m_alive; }

 private:
  int* m_alive;
};

TEST_F(FontRegistry, DataCacheKeepsTheTenMostRecent) {
  FontDataCache.Clear();
  int alive = 0;
  // Kept to compare addresses; the cache deletes the entries, so a pointer here must not be
  // followed once its entry has been pushed out.
  std::vector<CFontData*> entries;
  for (int i = 0; i < 10; ++i) {
    entries.push_back(new CountedData(("/f" + std::to_string(i)).c_str(), &alive));
    FontDataCache.Add(entries.back());
  }
  EXPECT_EQ(FontDataCache.Find("/f0"), entries[0]);  // now the most recent
  FontDataCache.Add(entries[3]);                      // already listed: stays where it is
  EXPECT_EQ(FontDataCache.GetCount(), 10);
  // From oldest to newest the order is now /f1, /f2 up to /f9, then /f0: the lookup above saved
  // /f0 from being the one to go.
  FontDataCache.Add(new CountedData("/f10", &alive));  // the eleventh pushes out /f1
  EXPECT_EQ(FontDataCache.GetCount(), 10);
  EXPECT_EQ(alive, 10);
  EXPECT_EQ(FontDataCache.Find("/f1"), nullptr);
  EXPECT_NE(FontDataCache.Find("/f0"), nullptr);
  EXPECT_EQ(FontDataCache.Find("/F0"), nullptr);  // keys compare with case

  Calls& calls = calls_[0];
  FontListAdd(new BoxFont(1, "Box", &calls));
  FontSelect(0);
  // Clearing the cache also releases the current font and leaves none current, though the font
  // stays listed. Without that, the FontSelect(0) below would take the shortcut and never call the
  // engine.
  FontDataCache.Clear();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(calls.release, 1);
  EXPECT_EQ(FontGetCurrentIndex(), -1);
  FontSelect(0);  // selected afresh
  EXPECT_EQ(calls.select, 2);
}

TEST_F(FontRegistry, StartUpListsTheShippedFontsFirst) {
  qv::SetInstallRoot(QV_TEST_ROOT);
  DraftaSetProfileFile("");
  const int count = FontsInit();
  EXPECT_EQ(count, FontGetCount());
  EXPECT_EQ(FontGetCurrentIndex(), -1);
  ASSERT_GE(count, 5);
  EXPECT_STREQ(FontGetName(0), "Hershey Complex");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FontGetKind(i), 1) << i;
  // Kinds never decrease along the list, whichever system fonts the machine adds.
  for (int i = 1; i < count; ++i) EXPECT_LE(FontGetKind(i - 1), FontGetKind(i)) << i;
  FontsExit();
  EXPECT_EQ(FontGetCount(), 0);
  // The install root is shared by the whole process, so it is put back for the tests that follow.
  qv::SetInstallRoot("");
}

// Once FontsInit has run, new fonts go to the end instead of their sorted place, because drawings
// refer to fonts by index. A list filled without it still sorts each font in, as the tests above
// rely on.
TEST_F(FontRegistry, AFontAddedAfterStartUpKeepsEveryHeldIndex) {
  qv::SetInstallRoot(QV_TEST_ROOT);
  DraftaSetProfileFile("");
  const int count = FontsInit();
  ASSERT_GE(count, 5);
  // Indices a drawing holds: the first font, one in the middle, the last one; one is current.
  const std::vector<int> held = {0, count / 2, count - 1};
  std::vector<std::string> names;
  for (int i : held) names.push_back(FontGetName(i));
  FontSelect(count / 2);
  CFontEngine* current = FontGetCurrent();

  // Each would sort ahead of every shipped font of its kind.
  FontListAdd(new BoxFont(1, "AAA New Font"));
  FontListAdd(new BoxFont(5, "  AAA Picked File "));
  FontListAdd(new BoxFont(1, "aaa new font"));  // the same font again: dropped
  ASSERT_EQ(FontGetCount(), count + 2);
  for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(FontGetName(held[i]), names[i]) << held[i];
  EXPECT_STREQ(FontGetName(count), "AAA New Font");
  EXPECT_STREQ(FontGetName(count + 1), "AAA Picked File");
  EXPECT_EQ(FontGetCurrentIndex(), count / 2);
  EXPECT_EQ(FontGetCurrent(), current);
  int notFound = -1;
  // The lookup finds the appended font although it stands out of sorted order.
  EXPECT_EQ(FontFindByName("AAA New Font", &notFound), count);
  EXPECT_EQ(notFound, 0);

  // Emptied, the list is filled in order again.
  FontsExit();
  FontListAdd(new BoxFont(5, "B"));
  FontListAdd(new BoxFont(5, "A"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A/5", "B/5"}));
  qv::SetInstallRoot("");
}

TEST(FontCodeHelpers, Windows1252) {
  // Space and tab count as separators even with bit 16 set above the character code.
  EXPECT_EQ(IsTextSeparator(0x10020), 1);
  EXPECT_EQ(IsTextSeparator(0x10009), 1);
  EXPECT_EQ(IsTextSeparator(10), 0);
  EXPECT_EQ(WideToAnsiChar(0x20AC), 0x80);
  EXPECT_EQ(WideToAnsiChar(0xE9), 0xE9);
  EXPECT_EQ(WideToAnsiChar(0x0416), '?');
  EXPECT_EQ(AnsiToWideChar(0x80), 0x20AC);
  // Windows-1252 assigns no character to 0x81, so it passes through unchanged, as does a value too
  // large for a byte.
  EXPECT_EQ(AnsiToWideChar(0x81), 0x81);
  EXPECT_EQ(AnsiToWideChar(0x1234), 0x1234);
  char out[4];
  const char16_t in[] = {'a', 0x20AC, 0x416, 0};
  // Both the size given and the count returned include the terminator: three characters and the 0
  // fill the four places exactly.
  EXPECT_EQ(WideToAnsi(out, in, 4), 4);
  EXPECT_STREQ(out, "a\x80?");
  EXPECT_EQ(WideToAnsi(out, in, 3), 0);  // too small: cut and terminated
  EXPECT_STREQ(out, "a\x80");
  char16_t wide[4];
  EXPECT_EQ(AnsiToWide(wide, "\x80\xE9x", 4), 4);
  EXPECT_EQ(wide[0], 0x20AC);
  EXPECT_EQ(wide[1], 0xE9);
  // Four characters need five places: the result is 0, and the last place holds the terminator
  // instead of 'd'.
  EXPECT_EQ(AnsiToWide(wide, "abcd", 4), 0);
  EXPECT_EQ(wide[3], 0);
}

}  // namespace
