// The information pages the parameter sheet shows first when it inspects a computed toolpath:
// the box, the machining and rapid lengths, the depth and an estimated machining time, measured
// from the toolpath files and the tools. Neither page writes to the record.
#pragma once

#include <vector>

#include "sheet/pcrsheet.h"

// What both pages show.
class CInfoPageBase : public CPcrPage {
 public:
  explicit CInfoPageBase(const qv::ui::DialogTemplate& tmpl);
  ~CInfoPageBase() override;

  CString m_pathName;
  CLengthValue m_fastLength, m_machiningLength, m_depth;
  CLengthValue m_maxX, m_maxY, m_maxZ, m_minX, m_minY, m_minZ;
  CString m_time;

  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  // Every length back to 0.
  void ClearLengths();
};

// Dialog 456: one toolpath file.
class CToolpathInfoPage : public CInfoPageBase {
 public:
  CToolpathInfoPage();
  ~CToolpathInfoPage() override;

  CString m_name;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

// Dialog 120: the files of a sequence, all together ("All") or one at a time.
class CSequenceInfoPage : public CInfoPageBase {
 public:
  CSequenceInfoPage();
  ~CSequenceInfoPage() override;

  // The files, their toolpath names and their tools, in file order.
  void SetFileList(const std::vector<CString>& paths, const std::vector<CString>& names,
                   const std::vector<BdOTool>& tools);

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The values of the choice of the combo box: 0 every file, k file k - 1.
  void Compute(int choice);

 private:
  std::vector<CString> m_files;
  std::vector<CString> m_names;
  std::vector<BdOTool> m_tools;
};
