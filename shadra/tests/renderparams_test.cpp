// The "Renderer Parameters" dialog: sizes kept in ratio, fields checked when left and changed,
// the scene file's parameter block, and the size kept in the profile.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLineEdit>

#include <cstring>
#include <random>

#include "drafta/tests/standins/dialogdriving.h"
#include "shadra/dialogs/renderparamdlg.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using RP = CRenderParamDlg;

// Gives the dialog a fixed window size of 300 by 200, so the display fit can be checked without a
// main window.
struct RpFit : ShRenderSizeSource {
  int w = 300, h = 200;
  void FittingSize(int& width, int& height) override {
    width = w;
    height = h;
  }
};

// Opens the dialog for one test and closes it at the end. fit is declared before dlg because dlg
// receives its address, and members are destroyed in reverse order. The constructor uses
// EXPECT_TRUE since ASSERT_TRUE returns a value-less return, which gtest doesn't allow in
// constructors.
struct RpOpen {
  RpFit fit;
  RP dlg{&fit, ""};
  RpOpen() { EXPECT_TRUE(dlg.Create()); }
  ~RpOpen() { dlg.DestroyWindow(); }
  QWidget* W() { return dlg.GetDialog(); }
};

}  // namespace

TEST(RenderParams, SizesFollowTheKeptRatio) {
  struct Case {
    int field;
    const char* typed;
    const char* x;
    const char* y;
  } cases[] = {
      {RP::IDC_SIZE_X, "800", "800", "600"},
      {RP::IDC_SIZE_Y, "500", "666", "500"},
  };
  // Each case starts from a new dialog at 640 by 480, a ratio of 4 to 3. Width 800 gives height
  // 600; height 500 gives 666.67, cut to 666.
  for (const Case& c : cases) {
    RpOpen o;
    EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_X), "640");
    EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_Y), "480");
    dd::Enter(o.W(), c.field, c.typed);
    EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_X), c.x) << c.typed;
    EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_Y), c.y) << c.typed;
  }
  RpOpen o;
  dd::Click(o.W(), RP::IDC_KEEP_RATIO);  // off
  dd::Type(o.W(), RP::IDC_SIZE_X, "100");
  dd::Type(o.W(), RP::IDC_SIZE_Y, "50");
  dd::Click(o.W(), RP::IDC_KEEP_RATIO);  // on: the ratio of the fields
  // 100 by 50, typed while the ratio was off, gives 2 once it is switched on again.
  EXPECT_DOUBLE_EQ(o.dlg.Ratio(), 2.0);
  // A zero height gives no ratio: the previous one stays.
  dd::Click(o.W(), RP::IDC_KEEP_RATIO);
  dd::Type(o.W(), RP::IDC_SIZE_Y, "0");
  dd::Click(o.W(), RP::IDC_KEEP_RATIO);
  EXPECT_DOUBLE_EQ(o.dlg.Ratio(), 2.0);
  // Display fit: the main window's size replaces both.
  dd::Click(o.W(), RP::IDC_DISPLAY_FIT);
  EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_X), "300");
  EXPECT_EQ(o.dlg.GetSizeY(), 200);
}

TEST(RenderParams, FieldsCheckedWhenLeft) {
  struct Case {
    int field;
    const char* typed;
    const char* message;
  } cases[] = {
      {RP::IDC_SIZE_X, "", RP::kEmptyMessage},      {RP::IDC_REFLECTIONS, "0", RP::kLevelsMessage},
      {RP::IDC_REFLECTIONS, "", RP::kEmptyMessage}, {RP::IDC_SIZE_Y, "0", RP::kSizeMessage},
      {RP::IDC_SIZE_X, "100000", RP::kSizeMessage}, {RP::IDC_SIZE_X, "-4", RP::kSizeMessage},
      {RP::IDC_REFLECTIONS, "5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RpOpen o;
    qv::ui::MessageBoxRecorder boxes;
    dd::Enter(o.W(), c.field, c.typed);
    // The row without a message is the accepted one: no box appears and the typed 5 reaches the
    // dialog's values.
    if (!c.message) {
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(o.dlg.Values().reflectionLevels, 5);
      continue;
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, c.message);
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(o.W()->focusWidget(), dd::Control(o.W(), c.field));
    EXPECT_EQ(dd::Text(o.W(), c.field), c.typed);  // the value stays in the field
    // The size handed to a rendering never takes the refused text.
    EXPECT_GE(o.dlg.GetSizeX(), 1);
    EXPECT_LE(o.dlg.GetSizeY(), kShRenderSizeMax);
  }
  // Left without a change: nothing, even when empty.
  RpOpen o;
  qv::ui::MessageBoxRecorder boxes;
  dd::Type(o.W(), RP::IDC_SIZE_X, "");
  // Clears Qt's modified flag, so the field counts as untouched although its text was replaced.
  dd::Edit(o.W(), RP::IDC_SIZE_X)->setModified(false);
  dd::Leave(o.W(), RP::IDC_SIZE_X);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(RenderParams, ParameterBlock) {
  ShRenderParams p;
  p.computeShadow = 0;
  // Soft shadows without shadows are set on purpose: the writer stores them as given, and the
  // dialog has to drop them on reading.
  p.softShadows = 1;
  p.reflectionLevels = 7;
  p.output = 1;
  p.sizeX = 1024;
  p.sizeY = 768;
  std::string b;
  ShWriteRenderParams(p, b);
  // Eleven 32-bit values: levels at index 1, output at 3, soft shadows at 6, width and height at 7
  // and 8.
  ASSERT_EQ(b.size(), 44u);
  int32_t v[11];
  std::memcpy(v, b.data(), 44);
  EXPECT_EQ(v[1], 7);
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(v[6], 1);
  EXPECT_EQ(v[7], 1024);
  EXPECT_EQ(v[8], 768);
  RpOpen o;
  size_t pos = 0;
  ASSERT_TRUE(o.dlg.ReadBlock(b, pos));
  EXPECT_EQ(pos, 44u);
  EXPECT_EQ(o.dlg.Values().softShadows, 0);  // no soft shadows without shadows
  EXPECT_EQ(dd::Text(o.W(), RP::IDC_SIZE_X), "1024");
  EXPECT_FALSE(dd::Enabled(o.W(), RP::IDC_SOFT_SHADOWS));
  EXPECT_TRUE(dd::Checked(o.W(), RP::IDC_BMP));
  std::string again;
  o.dlg.WriteBlock(again);
  // The dialog writes back its corrected state, so the expected block differs from the one read
  // only in this value.
  p.softShadows = 0;
  std::string expect;
  ShWriteRenderParams(p, expect);
  EXPECT_EQ(again, expect);

  // Cut blocks, sizes and levels no dialog writes: refused, nothing changed.
  for (size_t n = 0; n < b.size(); ++n) {
    ShRenderParams out;
    size_t at = 0;
    EXPECT_FALSE(ShReadRenderParams(b.substr(0, n), at, out)) << n;
    // A refused block leaves the read position where it was.
    EXPECT_EQ(at, 0u);
  }
  for (auto [index, value] : {std::pair{7, 0}, std::pair{8, -1}, std::pair{7, 16385}, std::pair{1, 0},
                              std::pair{1, 1000000}}) {
    std::string bad = b;
    const int32_t x = value;
    std::memcpy(bad.data() + 4 * index, &x, 4);
    // The successful read above left pos at 44, so it goes back to the start of the block.
    pos = 0;
    EXPECT_FALSE(o.dlg.ReadBlock(bad, pos)) << index << "=" << value;
    EXPECT_EQ(o.dlg.Values().sizeX, 1024);
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bad = b;
    bad[rng() % bad.size()] ^= char(1 + rng() % 255);
    ShRenderParams out;
    size_t at = 0;
    // A flip may still leave a valid block. Then size and levels must lie within the limits the
    // dialog itself keeps to.
    if (ShReadRenderParams(bad, at, out)) {
      EXPECT_TRUE(out.sizeX >= 1 && out.sizeX <= kShRenderSizeMax && out.sizeY >= 1 && out.sizeY <= kShRenderSizeMax);
      EXPECT_GE(out.reflectionLevels, 1);
    }
  }
}

TEST(RenderParams, SizeKeptInTheProfile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string ini = QDir(dir.path()).filePath("Shadra.ini").toStdString();
  RpFit fit;
  {
    RP fresh(&fit, ini);
    EXPECT_EQ(fresh.GetSizeX(), 640);  // no profile entry
    EXPECT_EQ(fresh.GetSizeY(), 480);
    // The inner block ends fresh before the next dialog is made, so the size found there can only
    // have come through the profile file.
    fresh.SetSize(800, 400);
  }
  RP again(&fit, ini);
  EXPECT_EQ(again.GetSizeX(), 800);
  EXPECT_EQ(again.GetSizeY(), 400);
  // The ratio is not left at 4 to 3 but follows the stored size, 800 / 400.
  EXPECT_DOUBLE_EQ(again.Ratio(), 2.0);
}

TEST(RenderParams, FitsTheScreen) {
  RpOpen o;
  // Reports each problem as a failure of its own, so one run lists them all.
  for (const std::string& problem : qv::ui::ScreenFitProblems(o.W())) ADD_FAILURE() << problem;
  qv::ui::SaveWindowPicture(o.W(), "shadra_renderer_parameters");
}
