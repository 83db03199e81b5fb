// The Information dialog of the open document.
#include "shell/docinfodlg.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "document/docfile.h"
#include "shell/kxfileopensavepreview.h"

using qv::ui::Ctl;
using qv::ui::ControlSpec;

namespace {

// The three kReadOnly fields are the ones ToHeader leaves out, so making one editable here would
// not by itself save what the user types.
const ControlSpec kDocInfo[] = {
    {CDocInfoDlg::IDC_CUSTOMER, Ctl::Edit, "Customer:"},
    {CDocInfoDlg::IDC_CREATOR, Ctl::Edit, "Creator:"},
    {CDocInfoDlg::IDC_COMMENTS, Ctl::Edit, "Comments:", nullptr, nullptr, qv::ui::kMultiLine},
    {CDocInfoDlg::IDC_CREATION, Ctl::Edit, "Creation date:", nullptr, nullptr, qv::ui::kReadOnly},
    {CDocInfoDlg::IDC_MODIFICATION, Ctl::Edit, "Modification date:", nullptr, nullptr, qv::ui::kReadOnly},
    {CDocInfoDlg::IDC_WORKING_TIME, Ctl::Edit, "Working time:", nullptr, nullptr, qv::ui::kReadOnly},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kDocInfoTemplate{CDocInfoDlg::IDD, "Information", kDocInfo};

}  // namespace

CDocInfoDlg::CDocInfoDlg(CWnd* parent) : KxDialog(kDocInfoTemplate, parent) {}

// Runs in both directions, members to controls and back, as pDX directs. Each length check stays
// directly after the exchange of its own field, because a failed check returns the focus to the
// control exchanged last. The limits are one less than the header fields, which leaves room for a
// closing zero.
void CDocInfoDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_CUSTOMER, m_strCustomer);
  DDV_MaxChars(pDX, m_strCustomer, DocFileHeader::kCustomerSize - 1);
  DDX_Text(pDX, IDC_CREATOR, m_strCreator);
  DDV_MaxChars(pDX, m_strCreator, DocFileHeader::kCreatorSize - 1);
  DDX_Text(pDX, IDC_COMMENTS, m_strComments);
  DDV_MaxChars(pDX, m_strComments, DocFileHeader::kCommentsSize - 1);
  DDX_Text(pDX, IDC_CREATION, m_strCreation);
  DDX_Text(pDX, IDC_MODIFICATION, m_strModification);
  DDX_Text(pDX, IDC_WORKING_TIME, m_strWorkingTime);
}

void CDocInfoDlg::FromHeader(const DocFileHeader& h) {
  m_strCustomer = HeaderText(h.customer, DocFileHeader::kCustomerSize);
  m_strCreator = HeaderText(h.creator, DocFileHeader::kCreatorSize);
  m_strComments = HeaderText(h.comments, DocFileHeader::kCommentsSize);
  m_strCreation = FormatHeaderTime(h.creationTime);
  m_strModification = FormatHeaderTime(h.lastSaveTime);
  m_strWorkingTime = FormatWorkingTime(h.workingSeconds);
}

// Writes only the three editable texts; the header's times and working seconds keep their values,
// since the members hold them only as display text.
void CDocInfoDlg::ToHeader(DocFileHeader& h) const {
  SetHeaderText(h.customer, DocFileHeader::kCustomerSize, m_strCustomer.Utf8());
  SetHeaderText(h.creator, DocFileHeader::kCreatorSize, m_strCreator.Utf8());
  SetHeaderText(h.comments, DocFileHeader::kCommentsSize, m_strComments.Utf8());
}

CString FormatHeaderTime(long long seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  char text[128] = {};
  // A time that cannot be broken down, or a text that does not fit the buffer, gives an empty
  // string; after a zero return from strftime the buffer's contents are unspecified.
  if (!localtime_r(&t, &local) || std::strftime(text, sizeof text, "%c", &local) == 0) return CString();
  return CString(text);
}

CString FormatWorkingTime(double seconds) {
  // A damaged or hand-made header may hold anything here.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // Capped before the cast, since converting a double beyond the range of long long is undefined.
  // The cap itself prints as 277777777:46:40, well within the buffer.
  if (seconds > 1e12) seconds = 1e12;
  const long long total = static_cast<long long>(seconds);
  char text[64];
  // Hours take at least two digits and grow as needed: 90061.9 seconds lose their fraction and
  // give 25:01:01.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return CString(text);
}
