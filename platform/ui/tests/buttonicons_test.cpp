// The lookup of button pictures: the installed table, our own SVG icons under the installation
// root, the icon theme, and the neutral picture of what is missing.
#include <gtest/gtest.h>

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ui/app.h"
#include "ui/bars.h"
#include "ui/buttonicons.h"
#include "ui/dialogfit.h"
#include "ui/frame.h"
#include "ui/iconstore.h"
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

namespace {

QImage Picture(const QIcon& icon, int side, QIcon::Mode mode) {
  return icon.pixmap(QSize(side, side), 1.0, mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The named icon draws what Qt's own icon of the file or theme name draws, at every size and in
// every mode, whether its pictures are drawn now or read from those kept by an earlier start.
void ExpectSamePictures(const char* name, const QIcon& reference) {
  for (int start = 0; start < 2; ++start) {
    const QIcon icon = qv::ui::NamedIcon(name);
    ASSERT_NE(icon.cacheKey(), qv::ui::MissingIcon().cacheKey()) << name;
    EXPECT_EQ(icon.availableSizes(), reference.availableSizes()) << name;
    for (int side : {16, 22, 32})
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        const QImage want = Picture(reference, side, mode);
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(Picture(icon, side, mode), want) << name << " at " << side << " in mode " << mode << ", start " << start;
      }
    qv::ui::ForgetStoredIcons();  // the next round is a new start that finds the kept pictures
  }
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST_F(ButtonIconsTest, KeptPicturesAreTheOnesQtDraws) {
  ASSERT_FALSE(qv::ui::IconStoreFile().empty());
  qv::ui::ForgetStoredIcons();
  ExpectSamePictures("test-own", QIcon(QString::fromStdString(root_ + "/ICONS/test-own.svg")));
  EXPECT_TRUE(std::filesystem::is_regular_file(qv::ui::IconStoreFile()));
  if (!std::filesystem::exists("/usr/share/icons/breeze/index.theme")) GTEST_SKIP() << "no icon theme here";
  ExpectSamePictures("document-save", QIcon::fromTheme(QStringLiteral("document-save")));
  // A button's standard picture comes the same way.
  EXPECT_EQ(Picture(qv::ui::StandardButtonIcon(0, QStringLiteral("&Open")), 22, QIcon::Disabled),
            Picture(QIcon::fromTheme(QStringLiteral("document-open")), 22, QIcon::Disabled));
}

TEST_F(ButtonIconsTest, AnOwnIconChangedSinceTheLastStartIsDrawnAnew) {
  const std::string file = root_ + "/ICONS/test-own.svg";
  const QImage before = Picture(qv::ui::NamedIcon("test-own"), 22, QIcon::Normal);
  qv::ui::ForgetStoredIcons();
  std::ofstream(file, std::ios::trunc)
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\" viewBox=\"0 0 22 22\">"
         "<circle cx=\"11\" cy=\"11\" r=\"6\" fill=\"#232629\"/></svg>";
  const QImage after = Picture(qv::ui::NamedIcon("test-own"), 22, QIcon::Normal);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, Picture(QIcon(QString::fromStdString(file)), 22, QIcon::Normal));

  // A file that is no picture any more: the neutral one, as for a name found nowhere.
  qv::ui::ForgetStoredIcons();
  std::ofstream(file, std::ios::trunc) << "not a picture";
  EXPECT_EQ(qv::ui::NamedIcon("test-own").cacheKey(), qv::ui::MissingIcon().cacheKey());
}

TEST_F(ButtonIconsTest, ADamagedStoreIsNotReadAndIsWrittenAnew) {
  const QIcon reference(QString::fromStdString(root_ + "/ICONS/test-own.svg"));
  const std::string store = qv::ui::IconStoreFile();
  std::error_code ec;
  std::filesystem::remove(store, ec);
  qv::ui::ForgetStoredIcons();
  for (int side : {16, 22}) Picture(qv::ui::NamedIcon("test-own"), side, QIcon::Normal);
  const std::string whole = ReadFile(store);
  ASSERT_GT(whole.size(), 22u * 22u * 4u);

  std::string flipped = whole;
  flipped[flipped.size() - 100] = static_cast<char>(flipped[flipped.size() - 100] ^ 0x5A);
  std::string counts = whole;
  for (size_t at = 8; at < 12; ++at) counts[at] = '\xff';  // the key's length
  // A picture cut short or changed, a length beyond the file, bytes of another kind: what
  // could not be read is drawn again and the file written whole.
  for (const std::string& bytes : {whole.substr(0, whole.size() - 7), whole.substr(0, 11), flipped, counts,
                                   std::string(whole.size(), '\xff')}) {
    WriteFile(store, bytes);
    qv::ui::ForgetStoredIcons();
    for (int side : {16, 22})
      EXPECT_EQ(Picture(qv::ui::NamedIcon("test-own"), side, QIcon::Normal), Picture(reference, side, QIcon::Normal));
    EXPECT_EQ(ReadFile(store).size(), whole.size());
  }
  // A record that claims more than the file holds after whole ones: the whole ones are read.
  WriteFile(store, whole + "QVIR\xff\xff\xff\x7f");
  qv::ui::ForgetStoredIcons();
  EXPECT_EQ(Picture(qv::ui::NamedIcon("test-own"), 22, QIcon::Normal), Picture(reference, 22, QIcon::Normal));
}

// The title bar and dock widget buttons show Fusion's own pictures, each its own, though the
// application's style makes them once.
TEST(ApplicationStyle, KeepsFusionsTitleBarPictures) {
  qv::ui::EnsureApplication();
  const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
  const QStyle* base = proxy ? proxy->baseStyle() : QApplication::style();
  if (base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
    GTEST_SKIP() << "the platform picks another style";
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  ASSERT_TRUE(fusion);
  for (QStyle::StandardPixmap sp : {QStyle::SP_TitleBarNormalButton, QStyle::SP_TitleBarMinButton,
                                    QStyle::SP_TitleBarCloseButton, QStyle::SP_DockWidgetCloseButton,
                                    QStyle::SP_TitleBarMaxButton}) {
    for (int round = 0; round < 2; ++round) {
      const QIcon icon = QApplication::style()->standardIcon(sp);
      EXPECT_EQ(Picture(icon, 16, QIcon::Normal), Picture(fusion->standardIcon(sp), 16, QIcon::Normal)) << sp;
      EXPECT_EQ(Picture(icon, 16, QIcon::Disabled), Picture(fusion->standardIcon(sp), 16, QIcon::Disabled)) << sp;
    }
  }
}
