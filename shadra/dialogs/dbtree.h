// The tree through which the user browses and organises one resource database: the default
// folder under its label, every linked folder, and the resources registered at run time. Folders,
// links and files are created, deleted and renamed from the keyboard, a popup menu and in-place
// editing; entries are moved or copied by dragging them with either mouse button (a right-button
// drop asks what to do). The Images Data Base and Materials Affectation dialogs each hold one.
//
// Entry names keep their backslashes ("\default\sub\wood.bmp"); on disk the segments are joined
// with "/". No name the tree makes or accepts leaves its root folder: labels with a slash, a
// backslash or a dot segment are refused, and files whose names hold a backslash are not listed.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QTreeWidget>

#include <string>

class CResourceDataBase;
class QLabel;
class QTimer;
namespace qv {
class AppProfile;
}

// The record of every item: what it stands for, where it lies, and its database entry name.
struct CDataBaseEntry {
  enum Kind : int { Folder = 0, File = 1, LinkRoot = 2, Nothing = 3, Registered = 4 };
  int kind = Nothing;
  std::string path;   // the folder or file; the link's folder for a link root; empty otherwise
  std::string entry;  // "\default...", "\<link>...", or a registered resource's own name
};

class CDataBaseTree : public QTreeWidget {
 public:
  static constexpr const char* kClassName = "ShadraDataBaseTree";
  enum DropChoice : int { DropCancel = 0, DropMove = 1, DropCopy = 2 };

  explicit CDataBaseTree(QWidget* parent = nullptr);
  ~CDataBaseTree() override;

  // Set by the owner before Initialise: the database (not owned), the profile its links live in
  // (the module's own when none is given), the file extension listed ("*" lists every file) and
  // the two icons, masked with their colours.
  void SetDataBase(CResourceDataBase* base, const qv::AppProfile* profile = nullptr);
  CResourceDataBase* DataBase() const { return m_base; }
  void SetExtension(const std::string& extension) { m_extension = extension; }
  const std::string& Extension() const { return m_extension; }
  void SetIcons(const QImage& folder, QColor folderMask, const QImage& file, QColor fileMask);
  // Reloads the database's links and fills the tree.
  void Initialise();

  CDataBaseEntry SelectedEntry() const;
  static const CDataBaseEntry* EntryOf(const QTreeWidgetItem* item);
  // The item itself for a folder or link root, its parent for a file, null otherwise.
  QTreeWidgetItem* FolderOf(QTreeWidgetItem* item) const;
  // The item of that entry name, null when none shows it.
  QTreeWidgetItem* FindEntry(const std::string& entry) const;

  void NewFolder();
  void NewLink();
  // An empty file of the extension in the selected item's folder, with a free name made from the
  // base name; its entry name, empty when there is no folder or the file cannot be made.
  std::string NewFile(const std::string& baseName);
  void Delete();

  // In-place editing of an item's text: Begin refuses registered resources and the default root;
  // End renames on disk or in the links and sets the text itself.
  bool BeginLabelEdit(QTreeWidgetItem* item);
  void EndLabelEdit(QTreeWidgetItem* item, const std::string& text);

  // Moving and copying entries, as a drop does them.
  void Move(QTreeWidgetItem* dragged, QTreeWidgetItem* drop);
  void Copy(QTreeWidgetItem* dragged, QTreeWidgetItem* drop);

  // The drag, as the mouse drives it (tree viewport coordinates): start with an item and a
  // button, moves, and the release that drops.
  void StartDrag(QTreeWidgetItem* item, Qt::MouseButton button, QPoint at);
  void DragMoveTo(QPoint at);
  void EndDrag(QPoint at);
  bool Dragging() const { return m_dragging; }
  QTreeWidgetItem* DropHighlight() const { return m_dropItem; }
  bool AutoScrolling() const;
  // One tick of the auto-scroll timer: a move at the pointer's current place.
  void AutoScrollTick();

  // Asked after a right-button drop; the popup menu "Move", "Copy", "Cancel".
  virtual DropChoice ChooseDrop(bool moveAllowed);
  // The folder browser of New link; false when the user cancels.
  virtual bool ChooseLinkFolder(std::string& folder);
  // Where the popup menu's commands arrive.
  void OnMenuCommand(int id);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Fill();
  void FillFolder(const std::string& folder, const std::string& entry, QTreeWidgetItem* parent);
  QTreeWidgetItem* MakeItem(const QString& text, bool fileIcon, const CDataBaseEntry& record) const;
  void InsertSorted(QTreeWidgetItem* parent, QTreeWidgetItem* item);
  void ClearChildren(QTreeWidgetItem* item);
  void RemoveItem(QTreeWidgetItem* item);
  void Warn(const std::string& text) const;
  // Move and Copy share everything but the file operation.
  void Transfer(QTreeWidgetItem* dragged, QTreeWidgetItem* drop, bool move);
  void CopyRegistered(QTreeWidgetItem* dragged);
  void SetDropHighlight(QTreeWidgetItem* item);

  CResourceDataBase* m_base = nullptr;
  const qv::AppProfile* m_profile = nullptr;
  std::string m_extension = "*";
  QIcon m_folderIcon, m_fileIcon;
  std::string m_oldLabel, m_oldPath;
  int m_editedLink = -1;

  bool m_dragging = false;
  Qt::MouseButton m_dragButton = Qt::NoButton;
  QTreeWidgetItem* m_dragged = nullptr;
  QTreeWidgetItem* m_dropItem = nullptr;
  QLabel* m_dragImage = nullptr;
  QTimer* m_scrollTimer = nullptr;
  QPoint m_pressAt, m_lastDragAt;
  QTreeWidgetItem* m_pressItem = nullptr;
  Qt::MouseButton m_pressButton = Qt::NoButton;
};

// Registers the tree with the dialog builder (once; later calls do nothing).
void ShRegisterDataBaseTree();
