// The Information dialog of the open document (template 131): the customer, the creator and the
// comments of the document's file header, which the user edits, and its dates and working time,
// which are only shown.
#pragma once

#include "afx/cstring.h"
#include "kxdialog.h"

struct DocFileHeader;

class CDocInfoDlg : public KxDialog {
 public:
  static constexpr UINT IDD = 131;
  static constexpr int IDC_CREATION = 533;
  static constexpr int IDC_MODIFICATION = 534;
  static constexpr int IDC_WORKING_TIME = 535;
  static constexpr int IDC_CREATOR = 536;
  static constexpr int IDC_CUSTOMER = 537;
  static constexpr int IDC_COMMENTS = 538;

  explicit CDocInfoDlg(CWnd* parent = nullptr);

  void DoDataExchange(CDataExchange* pDX) override;

  // The members from a header: its texts, the creation and last save times as "%c" of the
  // local time, the working time as hours (as many as there are), minutes and seconds.
  void FromHeader(const DocFileHeader& header);
  // The three texts back into the header, each cut to its field.
  void ToHeader(DocFileHeader& header) const;

  CString m_strCustomer;      // at most 254 characters
  CString m_strCreator;       // at most 254 characters
  CString m_strComments;      // at most 4999 characters
  CString m_strCreation;
  CString m_strModification;
  CString m_strWorkingTime;
};

// "%c" of the local time of a 32-bit time of the header.
CString FormatHeaderTime(long long seconds);
// A duration as "%H:%M:%S" with the hours not wrapped at a day.
CString FormatWorkingTime(double seconds);
