/*
 * Shows a resource database as a tree widget and carries out the user's file operations on it.
 * Every item is built with its own record of kind, disk path and entry name, and the operations
 * work from that record rather than from the visible text, so a change on disk has to be matched
 * in both. Filling walks the default folder, the links and then the registered resources; later
 * operations touch the disk or the link list first and the items only once that succeeded. Mouse
 * events feed a hand-made drag that bypasses Qt's drag and drop: press, threshold, moves with
 * auto-scroll, and a release that ends in a move or a copy. Creating commands work on the current
 * item's folder, so code that calls them sets the current item beforehand.
 */
#include "dbtree.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QBitmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "shadra/resourcedb.h"
#include "shadra/shadracommandids.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

// Marks the items that carry a record. EntryOf and EndLabelEdit test this type before casting, so
// an item made any other way is treated as having no record.
constexpr int kDbTreeItemType = QTreeWidgetItem::UserType + 61;
constexpr int kDbTreeScrollPeriodMs = 100;

class ShDbTreeItem : public QTreeWidgetItem {
 public:
  explicit ShDbTreeItem(const CDataBaseEntry& record) : QTreeWidgetItem(kDbTreeItemType), entry(record) {}
  CDataBaseEntry entry;
};

// Looks at the path itself and does not follow a symbolic link, so a dangling link still counts as
// an existing entry and its name is not handed out as free. An empty path never exists.
bool DbTreeExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

// A label that names an entry of the same folder: no separators of either kind, no dot segment.
bool DbTreeLabelStaysHome(const std::string& label) {
  return label.find('/') == std::string::npos && label.find('\\') == std::string::npos && label != "." &&
         label != "..";
}

// The parts of a name after its last separator: title and extension (with its dot).
void DbTreeSplitName(const std::string& name, std::string& title, std::string& extension) {
  // Only the last dot counts, and a dot in front belongs to the title: "wood.bmp" gives "wood" and
  // ".bmp", "a.tar.gz" gives "a.tar" and ".gz", while ".hidden" stays whole with an empty
  // extension. Title plus extension always rebuilds the name.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    title = name;
    extension.clear();
  } else {
    title = name.substr(0, dot);
    extension = name.substr(dot);
  }
}

// The wanted extension comes without its dot and is compared without regard to case, so "bmp"
// accepts "wood.BMP". A file without a dot passes only under "*".
bool DbTreeExtensionMatches(const std::string& file, const std::string& wanted) {
  if (wanted == "*") return true;
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = file.substr(dot + 1);
  // The sizes must be compared first: std::equal reads as many characters of the wanted text as
  // the extension has. The casts keep characters above 127 from reaching tolower as negative
  // values.
  return ext.size() == wanted.size() && std::equal(ext.begin(), ext.end(), wanted.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string DbTreeLinkText(const std::string& name, const std::string& folder) { return name + " (" + folder + ")"; }

QIcon DbTreeMaskedIcon(const QImage& image, QColor mask) {
  // A picture with its own transparency needs no mask colour.
  if (image.hasAlphaChannel()) return QIcon(QPixmap::fromImage(image));
  // RGB32 pixels are stored fully opaque, as is the value from mask.rgb(), so the two can be
  // compared exactly. Pixels of precisely the mask colour become transparent; near shades stay.
  const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
  QPixmap pixmap = QPixmap::fromImage(opaque);
  pixmap.setMask(QBitmap::fromImage(opaque.createMaskFromColor(mask.rgb(), Qt::MaskOutColor)));
  return QIcon(pixmap);
}

// In-place editing goes through the tree: it may refuse to begin, and it sets the text itself.
class ShDbTreeDelegate : public QStyledItemDelegate {
 public:
  explicit ShDbTreeDelegate(CDataBaseTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}
  // Returning no editor is how the refusal works: the view then does not enter editing. When the
  // tree agrees, BeginLabelEdit has already noted which link is being edited, which EndLabelEdit
  // relies on.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QTreeWidgetItem* item = m_tree->itemFromIndex(index);
    if (!item || !m_tree->BeginLabelEdit(item)) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    QStyledItemDelegate::setEditorData(editor, index);
    // A link is edited by its name, not by the folder shown after it.
    const CDataBaseEntry* e = CDataBaseTree::EntryOf(m_tree->itemFromIndex(index));
    // The base class has just put in the full item text, such as "Maps (/data/maps)". The entry
    // "\Maps" without its leading backslash gives the bare name "Maps", which is what EndLabelEdit
    // expects back.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (e && line && e->kind == CDataBaseEntry::LinkRoot) line->setText(QString::fromStdString(e->entry.substr(1)));
  }
  // The base class is deliberately not called, since it would write the typed text into the item
  // even when the rename is refused. The item keeps its old text unless EndLabelEdit changes it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = m_tree->itemFromIndex(index);
    if (line && item) m_tree->EndLabelEdit(item, line->text().toStdString());
  }

 private:
  CDataBaseTree* m_tree;
};

QWidget* DbTreeFactory(QWidget* parent, const qv::ui::ControlSpec&) { return new CDataBaseTree(parent); }

}  // namespace

CDataBaseTree::CDataBaseTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts with the platform's edit key or a click on an item already selected. Double
  // clicks are left out, so they keep expanding and collapsing folders.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Right-button presses start drags and their releases open the menu: no context-menu event.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setItemDelegate(new ShDbTreeDelegate(this));
  setIconSize(QSize(16, 16));
  setMinimumSize(360, 260);
  m_folderIcon = qv::ui::NamedIcon("folder");
  m_fileIcon = qv::ui::NamedIcon("image-x-generic");
  // Created once here and owned by the tree, so the drag methods can use the timer without a null
  // test. It runs only while a drag is held above or below the viewport.
  m_scrollTimer = new QTimer(this);
  m_scrollTimer->setInterval(kDbTreeScrollPeriodMs);
  QObject::connect(m_scrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
}

// Links added, renamed or removed in the tree are written to the profile only here. The database
// and any profile given must therefore outlive the tree.
CDataBaseTree::~CDataBaseTree() {
  if (m_base) m_base->SaveLinks(m_profile ? *m_profile : qv::ModuleProfile());
}

void CDataBaseTree::SetDataBase(CResourceDataBase* base, const qv::AppProfile* profile) {
  m_base = base;
  m_profile = profile;
}

// A null image keeps the icon already set. Items take their icon when they are made, so a later
// call does not change the ones already in the tree.
void CDataBaseTree::SetIcons(const QImage& folder, QColor folderMask, const QImage& file, QColor fileMask) {
  if (!folder.isNull()) m_folderIcon = DbTreeMaskedIcon(folder, folderMask);
  if (!file.isNull()) m_fileIcon = DbTreeMaskedIcon(file, fileMask);
}

void CDataBaseTree::Initialise() {
  clear();
  if (!m_base) return;
  m_base->LoadLinks(m_profile ? *m_profile : qv::ModuleProfile());
  Fill();
}

// The pointer leads into the item itself and is valid only as long as the item lives. Copy the
// record, or finish with it, before calling anything that removes the item.
const CDataBaseEntry* CDataBaseTree::EntryOf(const QTreeWidgetItem* item) {
  if (!item || item->type() != kDbTreeItemType) return nullptr;
  return &static_cast<const ShDbTreeItem*>(item)->entry;
}

CDataBaseEntry CDataBaseTree::SelectedEntry() const {
  const CDataBaseEntry* e = EntryOf(currentItem());
  // An item can be current without being selected. In that case, as with no current item, the
  // caller gets a record of kind Nothing with empty names.
  return e && currentItem()->isSelected() ? *e : CDataBaseEntry();
}

QTreeWidgetItem* CDataBaseTree::FolderOf(QTreeWidgetItem* item) const {
  const CDataBaseEntry* e = EntryOf(item);
  if (!e) return nullptr;
  if (e->kind == CDataBaseEntry::Folder || e->kind == CDataBaseEntry::LinkRoot) return item;
  if (e->kind == CDataBaseEntry::File) return item->parent();
  return nullptr;
}

// Walks the whole tree and compares entry names exactly, including case; the first match wins.
QTreeWidgetItem* CDataBaseTree::FindEntry(const std::string& entry) const {
  for (QTreeWidgetItemIterator it(const_cast<CDataBaseTree*>(this)); *it; ++it) {
    const CDataBaseEntry* e = EntryOf(*it);
    if (e && e->entry == entry) return *it;
  }
  return nullptr;
}

// The item returned has no parent yet, so the caller must insert it or it leaks. The flags leave
// out Qt's drag and drop bits because the tree runs its own drags from the mouse events.
QTreeWidgetItem* CDataBaseTree::MakeItem(const QString& text, bool fileIcon, const CDataBaseEntry& record) const {
  auto* item = new ShDbTreeItem(record);
  item->setText(0, text);
  item->setIcon(0, fileIcon ? m_fileIcon : m_folderIcon);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The default root and the registered resources keep their names.
  if (record.kind != CDataBaseEntry::Registered && record.entry != "\\default") flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  return item;
}

// Stops at the first sibling whose text sorts after the new one, so equal texts keep their order
// of arrival: "b" goes after "B" and before "c" in A, B, c. A null parent means the top level.
void CDataBaseTree::InsertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item) {
  const int count = parent ? parent->childCount() : topLevelItemCount();
  int at = 0;
  while (at < count) {
    QTreeWidgetItem* sibling = parent ? parent->child(at) : topLevelItem(at);
    if (QString::compare(sibling->text(0), item->text(0), Qt::CaseInsensitive) > 0) break;
    ++at;
  }
  if (parent)
    parent->insertChild(at, item);
  else
    insertTopLevelItem(at, item);
}

// Expects an empty tree and a database. A default or linked folder that is missing on disk still
// gets its root item, just without children, so the user can see the link and delete it.
void CDataBaseTree::Fill() {
  QTreeWidgetItem* root = MakeItem(QString::fromStdString(m_base->DefaultLabel()), false,
                                   {CDataBaseEntry::Folder, m_base->DefaultFolder(), "\\default"});
  addTopLevelItem(root);
  std::error_code ec;
  if (fs::is_directory(m_base->DefaultFolder(), ec)) FillFolder(m_base->DefaultFolder(), "\\default", root);
  for (int n = 0; n < m_base->LinkCount(); ++n) {
    const std::string& name = m_base->LinkName(n);
    const std::string& folder = m_base->LinkFolder(n);
    QTreeWidgetItem* link = MakeItem(QString::fromStdString(DbTreeLinkText(name, folder)), false,
                                     {CDataBaseEntry::LinkRoot, folder, "\\" + name});
    addTopLevelItem(link);
    if (fs::is_directory(folder, ec)) FillFolder(folder, "\\" + name, link);
  }
  // The database keeps the position of this walk itself: Reset rewinds it and Next hands out
  // resources until it returns null.
  m_base->Reset();
  while (CResource* r = m_base->Next())
    addTopLevelItem(MakeItem(QString::fromStdString(r->Name()), true, {CDataBaseEntry::Registered, "", r->Name()}));
}

// Reads one directory, sorts it, and adds its items while descending into the subfolders. Path and
// entry name grow side by side: "wood.bmp" under "/data/maps" with entry "\Maps" becomes
// "/data/maps/wood.bmp" and "\Maps\wood.bmp".
void CDataBaseTree::FillFolder(const std::string& folder, const std::string& entry, QTreeWidgetItem* parent) {
  // Sorted once here rather than item by item: a folder of textures may hold thousands.
  struct Listed {
    QString title;
    std::string name;
    bool isFolder;
  };
  std::vector<Listed> listed;
  std::error_code ec;
  // The error code form throws nothing: a folder that cannot be opened lists as empty, and an
  // error on the way ends the walk with what was gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A backslash would read as a separator of the entry name, which would then name another file.
    if (name.find('\\') != std::string::npos) continue;
    // A separate error code keeps trouble with a single entry from ending the whole loop, which
    // tests ec.
    std::error_code kindEc;
    const bool isFolder = it->is_directory(kindEc);
    // A directory reached through a symbolic link could lead back up: the walk would never end.
    if (isFolder && it->is_symlink(kindEc)) continue;
    // The extension filters files only. Folders are always listed, even when nothing inside them
    // matches.
    if (!isFolder && !DbTreeExtensionMatches(name, m_extension)) continue;
    std::string title, extension;
    DbTreeSplitName(name, title, extension);
    listed.push_back({QString::fromStdString(title), name, isFolder});
  }
  // Ordered by title without case, and a folder comes before a file of the same title: folder
  // "wood" precedes "Wood.bmp". The order has to agree with InsertSorted, which assumes sorted
  // siblings.
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    const int c = QString::compare(a.title, b.title, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.isFolder && !b.isFolder;
  });
  // Decided before the loop, because the first item added would make the count nonzero. An empty
  // parent can take the sorted items by plain appending; otherwise each one has to find its place
  // among the children already there.
  const bool fresh = parent->childCount() == 0;
  for (const Listed& l : listed) {
    const std::string path = folder + "/" + l.name, sub = entry + "\\" + l.name;
    QTreeWidgetItem* item = MakeItem(l.title, !l.isFolder,
                                     {l.isFolder ? CDataBaseEntry::Folder : CDataBaseEntry::File, path, sub});
    if (fresh)
      parent->addChild(item);
    else
      InsertSorted(parent, item);
    if (l.isFolder) FillFolder(path, sub, item);
  }
}

// takeChildren detaches them all at once, so the loop does not run over a list that shrinks as the
// items are deleted.
void CDataBaseTree::ClearChildren(QTreeWidgetItem* item) {
  for (QTreeWidgetItem* child : item->takeChildren()) delete child;
}

// Deleting an item also takes it out of its parent and deletes its children. A drag whose source
// vanishes this way finds m_dragged null in EndDrag and does nothing.
void CDataBaseTree::RemoveItem(QTreeWidgetItem* item) {
  if (item == m_dragged) m_dragged = nullptr;
  if (m_dropItem && (m_dropItem == item || item->indexOfChild(m_dropItem) >= 0)) m_dropItem = nullptr;
  delete item;
}

void CDataBaseTree::Warn(const std::string& text) const {
  qv::ui::MessageBox(const_cast<CDataBaseTree*>(this), text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

void CDataBaseTree::NewFolder() {
  QTreeWidgetItem* target = FolderOf(currentItem());
  if (!target) return;
  const CDataBaseEntry& t = *EntryOf(target);
  std::string name = "New Folder";
  // Tries "New Folder", then "New Folder (1)", "New Folder (2)" and so on until a name is free on
  // disk. The disk is asked, not the tree, because files filtered out by the extension also occupy
  // names.
  for (int n = 1; DbTreeExists(t.path + "/" + name); ++n) name = qv::FormatC("New Folder (%d)", n);
  const std::string path = t.path + "/" + name;
  std::error_code ec;
  // create_directory returns false without an error when the directory already exists, so both
  // results are tested. Otherwise a folder made by someone else in the meantime would be taken for
  // a new one.
  if (!fs::create_directory(path, ec) || ec) {
    Warn(qv::FormatC("Unable to create Folder %s.\n", path.c_str()));
    return;
  }
  QTreeWidgetItem* item = MakeItem(QString::fromStdString(name), false, {CDataBaseEntry::Folder, path, t.entry + "\\" + name});
  InsertSorted(target, item);
  setCurrentItem(item);
}

std::string CDataBaseTree::NewFile(const std::string& baseName) {
  QTreeWidgetItem* target = FolderOf(currentItem());
  if (!target) return std::string();
  const CDataBaseEntry& t = *EntryOf(target);
  // With the extension "bmp" and the base name "New Import", the files tried are "New Import.bmp",
  // then "New Import (1).bmp". Under "*" the name gets no suffix at all.
  const std::string suffix = m_extension == "*" || m_extension.empty() ? std::string() : "." + m_extension;
  std::string name = baseName;
  for (int n = 1; DbTreeExists(t.path + "/" + name + suffix); ++n) name = baseName + qv::FormatC(" (%d)", n);
  const std::string path = t.path + "/" + name + suffix;
  QFile file(QString::fromStdString(path));
  // The label is checked before anything is opened, so a refused name creates no file. NewOnly
  // makes the open fail if the file has appeared since the loop above, and nothing is overwritten.
  if (!DbTreeLabelStaysHome(baseName) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    Warn(qv::FormatC("Unable to create file %s.\n", path.c_str()));
    return std::string();
  }
  file.close();
  const std::string entry = t.entry + "\\" + name + suffix;
  // The item shows the name without its suffix, as FillFolder does, while path and entry keep it.
  QTreeWidgetItem* item = MakeItem(QString::fromStdString(name), true, {CDataBaseEntry::File, path, entry});
  InsertSorted(target, item);
  setCurrentItem(item);
  return entry;
}

bool CDataBaseTree::ChooseLinkFolder(std::string& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return false;
  folder = chosen.toStdString();
  return true;
}

void CDataBaseTree::NewLink() {
  if (!m_base) return;
  std::string folder;
  if (!ChooseLinkFolder(folder)) return;
  const std::string name = "New Link";
  // The name is the same for every new link, so a second link can be refused until the first one
  // has been renamed.
  if (!m_base->AddLink(name, folder)) {
    Warn(qv::FormatC("Unable to create link %s.\nCheck if name doesn't already exist.", name.c_str()));
    return;
  }
  QTreeWidgetItem* item = MakeItem(QString::fromStdString(DbTreeLinkText(name, folder)), false,
                                   {CDataBaseEntry::LinkRoot, folder, "\\" + name});
  InsertSorted(nullptr, item);
  FillFolder(folder, "\\" + name, item);
}

void CDataBaseTree::Delete() {
  QTreeWidgetItem* item = currentItem();
  const CDataBaseEntry* e = EntryOf(item);
  // The item must be selected as well as current, so that nothing goes that the user does not see
  // marked.
  if (!e || !item->isSelected() || e->entry == "\\default") return;
  std::error_code ec;
  switch (e->kind) {
    case CDataBaseEntry::File:
      // remove returns false without an error when the file is already gone; that is reported too
      // and the item stays. The record is used for the message, so RemoveItem comes last.
      if (!fs::remove(e->path, ec) || ec) {
        Warn(qv::FormatC("File %s cannot be removed!", e->path.c_str()));
        return;
      }
      RemoveItem(item);
      return;
    case CDataBaseEntry::LinkRoot:
      // Only the link is dropped from the database; the folder it points to and its files stay on
      // disk. The link is found by name because the item does not store its index. The loop stops
      // at once, as removal may shift the later indices.
      for (int n = 0; m_base && n < m_base->LinkCount(); ++n)
        if ("\\" + m_base->LinkName(n) == e->entry) {
          m_base->RemoveLink(n);
          break;
        }
      RemoveItem(item);
      return;
    case CDataBaseEntry::Folder:
      // Listed children refuse the deletion before the disk is touched.
      if (item->childCount() > 0) {
        Warn("Folder is not empty.");
        return;
      }
      // Only an empty directory goes: files the tree does not list keep it.
      if (!fs::is_directory(fs::symlink_status(e->path, ec)) || !fs::remove(e->path, ec) || ec) {
        Warn(qv::FormatC("Directory %s cannot be removed!", e->path.c_str()));
        return;
      }
      RemoveItem(item);
      return;
    default: return;
  }
}

bool CDataBaseTree::BeginLabelEdit(QTreeWidgetItem* item) {
  const CDataBaseEntry* e = EntryOf(item);
  if (!e || e->kind == CDataBaseEntry::Registered || e->entry == "\\default") return false;
  // Reset first, so that the index of an earlier edit cannot be taken for this one. It stays -1
  // for files and folders, and for a link the database does not know.
  m_editedLink = -1;
  if (e->kind == CDataBaseEntry::LinkRoot && m_base)
    for (int n = 0; n < m_base->LinkCount(); ++n)
      if ("\\" + m_base->LinkName(n) == e->entry) {
        m_editedLink = n;
        break;
      }
  m_oldLabel = item->text(0).toStdString();
  m_oldPath = e->path;
  return true;
}

// Each refusal leaves the record, the text and the disk as they were. For a link, BeginLabelEdit
// must have run before, as it supplies the index.
void CDataBaseTree::EndLabelEdit(QTreeWidgetItem* item, const std::string& text) {
  auto* it = item && item->type() == kDbTreeItemType ? static_cast<ShDbTreeItem*>(item) : nullptr;
  if (!it || text.empty()) return;
  CDataBaseEntry& e = it->entry;
  if (e.kind == CDataBaseEntry::Registered || e.entry == "\\default") return;
  if (text == "\\default") {
    qv::ui::MessageBox(this, "\"Default\" is reserved by software.", nullptr, MB_OK);
    return;
  }
  if (e.kind == CDataBaseEntry::LinkRoot) {
    // The links may have changed while the editor was open, so the index counts only if it still
    // names this item's link.
    if (!m_base || m_editedLink < 0 || m_editedLink >= m_base->LinkCount() ||
        "\\" + m_base->LinkName(m_editedLink) != e.entry)
      return;
    bool taken = !DbTreeLabelStaysHome(text);
    // Link names must be unique because they are the first segment of entry names. The comparison
    // is exact, so names differing only in case can stand side by side.
    for (int n = 0; n < m_base->LinkCount(); ++n) taken = taken || m_base->LinkName(n) == text;
    if (taken) {
      Warn(qv::FormatC("Couln't rename %s.", m_base->LinkName(m_editedLink).c_str()));
      return;
    }
    m_base->RenameLink(m_editedLink, text);
    e.entry = "\\" + text;
    item->setText(0, QString::fromStdString(DbTreeLinkText(text, e.path)));
  } else {
    const fs::path old(e.path);
    std::string title, extension;
    // The user edits only the title and the extension is put back: typing "oak" for "wood.bmp"
    // gives "oak.bmp". Folder names are split the same way, so "v1.2" edited to "v3" becomes
    // "v3.2".
    DbTreeSplitName(old.filename().string(), title, extension);
    const std::string fresh = old.parent_path().string() + "/" + text + extension;
    // Nothing is renamed over another entry, and no label names a place outside the folder.
    const bool exists = DbTreeExists(e.path);
    if (!DbTreeLabelStaysHome(text) || (exists && fresh != e.path && DbTreeExists(fresh))) {
      Warn(qv::FormatC("Couln't rename %s.", e.path.c_str()));
      return;
    }
    // The disk is left alone when the name is unchanged or nothing lies at the old path any more;
    // then only the record and the text are updated.
    if (exists && fresh != e.path) {
      std::error_code ec;
      fs::rename(e.path, fresh, ec);
      if (ec) {
        Warn(qv::FormatC("Couln't rename %s.", e.path.c_str()));
        return;
      }
    }
    e.path = fresh;
    item->setText(0, QString::fromStdString(text));
    // Only the last segment is replaced: in "\default\sub\wood.bmp" the cut falls before "wood",
    // and the new title "oak" gives "\default\sub\oak.bmp".
    const size_t cut = e.entry.rfind('\\');
    std::string entryTitle, entryExtension;
    DbTreeSplitName(e.entry.substr(cut + 1), entryTitle, entryExtension);
    e.entry = e.entry.substr(0, cut + 1) + text + entryExtension;
  }
  // The children still hold paths and entry names that begin with the old name. They are thrown
  // away and read again from disk under the new one.
  if (e.kind == CDataBaseEntry::Folder || e.kind == CDataBaseEntry::LinkRoot) {
    ClearChildren(item);
    std::error_code ec;
    if (fs::is_directory(e.path, ec)) FillFolder(e.path, e.entry, item);
  }
}

// ---- moving and copying

void CDataBaseTree::Move(QTreeWidgetItem* dragged, QTreeWidgetItem* drop) { Transfer(dragged, drop, true); }

void CDataBaseTree::Copy(QTreeWidgetItem* dragged, QTreeWidgetItem* drop) {
  const CDataBaseEntry* e = EntryOf(dragged);
  // A registered resource has no file to copy, so the database saves it into a new one. The target
  // becomes current first because CopyRegistered goes through NewFile, which creates in the
  // current item's folder.
  if (e && e->kind == CDataBaseEntry::Registered) {
    QTreeWidgetItem* target = FolderOf(drop);
    if (!target) return;
    setCurrentItem(target);
    CopyRegistered(dragged);
    return;
  }
  Transfer(dragged, drop, false);
}

void CDataBaseTree::Transfer(QTreeWidgetItem* dragged, QTreeWidgetItem* drop, bool move) {
  QTreeWidgetItem* target = FolderOf(drop);
  QTreeWidgetItem* source = FolderOf(dragged);
  // For a file, equal folders mean it was dropped where it already lies; for a folder, that it was
  // dropped on itself. Both end silently, as does a drop on a registered resource or on nothing.
  if (!target || target == source) return;
  const CDataBaseEntry rec = *EntryOf(dragged);
  // Links, the default root and registered resources cannot be transferred. A left-button drop of
  // a registered resource therefore ends here without effect.
  if (rec.entry == "\\default" || (rec.kind != CDataBaseEntry::Folder && rec.kind != CDataBaseEntry::File) ||
      !DbTreeExists(rec.path))
    return;
  const CDataBaseEntry& t = *EntryOf(target);
  const std::string name = fs::path(rec.path).filename().string();
  const std::string destination = t.path + "/" + name;
  if (destination == rec.path) return;  // a folder dropped on its own parent
  std::error_code ec;
  // Neither a move nor a copy replaces what is already there.
  bool done = !DbTreeExists(destination);
  if (done && move) {
    // rename moves a folder with its contents in one step. It fails, and leaves the source in
    // place, when the target is on another file system or inside the folder being moved.
    fs::rename(rec.path, destination, ec);
    done = !ec;
  } else if (done) {
    // Only single files are copied; for a folder this is false and the warning follows.
    done = rec.kind == CDataBaseEntry::File && fs::copy_file(rec.path, destination, fs::copy_options::none, ec) && !ec;
  }
  if (!done) {
    if (m_dragImage) m_dragImage->hide();
    Warn(qv::FormatC("Unable to move %s to %s.", rec.path.c_str(), destination.c_str()));
    return;
  }
  CDataBaseEntry moved = rec;
  moved.path = destination;
  moved.entry = t.entry + "\\" + name;
  // A new item is built instead of re-hanging the old one, since path and entry change for it and
  // everything below. A moved folder's children are read again from the new place.
  auto* item = new ShDbTreeItem(moved);
  item->setText(0, dragged->text(0));
  item->setIcon(0, dragged->icon(0));
  item->setFlags(dragged->flags());
  if (rec.kind == CDataBaseEntry::Folder) FillFolder(destination, moved.entry, item);
  InsertSorted(target, item);
  setCurrentItem(item);
  // Comes last: text, icon and flags were taken from the dragged item above, and it must survive
  // any failure.
  if (move) RemoveItem(dragged);
}

void CDataBaseTree::CopyRegistered(QTreeWidgetItem* dragged) {
  if (!m_base) return;
  // Copied out of the record, as the name is needed after NewFile has changed the tree.
  const std::string name = EntryOf(dragged)->entry;
  const std::string entry = NewFile("New Import");
  if (entry.empty()) return;
  // The file exists by now and is empty; Save fills it under its entry name. Failing to find the
  // resource and failing to save it take the same way out below.
  ShResourceHandle resource = m_base->FindOrLoad(name);
  if (resource && resource->Save(*m_base, entry)) return;
  // The empty file would read as a damaged entry: it goes, and the user hears of it.
  QTreeWidgetItem* made = FindEntry(entry);
  // The path is taken before the item is removed, because the record dies with it. If no item
  // shows the entry, the database works out the path.
  const std::string path = made ? EntryOf(made)->path : m_base->Resolve(entry);
  std::error_code ec;
  fs::remove(path, ec);
  if (made) RemoveItem(made);
  Warn(qv::FormatC("Unable to create file %s.\n", path.c_str()));
}

// ---- dragging

void CDataBaseTree::SetDropHighlight(QTreeWidgetItem* item) {
  // At most one item is highlighted: the old one gets its default background back before the new
  // one is coloured. The highlighted item is also the drop target EndDrag uses.
  if (m_dropItem == item) return;
  if (m_dropItem) m_dropItem->setBackground(0, QBrush());
  m_dropItem = item;
  if (m_dropItem) m_dropItem->setBackground(0, palette().brush(QPalette::Highlight));
}

bool CDataBaseTree::AutoScrolling() const { return m_scrollTimer->isActive(); }

// Ignored without an item or while another drag runs, so a second button cannot take over. The
// icon follows the pointer as a label inside the viewport, created once and reused; it lets mouse
// events through so that the viewport keeps receiving them.
void CDataBaseTree::StartDrag(QTreeWidgetItem* item, Qt::MouseButton button, QPoint at) {
  if (!item || m_dragging) return;
  m_dragged = item;
  m_dragButton = button;
  if (!m_dragImage) {
    m_dragImage = new QLabel(viewport());
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QPixmap icon = item->icon(0).pixmap(16, 16);
  m_dragImage->setPixmap(icon);
  m_dragImage->adjustSize();
  m_dragImage->move(at);
  m_dragImage->show();
  m_dragImage->raise();
  viewport()->setCursor(Qt::BlankCursor);
  m_dragging = true;
  m_lastDragAt = at;
}

void CDataBaseTree::DragMoveTo(QPoint at) {
  if (!m_dragging) return;
  m_lastDragAt = at;
  QTreeWidgetItem* item = itemAt(at);
  if (item) scrollToItem(item);
  if (m_dragImage) m_dragImage->move(at);
  // Over empty space or outside the viewport the last highlight stays, so a release there still
  // drops on the item last passed over.
  if (item) SetDropHighlight(item);
  QScrollBar* bar = verticalScrollBar();
  // Each call outside scrolls one step, and the timer repeats the call while the pointer rests. In
  // a viewport 300 high, y = 310 scrolls down at once and then every 100 ms until the pointer
  // comes back inside or the drag ends.
  if (at.y() > viewport()->height()) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (!m_scrollTimer->isActive()) m_scrollTimer->start();
  } else if (at.y() < 0) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (!m_scrollTimer->isActive()) m_scrollTimer->start();
  } else {
    m_scrollTimer->stop();
  }
}

void CDataBaseTree::AutoScrollTick() {
  // The pointer rests where the last move left it.
  DragMoveTo(m_lastDragAt);
}

void CDataBaseTree::EndDrag(QPoint at) {
  if (!m_dragging) return;
  m_scrollTimer->stop();
  // Both pointers are saved before the drag state is cleared. Clearing comes before the drop
  // because the drop may open a menu or a message box, whose event loop must not find a drag still
  // running.
  QTreeWidgetItem* drop = m_dropItem;
  QTreeWidgetItem* dragged = m_dragged;
  if (m_dragImage) m_dragImage->hide();
  viewport()->unsetCursor();
  m_dragging = false;
  SetDropHighlight(nullptr);
  m_dragged = nullptr;
  setFocus();
  if (!dragged) return;
  // The left button moves without asking; only the right button reaches the menu below.
  if (m_dragButton == Qt::LeftButton) {
    Move(dragged, drop);
    return;
  }
  const CDataBaseEntry* e = EntryOf(dragged);
  // The receiving folder is made current and scrolled into view, so the user sees where the entry
  // will go while the menu is open.
  if (QTreeWidgetItem* folder = FolderOf(drop)) {
    setCurrentItem(folder);
    scrollToItem(folder);
  }
  (void)at;
  switch (ChooseDrop(e && e->kind != CDataBaseEntry::Registered)) {
    case DropMove: Move(dragged, drop); break;
    case DropCopy: Copy(dragged, drop); break;
    default: break;
  }
}

CDataBaseTree::DropChoice CDataBaseTree::ChooseDrop(bool moveAllowed) {
  QMenu menu(this);
  QAction* move = menu.addAction(qv::ui::NamedIcon("go-jump"), "Move");
  move->setEnabled(moveAllowed);
  QAction* copy = menu.addAction(qv::ui::NamedIcon("edit-copy"), "Copy");
  menu.addSeparator();
  menu.addAction(qv::ui::NamedIcon("dialog-cancel"), "Cancel");
  QAction* chosen = menu.exec(QCursor::pos());
  // Dismissing the menu yields a null action, which matches neither entry and so counts as Cancel.
  return chosen == move ? DropMove : chosen == copy ? DropCopy : DropCancel;
}

void CDataBaseTree::OnMenuCommand(int id) {
  switch (id) {
    case ID_SHADRA_NEWFOLDER: NewFolder(); break;
    case ID_SHADRA_NEWLINK: NewLink(); break;
    case ID_SHADRA_DELETE: Delete(); break;
    default: break;
  }
}

// ---- keyboard and mouse

void CDataBaseTree::keyPressEvent(QKeyEvent* e) {
  // While a label is being edited the key belongs to the text, so it must not delete the item.
  if (e->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
    Delete();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void CDataBaseTree::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

// Only notes where and on what the button went down. Whether this becomes a drag is decided in
// mouseMoveEvent, and the base class still handles selection.
void CDataBaseTree::mousePressEvent(QMouseEvent* e) {
  m_pressAt = e->position().toPoint();
  m_pressItem = itemAt(m_pressAt);
  m_pressButton = e->button();
  QTreeWidget::mousePressEvent(e);
}

void CDataBaseTree::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  if (m_dragging) {
    DragMoveTo(at);
    return;
  }
  // The drag begins once the pointer has travelled the system's drag distance, counted as
  // horizontal plus vertical: with a distance of 10, a move of 6 and 4 is enough. Smaller
  // movements remain a click.
  if (m_pressItem && (m_pressButton == Qt::LeftButton || m_pressButton == Qt::RightButton) &&
      (e->buttons() & m_pressButton) && (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
    StartDrag(m_pressItem, m_pressButton, at);
    return;
  }
  // Moves that began on an item are kept from the base class, which would otherwise treat them as
  // its own dragging or change the selection.
  if (!m_pressItem) QTreeWidget::mouseMoveEvent(e);
}

void CDataBaseTree::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  const Qt::MouseButton pressed = m_pressButton;
  m_pressItem = nullptr;
  m_pressButton = Qt::NoButton;
  // Only the button that started the drag ends it. Returning here also keeps a right-button drop
  // from opening the popup menu below.
  if (m_dragging && e->button() == m_dragButton) {
    EndDrag(at);
    return;
  }
  QTreeWidget::mouseReleaseEvent(e);
  // The press must have been seen here too, so a right button pressed elsewhere and released over
  // the tree opens nothing.
  if (pressed == Qt::RightButton && e->button() == Qt::RightButton) {
    QMenu menu(this);
    const struct {
      int id;
      const char* text;
      const char* icon;
    } items[] = {{ID_SHADRA_NEWFOLDER, "New Folder", "folder-new"},
                 {ID_SHADRA_NEWLINK, "New Link", "insert-link"},
                 {0, nullptr, nullptr},
                 {ID_SHADRA_DELETE, "Delete", "edit-delete"}};
    for (const auto& item : items) {
      // A row without text stands for a separator; its id is not used.
      if (!item.text) {
        menu.addSeparator();
        continue;
      }
      const int id = item.id;
      QObject::connect(menu.addAction(qv::ui::NamedIcon(item.icon), item.text), &QAction::triggered, this,
                       [this, id] { OnMenuCommand(id); });
    }
    menu.exec(viewport()->mapToGlobal(at));
  }
}

void ShRegisterDataBaseTree() {
  if (!qv::ui::IsControlClassRegistered(CDataBaseTree::kClassName))
    qv::ui::RegisterControlClass(CDataBaseTree::kClassName, &DbTreeFactory);
}
