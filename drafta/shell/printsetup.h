// The printer and the page chosen with File > Print setup... (the toolkit's page set-up dialog) or
// in the print dialog, kept while the program runs: the print dialog and the print preview that
// follow start from them.
#pragma once

class QPrinter;
class QWidget;

// Runs the page set-up dialog on the kept printer and page; OK keeps what the user chose. True on
// OK.
bool RunPrintSetup(QWidget* parent);
// Gives a printer the kept printer and page (nothing before the first set-up or print). A printer
// made for the preview (`forPreview`) takes the page only, never the output file.
void ApplyPrintSetup(QPrinter& printer, bool forPreview = false);
// Keeps the printer and page of a printer the user has just set up.
void KeepPrintSetup(const QPrinter& printer);
// Forgets what was kept (tests).
void ResetPrintSetup();
