// Printing of the editor: one picture on one page, at the size the page setup chose, placed at
// the page's top-left corner, centred, or fitted to the page keeping its proportions.
#pragma once

#include "photra/photradefs.h"

class Bmp;
class CEssaisImpToolDlg;
class QPrinter;
class QWidget;
namespace photra {
struct PrintSettings;
}

// The rectangle b scaled to fit inside a, proportions kept, centred along the free axis.
photra::Rect FitRectKeepingAspect(const photra::Rect& a, const photra::Rect& b);
// Where the picture goes on a page of hr x vr pixels and hs x vs millimetres.
photra::Rect PhotraPrintTarget(const photra::PrintSettings& settings, int hr, int vr, double hs, double vs);
// Prints the picture on one page of the printer; false (nothing printed) when the printer
// reports no page size.
bool PhotraPrintPicture(QPrinter& printer, const Bmp& picture, const photra::PrintSettings& settings);
// The picture the print commands choose: the bitmap, or in a relief document the picture of the
// active pane.
const Bmp* PhotraPictureToPrint(CEssaisImpToolDlg& editor);

// The printer the print command uses: asked through the print dialog, or given by a test.
using PhotraPrinterChooser = QPrinter* (*)(QWidget* parent);
void PhotraSetPrinterChooser(PhotraPrinterChooser chooser);

void PhotraPrint(CEssaisImpToolDlg& editor);
void PhotraPageSetup(CEssaisImpToolDlg& editor);
