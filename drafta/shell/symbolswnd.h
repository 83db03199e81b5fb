// CWSymbImport98: the modal "Symbols" dialog from which the user picks a symbol file to place in
// the drawing. Left, a tree of symbol libraries: the directories the user mapped (profile section
// "DIR MAPPED"), each with its whole tree of sub-directories; right, the symbol files of the
// selected directory, each drawn as a small picture of the symbol with its file name.
//
// A symbol file (".syb") is an archive holding the font table of the symbol's texts followed by
// one serialised group (CZone). Symbol files come from anywhere: ReadSymbolFile checks all it
// reads and answers null for a file that is missing, cut or damaged.
//
// Directory patterns keep the form the profile stores: a folder, a backslash and a mask
// ("<folder>\*.*", "<folder>\*.syb"); the folder may be written with either separator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kxdialog.h"

class CD3toD2;
class CDC;
class CObDrafta;
class CZone;
class QListWidget;
class QPainter;
class QTreeWidget;
class QTreeWidgetItem;

// The group a symbol file holds, read with its font table; null (nothing kept) when the file
// cannot be opened or is not a complete symbol file.
CZone* ReadSymbolFile(const std::string& path);

// The installation's symbol folder ("<root>\SYMBOLS").
std::string SymbolFolder();
// The file of a marker drawn with a symbol (look number outside 0..9): key Marker of section Path
// of the application profile, a backslash, the look and ".syb". With no folder configured the
// installation's symbol folder stands in, never the root of the file system.
std::string MarkerSymbolPath(int look);

// The entries a pattern finds, in name order (case ignored): the folder part names the folder, the
// mask after the last separator ('*' and '?', case ignored) selects the names.
struct SymbolDirEntry {
  std::string name;
  std::string path;  // the folder part of the pattern, a backslash, the name
  bool directory;
};
// False when the pattern's folder does not exist or cannot be read.
bool ListPattern(const std::string& pattern, std::vector<SymbolDirEntry>& out);

// The tree of mapped directories (control 1174).
class CSymbolDirTree {
 public:
  void Attach(QTreeWidget* tree);
  QTreeWidget* GetTree() const { return m_tree; }
  QTreeWidgetItem* GetRoot() const { return m_root; }

  void FillFromProfile(const std::string& defaultDirectory, const std::string& defaultName);
  // Adds the directory of the pattern under the parent and, below it, all its sub-directories.
  // Nothing when the pattern's folder does not exist or the name is "." or "..". A folder met
  // twice on one walk (a link back up the tree) is not walked again.
  void AddDirectoryTree(const std::string& pattern, const std::string& name, QTreeWidgetItem* parent, bool select);
  // Command 32916: the directory of a symbol file chosen in a file dialog is mapped.
  void AddDirectory();
  // Maps a directory: its tree under the root, and its entry (location "<d>\*.*", name d).
  void MapDirectory(const std::string& directory);
  // Command 576: unmaps the selected directory when it is a direct child of the root.
  void DeleteDirectory();
  // The end of a label edit of an item: for a direct child of the root, a text that is not blank
  // once stripped becomes its name; otherwise the label goes back to the stored name.
  void EndLabelEdit(QTreeWidgetItem* item, const std::string& text);
  void SaveToProfile() const;

  // The search pattern of an item (empty for the root).
  static std::string PatternOf(const QTreeWidgetItem* item);

  std::vector<std::string> m_locations;
  std::vector<std::string> m_names;

  // The file dialog of AddDirectory: true with the chosen file. Replaceable for hosts without a
  // desktop.
  static bool (*PromptSymbolFile)(QWidget* parent, std::string& path);

 private:
  int FindEntry(const QTreeWidgetItem* item) const;
  void AddTree(const std::string& pattern, const std::string& name, QTreeWidgetItem* parent, bool select,
               std::vector<std::string>& walked);

  QTreeWidget* m_tree = nullptr;
  QTreeWidgetItem* m_root = nullptr;
  bool m_filling = false;
};

// The list of symbol files of a directory (control 1175).
class CSymbolList {
 public:
  struct Item {
    std::string name;
    std::string path;
  };
  void Attach(QListWidget* list);
  QListWidget* GetList() const { return m_list; }
  // One item per file the pattern finds.
  void Fill(const std::string& pattern);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const Item& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }

 private:
  std::vector<Item> m_items;
  QListWidget* m_list = nullptr;
};

class CWSymbImport98 : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 264;
  static constexpr int kTree = 1174;
  static constexpr int kList = 1175;
  static constexpr int kItemHeight = 128;

  explicit CWSymbImport98(CWnd* parent = nullptr);
  ~CWSymbImport98() override;

  // Set by the caller before the dialog runs.
  std::string m_strExtension = "syb";
  std::string m_strDefaultDirectory;
  std::string m_strDefaultName;
  // The chosen file after OK.
  std::string m_strChosenPath;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Reads a symbol file into the dialog's loaded group (the previous one goes); null when it
  // cannot be read.
  CZone* LoadSymbol(const std::string& path);
  // Draws the group into the rectangle of the picture: the symbol fitted with a margin of a
  // quarter of its size on each side, and the title in a strip along the top.
  void DrawSymbolPreview(CZone* group, QImage& picture, const QRect& rect, const std::string& title);
  // The picture of one list item (owner draw).
  void DrawListItem(QPainter& painter, const QRect& rect, int index, bool selected);
  // Opens the double-clicked symbol: OK when its file can be read.
  void OpenDoubleClicked();
  // The directory of the tree item is listed.
  void OnTreeSelection(QTreeWidgetItem* item);

  CSymbolDirTree& GetDirTree() { return m_tree; }
  CSymbolList& GetSymbolList() { return m_list; }
  int m_bListDoubleClick = 0;

 private:
  friend class SymbolDialogFilter;
  void DrawObject(CD3toD2& context, CObDrafta* object);

  CSymbolDirTree m_tree;
  CSymbolList m_list;
  std::unique_ptr<CD3toD2> m_preview;
  CZone* m_loaded = nullptr;
  std::unique_ptr<class SymbolDialogFilter> m_filter;
};
