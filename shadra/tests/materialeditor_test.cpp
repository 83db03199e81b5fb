// The Material Editor: its exchanges with a material record and the databases, the channels
// enabled by their map switches, the tiling popup, the preview requests and the field checks.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <filesystem>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/renderimage.h"
#include "shadra/dialogs/mappingadjustdlg.h"
#include "shadra/dialogs/shpicture.h"
#include "shadra/dialogs/materialeditordlg.h"
#include "shadra/renderimg.h"
#include "shadra/resourcedb.h"
#include "shadra/shadraapp.h"
#include "ui/app.h"
#include "ui/dialogfit.h"

namespace {

namespace fs = std::filesystem;
namespace dd = dialogdriving;
using ME = CMaterialEditorDlg;

// Answers the colour choice itself, so clicking the swatch needs no colour window and no user; the
// rest of the editor runs unchanged.
class EditorScripted : public CMaterialEditorDlg {
 public:
  using CMaterialEditorDlg::CMaterialEditorDlg;
  // Set by the test before it clicks the swatch; an unset QColor is an invalid colour.
  QColor next;
  bool ChooseColour(QColor& chosen) override {
    chosen = next;
    return true;
  }
};

// Private databases with one picture, "\default\wood.bmp".
class MaterialEditorTest : public ::testing::Test {
 protected:
  // Builds the surroundings from the outside in: application, empty folders, the picture file, the
  // databases over those folders, then the editor that takes the databases. A widget cannot exist
  // before the application object, hence EnsureApplication first.
  void SetUp() override {
    qv::ui::EnsureApplication();
    // This flag lives outside the fixture, so it is put back to false here rather than inherited
    // from whatever ran before.
    SetShadraAborted(false);
    // The running test's name is part of the folder name, so two tests do not share files;
    // remove_all then clears what an interrupted run may have left.
    root_ = fs::path(::testing::TempDir()) /
            ("shmated_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    for (const char* f : {"Materials", "Images", "BumpMaps"}) fs::create_directories(root_ / f);
    ImgTrueColor wood;
    wood.SetSize(4, 3);
    wood.Fill(0x804020);
    ASSERT_TRUE(WriteImgBmp(wood, (root_ / "Images" / "wood.bmp").string()));
    bases_ = std::make_unique<ShadraResourceBases>((root_ / "Materials").string(), (root_ / "Images").string(),
                                                   (root_ / "BumpMaps").string());
    dlg_ = std::make_unique<EditorScripted>(*bases_);
    ASSERT_TRUE(dlg_->Create());
    dlg_->ShowWindow(SW_SHOW);
  }
  // Takes things down in the reverse order of SetUp: the window, the editor object, the databases
  // the editor was given by reference, and last the files under them.
  void TearDown() override {
    dlg_->DestroyWindow();
    dlg_.reset();
    bases_.reset();
    fs::remove_all(root_);
  }
  QWidget* W() { return dlg_->GetDialog(); }
  bool Enabled(int id) { return dlg_->GetDlgItemWidget(id)->isEnabled(); }

  // The order of declaration matters too: members are destroyed last to first, so the editor goes
  // before the databases it refers to.
  fs::path root_;
  std::unique_ptr<ShadraResourceBases> bases_;
  std::unique_ptr<EditorScripted> dlg_;
};

}  // namespace

// Puts a record into the dialog and reads it back, then repeats the reading after a switch, typed
// keys and the swatch have each changed something. The fractions chosen for the first comparison
// are exact in binary, so whole records can be compared with ==.
TEST_F(MaterialEditorTest, FillAndTakeKeepTheRecordAndMapsComeFromTheDatabases) {
  EXPECT_EQ(W()->windowTitle().toStdString(), "Material Editor");
  const QSize size = W()->sizeHint();
  EXPECT_LE(size.width(), 1366);
  EXPECT_LE(size.height(), 740) << "fits a 1366 x 768 screen with its frame";
  MaterialRecord m;
  m.red = 0.5f;
  m.diffuse = 0.25f;
  m.specularExponent = 42;
  m.refractionIndex = 1.5f;
  m.colourMix = 30;
  m.colourMap = "\\default\\wood.bmp";
  m.diffuseMap = "\\default\\gone.bmp";  // cannot be had: no thumbnail, and no name taken back
  m.colourTiling = {0.5f, -0.25f, 2, 3};
  dlg_->FillFromRecord(m);
  EXPECT_TRUE(dlg_->MapOn(ME::Colour));
  // The switch follows the name in the record, not the success of loading: Diffuse is on although
  // its Map is empty.
  EXPECT_TRUE(dlg_->MapOn(ME::Diffuse));
  ASSERT_TRUE(dlg_->Map(ME::Colour));
  EXPECT_EQ(dlg_->Map(ME::Colour)->Name(), "\\default\\wood.bmp");
  EXPECT_FALSE(dlg_->Map(ME::Diffuse));
  MaterialRecord back;
  dlg_->TakeIntoRecord(back);
  // The name that could not be loaded is the one expected difference; constants, tilings and the
  // other names must come back as they went in.
  MaterialRecord expected = m;
  expected.diffuseMap.clear();
  EXPECT_EQ(back, expected);

  // The colour map switched off gives no name, though the thumbnail still shows the picture.
  dd::Click(W(), ME::IDC_COLOUR_MAP_ON);
  EXPECT_TRUE(dlg_->Map(ME::Colour));
  dlg_->TakeIntoRecord(back);
  EXPECT_EQ(back.colourMap, "");
  EXPECT_EQ(back.colourTiling, m.colourTiling) << "the tiling stays";

  // The mix takes digits only, and the spin follows it.
  dd::Click(W(), ME::IDC_COLOUR_MAP_ON);  // on again: the mix is enabled
  auto* mix = qobject_cast<QLineEdit*>(dlg_->GetDlgItemWidget(ME::IDC_MIX));
  ASSERT_NE(mix, nullptr);
  mix->clear();
  // Each character is sent as a key press that carries its text, as typing would. The 'x' must be
  // dropped on its own without losing the digits around it, so "4x2" leaves "42".
  for (char c : std::string("4x2")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(mix, &press);
  }
  EXPECT_EQ(mix->text().toStdString(), "42");
  EXPECT_EQ(qobject_cast<QSpinBox*>(dlg_->GetDlgItemWidget(ME::IDC_MIX_SPIN))->value(), 42);

  // The swatch: the chosen colour over 255.
  dlg_->next = QColor(255, 0, 51);
  // The click is answered by EditorScripted with the colour set above: 255/255 gives 1, 0 gives 0
  // and 51/255 gives 0.2.
  dd::Click(W(), ME::IDC_COLOUR);
  dlg_->TakeIntoRecord(back);
  EXPECT_FLOAT_EQ(back.red, 1.0f);
  EXPECT_FLOAT_EQ(back.green, 0.0f);
  EXPECT_FLOAT_EQ(back.blue, 0.2f);
}

// Walks a table of map switches. The first list of a row holds controls that work with the map,
// the second holds the constant's field, which gives way while the map supplies the value.
TEST_F(MaterialEditorTest, EachSwitchEnablesItsChannel) {
  // The default record names no map, so the switches start off and the first click on each turns
  // it on.
  dlg_->FillFromRecord(MaterialRecord{});
  struct {
    int switchId;
    std::vector<int> onWhenOn, offWhenOn;
  } rows[] = {
      {ME::IDC_COLOUR_MAP_ON, {1166, ME::IDC_MIX, ME::IDC_MIX_SPIN, ME::IDC_MIX_LABEL}, {}},
      {ME::IDC_DIFFUSE_MAP_ON, {1168}, {ME::IDC_DIFFUSE}},
      {ME::IDC_SPECULAR_MAP_ON, {1169}, {ME::IDC_SPECULAR}},
      {ME::IDC_TRANSPARENCY_MAP_ON, {1170}, {ME::IDC_TRANSPARENCY}},
      {ME::IDC_REFLECTION_MAP_ON, {1171}, {ME::IDC_REFLECTION}},
      {ME::IDC_BUMP_MAP_ON, {1172}, {}},
      {ME::IDC_ENV_MAP_ON, {1179, ME::IDC_ENV_COEF}, {}},
  };
  for (const auto& row : rows) {
    // The order true, false matches the clicks, since a click toggles. It also leaves the channel
    // off again before the next row starts.
    for (bool on : {true, false}) {
      dd::Click(W(), row.switchId);
      for (int id : row.onWhenOn) EXPECT_EQ(Enabled(id), on) << row.switchId << " " << id;
      for (int id : row.offWhenOn) EXPECT_EQ(Enabled(id), !on) << row.switchId << " " << id;
    }
  }
}

// One popup serves the tilings of all tested channels, so its values must be stored before it
// moves to another channel, and it must vanish when its own channel is switched off.
TEST_F(MaterialEditorTest, TilingPopupFollowsTheSwitches) {
  dlg_->FillFromRecord(MaterialRecord{});
  CMappingAdjustDlg* popup = dlg_->Popup();
  ASSERT_NE(popup, nullptr);
  dd::Click(W(), 1173);  // diffuse tiling while the diffuse map is off
  // -1 stands for no channel being edited; the click on a tiling whose map is off must not open
  // anything.
  EXPECT_EQ(dlg_->EditedTiling(), -1);
  EXPECT_FALSE(popup->GetDialog()->isVisible());

  dd::Click(W(), ME::IDC_DIFFUSE_MAP_ON);
  dd::Click(W(), ME::IDC_SPECULAR_MAP_ON);
  dd::Click(W(), 1173);
  EXPECT_EQ(dlg_->EditedTiling(), ME::Diffuse);
  EXPECT_TRUE(popup->GetDialog()->isVisible());
  EXPECT_EQ(popup->GetDialog()->windowTitle().toStdString(), "Diffuse Mapping");
  // These go into the popup alone, offsets first and repeats last. They reach the diffuse channel
  // when the popup is taken over by another tiling.
  popup->SetValues(0.5f, 0.25f, 4, 2);
  // Another tiling: the first keeps the popup's values.
  dd::Click(W(), 1177);
  EXPECT_EQ(popup->GetDialog()->windowTitle().toStdString(), "Specular Mapping");
  MaterialRecord back;
  dlg_->TakeIntoRecord(back);
  EXPECT_EQ(back.diffuseTiling, (ShTiling{0.5f, 0.25f, 4, 2}));
  // The popup now shows the specular tiling, which must hold its own defaults and not the numbers
  // left by diffuse.
  EXPECT_EQ(back.specularTiling, ShTiling{});

  dd::Click(W(), ME::IDC_DIFFUSE_MAP_ON);  // another map off: the popup stays
  EXPECT_TRUE(popup->GetDialog()->isVisible());
  dd::Click(W(), ME::IDC_SPECULAR_MAP_ON);  // its own map off: hidden
  EXPECT_FALSE(popup->GetDialog()->isVisible());
  // Hiding the editor, however it is done, hides the popup with it.
  dd::Click(W(), ME::IDC_DIFFUSE_MAP_ON);
  dd::Click(W(), 1173);
  ASSERT_TRUE(popup->GetDialog()->isVisible());
  dlg_->ShowWindow(SW_HIDE);
  EXPECT_FALSE(popup->GetDialog()->isVisible());
  // Shown again so that the visibility check after OnCancel has a window to hide.
  dlg_->ShowWindow(SW_SHOW);

  // Closing hands the values to the owner and hides the window.
  int closes = 0;
  dlg_->SetOnClose([&] { ++closes; });
  dlg_->OnCancel();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(W()->isVisible());
}

// The preview is made on a thread while the test runs the event loop until Busy ends. That loop
// waits for events rather than spinning, so the finished preview has to wake it with one.
TEST_F(MaterialEditorTest, OnePreviewAtATimeAndThePictureFillsTheArea) {
  MaterialRecord m;
  m.colourMap = "\\default\\wood.bmp";
  dlg_->FillFromRecord(m);
  dlg_->RequestPreview();
  dlg_->RequestPreview();  // only disables the button again
  // The second request came while the first was under way, so it must not be counted or start
  // another.
  EXPECT_EQ(dlg_->PreviewRequests(), 1);
  EXPECT_FALSE(Enabled(ME::IDC_PREVIEW));
  while (dlg_->Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_NE(dlg_->PreviewPicture(), nullptr);
  qv::ui::SaveWindowPicture(W(), "shadra_material_editor");
  int w = 0, h = 0;
  dlg_->PreviewPicture()->GetSize(w, h);
  QWidget* area = dlg_->GetDlgItemWidget(ME::IDC_PREVIEW_AREA);
  // The size is taken from the widget and not written as a number, so the check holds when the
  // layout changes; an area 200 wide asks for a picture 198 wide.
  EXPECT_EQ(w, area->width() - 2);
  EXPECT_EQ(h, area->height() - 2);
  EXPECT_TRUE(Enabled(ME::IDC_PREVIEW));
  // The picture shows the wood colour (only red, green and blue in the picture's proportions).
  const int centre = dlg_->PreviewPicture()->GetPixel(w / 2, h / 2);
  // Pixels are packed as 0xRRGGBB: the shift by 16 gives red, the low byte blue. The wood is
  // 0x804020, red 128 against blue 32, and lighting may change both, so just their order is
  // checked.
  EXPECT_GT((centre >> 16) & 0xFF, centre & 0xFF) << std::hex << centre;
  // A new material drops the old picture.
  dlg_->FillFromRecord(MaterialRecord{});
  EXPECT_EQ(dlg_->PreviewPicture(), nullptr);
  // Destroying the editor while a preview is under way ends its thread (TearDown).
  dlg_->RequestPreview();
}

// Acceptable and MessageOf are static, so the field rules can be tested without a dialog. The rows
// sit on and just past the limits: 1.0 passes as refraction and 0.99 does not, 100 passes as mix
// and 101 does not. Empty text is refused, blanks around a number are allowed, and letters after
// it are not.
TEST(MaterialEditorFields, AcceptedValuesAndMessages) {
  struct {
    int id;
    const char* text;
    bool accepted;
  } rows[] = {
      {ME::IDC_REFRACTION, "1.0", true},    {ME::IDC_REFRACTION, "0.99", false}, {ME::IDC_REFRACTION, "", false},
      {ME::IDC_DIFFUSE, "0", true},         {ME::IDC_DIFFUSE, "1", true},        {ME::IDC_DIFFUSE, "1.01", false},
      {ME::IDC_SPECULAR, "-0.1", false},    {ME::IDC_TRANSPARENCY, "0.5", true}, {ME::IDC_REFLECTION, "x", false},
      {ME::IDC_EXPONENT, "1", true},        {ME::IDC_EXPONENT, "0", false},      {ME::IDC_EXPONENT, "2.5", false},
      {ME::IDC_MIX, "100", true},           {ME::IDC_MIX, "101", false},         {ME::IDC_ENV_COEF, "0.3", true},
      {ME::IDC_ENV_COEF, "1.5", false},     {ME::IDC_DIFFUSE, " 0.5 ", true},    {ME::IDC_DIFFUSE, "0.5x", false},
  };
  for (const auto& r : rows) EXPECT_EQ(ME::Acceptable(r.id, r.text), r.accepted) << r.id << " '" << r.text << "'";
  EXPECT_STREQ(ME::MessageOf(ME::IDC_REFRACTION), "Index of reflection must be higher than 1.0");
  EXPECT_STREQ(ME::MessageOf(ME::IDC_TRANSPARENCY), "Tranparency coeficient must be between 0 and 1.");
  EXPECT_STREQ(ME::MessageOf(ME::IDC_EXPONENT), "Specular exponent must be a positive and non nul integer.");
}

// Images here count rows from the bottom while QImage counts them from the top, so the conversion
// must turn the rows over: in a picture 2 high, row 0 lands on y = 2 - 1 - 0 = 1.
TEST(RenderingPictures, FirstRowShownAtTheBottomForEveryKind) {
  ImgTrueColor colour;
  colour.SetSize(2, 2);
  colour.Fill(0x0000FF);
  // A single pixel off both diagonals' symmetry shows a missing flip as well as a swapped x; a
  // plain fill would pass either way.
  colour.SetPixel(1, 0, 0xFF0000);
  Img256Grey grey;
  grey.SetSize(2, 2);
  grey.Fill(10);
  grey.SetPixel(1, 0, 200);
  struct {
    const Img* image;
    // Expected values are opaque ARGB. Grey is spread over the three channels: 200 is 0xC8 and 10
    // is 0x0A.
    QRgb corner, other;
  } rows[] = {{&colour, 0xFFFF0000u, 0xFF0000FFu}, {&grey, 0xFFC8C8C8u, 0xFF0A0A0Au}};
  for (const auto& r : rows) {
    const QImage shown = ShImgToQImage(*r.image);
    ASSERT_EQ(shown.size(), QSize(2, 2));
    EXPECT_EQ(shown.pixel(1, 1), r.corner) << "row 0 at the bottom";
    EXPECT_EQ(shown.pixel(1, 0), r.other);
  }
}
