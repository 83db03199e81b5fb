// "About... Machining".
#include "cutraabout.h"

#include "ui/controls.h"
#include "win/numbers.h"

using qv::ui::Ctl;

namespace {

const qv::ui::ControlSpec kAboutControls[] = {
    {1161, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {kIdcAboutText, Ctl::Static, "Machining "},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
};
const qv::ui::DialogTemplate kAboutTemplate{100, "About... Machining", kAboutControls};

// The library's version values (what the version resource held): file version, description,
// build tag and remark, each cut to its buffer.
struct CutraVersion {
  const char* fileVersion = "0.1.0.0";
  const char* description = "Machining framework";
  const char* specialBuild = "";
  const char* comments = "Quilvar";
};

CString Cut(const char* text, int buffer) {
  CString s(text ? text : "");
  return s.GetLength() < buffer ? s : s.Left(buffer - 1);
}

}  // namespace

CString MachiningAboutLine(const CString& title, bool versionRead, const CString& fileVersion,
                           const CString& specialBuild, const CString& comments) {
  if (!versionRead || fileVersion.IsEmpty()) return CString(qv::FormatC(" %s ?? 3.5.--.-- B ?? ", title.Utf8().c_str()));
  if (!specialBuild.IsEmpty())
    return CString(qv::FormatC(" %s %s (%s) [%s]", title.Utf8().c_str(), fileVersion.Utf8().c_str(),
                               specialBuild.Utf8().c_str(), comments.Utf8().c_str()));
  return CString(
      qv::FormatC(" %s %s [%s]", title.Utf8().c_str(), fileVersion.Utf8().c_str(), comments.Utf8().c_str()));
}

CMachiningAboutDlg::CMachiningAboutDlg(CWnd* parent) : KxDialog(kAboutTemplate, parent) {}
CMachiningAboutDlg::~CMachiningAboutDlg() = default;

BOOL CMachiningAboutDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  CString title;
  GetDlgItemText(kIdcAboutText, title);
  title = Cut(title, 64);
  const CutraVersion version;
  SetDlgItemText(kIdcAboutText, MachiningAboutLine(title, true, Cut(version.fileVersion, 16),
                                                   Cut(version.specialBuild, 16), Cut(version.comments, 48)));
  return TRUE;
}
