// The editor window's commands reach the image dialogs through the table of editordialogs.h and
// the colour editor through colourchoice.h: both are filled here, when the plug-in is loaded.
#include <memory>

#include "imagelib/bmp.h"
#include "photra/colourchoice.h"
#include "photra/dialogs/colourcorrectiondlg.h"
#include "photra/dialogs/colouredit.h"
#include "photra/dialogs/colourreductiondlg.h"
#include "photra/dialogs/histogramdlg.h"
#include "photra/dialogs/imagedeformationdlg.h"
#include "photra/dialogs/imagefilterdlg.h"
#include "photra/dialogs/imageinfodlg.h"
#include "photra/dialogs/ngondlg.h"
#include "photra/dialogs/valuedlg.h"
#include "photra/editordialogs.h"
#include "photra/mask.h"

namespace {

// Setup returns the working copy, which is owned here and freed on leaving. If there is none, the
// sheet is not opened; the document's image changes only after OK.
bool InstalledCorrectColours(QWidget*, Bmp& image) {
  CCorrecCoul sheet;
  std::unique_ptr<Bmp> working(sheet.Setup(&image));
  if (!working || sheet.DoModal() != IDOK) return false;
  image.Assign(*working);
  return true;
}

// The kind is tested first because the downcast to Bmp8 is unchecked: an image of another kind
// would be read with the wrong layout.
bool InstalledHistogram(QWidget*, Bmp& grey) {
  if (grey.GetKind() != Bmp::kEightBit) return false;
  CHistogramDlg dlg;
  dlg.Setup(static_cast<Bmp8*>(&grey));
  return dlg.DoModal() == IDOK;
}

bool InstalledReduceColours(QWidget*, Bmp& image) {
  CColourReductionDlg dlg;
  dlg.Setup(&image);
  return dlg.DoModal() == IDOK;
}

bool InstalledFilters(QWidget*, Bmp& image) {
  CImageFilterDlg dlg;
  dlg.Setup(&image);
  return dlg.DoModal() == IDOK;
}

bool InstalledDeform(QWidget*, Bmp& image) {
  CImageDeformationDlg dlg;
  dlg.Setup(&image);
  return dlg.DoModal() == IDOK;
}

// The dialog runs modally inside this call, so the image's address stays valid for as long as the
// dialog holds it.
void InstalledImageInfo(QWidget*, const Bmp& image, const std::string& name) {
  CImageInfoDlg dlg;
  dlg.Setup(&image, name.c_str());
  dlg.DoModal();
}

// The dialog writes straight into the mask's four settings, so they change even if the result is
// not IDOK. An empty mask has no first polygon to measure and counts as 0 points.
bool InstalledNgon(QWidget*, CMask& mask) {
  CNgonDlg dlg;
  dlg.Setup(&mask.m_take, &mask.m_every, &mask.m_from, &mask.m_to,
            mask.empty() ? 0 : static_cast<int>(mask.front().size()));
  return dlg.DoModal() == IDOK;
}

bool InstalledNumericValue(QWidget*, const std::string& title, int& value, int low, int high) {
  CValueDlg dlg;
  dlg.Setup(&value, title.c_str(), low, high);
  // The callers use their integer however the box was closed.
  dlg.DoModal();
  return true;
}

// Signatures must match the table's function pointers, which is why the functions above take a
// QWidget they leave unused.
bool InstallPhotraDialogs() {
  PhotraDialogs& table = PhotraInstalledDialogs();
  table.correctColours = &InstalledCorrectColours;
  table.histogram = &InstalledHistogram;
  table.reduceColours = &InstalledReduceColours;
  table.filters = &InstalledFilters;
  table.deform = &InstalledDeform;
  table.imageInfo = &InstalledImageInfo;
  table.ngon = &InstalledNgon;
  table.numericValue = &InstalledNumericValue;
  PhotraSetColourEditor(&CColourEditDlg::EditColour);
  return true;
}
// Nothing reads this constant: it exists so that its initialiser runs during static initialisation
// and fills the table. Without it no entry would be set from here.
const bool kPhotraDialogsInstalled = InstallPhotraDialogs();

}  // namespace
