// "About... Machining" (100): one line with the library's version, build tag and remark.
#pragma once
#include "afx/cstring.h"
#include "kxdialog.h"

inline constexpr int kIdcAboutText = 1159;

class CMachiningAboutDlg : public KxDialog {
 public:
  explicit CMachiningAboutDlg(CWnd* parent = nullptr);
  ~CMachiningAboutDlg() override;
  BOOL OnInitDialog() override;
};

// The version line from the title and the four version values (an empty version: the fallback
// form).
CString MachiningAboutLine(const CString& title, bool versionRead, const CString& fileVersion,
                           const CString& specialBuild, const CString& comments);
