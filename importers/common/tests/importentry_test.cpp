// The steps every import plug-in takes around its reader (RunImport) and the progress dialog.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <string>

#include "curves/courbe.h"
#include "dlgpourcent.h"
#include "importentry.h"
#include "objects/zone.h"
#include "ui/app.h"
#include "ui/msgbox.h"

namespace {

// What the scripted reader does: build curves, report progress, press Cancel, fail.
struct EntryScript {
  int curves = 0;
  int error = 0;
  bool pressCancel = false;
  int pressCancelTimes = 1;
  // Seen at the start of the read.
  int errorAtStart = -1, cancelAtStart = -1;
  bool dialogShown = false;
  std::string path;
  double z = 0;
};
EntryScript g_entryScript;

int ScriptedRead() {
  EntryScript& s = g_entryScript;
  importers::ImportState& run = importers::CurrentImport();
  s.errorAtStart = run.error;
  s.cancelAtStart = run.cancelled;
  s.path = run.path;
  s.z = run.z;
  CDlgPourcent* dialog = importers::CurrentImportDialog();
  s.dialogShown = dialog && dialog->GetDialog() && dialog->GetDialog()->isVisible();
  for (int i = 0; i < s.curves; ++i) {
    CCourbe* curve = CourbeNew();
    CourbeMoveTo(curve, 0, 0, run.z);
    CourbeLineTo(curve, 0.001 * (i + 1), 0, run.z);
    run.zone->AddChild(curve);
    importers::ImportProgress(100 * (i + 1) / s.curves);
  }
  if (s.pressCancel && dialog)
    for (int i = 0; i < s.pressCancelTimes; ++i)
      if (auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItemWidget(IDCANCEL))) button->click();
  importers::ImportProgress(100);
  if (importers::ImportCancelled()) run.error = 4;  // as a reader that stops on the flag may leave it
  if (s.error) run.error = s.error;
  return s.curves;
}

class ImportEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    g_entryScript = EntryScript{};
  }
  int Run(const importers::ImportReader& reader, const char* path = "/tmp/file.plt", double z = 0.002) {
    return importers::RunImport(nullptr, 101, path, &zone, z, nullptr, reader);
  }
  CZone zone;
  qv::ui::MessageBoxRecorder boxes;
};

importers::ImportReader Reader(importers::ImportReader::Rule rule = importers::ImportReader::Rule::errorFails) {
  importers::ImportReader r;
  r.read = ScriptedRead;
  r.rule = rule;
  return r;
}

}  // namespace

TEST_F(ImportEntryTest, ResultAndMessageFollowErrorCancelAndRule) {
  using Rule = importers::ImportReader::Rule;
  struct Case {
    Rule rule;
    int curves, error;
    bool cancel;
    int result;
    const char* box;  // null: no box
  } cases[] = {
      {Rule::errorFails, 2, 0, false, 1, nullptr},
      {Rule::errorFails, 0, 0, false, 1, nullptr},  // nothing built, no error: the program drops the empty group
      {Rule::errorFails, 3, 7, false, 0, "Importation error : 7"},
      {Rule::errorFails, 1, 0, true, 0, nullptr},   // a cancel is silent
      {Rule::errorFails, 1, 9, true, 0, nullptr},   // ... even when the reader had set a code
      {Rule::builtDecides, 2, 3, false, 1, "Importation error : 3"},
      {Rule::builtDecides, 0, 3, false, 0, "Importation error : 3"},
      {Rule::builtDecides, 0, 0, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.curves << " " << c.error << " " << c.cancel);
    g_entryScript = EntryScript{};
    g_entryScript.curves = c.curves;
    g_entryScript.error = c.error;
    g_entryScript.pressCancel = c.cancel;
    boxes.Clear();
    EXPECT_EQ(Run(Reader(c.rule)), c.result);
    if (c.box) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, c.box);
      EXPECT_EQ(boxes.Last().caption, "Import");
      EXPECT_EQ(boxes.Last().type, MB_OK | MB_ICONEXCLAMATION);
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
    EXPECT_TRUE(g_entryScript.dialogShown);
    EXPECT_EQ(importers::CurrentImportDialog(), nullptr);
    // The objects stay in the group: the program deletes it on a 0 result.
    EXPECT_EQ(zone.GetChildCount(), c.curves);
    while (zone.GetChildCount() > 0) {
      CObDrafta* child = zone.GetChild(0);
      zone.RemoveChild(0);
      delete child;
    }
  }
}

TEST_F(ImportEntryTest, EachCallStartsAfreshAndKeepsWhatItWasHanded) {
  g_entryScript.error = 5;
  g_entryScript.pressCancel = true;
  g_entryScript.pressCancelTimes = 2;  // twice is once
  EXPECT_EQ(Run(Reader()), 0);
  EXPECT_EQ(importers::CurrentImport().cancelled, 1);

  g_entryScript = EntryScript{};
  const std::string longPath = "/" + std::string(300, 'a');
  EXPECT_EQ(Run(Reader(), longPath.c_str(), -0.25), 1);
  EXPECT_EQ(g_entryScript.errorAtStart, 0);
  EXPECT_EQ(g_entryScript.cancelAtStart, 0);
  EXPECT_EQ(g_entryScript.path, longPath.substr(0, 259));
  EXPECT_EQ(g_entryScript.z, -0.25);
  EXPECT_FALSE(importers::CurrentImport().running);
}

TEST_F(ImportEntryTest, CustomErrorTextAndMissingArguments) {
  importers::ImportReader r = Reader();
  r.errorText = [] { return "Lign 3 (car 500) Importation error : " + std::to_string(importers::CurrentImport().error); };
  g_entryScript.error = 46;
  EXPECT_EQ(Run(r), 0);
  EXPECT_EQ(boxes.Last().text, "Lign 3 (car 500) Importation error : 46");
  // No group or no path: nothing is read, no dialog, no box.
  boxes.Clear();
  EXPECT_EQ(importers::RunImport(nullptr, 101, "/tmp/x", nullptr, 0, nullptr, r), 0);
  EXPECT_EQ(importers::RunImport(nullptr, 101, nullptr, &zone, 0, nullptr, r), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ImportEntryTest, ReaderThatThrowsFailsWithItsBox) {
  importers::ImportReader r = Reader();
  r.read = []() -> int { throw std::bad_alloc(); };
  EXPECT_EQ(Run(r), 0);
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(importers::CurrentImportDialog(), nullptr);
}

namespace {
// The frame's picture as the dialog shows it.
QImage GrabFrame(CDlgPourcent& dialog) { return dialog.GetDlgItemWidget(CDlgPourcent::kFrameId)->grab().toImage(); }
bool IsBarBlue(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 192; }
bool IsWhite(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
}  // namespace

TEST_F(ImportEntryTest, BarIsDrawnOncePerPercentageAndFillsItsShare) {
  CDlgPourcent dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  EXPECT_EQ(dialog.GetDialog()->windowTitle(), "File import");
  EXPECT_EQ(dialog.DrawCount(), 0);
  dialog.SetPourcent(0);  // the percentage it starts with
  EXPECT_EQ(dialog.DrawCount(), 0);
  dialog.SetPourcent(40);
  dialog.SetPourcent(40);
  EXPECT_EQ(dialog.DrawCount(), 1);
  EXPECT_EQ(dialog.lastPercent, 40);

  // With w the frame's width: blue from column 1 to p * w / 100 - 2, white from there to w - 2;
  // row 3 lies above the centred text.
  for (int percent : {0, 10, 100}) {
    SCOPED_TRACE(percent);
    dialog.SetPourcent(percent == 0 ? 1 : 0);  // make the next one differ
    dialog.SetPourcent(percent);
    const QImage picture = GrabFrame(dialog);
    const int w = picture.width();
    ASSERT_GT(w, 100);
    const int blueUpTo = percent * w / 100 - 2;  // below 1: no blue
    if (blueUpTo >= 1) {
      EXPECT_TRUE(IsBarBlue(picture.pixel(1, 3)));
      EXPECT_TRUE(IsBarBlue(picture.pixel(blueUpTo, 3)));
    } else {
      EXPECT_FALSE(IsBarBlue(picture.pixel(1, 3)));
      EXPECT_TRUE(IsWhite(picture.pixel(1, 3)));
    }
    if (blueUpTo < w - 2) {
      EXPECT_TRUE(IsWhite(picture.pixel(std::max(blueUpTo + 1, 1), 3)));
      EXPECT_TRUE(IsWhite(picture.pixel(w - 2, 3)));
    }
    EXPECT_FALSE(IsBarBlue(picture.pixel(w - 1, 3)));  // one pixel inside the right edge
  }
  // A reader reporting past 100 keeps the bar inside its frame.
  dialog.SetPourcent(250);
  const QImage past = GrabFrame(dialog);
  EXPECT_FALSE(IsBarBlue(past.pixel(past.width() - 1, 3)));
  EXPECT_TRUE(IsBarBlue(past.pixel(past.width() - 2, 3)));
  dialog.DestroyWindow();
}
