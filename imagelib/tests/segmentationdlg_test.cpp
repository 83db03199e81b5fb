// The segmentation dialog: two lengths in the display unit, a bad entry refused, and the window
// on a small screen.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/dialogs/segmentationdlg.h"
#include "shell/unitvalues.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
using S = CSegmentationDlg;

// Runs the dialog modally with a callback that checks the length shown, enters a word that keeps
// the dialog open with one message box, then enters good values and reads them back from the
// members after OK.
TEST(SegmentationDialog, ExchangesBothLengthsInTheDisplayUnit) {
  LoadUnitTable();
  SetCurrentUnit(4);  // centimetres
  S dlg;
  dlg.m_maxChordError = 0.0001;
  dlg.m_maxLength = 0.002;
  qv::ui::MessageBoxRecorder boxes;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    CLengthValue shown;
    ASSERT_EQ(shown.Parse(dd::Text(w, S::IDC_MAX_LENGTH).c_str()), 0);
    EXPECT_NEAR(shown.GetValue(), 0.002, 1e-9);
    EXPECT_NE(dd::Text(w, S::IDC_MAX_LENGTH).find(static_cast<const char*>(UnitName(4))), std::string::npos);
    dd::Type(w, S::IDC_MAX_CHORD_ERROR, "long");
    dd::Click(w, IDOK);
    EXPECT_TRUE(dd::Open(w)) << "not a number";
    EXPECT_EQ(boxes.Count(), 1u);
    dd::Type(w, S::IDC_MAX_CHORD_ERROR, "0.05 mm");
    // Without a unit the entry counts in centimetres, so 0.3 becomes 0.003, while 0.05 mm above
    // keeps its own unit and becomes 0.00005.
    dd::Type(w, S::IDC_MAX_LENGTH, "0.3");
    dd::Click(w, IDOK);
  });
  // The current unit outlives the dialog, so it is set back before the checks.
  SetCurrentUnit(0);
  EXPECT_EQ(result, IDOK);
  EXPECT_NEAR(dlg.m_maxChordError.GetValue(), 0.00005, 1e-12);
  EXPECT_NEAR(dlg.m_maxLength.GetValue(), 0.003, 1e-12);
}

}  // namespace
