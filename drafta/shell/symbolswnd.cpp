// The symbols dialog.
#include "shell/symbolswnd.h"

#include <strings.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "kxsyscolor.h"
#include "objects/loadedschema.h"
#include "objects/zone.h"
#include "shell/snappalettebase.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "win/installroot.h"
#include "win/profile.h"
#include "shell/kxfileopensave.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kSection[] = "DIR MAPPED";
constexpr const char kTreeClass[] = "SymbolDirTree";
// The two context menu commands of the tree, which OnCommand passes to the directory tree.
constexpr int kAddDirectory = 32916;
constexpr int kDeleteDirectory = 576;
// The pattern sits under Qt::UserRole, so the name needs a role of its own. It keeps the last
// accepted name while the visible text is being edited.
constexpr int kNameRole = Qt::UserRole + 1;  // the stored name of a mapped directory's item

QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// Splits a pattern at its last separator.
void SplitPattern(const std::string& pattern, std::string& folder, std::string& mask) {
  // "C:\SIGNS\*.syb" gives the folder "C:\SIGNS" and the mask "*.syb". Without a separator the
  // folder is empty, which ListPattern refuses.
  const size_t cut = pattern.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut);
  mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
}

// '*' and '?' with ASCII case ignored; "*.*" matches every name, as the system's search does.
bool MatchMask(const char* mask, const char* name) {
  // Without this case a name with no dot, such as a plain directory name, would fail on the dot in
  // the mask.
  if (std::strcmp(mask, "*.*") == 0) return true;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*mask == '*') {
      // Remembers the last star and first lets it match nothing. On a later mismatch it takes one
      // more character and the rest is tried again. With "*.syb" and "a.b.syb", the first dot
      // matches but 'b' is not 's', so the star grows until it covers "a.b".
      star = mask++;
      resume = name;
    } else if (*mask == '?' || (*mask && std::tolower(static_cast<unsigned char>(*mask)) ==
                                             std::tolower(static_cast<unsigned char>(*name)))) {
      ++mask;
      ++name;
    } else if (star) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  // Once the name is used up, only stars may be left in the mask.
  return *mask == '\0';
}

// Lets the user pick a symbol file; AddDirectory uses only the folder part of it. On cancel the
// path is left as it was.
bool ChooseWithDialog(QWidget* parent, std::string& path) {
  QFileDialog dialog(parent, Q(DocString(573, "Add a directory")));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Symbol (*syb) (*.syb)"));
  dialog.setDirectory(Q(FileDialogStartFolder({})));
  dialog.selectFile(QStringLiteral("*.*"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = S(dialog.selectedFiles().front());
  return true;
}

QWidget* MakeTree(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  // This policy makes Qt send the signal that OnInitDialog uses to open the menu.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The triggers only work on items flagged as editable, which AddTree grants to the mapped
  // directories alone.
  tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  return tree;
}

constexpr qv::ui::ControlSpec kControls[] = {
    {CWSymbImport98::kTree, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kTreeClass},
    {CWSymbImport98::kList, qv::ui::Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{CWSymbImport98::kTemplateId, "Symbols", kControls};

// One polyline from the contour's start point through every segment.
void DrawContourPath(CD3toD2& context, const CContour& contour) {
  // Kept between calls to save allocations. It only grows, and each segment overwrites the points
  // of the one before.
  thread_local std::vector<CVect4D> points;
  CVect4D start;
  contour.GetStartPoint4D(start);
  // Points are homogeneous, so the start is divided by its weight: (4, 6, 0) with weight 2 is the
  // point (2, 3, 0). A zero weight counts as 1 to avoid dividing by zero.
  const double w = start.w != 0.0 ? start.w : 1.0;
  context.BeginPolyline();
  context.LineTo(CVect3D(start.x / w, start.y / w, start.z / w));
  for (int s = 0, n = contour.GetNbSegments(); s < n; ++s) {
    const int k = contour.GetNbSegmentPoints(s);
    if (k <= 0) continue;
    if (points.size() < static_cast<size_t>(k) + 1) points.resize(static_cast<size_t>(k) + 1);
    const int count = contour.GetSegment(s, points.data());
    // The buffer has room for one point more than the segment reports. A segment that returns
    // fewer than two points has no extent and is skipped.
    if (count >= 2) context.BezierTo(points.data(), count);
  }
  context.EndPolyline();
}

// Opens the file for real, so a file that exists but may not be read fails too.
bool CanRead(const std::string& path) {
  if (path.empty()) return false;
  std::ifstream in(qv::NativePath(path), std::ios::binary);
  return in.good();
}

}  // namespace

// ---- symbol files

CZone* ReadSymbolFile(const std::string& path) {
  CFile file;
  if (path.empty() || !file.Open(path.c_str(), CFile::modeRead)) return nullptr;
  // Held by a smart pointer so that a failed read frees the half-read group. On success the caller
  // becomes the owner.
  auto group = std::make_unique<CZone>();
  // Every way out below this line must call FontTableEndLoad, including both catch blocks.
  FontTableBeginLoad();
  try {
    CArchive ar(&file, CArchive::load, 8192);
    // The font table comes before the group in the file, so the two reads cannot change places.
    FontTableRead(ar, nullptr);
    // The group is read with the file's own schemas, not those a drawing read before left behind.
    ResetLoadedSchemas();
    group->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // The archive code throws these exceptions by pointer, so the handler has to release them.
    e->Delete();
    FontTableEndLoad();
    return nullptr;
  } catch (const std::exception&) {
    FontTableEndLoad();
    return nullptr;
  }
  FontTableEndLoad();
  // The preview scales itself by the group's box, so the box is brought up to date before the
  // group is handed out.
  group->RefreshBox();
  return group.release();
}

std::string SymbolFolder() { return qv::InstallRoot() + "\\SYMBOLS"; }

std::string MarkerSymbolPath(int look) {
  // Trailing separators are stripped because the name below brings its own: "C:\MARKS\" and look
  // 12 give "C:\MARKS\12.syb". An unset folder falls back to the symbol folder.
  std::string folder = qv::GetProfileString("Path", "Marker", "");
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  if (folder.empty()) folder = SymbolFolder();
  char name[32];
  std::snprintf(name, sizeof name, "\\%d.syb", look);
  return folder + name;
}

// Returns false if the folder is missing or cannot be opened, and true with an empty result if
// nothing matches. The result is cleared first either way, so callers may ignore the return value,
// as CSymbolList::Fill does.
bool ListPattern(const std::string& pattern, std::vector<SymbolDirEntry>& out) {
  out.clear();
  std::string folder, mask;
  SplitPattern(pattern, folder, mask);
  if (folder.empty()) return false;
  std::error_code ec;
  const fs::path native = qv::NativePath(folder);
  if (!fs::is_directory(native, ec)) return false;
  fs::directory_iterator it(native, ec), end;
  if (ec) return false;
  for (; it != end; it.increment(ec)) {
    // An error part way ends the walk, but the entries found so far are still sorted and returned.
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (!MatchMask(mask.c_str(), name.c_str())) continue;
    // The native path is used only for searching. Entries keep the backslash form, so they can be
    // extended into new patterns.
    out.push_back(SymbolDirEntry{name, folder + "\\" + name, it->is_directory(ec)});
  }
  std::sort(out.begin(), out.end(), [](const SymbolDirEntry& a, const SymbolDirEntry& b) {
    const int c = strcasecmp(a.name.c_str(), b.name.c_str());
    // Names that differ only in case compare equal at first, so the exact bytes settle it and
    // "Gear" comes before "gear" every time.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  return true;
}

// ---- the directory tree

bool (*CSymbolDirTree::PromptSymbolFile)(QWidget* parent, std::string& path) = ChooseWithDialog;

void CSymbolDirTree::Attach(QTreeWidget* tree) {
  m_tree = tree;
  // The old root belonged to the previous tree. FillFromProfile makes the new one, and the other
  // methods depend on it.
  m_root = nullptr;
}

// The library root stores an empty pattern, so selecting it empties the file list.
std::string CSymbolDirTree::PatternOf(const QTreeWidgetItem* item) {
  return item ? S(item->data(0, Qt::UserRole).toString()) : std::string();
}

void CSymbolDirTree::FillFromProfile(const std::string& defaultDirectory, const std::string& defaultName) {
  if (!m_tree) return;
  // Building items makes the tree send itemChanged, which would reach EndLabelEdit as if the user
  // had renamed something. The flag makes it ignore them.
  m_filling = true;
  m_tree->clear();
  m_root = new QTreeWidgetItem(m_tree, QStringList(Q(DocString(575, "Library"))));
  m_root->setData(0, Qt::UserRole, QString());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_locations.clear();
  m_names.clear();
  const int count = static_cast<int>(qv::GetProfileInt(kSection, "Nb Dir", 0));
  m_tree->scrollToItem(m_root);
  if (count > 0) {
    std::vector<int> indices = ProfileKeyIndices(kSection, "NAME_DIRECTORY ", count);
    // An index counts if either of its keys exists, and each is read once, in order: names 0 and 2
    // with locations 2 and 3 give 0, 2, 3.
    for (int i : ProfileKeyIndices(kSection, "LOCATION_DIRECTORY ", count)) indices.push_back(i);
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (int i : indices) {
      char key[48];
      std::snprintf(key, sizeof key, "NAME_DIRECTORY %d", i);
      const std::string name = qv::GetProfileString(kSection, key, "");
      std::snprintf(key, sizeof key, "LOCATION_DIRECTORY %d", i);
      const std::string location = qv::GetProfileString(kSection, key, "");
      AddDirectoryTree(location, name, m_root, i == 0);
      // An entry with a blank half is not kept, so it is not among those SaveToProfile writes. A
      // directory that cannot be listed at the moment gets no item but does stay mapped.
      if (!name.empty() && !location.empty()) {
        m_locations.push_back(location);
        m_names.push_back(name);
      }
    }
  } else {
    const std::string pattern = defaultDirectory + "\\*.*";
    AddDirectoryTree(pattern, defaultName, m_root, true);
    m_locations.push_back(pattern);
    m_names.push_back(defaultName);
  }
  m_root->setExpanded(true);
  QApplication::restoreOverrideCursor();
  m_filling = false;
}

void CSymbolDirTree::AddDirectoryTree(const std::string& pattern, const std::string& name, QTreeWidgetItem* parent,
                                      bool select) {
  std::vector<std::string> walked;
  AddTree(pattern, name, parent, select, walked);
}

// Adds one item for the folder and then recurses into its subdirectories. The walked list holds
// the real paths from the top down to the current folder, which stops a link to a parent from
// recursing for ever.
void CSymbolDirTree::AddTree(const std::string& pattern, const std::string& name, QTreeWidgetItem* parent,
                             bool select, std::vector<std::string>& walked) {
  if (!m_tree || !parent || name == "." || name == "..") return;
  std::vector<SymbolDirEntry> entries;
  if (!ListPattern(pattern, entries)) return;
  std::string folder, mask;
  SplitPattern(pattern, folder, mask);
  std::error_code ec;
  const std::string real = fs::canonical(qv::NativePath(folder), ec).string();
  // Only folders on the current path are refused, so the same folder may still appear in two
  // separate branches. Every early return lies before the push, which keeps push and pop in pairs.
  if (ec || std::find(walked.begin(), walked.end(), real) != walked.end()) return;
  walked.push_back(real);
  auto* item = new QTreeWidgetItem(parent, QStringList(Q(name)));
  // The pattern has to be stored before the item is made current, because that selection reads it
  // to fill the file list.
  item->setData(0, Qt::UserRole, Q(pattern));
  item->setData(0, kNameRole, Q(name));
  // Subdirectories take their names from the disk, so only the mapped directories just below the
  // root can be renamed.
  if (parent == m_root) item->setFlags(item->flags() | Qt::ItemIsEditable);
  if (select) {
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
  }
  for (const SymbolDirEntry& e : entries)
    if (e.directory) AddTree(e.path + "\\*.*", e.name, item, false, walked);
  walked.pop_back();
}

// The full path serves as the first label, so "C:\SIGNS" gets the pattern "C:\SIGNS\*.*" and the
// name "C:\SIGNS". The profile is not touched until OnOK saves it.
void CSymbolDirTree::MapDirectory(const std::string& directory) {
  const std::string pattern = directory + "\\*.*";
  m_filling = true;
  AddDirectoryTree(pattern, directory, m_root, false);
  m_filling = false;
  m_locations.push_back(pattern);
  m_names.push_back(directory);
}

void CSymbolDirTree::AddDirectory() {
  std::string path;
  if (!PromptSymbolFile || !PromptSymbolFile(m_tree, path)) return;
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos || cut == 0) return;  // a file at the root maps no directory
  MapDirectory(path.substr(0, cut));
}

// Location and name must both match, since one directory can be mapped under two names. Of two
// identical entries the first is returned. The item must not be null.
int CSymbolDirTree::FindEntry(const QTreeWidgetItem* item) const {
  const std::string location = PatternOf(item);
  const std::string name = S(item->data(0, kNameRole).toString());
  for (size_t i = 0; i < m_locations.size(); ++i)
    if (m_locations[i] == location && i < m_names.size() && m_names[i] == name) return static_cast<int>(i);
  return -1;
}

void CSymbolDirTree::DeleteDirectory() {
  QTreeWidgetItem* item = m_tree ? m_tree->currentItem() : nullptr;
  // Only a directly mapped directory can be removed, neither the library root nor a subdirectory.
  // Nothing is deleted on disk.
  if (!item || item->parent() != m_root || !m_root) return;
  // Looked up before the item is deleted, because the search reads the item's own data.
  const int entry = FindEntry(item);
  delete item;
  if (entry >= 0) {
    m_locations.erase(m_locations.begin() + entry);
    m_names.erase(m_names.begin() + entry);
  }
}

void CSymbolDirTree::EndLabelEdit(QTreeWidgetItem* item, const std::string& text) {
  if (!item || m_filling) return;
  const QString stored = item->data(0, kNameRole).toString();
  const std::string stripped = S(Q(text).trimmed());
  // Setting the text and data below sends itemChanged again, and the flag stops that from coming
  // back in here.
  m_filling = true;
  if (item->parent() == m_root && !stripped.empty()) {
    // The entry is found by the old name, so the search must come before the stored name is
    // replaced. A label typed as " Signs " is kept as "Signs".
    const int entry = FindEntry(item);
    if (entry >= 0) m_names[static_cast<size_t>(entry)] = stripped;
    item->setData(0, kNameRole, Q(stripped));
    item->setText(0, Q(stripped));
  } else {
    item->setText(0, stored);  // a blank label, or an item that cannot be renamed
  }
  m_filling = false;
}

void CSymbolDirTree::SaveToProfile() const {
  qv::WriteProfileInt(kSection, "Nb Dir", static_cast<int>(m_locations.size()));
  // Entries are numbered anew from 0 without gaps, so complete entries read from 0, 2 and 3 are
  // written as 0, 1 and 2. The two lists run in parallel, one name for each location.
  for (size_t i = 0; i < m_locations.size(); ++i) {
    char key[48];
    std::snprintf(key, sizeof key, "NAME_DIRECTORY %d", static_cast<int>(i));
    qv::WriteProfileString(kSection, key, i < m_names.size() ? m_names[i].c_str() : "");
    std::snprintf(key, sizeof key, "LOCATION_DIRECTORY %d", static_cast<int>(i));
    qv::WriteProfileString(kSection, key, m_locations[i].c_str());
  }
}

// ---- the list of symbol files

void CSymbolList::Attach(QListWidget* list) { m_list = list; }

// Fills the item vector and the widget in step, so a row number is valid for both. OnOK and
// DrawListItem rely on that, which means the widget must not be sorted or filled on its own. An
// empty or unreadable pattern leaves both empty.
void CSymbolList::Fill(const std::string& pattern) {
  m_items.clear();
  if (m_list) m_list->clear();
  std::vector<SymbolDirEntry> entries;
  ListPattern(pattern, entries);
  for (const SymbolDirEntry& e : entries) {
    if (e.directory) continue;
    m_items.push_back(Item{e.name, e.path});
    if (m_list) m_list->addItem(Q(e.name));
  }
}

// ---- the dialog

namespace {

class SymbolDelegate : public QStyledItemDelegate {
 public:
  SymbolDelegate(CWSymbImport98* dialog, QObject* parent) : QStyledItemDelegate(parent), m_dialog(dialog) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The dialog draws the whole item, so the usual text and selection colours of the style are
    // not used.
    m_dialog->DrawListItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(CWSymbImport98::kItemHeight, CWSymbImport98::kItemHeight);
  }

 private:
  CWSymbImport98* m_dialog;
};

}  // namespace

// Enter does not press OK; the release that follows a double click on the list opens the symbol.
class SymbolDialogFilter : public QObject {
 public:
  explicit SymbolDialogFilter(CWSymbImport98* dialog) : m_dialog(dialog) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // True swallows the key. A line edit still gets it, as it needs Enter to finish its text.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return !qobject_cast<QLineEdit*>(watched);
    }
    // Acting on the release keeps the dialog from closing in the middle of the double click. The
    // flag is set by the list's itemDoubleClicked signal.
    if (event->type() == QEvent::MouseButtonRelease && m_dialog->m_bListDoubleClick) {
      m_dialog->OpenDoubleClicked();
      return true;
    }
    return false;
  }

 private:
  CWSymbImport98* m_dialog;
};

CWSymbImport98::CWSymbImport98(CWnd* parent) : KxDialog(kTemplate, parent), m_preview(std::make_unique<CD3toD2>()) {
  // Registration is program-wide, so a second dialog finds the class already there. It must be in
  // place before the tree control is built.
  if (!qv::ui::IsControlClassRegistered(kTreeClass)) qv::ui::RegisterControlClass(kTreeClass, MakeTree);
}

CWSymbImport98::~CWSymbImport98() { delete m_loaded; }

BOOL CWSymbImport98::OnInitDialog() {
  KxDialog::OnInitDialog();
  auto* tree = qobject_cast<QTreeWidget*>(GetDlgItemWidget(kTree));
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(kList));
  // Must come before the fills at the end: without a tree FillFromProfile does nothing.
  m_tree.Attach(tree);
  m_list.Attach(list);
  m_filter = std::make_unique<SymbolDialogFilter>(this);
  GetWidget()->installEventFilter(m_filter.get());
  // A Qt event filter sees only the object it is installed on, so every descendant needs it. That
  // includes the list's viewport, which is where mouse releases arrive.
  for (QWidget* child : GetWidget()->findChildren<QWidget*>()) child->installEventFilter(m_filter.get());
  if (list) {
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    // The view does not take ownership of its delegate; making the list its parent frees it along
    // with the list.
    list->setItemDelegate(new SymbolDelegate(this, list));
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { m_bListDoubleClick = 1; });
  }
  if (tree) {
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* item) { OnTreeSelection(item); });
    QObject::connect(tree, &QTreeWidget::itemChanged, tree,
                     [this](QTreeWidgetItem* item, int) { m_tree.EndLabelEdit(item, S(item->text(0))); });
    QObject::connect(tree, &QTreeWidget::customContextMenuRequested, tree, [this, tree](const QPoint& at) {
      QMenu menu(tree);
      QAction* add = menu.addAction(QStringLiteral("&Add a directory"));
      QAction* remove = menu.addAction(QStringLiteral("Delete a directory"));
      // A dismissed menu returns null, which matches neither action.
      QAction* chosen = menu.exec(tree->viewport()->mapToGlobal(at));
      if (chosen == add) OnCommand(kAddDirectory, 0);
      if (chosen == remove) OnCommand(kDeleteDirectory, 0);
    });
  }
  m_tree.FillFromProfile(m_strDefaultDirectory, m_strDefaultName);
  m_list.Fill(m_strDefaultDirectory + "\\*." + m_strExtension);
  return TRUE;
}

BOOL CWSymbImport98::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kAddDirectory)) {
    m_tree.AddDirectory();
    return TRUE;
  }
  if (id == static_cast<UINT>(kDeleteDirectory)) {
    m_tree.DeleteDirectory();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CWSymbImport98::OnTreeSelection(QTreeWidgetItem* item) {
  std::string pattern = CSymbolDirTree::PatternOf(item);
  // Swaps the final star for the extension: with the extension "syb", "C:\SIGNS\*.*" becomes
  // "C:\SIGNS\*.syb".
  if (!pattern.empty()) pattern = pattern.substr(0, pattern.size() - 1) + m_strExtension;
  m_list.Fill(pattern);
}

void CWSymbImport98::OnOK() {
  QListWidget* list = m_list.GetList();
  const int index = list ? list->currentRow() : -1;
  // A row can be current without being selected, so both are checked.
  if (index < 0 || index >= m_list.GetCount() || !list->item(index)->isSelected()) return;
  // This is the only place where the mapped directories are saved, so Cancel drops additions,
  // removals and new names.
  m_tree.SaveToProfile();
  m_strChosenPath = m_list.GetItem(index).path;
  // If the file cannot be opened the dialog stays up and the user can choose another.
  if (CanRead(m_strChosenPath)) EndDialog(IDOK);
}

void CWSymbImport98::OpenDoubleClicked() {
  QListWidget* list = m_list.GetList();
  const int index = list ? list->currentRow() : -1;
  if (index >= 0 && index < m_list.GetCount()) {
    const CSymbolList::Item& item = m_list.GetItem(index);
    if (!item.name.empty() && !item.path.empty() && CanRead(item.path)) OnOK();
  }
  // Cleared even when nothing was opened; otherwise the filter would go on swallowing every later
  // mouse release.
  m_bListDoubleClick = 0;
}

// The dialog owns the returned group and frees it at the next load or in its destructor. A caller
// that deletes it sooner must also clear m_loaded, as DrawListItem does. Null means the file could
// not be read.
CZone* CWSymbImport98::LoadSymbol(const std::string& path) {
  delete m_loaded;
  m_loaded = ReadSymbolFile(path);
  return m_loaded;
}

// Walks the object tree. Contours are outlined in black, paragraphs are drawn glyph by glyph, and
// any other object is drawn through its children.
void CWSymbImport98::DrawObject(CD3toD2& context, CObDrafta* object) {
  if (!object) return;
  if (auto* contour = dynamic_cast<CContour*>(object)) {
    context.SetPen(0, 0, 0);
    context.BeginShape();
    DrawContourPath(context, *contour);
    context.EndShapeOutline();
    return;
  }
  if (auto* paragraph = dynamic_cast<CParagraphe*>(object)) {
    // The callback captures nothing, so the drawing context travels through the user pointer.
    paragraph->EnumGlyphs(
        [](CCourbe* glyph, CVect3D*, int, void* user) {
          if (!glyph) return;
          auto& ctx = *static_cast<CD3toD2*>(user);
          int style, width, colour, hatch;
          glyph->GetLineAttributes(&style, &width, &colour);
          ctx.SetPen(style, width, static_cast<COLORREF>(colour));
          glyph->GetFillAttributes(&style, &hatch, &colour);
          ctx.SetBrush(style, hatch, static_cast<COLORREF>(colour));
          ctx.BeginShape();
          for (int i = 0, n = glyph->GetChildCount(); i < n; ++i)
            if (auto* c = dynamic_cast<CContour*>(glyph->GetChild(i))) DrawContourPath(ctx, *c);
          // A glyph's contours are gathered into one shape, so inner contours belong to the same
          // fill as the outer one. An open glyph has no inside and is only outlined.
          if (glyph->IsClosed())
            ctx.EndShapeFilled();
          else
            ctx.EndShapeOutline();
        },
        &context);
    CCourbe* frame = paragraph->GetFrameCurve();
    // The frame is drawn only in this layout mode. In other modes, or when there is no frame, the
    // base curve is drawn if there is one.
    if (paragraph->GetLayoutMode() == 2 && frame) {
      context.SetBrush(1, 0, 0);
      context.BeginShape();
      for (int i = 0, n = frame->GetChildCount(); i < n; ++i)
        if (auto* c = dynamic_cast<CContour*>(frame->GetChild(i))) DrawContourPath(context, *c);
      context.EndShapeOutline();
    } else if (CCourbe* base = paragraph->GetBaseCurve()) {
      DrawObject(context, base);
    }
    return;
  }
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) DrawObject(context, object->GetChild(i));
}

void CWSymbImport98::DrawSymbolPreview(CZone* group, QImage& picture, const QRect& rect, const std::string& title) {
  if (!group || rect.isEmpty()) return;
  {
    CDC dc(&picture);
    CRgn clip;
    // QRect's right and bottom are the last pixels inside, while regions and the viewport take the
    // edge just beyond, hence the + 1.
    clip.CreateRectRgn(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    dc.SelectClipRgn(&clip);
    CD3toD2& ctx = *m_preview;
    ctx.SetViewport(POINT{rect.left(), rect.top()}, POINT{rect.right() + 1, rect.bottom() + 1});
    ctx.SetViewDirection(1);
    double x1, y1, x2, y2;
    ctx.GetProjectedBox(*group->GetBoxPtr(), x1, y1, x2, y2);
    const double w = x2 - x1, h = y2 - y1;
    // Leaves a quarter of the box as a margin on each side: a box from 0 to 100 across and 0 to 40
    // up is shown as -25 to 125 and -10 to 50.
    ctx.SetWorldWindow(x1 - w / 4, y1 - h / 4, x2 + w / 4, y2 + h / 4, 0);
    ctx.AttachDC(&dc);
    ctx.Clear();
    ctx.BeginObject(nullptr, group, 0);
    DrawObject(ctx, group);
    ctx.EndObject(nullptr, group);
    ctx.DetachDC();
    dc.SelectClipRgn(nullptr);
    dc.Flush();
  }
  QPainter painter(&picture);
  // The title strip is painted last and covers the top 20 rows of the preview. The fill inset by
  // one pixel leaves a black border around it.
  const QRect strip(rect.left(), rect.top(), rect.width(), 20);
  painter.fillRect(strip, Qt::black);
  const QRect inner = strip.adjusted(1, 1, -1, -1);
  painter.fillRect(inner, KxSysColor(COLOR_BTNFACE));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(KxSysColor(COLOR_BTNTEXT));
  painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, Q(title));
}

void CWSymbImport98::DrawListItem(QPainter& painter, const QRect& rect, int index, bool selected) {
  if (index < 0 || index >= m_list.GetCount() || rect.isEmpty()) return;
  const CSymbolList::Item& item = m_list.GetItem(index);
  // The item is composed in a picture with its own origin at 0, 0 and only placed at the cell's
  // corner at the end.
  QImage picture(rect.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter frame(&picture);
    frame.setPen(Qt::black);
    // A one pixel pen draws a rectangle one pixel wider and higher than its size, so without the -
    // 1 the right and bottom edges would fall outside.
    frame.drawRect(0, 0, rect.width() - 1, rect.height() - 1);
  }
  // Every paint reads its file again: nothing is cached.
  if (!item.path.empty()) {
    // A file that cannot be read leaves a framed white cell with no title.
    if (CZone* group = LoadSymbol(item.path)) {
      DrawSymbolPreview(group, picture, QRect(QPoint(0, 0), rect.size()), item.name);
      delete m_loaded;
      m_loaded = nullptr;
    }
  }
  // Selection is shown by inverting the finished picture, so it has to follow all the drawing.
  if (selected) picture.invertPixels();
  painter.drawImage(rect.topLeft(), picture);
}
