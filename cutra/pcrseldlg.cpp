// "Toolpath selection" and "Collate": which toolpaths of the job are machined, and how the output
// is grouped into files.
#include "pcrseldlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListWidget>

#include <filesystem>
#include <set>
#include <system_error>

#include "job.h"
#include "win/filepaths.h"
#include "ui/controls.h"

using qv::ui::Ctl;

namespace {
constexpr int kToolpathList = 1032;
constexpr int kSelectAll = 1086;
constexpr int kUnselectAll = 1087;

const qv::ui::ControlSpec kToolpathSelControls[] = {
    {kToolpathList, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {kSelectAll, Ctl::Button, "Select all"},
    {kUnselectAll, Ctl::Button, "Unselect all"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kToolpathSelTemplate{131, "Toolpath selection", kToolpathSelControls};

const qv::ui::ControlSpec kCollateControls[] = {
    {1075, Ctl::Radio, "None (by tool path)", nullptr, nullptr, qv::ui::kGroup},
    {212, Ctl::Radio, "By layer"},
    {213, Ctl::Radio, "All"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kGroup},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kCollateTemplate{132, "Collate", kCollateControls};

const qv::ui::ControlSpec kOutputFileControls[] = {
    {1048, Ctl::Edit, "Path name:"},
    {1049, Ctl::Edit, "Num start:"},
    {339, Ctl::Edit, "Name:"},
    {338, Ctl::Edit, "Extension:", nullptr, nullptr, qv::ui::kDisabled},
    {554, Ctl::Static, ""},
    {1121, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kOutputFileTemplate{129, "File", kOutputFileControls};

const qv::ui::ControlSpec kTestOutputControls[] = {
    {338, Ctl::Edit, nullptr, nullptr, nullptr, qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "Close", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Button1", nullptr, nullptr, qv::ui::kHidden | qv::ui::kDisabled},
};
const qv::ui::DialogTemplate kTestOutputTemplate{126, "Test", kTestOutputControls};
}  // namespace

std::string ToolpathListName(const std::string& name, const std::string& filePath) {
  // Two toolpaths of a kind share the kind's name: the number their file carries tells them apart,
  // as the CAM windows' toolpath list shows it.
  const std::string file = std::filesystem::path(filePath).filename().string();
  const size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == file.size()) return name;
  std::string number = file.substr(dot + 1);
  if (number.size() > 3) number = number.substr(number.size() - 3);
  return name + " [" + number + "]";
}

CToolpathSelDlg::CToolpathSelDlg(CWnd* parent) : KxDialog(kToolpathSelTemplate, parent) {}

CToolpathSelDlg::~CToolpathSelDlg() = default;

// Every toolpath of the job, selected or not, layer after layer; an entry is selected when its
// toolpath is.
BOOL CToolpathSelDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kToolpathList));
  if (!list) return TRUE;
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->clear();
  const int total = m_pJob ? m_pJob->GetPcrTotal() : 0;
  for (int i = 0; i < total; ++i) {
    const Pcr* pcr = m_pJob->GetPcrAt(i);
    auto* item = new QListWidgetItem(
        QString::fromStdString(pcr ? ToolpathListName(pcr->GetName(), pcr->GetFilePath()) : std::string()), list);
    item->setSelected(pcr && pcr->IsSelected());
  }
  return TRUE;
}

BOOL CToolpathSelDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && (id == kSelectAll || id == kUnselectAll)) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kToolpathList)))
      for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(id == kSelectAll);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// The flags follow the entries; with nothing chosen, the first toolpath is machined.
void CToolpathSelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kToolpathList));
  const int total = m_pJob ? m_pJob->GetPcrTotal() : 0;
  bool any = false;
  for (int i = 0; i < total; ++i) {
    Pcr* pcr = m_pJob->GetPcrAt(i);
    if (!pcr) continue;
    const bool selected = list && i < list->count() && list->item(i)->isSelected();
    pcr->SetSelected(selected ? 1 : 0);
    any = any || selected;
  }
  if (!any && total > 0)
    if (Pcr* first = m_pJob->GetPcrAt(0)) first->SetSelected(1);
  EndDialog(IDOK);
}

CCollateDlg::CCollateDlg(CWnd* parent) : KxDialog(kCollateTemplate, parent) {}

CCollateDlg::~CCollateDlg() = default;

void CCollateDlg::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, 1075, m_tyUs); }

CTestOutputDlg::CTestOutputDlg() : KxDialog(kTestOutputTemplate) {}

CTestOutputDlg::~CTestOutputDlg() = default;

// "Close" and Escape only mark the window closed; the run destroys it once it has seen that.
void CTestOutputDlg::OnOK() {
  m_closed = 1;
  if (m_wait) m_wait->quit();
}

void CTestOutputDlg::OnCancel() { OnOK(); }

CEdit* CTestOutputDlg::GetOutputEdit() {
  QWidget* edit = GetDlgItemWidget(338);
  if (!edit) return nullptr;
  m_output.Attach(edit, 338);
  return &m_output;
}

void CTestOutputDlg::WaitUntilClosed() {
  QDialog* window = GetDialog();
  if (m_closed || !window || !QCoreApplication::instance()) return;
  window->raise();
  window->activateWindow();
  window->setFocus();
  QEventLoop loop;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
  m_wait = &loop;
  loop.exec();
  m_wait = nullptr;
}

// The folder part of a path (up to and with its last separator).
static std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

COutputFileDlg::COutputFileDlg(CWnd* parent) : KxDialog(kOutputFileTemplate, parent) {}

COutputFileDlg::~COutputFileDlg() = default;

BOOL COutputFileDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(1121)))
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this, list](QListWidgetItem* item) { OpenEntry(list->row(item)); });
  if (QWidget* path = GetDlgItemWidget(1048)) {
    // Leaving the path edit lists the folder typed there.
    struct Leave : QObject {
      COutputFileDlg* dlg;
      explicit Leave(COutputFileDlg* d, QObject* parent) : QObject(parent), dlg(d) {}
      bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
          CString text;
          dlg->GetDlgItemText(1048, text);
          dlg->FillList(FolderOf(text.Utf8()));
        }
        return QObject::eventFilter(watched, event);
      }
    };
    path->installEventFilter(new Leave(this, path));
  }
  FillList(FolderOf(m_folder.Utf8()));
  return TRUE;
}

void COutputFileDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 1048, m_folder);
  DDX_Text(pDX, 1049, m_start);
  DDV_MinMaxUInt(pDX, m_start, 0, 99);
  DDX_Text(pDX, 339, m_name);
  DDX_Text(pDX, 338, m_extension);
}

BOOL COutputFileDlg::OnCommand(UINT id, UINT code) { return KxDialog::OnCommand(id, code); }

// The parent as "[..]" (none at the root), then the sub-folders as "[name]", sorted. The listed
// folder is absolute and ends with a separator.
void COutputFileDlg::FillList(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = folder.empty() ? fs::current_path(ec) : fs::path(folder);
  dir = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  if (ec || !fs::is_directory(dir, ec)) return;  // the list keeps what it showed
  m_listed = dir.string();
  if (m_listed.empty() || m_listed.back() != '/') m_listed += '/';
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(1121));
  if (list) list->clear();
  std::set<std::string> names;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) names.insert(it->path().filename().string());
  if (list) {
    if (dir.has_relative_path()) list->addItem("[..]");
    for (const std::string& name : names) list->addItem(QString::fromStdString("[" + name + "]"));
  }
  SetDlgItemText(554, m_listed.c_str());
}

// Opens a listed folder; the path text becomes that folder followed by the name and extension of
// the path typed before. (The names keep their case: the file system tells cases apart.)
void COutputFileDlg::OpenEntry(int index) {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(1121));
  if (!list || index < 0 || index >= list->count()) return;
  std::string entry = list->item(index)->text().toStdString();
  if (entry.size() < 2 || entry.front() != '[' || entry.back() != ']') return;
  entry = entry.substr(1, entry.size() - 2);
  FillList((std::filesystem::path(m_listed) / entry).string());  // ".." resolved there
  if (!UpdateData(TRUE)) return;
  const std::string previous = m_folder.Utf8();
  const std::string tail = previous.substr(FolderOf(previous).size());
  m_folder = (m_listed + tail).c_str();
  SetDlgItemText(1048, m_folder);
}
