/*
 * Carries the user's choice of printer and page from one QPrinter to the next as plain values in a
 * single static slot. KeepPrintSetup fills the slot and ApplyPrintSetup copies it onto another
 * printer. RunPrintSetup joins the two around the page dialog, so the dialog opens on what was
 * last kept.
 */
#include "shell/printsetup.h"

#include <QtGui/QPageLayout>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>

#include <optional>

#include "ui/app.h"

namespace {

// Plain values, not a printer: the set-up outlives no toolkit object and needs no application.
struct PrintSetup {
  QString printerName;  // empty: printing into a file
  QString outputFile;
  QPageLayout page;
  QPrinter::ColorMode colour = QPrinter::Color;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
};

std::optional<PrintSetup>& Kept() {
  static std::optional<PrintSetup> kept;
  return kept;
}

}  // namespace

void ApplyPrintSetup(QPrinter& printer, bool forPreview) {
  const std::optional<PrintSetup>& kept = Kept();
  if (!kept) return;
  if (!forPreview) {
    if (!kept->printerName.isEmpty()) {
      printer.setPrinterName(kept->printerName);
    } else if (!kept->outputFile.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(kept->outputFile);
    }
  }
  // A printer that refuses the margins (a smaller printable area) keeps its own.
  if (!printer.setPageLayout(kept->page)) {
    printer.setPageSize(kept->page.pageSize());
    printer.setPageOrientation(kept->page.orientation());
  }
  printer.setColorMode(kept->colour);
  // A preview printer keeps its own duplex mode, as it keeps its own name and output file.
  if (!forPreview) printer.setDuplex(kept->duplex);
}

void KeepPrintSetup(const QPrinter& printer) {
  // Starts from blanks, so at most one of printerName and outputFile gets filled; ApplyPrintSetup
  // tells printer from file by which one is empty.
  PrintSetup setup;
  if (printer.outputFormat() == QPrinter::NativeFormat) setup.printerName = printer.printerName();
  else setup.outputFile = printer.outputFileName();
  setup.page = printer.pageLayout();
  setup.colour = printer.colorMode();
  setup.duplex = printer.duplex();
  Kept() = setup;
}

void ResetPrintSetup() { Kept().reset(); }

bool RunPrintSetup(QWidget* parent) {
  qv::ui::EnsureApplication();
  if (!parent) parent = QApplication::activeWindow();
  QPrinter printer(QPrinter::HighResolution);
  ApplyPrintSetup(printer);
  QPageSetupDialog dialog(&printer, parent);
  // The dialog edits only the local printer, so a cancel leaves the kept set-up as it was.
  if (dialog.exec() != QDialog::Accepted) return false;
  KeepPrintSetup(printer);
  return true;
}
