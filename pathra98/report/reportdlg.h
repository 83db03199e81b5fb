// The two windows that show a toolpath report: the modal report dialog the main program's
// "Toolpath report ..." opens (Pathra98ShowReport) and the report page the parameter sheet shows
// last when it inspects a toolpath. Both show the report's text with its styles, copy it, and
// open it in the desktop's editor for rich text.
//
// The report's files ("TOOLPATHREPORT.TXT" and "TOOLPATHREPORT.RTF") go to the plug-in's own
// folder of the user (that of its message log, $XDG_STATE_HOME/quilvar, else
// ~/.local/state/quilvar), never beside the plug-in: the installation is shared and may be
// read-only.
#pragma once

#include <functional>
#include <string>

#include "kxdialog.h"
#include "sheet/pcrsheet.h"

class QTextDocument;
class QTextEdit;

// Inserts an RTF document at the edit's cursor: the text with its paragraphs, tabs, bold,
// underline and font sizes; tables of fonts, colours and other destinations are skipped. Text
// that does not start as an RTF document is inserted as it is. Damaged RTF (unbalanced groups,
// cut anywhere, stray bytes) inserts what it holds and never reads past its end.
void InsertReportRtf(QTextEdit* edit, const std::string& rtf);
// The document's text and styles as one RTF document.
std::string ReportDocumentRtf(const QTextDocument& document);

// Folder of the report's files (created private to the user when missing); empty when the
// user has no such folder.
std::string ReportFolder();
// Puts another way of opening a file in place of the desktop's handler (tests); an empty
// function restores the desktop's. The opener answers whether the file was opened.
void SetReportOpener(std::function<bool(const std::string& path)> opener);

// What both windows do on their buttons, on their rich-text control.
// Copy: the selection, or the whole text (left selected) when nothing is selected.
void CopyReport(QTextEdit* edit);
// Edit: selects the whole text when nothing is selected, writes the whole report as plain text
// and as RTF into the report folder and opens the RTF file (else the text file). False, after
// telling the user, when a file could not be written.
bool EditReport(QTextEdit* edit);

// Dialog 30802.
class CReportDlg : public KxDialog {
 public:
  explicit CReportDlg(CWnd* parent = nullptr);
  ~CReportDlg() override;

  CString m_report;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  QTextEdit* ReportControl() const;
};

// Dialog 443: the sheet's report of its record and files.
class CReportPage : public CPcrPage {
 public:
  CReportPage();
  ~CReportPage() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  QTextEdit* ReportControl() const;
};
