// A photo as a camera writes it, taken into a drawing the user's way: File > Import... of a JPEG
// whose resolution only its EXIF block gives. The picture shows at once, at its true size on the
// plate, on the layer it was put on, and a click inside it selects it.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <filesystem>
#include <string>

#include "importers/picture/tests/picturefiles.h"
#include "shell/tests/roadtestsupport.h"

namespace fs = std::filesystem;

namespace {

class PictureRoad : public qv::e2e::DrivenProgramTest {
 protected:
  void SetUp() override { SetUpProgram("qvphoto"); }
};

// The colour of the photo: light enough not to be taken for the plate's outline.
constexpr QRgb kPhoto = qRgb(250, 170, 60);

// A photo of `width` x `height` pixels in kPhoto, as a camera writes it: no JFIF segment, 300 dots
// per inch in its EXIF block.
bool WriteCameraPhoto(const fs::path& file, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kPhoto);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 95)) return false;
  const picturefiles::Bytes bytes = picturefiles::CameraJpeg(
      picturefiles::Bytes(jpeg.begin(), jpeg.end()), picturefiles::ExifBlock(picturefiles::ExifFields{}));
  return !bytes.empty() && picturefiles::Write(file.string(), bytes);
}

// The box of the screen's pixels near the photo's colour.
QRect PhotoOnScreen(const QImage& screen) {
  int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const QRgb c = screen.pixel(x, y);
      if (std::abs(qRed(c) - qRed(kPhoto)) + std::abs(qGreen(c) - qGreen(kPhoto)) +
              std::abs(qBlue(c) - qBlue(kPhoto)) > 30)
        continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// A plate of 100 x 80 mm; a camera's photo of 300 x 200 pixels at 300 dots per inch (25.4 x
// 16.93 mm) imported: it lands centred on the plate at that size, on its own layer, which the
// view now shows, and selected; a click beside it clears the selection, one inside it selects it
// again.
TEST_F(PictureRoad, ACameraPhotoShowsAtItsSizeOnItsLayerAndAClickSelectsIt) {
  const fs::path photo = work_ / "docs" / "DSC0001.JPG";
  ASSERT_TRUE(WriteCameraPhoto(photo, 300, 200));
  // A machine is set up: the program does not start on its machine wizard.
  InstallMachineList();
  ASSERT_TRUE(StartEmpty()) << Log();
  ASSERT_TRUE(MenuCommand({"Object", "Material..."}));
  ASSERT_TRUE(SetField("Material definition", "Width:", "100"));
  ASSERT_TRUE(SetField("Material definition", "Height:", "80"));
  ASSERT_TRUE(ClickButton("Material definition", "OK"));
  ASSERT_TRUE(WaitGone("Material definition"));
  Sleep(500);
  const QRect plate = PlateOnScreen();
  ASSERT_GT(plate.width(), 300) << "the plate is not on the screen";
  EXPECT_NEAR(double(plate.width()) / plate.height(), 100.0 / 80.0, 0.03);

  ASSERT_TRUE(Import(photo)) << "no import";
  Sleep(800);
  EXPECT_EQ(AnswerMessage(), "");
  ActivateMain();
  Sleep(500);
  Shot("photo-imported.png");
  KeepShot("photo-imported.png", "road-photo-imported.png");
  const QImage screen(QString::fromStdString((work_ / "photo-imported.png").string()));
  ASSERT_FALSE(screen.isNull());
  const QRect shown = PhotoOnScreen(screen);
  ASSERT_TRUE(shown.isValid()) << "the photo is not on the screen";
  // Its size on the screen against the plate's: 25.4 of 100 mm, 16.93 of 80 mm; centred.
  EXPECT_NEAR(double(shown.width()) / plate.width(), 25.4 / 100, 0.01);
  EXPECT_NEAR(double(shown.height()) / plate.height(), 16.933 / 80, 0.01);
  EXPECT_NEAR(shown.center().x(), plate.center().x(), 3);
  EXPECT_NEAR(shown.center().y(), plate.center().y(), 3);
  std::string status = StatusMessage();
  EXPECT_NE(status.find("1 Bitmap (W 25.400 mm, H 16.933 mm"), std::string::npos) << status;
  // (The view shows the current layer alone: the photo on the screen is its layer made current.)

  // Beside the photo, then inside it, away from its outline.
  Click(plate.left() + plate.width() / 4, plate.top() + plate.height() / 4);
  Sleep(600);
  status = StatusMessage();
  EXPECT_NE(status.find("Empty selection."), std::string::npos) << status;
  Click(shown.center().x() + shown.width() / 5, shown.center().y() - shown.height() / 5);
  Sleep(600);
  status = StatusMessage();
  EXPECT_NE(status.find("1 Bitmap (W 25.400 mm, H 16.933 mm"), std::string::npos) << status;
  Shot("photo-selected.png");
  KeepShot("photo-selected.png", "road-photo-selected.png");
}
