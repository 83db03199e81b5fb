// The toolpath and sequence information pages.
#include "sheet/infopages.h"

#include <algorithm>

#include "bdotool.h"
#include "records/pcrrecord.h"
#include "report/toolpathreport.h"

using qv::ui::Ctl;
using qv::ui::kReadOnly;

namespace {

constexpr int kPathName = 1048, kName = 339, kMachining = 1049, kFast = 1050, kTime = 1051;
constexpr int kMinX = 1053, kMaxX = 288, kMinY = 286, kMaxY = 289, kMinZ = 1054, kMaxZ = 1052, kDepth = 1055;
constexpr int kFileChoice = 1110;

// Rows common to both pages, a macro so that each array can put its own rows ahead of them. The
// last row has no trailing comma: the array adds it. Rows inside the frame repeat the GroupBox
// text "Bounding box", so the two must change together.
#define QV_INFO_LENGTHS                                                                             \
  {kMachining, Ctl::Edit, "Machining length:", nullptr, nullptr, kReadOnly},                       \
      {kFast, Ctl::Edit, "Fast machining length:", nullptr, nullptr, kReadOnly},                   \
      {kTime, Ctl::Edit, "Time of machining:", nullptr, nullptr, kReadOnly},                       \
      {-1, Ctl::GroupBox, "Bounding box"}, {1024, Ctl::Picture, nullptr, "Bounding box"},           \
      {kMinX, Ctl::Edit, "Min X:", "Bounding box", nullptr, kReadOnly},                             \
      {kMaxX, Ctl::Edit, "Max X:", "Bounding box", nullptr, kReadOnly},                             \
      {kMinY, Ctl::Edit, "Min Y:", "Bounding box", nullptr, kReadOnly},                             \
      {kMaxY, Ctl::Edit, "Max Y:", "Bounding box", nullptr, kReadOnly},                             \
      {kMinZ, Ctl::Edit, "Min Z:", "Bounding box", nullptr, kReadOnly},                             \
      {kMaxZ, Ctl::Edit, "Max Z:", "Bounding box", nullptr, kReadOnly},                             \
      {1025, Ctl::Picture, nullptr}, {kDepth, Ctl::Edit, "Depth:", nullptr, nullptr, kReadOnly}

const qv::ui::ControlSpec kToolpathInfo[] = {
    {kPathName, Ctl::Edit, "Path name:", nullptr, nullptr, kReadOnly},
    {kName, Ctl::Edit, "Name:", nullptr, nullptr, kReadOnly},
    QV_INFO_LENGTHS,
};
const qv::ui::ControlSpec kSequenceInfo[] = {
    {kFileChoice, Ctl::DropList, "File:", nullptr, nullptr, 0, nullptr, "All the files of the sequence, or one"},
    {kPathName, Ctl::Edit, "Path name:", nullptr, nullptr, kReadOnly},
    QV_INFO_LENGTHS,
};
const qv::ui::DialogTemplate kToolpathInfoDlg{kPageToolpathInfo, "Toolpath information", kToolpathInfo};
const qv::ui::DialogTemplate kSequenceInfoDlg{kPageSequenceInfo, "Toolpath information", kSequenceInfo};

// The constructor of g_registration runs during static initialisation, so linking this file is
// enough to make both page ids known.
struct Registration {
  Registration() {
    RegisterPcrPage(kPageToolpathInfo, [] { return std::make_unique<CToolpathInfoPage>(); });
    RegisterPcrPage(kPageSequenceInfo, [] { return std::make_unique<CSequenceInfoPage>(); });
  }
} g_registration;

}  // namespace

// ---- both pages

CInfoPageBase::CInfoPageBase(const qv::ui::DialogTemplate& tmpl) : CPcrPage(tmpl) {}

CInfoPageBase::~CInfoPageBase() = default;

// Resets the nine measured values only. The time and the path name are not touched, so both
// OnInitDialog functions set those themselves.
void CInfoPageBase::ClearLengths() {
  for (CLengthValue* v : {&m_fastLength, &m_machiningLength, &m_depth, &m_maxX, &m_maxY, &m_maxZ, &m_minX, &m_minY,
                          &m_minZ})
    *v = 0.0;
}

void CInfoPageBase::DoDataExchange(CDataExchange* pDX) {
  CPcrPage::DoDataExchange(pDX);
  DDX_Text(pDX, kPathName, m_pathName);
  DDX_Length(pDX, kMachining, m_machiningLength);
  DDX_Length(pDX, kFast, m_fastLength);
  DDX_Text(pDX, kTime, m_time);
  DDX_Length(pDX, kMinX, m_minX);
  DDX_Length(pDX, kMaxX, m_maxX);
  DDX_Length(pDX, kMinY, m_minY);
  DDX_Length(pDX, kMaxY, m_maxY);
  DDX_Length(pDX, kMinZ, m_minZ);
  DDX_Length(pDX, kMaxZ, m_maxZ);
  DDX_Length(pDX, kDepth, m_depth);
}

// ---- one toolpath

CToolpathInfoPage::CToolpathInfoPage() : CInfoPageBase(kToolpathInfoDlg) {}

CToolpathInfoPage::~CToolpathInfoPage() = default;

void CToolpathInfoPage::DoDataExchange(CDataExchange* pDX) {
  CInfoPageBase::DoDataExchange(pDX);
  DDX_Text(pDX, kName, m_name);
}

// The members are filled after the base dialog is set up, and Refresh comes last so that it works
// from the final values. A missing sheet or record gives an empty string, and a file that cannot
// be read leaves the lengths at 0 and the time empty.
BOOL CToolpathInfoPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  CPcrPropertySheet* sheet = GetPcrSheet();
  m_pathName = sheet ? sheet->GetSingleFile() : CString();
  m_name = m_record ? m_record->GetName() : CString();
  ClearLengths();
  m_time.Empty();
  ToolpathFacts facts;
  if (ReadToolpathFacts(m_pathName, facts)) {
    m_minX = facts.xmin, m_maxX = facts.xmax;
    m_minY = facts.ymin, m_maxY = facts.ymax;
    m_minZ = facts.zmin, m_maxZ = facts.zmax;
    m_machiningLength = facts.cutting;
    m_fastLength = facts.rapid;
    m_depth = facts.depth;
    // Without a record the tool keeps its default data, and the time is estimated from that. A
    // single toolpath uses tool 0 of the record.
    BdOTool tool;
    if (m_record) m_record->GetTool(tool, 0);
    m_time = MachiningTimeText(MachiningSeconds(facts.cutting, facts.rapid, *tool.GetToolData())).c_str();
  }
  Refresh();
  return TRUE;
}

// ---- a sequence

CSequenceInfoPage::CSequenceInfoPage() : CInfoPageBase(kSequenceInfoDlg) {}

CSequenceInfoPage::~CSequenceInfoPage() = default;

// The three lists run in parallel: index i means the same file in each. They are copied, and names
// or tools may be shorter than paths, because Compute checks their sizes before indexing.
void CSequenceInfoPage::SetFileList(const std::vector<CString>& paths, const std::vector<CString>& names,
                                    const std::vector<BdOTool>& tools) {
  m_files = paths;
  m_names = names;
  m_tools = tools;
}

// Without a sheet, the lists given earlier through SetFileList stay in use. An empty list disables
// the combo box and leaves zero lengths and an empty time.
BOOL CSequenceInfoPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  if (CPcrPropertySheet* sheet = GetPcrSheet())
    SetFileList(sheet->GetFilePaths(), sheet->GetToolpathNames(), sheet->GetFileTools());
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kFileChoice));
  if (combo) combo->ResetContent();
  m_pathName.Empty();
  m_time.Empty();
  ClearLengths();
  if (m_files.empty()) {
    EnableControl(kFileChoice, false);
  } else if (combo) {
    // "All" must go in first: it takes index 0, which puts m_files[k - 1] at entry k, the
    // numbering Compute expects.
    combo->AddString(PathraString(367, "All").c_str());
    for (const CString& f : m_files) combo->AddString(f);
    combo->SetCurSel(0);
    Compute(0);
  }
  Refresh();
  return TRUE;
}

BOOL CSequenceInfoPage::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kFileChoice) && code == CBN_SELCHANGE) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kFileChoice));
    Compute(combo ? combo->GetCurSel() : 0);
    Refresh();
    return TRUE;
  }
  return CInfoPageBase::OnCommand(id, code);
}

void CSequenceInfoPage::Compute(int choice) {
  // The bounds start inverted and far outside, so the first file read replaces them through min
  // and max.
  double lo[3] = {1e31, 1e31, 1e31}, hi[3] = {-1e31, -1e31, -1e31};
  double cutting = 0, rapid = 0, depth = 0;
  long long seconds = 0;
  size_t first = 0, last = m_files.size();
  if (choice <= 0) {
    m_pathName = m_record ? m_record->GetName() : CString();
  } else {
    first = static_cast<size_t>(choice - 1);
    // The range is half open. With 3 files, choice 2 gives first = 1 and last = 2, so only
    // m_files[1] is read; choice 5 gives first = 4 and last = 3, and the loop does not run.
    last = std::min(first + 1, m_files.size());
    m_pathName = first < m_names.size() ? m_names[first] : CString();
  }
  bool complete = true;
  for (size_t i = first; i < last; ++i) {
    ToolpathFacts facts;
    if (!ReadToolpathFacts(m_files[i], facts)) {
      complete = false;  // the values gathered so far stay, the time text is the previous one
      break;
    }
    lo[0] = std::min(lo[0], facts.xmin), hi[0] = std::max(hi[0], facts.xmax);
    lo[1] = std::min(lo[1], facts.ymin), hi[1] = std::max(hi[1], facts.ymax);
    lo[2] = std::min(lo[2], facts.zmin), hi[2] = std::max(hi[2], facts.zmax);
    cutting += facts.cutting;
    rapid += facts.rapid;
    // Lengths add up over the files but depth takes the deepest: 2 and 5 give 5, not 7.
    depth = std::max(depth, facts.depth);
    // A tool from the list wins; the record's tool of the same index is the fallback when the list
    // is shorter.
    BdOTool tool;
    if (i < m_tools.size())
      tool = m_tools[i];
    else if (m_record)
      m_record->GetTool(tool, static_cast<int>(i));
    // Time is added file by file because each file has its own tool data; the summed lengths could
    // not be timed with one tool.
    seconds += MachiningSeconds(facts.cutting, facts.rapid, *tool.GetToolData());
  }
  m_minX = lo[0], m_minY = lo[1], m_minZ = lo[2];
  m_maxX = hi[0], m_maxY = hi[1], m_maxZ = hi[2];
  m_machiningLength = cutting;
  m_fastLength = rapid;
  m_depth = depth;
  if (complete) m_time = MachiningTimeText(seconds).c_str();
}
