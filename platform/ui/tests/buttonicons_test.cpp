// The lookup of button pictures: the installed table, our own SVG icons under the installation
// root, the icon theme, and the neutral picture of what is missing.
#include <gtest/gtest.h>

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/app.h"
#include "ui/bars.h"
#include "ui/buttonicons.h"
#include "ui/frame.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace {

// A private root with one icon of our own, "test-own" (a square), and the root put back after.
class ButtonIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    previous_ = qv::InstallRoot();
    root_ = qv::TempFolder() + "/qvicons" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root_ + "/ICONS");
    std::ofstream(root_ + "/ICONS/test-own.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" viewBox=\"0 0 22 22\">"
           "<rect x=\"3.5\" y=\"3.5\" width=\"15\" height=\"15\" fill=\"none\" stroke=\"#232629\"/></svg>";
    qv::SetInstallRoot(root_);
  }
  void TearDown() override {
    qv::SetInstallRoot(previous_);
    qv::ui::InstallCommandIcons({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string previous_, root_;
};

// Dark pixels in the icon drawn at 22 pixels: it shows something.
int InkPixels(const QIcon& icon) {
  const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 64) ++ink;
  return ink;
}

}  // namespace

TEST_F(ButtonIconsTest, OwnIconsComeFirstThenTheThemeAndTheRestIsMissing) {
  static const qv::ui::CommandIconEntry table[] = {{10, "test-own"}, {11, "document-save"}, {12, "no-such-icon-here"}};
  qv::ui::InstallCommandIcons(table);
  EXPECT_STREQ(qv::ui::FindCommandIconName(10), "test-own");
  EXPECT_EQ(qv::ui::FindCommandIconName(13), nullptr);

  const qv::ui::IconLocation own = qv::ui::LocateIcon("test-own");
  EXPECT_EQ(own.origin, qv::ui::IconOrigin::Own);
  EXPECT_EQ(own.file, root_ + "/ICONS/test-own.svg");
  EXPECT_EQ(qv::ui::LocateIcon("no-such-icon-here").origin, qv::ui::IconOrigin::Missing);
  EXPECT_EQ(qv::ui::LocateIcon(nullptr).origin, qv::ui::IconOrigin::Missing);

  // The SVG icon engine draws our file.
  const QIcon drawn = qv::ui::CommandIcon(10);
  EXPECT_NE(drawn.cacheKey(), qv::ui::MissingIcon().cacheKey());
  EXPECT_GT(InkPixels(drawn), 40);

  // No entry, or a name found nowhere: the neutral picture, which still shows something.
  EXPECT_EQ(qv::ui::CommandIcon(13).cacheKey(), qv::ui::MissingIcon().cacheKey());
  EXPECT_EQ(qv::ui::CommandIcon(12).cacheKey(), qv::ui::MissingIcon().cacheKey());
  EXPECT_GT(InkPixels(qv::ui::MissingIcon()), 10);

  if (!std::filesystem::exists("/usr/share/icons/breeze/index.theme")) GTEST_SKIP() << "no icon theme here";
  const qv::ui::IconLocation theme = qv::ui::LocateIcon("document-save");
  EXPECT_EQ(theme.origin, qv::ui::IconOrigin::Theme);
  EXPECT_TRUE(std::filesystem::is_regular_file(theme.file)) << theme.file;
  const QIcon saved = qv::ui::CommandIcon(11);
  EXPECT_NE(saved.cacheKey(), qv::ui::MissingIcon().cacheKey());
  EXPECT_GT(InkPixels(saved), 20);
}
