// The database tree over a private folder: what it lists, the folders, files and links it makes,
// deletes and renames, and the moves and copies of its drags; damaged link lists in the profile.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "imagelib/renderimage.h"
#include "shadra/bmpreader.h"
#include "shadra/dialogs/dbtree.h"
#include "shadra/renderimg.h"
#include "shadra/resourcedb.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace fs = std::filesystem;

namespace {

void DbtTouch(const std::string& path, const std::string& bytes = "x") {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string DbtSlurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tree whose choices are scripted: the folder a new link takes, the answer of a right-button drop.
class DbtTree : public CDataBaseTree {
 public:
  std::string linkFolder;
  bool linkChosen = true;
  DropChoice drop = DropCancel;
  std::vector<bool> dropAsked;  // whether "Move" was offered, once a drop
  bool ChooseLinkFolder(std::string& folder) override {
    folder = linkFolder;
    return linkChosen;
  }
  DropChoice ChooseDrop(bool moveAllowed) override {
    dropAsked.push_back(moveAllowed);
    return drop;
  }
};

// Images/ (the default folder) with wood.bmp, readme.txt, sub/pine.bmp and an empty folder
// "empty"; Shared/ linked as "Shared" with stone.bmp; one registered picture "Import 0".
struct DbtPlace {
  QApplication* app = qv::ui::EnsureApplication();
  QTemporaryDir dir;
  std::string root = dir.path().toStdString();
  std::string images = root + "/Images", shared = root + "/Shared";
  qv::AppProfile profile;
  ShadraResourceBases bases{root + "/Materials", images, root + "/BumpMaps"};
  ImgTrueColor host;
  ShResourceHandle registered;
  std::unique_ptr<DbtTree> tree;
  qv::ui::MessageBoxRecorder boxes;

  DbtPlace() {
    for (const char* f : {"/Images/sub", "/Images/empty", "/Shared", "/Materials", "/BumpMaps"})
      fs::create_directories(root + f);
    DbtTouch(images + "/wood.bmp", "wood");
    DbtTouch(images + "/readme.txt");
    DbtTouch(images + "/sub/pine.bmp", "pine");
    DbtTouch(shared + "/stone.bmp", "stone");
    profile.SetFile(root + "/Shadra.ini");
    profile.WriteInt("Images", "Cpt", 1);
    profile.WriteString("Images", "Link0", shared.c_str());
    profile.WriteString("Images", "LinkName0", "Shared");
    host.SetSize(3, 2);
    host.Fill(0x00FF8000);
    auto* r = new CImageResource(false, &host);
    r->SetName("Import 0");
    bases.images.Add(r);
    registered = ShResourceHandle(r);
    Open();
  }
  void Open() {
    tree.reset();  // the tree going writes its links back first
    tree = std::make_unique<DbtTree>();
    tree->SetDataBase(&bases.images, &profile);
    tree->SetExtension("bmp");
    tree->Initialise();
    tree->expandAll();
  }
  QTreeWidgetItem* Item(const std::string& entry) { return tree->FindEntry(entry); }
  void Select(const std::string& entry) {
    QTreeWidgetItem* item = Item(entry);
    ASSERT_NE(item, nullptr) << entry;
    tree->setCurrentItem(item);
  }
  std::vector<std::string> Children(const std::string& entry) {
    std::vector<std::string> out;
    QTreeWidgetItem* item = Item(entry);
    for (int i = 0; item && i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
    return out;
  }
};

}  // namespace

TEST(DataBaseTree, FillListsRootsFoldersFilesOfTheExtensionAndRegisteredResources) {
  DbtPlace p;
  ASSERT_EQ(p.tree->topLevelItemCount(), 3);
  EXPECT_EQ(p.tree->topLevelItem(0)->text(0).toStdString(), "Local Data Base");
  EXPECT_EQ(p.tree->topLevelItem(1)->text(0).toStdString(), "Shared (" + p.shared + ")");
  EXPECT_EQ(p.tree->topLevelItem(2)->text(0).toStdString(), "Import 0");
  // Folders first, each group sorted; readme.txt is not of the extension.
  EXPECT_EQ(p.Children("\\default"), (std::vector<std::string>{"empty", "sub", "wood"}));
  EXPECT_EQ(p.Children("\\Shared"), (std::vector<std::string>{"stone"}));

  const struct {
    const char* entry;
    int kind;
    std::string path;
  } rows[] = {
      {"\\default", CDataBaseEntry::Folder, p.images},
      {"\\default\\sub", CDataBaseEntry::Folder, p.images + "/sub"},
      {"\\default\\sub\\pine.bmp", CDataBaseEntry::File, p.images + "/sub/pine.bmp"},
      {"\\default\\wood.bmp", CDataBaseEntry::File, p.images + "/wood.bmp"},
      {"\\Shared", CDataBaseEntry::LinkRoot, p.shared},
      {"\\Shared\\stone.bmp", CDataBaseEntry::File, p.shared + "/stone.bmp"},
      {"Import 0", CDataBaseEntry::Registered, ""},
  };
  for (const auto& row : rows) {
    const CDataBaseEntry* e = CDataBaseTree::EntryOf(p.Item(row.entry));
    ASSERT_NE(e, nullptr) << row.entry;
    EXPECT_EQ(e->kind, row.kind) << row.entry;
    EXPECT_EQ(e->path, row.path) << row.entry;
    // Every listed file is what its entry name resolves to.
    if (e->kind == CDataBaseEntry::File) {
      EXPECT_EQ(p.bases.images.Resolve(row.entry), row.path);
    }
  }

  // Folder of: itself for folders and links, the parent for files, nothing for the rest.
  EXPECT_EQ(p.tree->FolderOf(p.Item("\\default\\sub\\pine.bmp")), p.Item("\\default\\sub"));
  EXPECT_EQ(p.tree->FolderOf(p.Item("\\Shared")), p.Item("\\Shared"));
  EXPECT_EQ(p.tree->FolderOf(p.Item("Import 0")), nullptr);
  p.tree->clearSelection();
  p.tree->setCurrentItem(nullptr);
  EXPECT_EQ(p.tree->SelectedEntry().kind, CDataBaseEntry::Nothing);
}

TEST(DataBaseTree, NamesThatWouldLeaveTheirFolderAreNotListed) {
  DbtPlace p;
  // On this file system a backslash is an ordinary character of a name, but in an entry name it
  // separates folders; a link back up the tree would be walked for ever.
  DbtTouch(p.images + "/..\\..\\outside.bmp");
  fs::create_directory_symlink(p.images, p.images + "/sub/loop");
  p.Open();
  EXPECT_EQ(p.Children("\\default"), (std::vector<std::string>{"empty", "sub", "wood"}));
  EXPECT_EQ(p.Children("\\default\\sub"), (std::vector<std::string>{"pine"}));
}

TEST(DataBaseTree, NewFolderTakesTheNextFreeNameInTheSelectedFolder) {
  DbtPlace p;
  fs::create_directory(p.images + "/New Folder");
  fs::create_directory(p.images + "/New Folder (1)");
  p.Select("\\default\\wood.bmp");  // a file: its folder takes the new one
  p.tree->NewFolder();
  EXPECT_TRUE(fs::is_directory(p.images + "/New Folder (2)"));
  const CDataBaseEntry made = p.tree->SelectedEntry();
  EXPECT_EQ(made.entry, "\\default\\New Folder (2)");
  EXPECT_EQ(made.kind, CDataBaseEntry::Folder);

  // Nothing for a registered resource or no selection.
  p.Select("Import 0");
  p.tree->NewFolder();
  p.tree->setCurrentItem(nullptr);
  p.tree->NewFolder();
  EXPECT_FALSE(fs::exists(p.images + "/New Folder (3)"));
  EXPECT_EQ(p.boxes.Count(), 0u);

  // A folder that cannot be made is reported.
  p.Select("\\Shared");
  fs::permissions(p.shared, fs::perms::owner_read | fs::perms::owner_exec);
  p.tree->NewFolder();
  fs::permissions(p.shared, fs::perms::owner_all);
  if (!fs::exists(p.shared + "/New Folder")) {  // (a privileged user could write there)
    ASSERT_EQ(p.boxes.Count(), 1u);
    EXPECT_EQ(p.boxes.Last().text, "Unable to create Folder " + p.shared + "/New Folder.\n");
    EXPECT_EQ(p.boxes.Last().type, MB_OK | MB_ICONWARNING);
  }
}

TEST(DataBaseTree, NewFileMakesAnEmptyFileWithAFreeName) {
  DbtPlace p;
  DbtTouch(p.images + "/sub/New Import.bmp");
  p.Select("\\default\\sub");
  EXPECT_EQ(p.tree->NewFile("New Import"), "\\default\\sub\\New Import (1).bmp");
  EXPECT_EQ(DbtSlurp(p.images + "/sub/New Import (1).bmp"), "");
  EXPECT_EQ(DbtSlurp(p.images + "/sub/New Import.bmp"), "x");
  EXPECT_EQ(p.tree->SelectedEntry().entry, "\\default\\sub\\New Import (1).bmp");
  p.Select("Import 0");
  EXPECT_EQ(p.tree->NewFile("New Import"), "");
}

TEST(DataBaseTree, NewLinkNeedsAFolderAndAFreeName) {
  DbtPlace p;
  fs::create_directories(p.root + "/More");
  p.tree->linkFolder = p.root + "/Images/wood.bmp";  // a file
  p.tree->NewLink();
  ASSERT_EQ(p.boxes.Count(), 1u);
  EXPECT_EQ(p.boxes.Last().text, "Unable to create link New Link.\nCheck if name doesn't already exist.");
  EXPECT_EQ(p.bases.images.LinkCount(), 1);

  p.tree->linkFolder = p.root + "/More";
  p.tree->NewLink();
  ASSERT_EQ(p.bases.images.LinkCount(), 2);
  EXPECT_NE(p.Item("\\New Link"), nullptr);
  // A second one waits until the first has another name.
  p.tree->NewLink();
  EXPECT_EQ(p.boxes.Count(), 2u);
  EXPECT_EQ(p.bases.images.LinkCount(), 2);
  // A cancelled browser does nothing.
  p.tree->linkChosen = false;
  p.tree->NewLink();
  EXPECT_EQ(p.boxes.Count(), 2u);

  // The links go back to the profile with the tree.
  p.tree.reset();
  EXPECT_EQ(p.profile.GetInt("Images", "Cpt", 0), 2u);
  EXPECT_EQ(p.profile.GetString("Images", "LinkName1", ""), "New Link");
  EXPECT_EQ(p.profile.GetString("Images", "Link1", ""), p.root + "/More");
}

TEST(DataBaseTree, DeleteByKindOfEntry) {
  DbtPlace p;
  DbtTouch(p.images + "/empty/notes.txt");  // a file the tree does not list
  fs::create_directory(p.images + "/bare");
  p.Open();
  const struct {
    const char* entry;
    const char* message;  // null: no message
    bool itemGone;
    std::string pathGone;  // what is gone from the disk, empty for nothing
  } rows[] = {
      {"\\default", nullptr, false, ""},
      {"Import 0", nullptr, false, ""},
      {"\\default\\sub", "Folder is not empty.", false, ""},
      {"\\default\\empty", "Directory *empty cannot be removed!", false, ""},
      {"\\default\\bare", nullptr, true, p.images + "/bare"},
      {"\\default\\wood.bmp", nullptr, true, p.images + "/wood.bmp"},
      {"\\Shared", nullptr, true, ""},
  };
  for (const auto& row : rows) {
    p.boxes.Clear();
    p.Select(row.entry);
    p.tree->Delete();
    if (!row.message) {
      EXPECT_EQ(p.boxes.Count(), 0u) << row.entry;
    } else {
      ASSERT_EQ(p.boxes.Count(), 1u) << row.entry;
      const std::string text = row.message, shown = p.boxes.Last().text;
      if (text[text.size() - 1] == '!')  // "*" stands for the folder's path
        EXPECT_EQ(shown, "Directory " + p.images + "/empty cannot be removed!");
      else
        EXPECT_EQ(shown, text);
      EXPECT_EQ(p.boxes.Last().type, MB_OK | MB_ICONWARNING);
    }
    EXPECT_EQ(p.Item(row.entry) == nullptr, row.itemGone) << row.entry;
    if (!row.pathGone.empty()) {
      EXPECT_FALSE(fs::exists(row.pathGone)) << row.entry;
    }
  }
  // The link is gone from the database, its folder stays.
  EXPECT_EQ(p.bases.images.LinkCount(), 0);
  EXPECT_TRUE(fs::exists(p.shared + "/stone.bmp"));
  EXPECT_TRUE(fs::exists(p.images + "/empty/notes.txt"));
}

TEST(DataBaseTree, RenamingFilesAndFoldersOnDisk) {
  DbtPlace p;
  EXPECT_FALSE(p.tree->BeginLabelEdit(p.Item("\\default")));
  EXPECT_FALSE(p.tree->BeginLabelEdit(p.Item("Import 0")));

  QTreeWidgetItem* wood = p.Item("\\default\\wood.bmp");
  ASSERT_TRUE(p.tree->BeginLabelEdit(wood));
  p.tree->EndLabelEdit(wood, "oak");
  EXPECT_TRUE(fs::exists(p.images + "/oak.bmp"));
  EXPECT_FALSE(fs::exists(p.images + "/wood.bmp"));
  EXPECT_EQ(wood->text(0).toStdString(), "oak");
  EXPECT_EQ(CDataBaseTree::EntryOf(wood)->entry, "\\default\\oak.bmp");
  EXPECT_EQ(CDataBaseTree::EntryOf(wood)->path, p.images + "/oak.bmp");

  // A folder's subtree comes back under its new name.
  QTreeWidgetItem* sub = p.Item("\\default\\sub");
  ASSERT_TRUE(p.tree->BeginLabelEdit(sub));
  p.tree->EndLabelEdit(sub, "trees");
  EXPECT_TRUE(fs::exists(p.images + "/trees/pine.bmp"));
  EXPECT_NE(p.Item("\\default\\trees\\pine.bmp"), nullptr);
  EXPECT_EQ(p.Item("\\default\\sub\\pine.bmp"), nullptr);
  EXPECT_EQ(p.boxes.Count(), 0u);
}

TEST(DataBaseTree, RenamesThatWouldLoseOrLeaveAFileAreRefused) {
  DbtPlace p;
  DbtTouch(p.images + "/oak.bmp", "oak");
  p.Open();
  QTreeWidgetItem* wood = p.Item("\\default\\wood.bmp");
  const struct {
    const char* label;
    const char* message;
    UINT type;
  } rows[] = {
      {"oak", "Couln't rename *.", MB_OK | MB_ICONWARNING},       // another file's name
      {"../wood", "Couln't rename *.", MB_OK | MB_ICONWARNING},   // out of the folder
      {"..", "Couln't rename *.", MB_OK | MB_ICONWARNING},
      {"a\\b", "Couln't rename *.", MB_OK | MB_ICONWARNING},      // reads as two segments
      {"\\default", "\"Default\" is reserved by software.", MB_OK},
  };
  for (const auto& row : rows) {
    p.boxes.Clear();
    ASSERT_TRUE(p.tree->BeginLabelEdit(wood));
    p.tree->EndLabelEdit(wood, row.label);
    ASSERT_EQ(p.boxes.Count(), 1u) << row.label;
    std::string expected = row.message;
    if (const size_t star = expected.find('*'); star != std::string::npos)
      expected.replace(star, 1, p.images + "/wood.bmp");
    EXPECT_EQ(p.boxes.Last().text, expected) << row.label;
    EXPECT_EQ(p.boxes.Last().type, row.type) << row.label;
    EXPECT_EQ(DbtSlurp(p.images + "/wood.bmp"), "wood") << row.label;
    EXPECT_EQ(DbtSlurp(p.images + "/oak.bmp"), "oak") << row.label;
    EXPECT_EQ(CDataBaseTree::EntryOf(wood)->entry, "\\default\\wood.bmp") << row.label;
  }
  // An empty text changes nothing and says nothing.
  p.boxes.Clear();
  p.tree->EndLabelEdit(wood, "");
  EXPECT_EQ(p.boxes.Count(), 0u);
}

TEST(DataBaseTree, RenamingALinkChangesOnlyItsName) {
  DbtPlace p;
  fs::create_directories(p.root + "/More");
  ASSERT_TRUE(p.bases.images.AddLink("More", p.root + "/More"));
  QTreeWidgetItem* shared = p.Item("\\Shared");
  for (const char* taken : {"More", "Shared"}) {
    p.boxes.Clear();
    ASSERT_TRUE(p.tree->BeginLabelEdit(shared));
    p.tree->EndLabelEdit(shared, taken);
    ASSERT_EQ(p.boxes.Count(), 1u) << taken;
    EXPECT_EQ(p.boxes.Last().text, "Couln't rename Shared.") << taken;
  }
  ASSERT_TRUE(p.tree->BeginLabelEdit(shared));
  p.tree->EndLabelEdit(shared, "Rocks");
  EXPECT_EQ(p.bases.images.LinkName(0), "Rocks");
  EXPECT_EQ(shared->text(0).toStdString(), "Rocks (" + p.shared + ")");
  EXPECT_NE(p.Item("\\Rocks\\stone.bmp"), nullptr);
  EXPECT_TRUE(fs::exists(p.shared + "/stone.bmp"));
  EXPECT_EQ(p.bases.images.Resolve("\\Rocks\\stone.bmp"), p.shared + "/stone.bmp");
}

TEST(DataBaseTree, MovesAndCopies) {
  DbtPlace p;
  // A file dropped on a file of another folder goes into that folder.
  p.tree->Move(p.Item("\\default\\wood.bmp"), p.Item("\\Shared\\stone.bmp"));
  EXPECT_TRUE(fs::exists(p.shared + "/wood.bmp"));
  EXPECT_FALSE(fs::exists(p.images + "/wood.bmp"));
  EXPECT_EQ(p.Item("\\default\\wood.bmp"), nullptr);
  EXPECT_EQ(p.tree->SelectedEntry().entry, "\\Shared\\wood.bmp");

  // A folder moves with its subtree.
  p.tree->Move(p.Item("\\default\\sub"), p.Item("\\Shared"));
  EXPECT_TRUE(fs::exists(p.shared + "/sub/pine.bmp"));
  EXPECT_NE(p.Item("\\Shared\\sub\\pine.bmp"), nullptr);

  // Copies keep the original.
  p.tree->Copy(p.Item("\\Shared\\stone.bmp"), p.Item("\\default"));
  EXPECT_EQ(DbtSlurp(p.images + "/stone.bmp"), "stone");
  EXPECT_NE(p.Item("\\Shared\\stone.bmp"), nullptr);
  EXPECT_NE(p.Item("\\default\\stone.bmp"), nullptr);
  EXPECT_EQ(p.boxes.Count(), 0u);

  // No target, its own folder, the default root, a link root: nothing at all.
  p.tree->Move(p.Item("\\default\\stone.bmp"), nullptr);
  p.tree->Move(p.Item("\\default\\stone.bmp"), p.Item("\\default"));
  p.tree->Move(p.Item("\\default"), p.Item("\\Shared"));
  p.tree->Move(p.Item("\\Shared"), p.Item("\\default"));
  p.tree->Move(p.Item("Import 0"), p.Item("\\default"));  // only a copy saves a registered one
  EXPECT_EQ(p.boxes.Count(), 0u);
  EXPECT_TRUE(fs::exists(p.images + "/stone.bmp"));
  EXPECT_EQ(p.Children("\\default"), (std::vector<std::string>{"empty", "stone"}));
}

TEST(DataBaseTree, TransfersNeverReplaceAFile) {
  DbtPlace p;
  DbtTouch(p.shared + "/wood.bmp", "other wood");
  DbtTouch(p.shared + "/empty");  // a file where a folder would go
  p.Open();
  const struct {
    const char* dragged;
    const char* drop;
    bool move;
    std::string from, to;
  } rows[] = {
      {"\\default\\wood.bmp", "\\Shared", false, p.images + "/wood.bmp", p.shared + "/wood.bmp"},
      {"\\default\\wood.bmp", "\\Shared", true, p.images + "/wood.bmp", p.shared + "/wood.bmp"},
      {"\\default\\empty", "\\Shared", true, p.images + "/empty", p.shared + "/empty"},
      {"\\default\\sub", "\\Shared", false, p.images + "/sub", p.shared + "/sub"},  // folders are not copied
  };
  for (const auto& row : rows) {
    p.boxes.Clear();
    if (row.move)
      p.tree->Move(p.Item(row.dragged), p.Item(row.drop));
    else
      p.tree->Copy(p.Item(row.dragged), p.Item(row.drop));
    ASSERT_EQ(p.boxes.Count(), 1u) << row.dragged;
    EXPECT_EQ(p.boxes.Last().text, "Unable to move " + row.from + " to " + row.to + ".");
    EXPECT_NE(p.Item(row.dragged), nullptr);
  }
  EXPECT_EQ(DbtSlurp(p.images + "/wood.bmp"), "wood");
  EXPECT_EQ(DbtSlurp(p.shared + "/wood.bmp"), "other wood");
  EXPECT_FALSE(fs::exists(p.shared + "/sub"));
  EXPECT_TRUE(fs::is_directory(p.images + "/empty"));
}

TEST(DataBaseTree, CopyOfARegisteredResourceSavesItAsANewFile) {
  DbtPlace p;
  p.tree->Copy(p.Item("Import 0"), p.Item("\\default\\sub\\pine.bmp"));
  const std::string path = p.images + "/sub/New Import.bmp";
  std::unique_ptr<Img> back(LoadImgFromBmp(path));
  ASSERT_NE(back, nullptr);
  int w = 0, h = 0;
  back->GetSize(w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back->GetPixel(2, 1), 0x00FF8000);
  EXPECT_EQ(p.tree->SelectedEntry().entry, "\\default\\sub\\New Import.bmp");

  // A resource that cannot be written leaves no empty file behind, and says so.
  auto* hollow = new CImageResource(false, nullptr);
  hollow->SetName("Import 1");
  p.bases.images.Add(hollow);
  ShResourceHandle keep(hollow);
  p.Open();
  p.tree->Copy(p.Item("Import 1"), p.Item("\\default\\sub"));
  EXPECT_FALSE(fs::exists(p.images + "/sub/New Import (1).bmp"));
  EXPECT_EQ(p.Item("\\default\\sub\\New Import (1).bmp"), nullptr);
  ASSERT_EQ(p.boxes.Count(), 1u);
  EXPECT_EQ(p.boxes.Last().text, "Unable to create file " + p.images + "/sub/New Import (1).bmp.\n");
}

TEST(DataBaseTree, DragsWithEitherButton) {
  DbtPlace p;
  p.tree->resize(300, 400);
  auto centre = [&](const char* entry) { return p.tree->visualItemRect(p.Item(entry)).center(); };

  // Left button: the drop highlight follows the pointer and the release moves at once.
  p.tree->StartDrag(p.Item("\\default\\wood.bmp"), Qt::LeftButton, centre("\\default\\wood.bmp"));
  EXPECT_TRUE(p.tree->Dragging());
  p.tree->DragMoveTo(centre("\\Shared\\stone.bmp"));
  EXPECT_EQ(p.tree->DropHighlight(), p.Item("\\Shared\\stone.bmp"));
  p.tree->EndDrag(centre("\\Shared\\stone.bmp"));
  EXPECT_FALSE(p.tree->Dragging());
  EXPECT_EQ(p.tree->DropHighlight(), nullptr);
  EXPECT_TRUE(fs::exists(p.shared + "/wood.bmp"));
  EXPECT_TRUE(p.tree->dropAsked.empty());

  // Right button: the menu asks, "Move" greyed for a registered resource; Cancel does nothing.
  p.tree->drop = CDataBaseTree::DropCancel;
  p.tree->StartDrag(p.Item("Import 0"), Qt::RightButton, centre("Import 0"));
  p.tree->DragMoveTo(centre("\\default\\empty"));
  p.tree->EndDrag(centre("\\default\\empty"));
  ASSERT_EQ(p.tree->dropAsked, std::vector<bool>{false});
  EXPECT_EQ(p.tree->SelectedEntry().entry, "\\default\\empty");  // the drop's folder is selected
  EXPECT_FALSE(fs::exists(p.images + "/empty/New Import.bmp"));

  p.tree->drop = CDataBaseTree::DropCopy;
  p.tree->StartDrag(p.Item("\\default\\sub\\pine.bmp"), Qt::RightButton, centre("\\default\\sub\\pine.bmp"));
  p.tree->DragMoveTo(centre("\\default\\empty"));
  p.tree->EndDrag(centre("\\default\\empty"));
  EXPECT_EQ(p.tree->dropAsked.back(), true);
  EXPECT_TRUE(fs::exists(p.images + "/empty/pine.bmp"));
  EXPECT_TRUE(fs::exists(p.images + "/sub/pine.bmp"));

  // Dropped where no item was ever under the pointer: nothing.
  p.tree->StartDrag(p.Item("\\default\\empty\\pine.bmp"), Qt::LeftButton, QPoint(5, 5));
  p.tree->EndDrag(QPoint(5, 390));
  EXPECT_TRUE(fs::exists(p.images + "/empty/pine.bmp"));
}

TEST(DataBaseTree, PointerOutsideScrollsALineATick) {
  DbtPlace p;
  for (int i = 0; i < 60; ++i) DbtTouch(p.images + "/sub/f" + std::to_string(100 + i) + ".bmp");
  p.Open();
  p.tree->resize(240, 120);
  p.tree->show();
  QScrollBar* bar = p.tree->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 3);
  p.tree->StartDrag(p.Item("\\default\\wood.bmp"), Qt::LeftButton, QPoint(10, 10));
  const int start = bar->value();
  const int below = p.tree->viewport()->height() + 20;
  p.tree->DragMoveTo(QPoint(10, below));
  EXPECT_TRUE(p.tree->AutoScrolling());
  const int line = bar->value() - start;  // one line, in the scroll bar's own steps
  ASSERT_GT(line, 0);
  p.tree->AutoScrollTick();
  p.tree->AutoScrollTick();
  EXPECT_EQ(bar->value(), start + 3 * line);
  p.tree->DragMoveTo(QPoint(10, -5));  // above: back up
  EXPECT_LT(bar->value(), start + 3 * line);
  EXPECT_TRUE(p.tree->AutoScrolling());
  p.tree->DragMoveTo(QPoint(10, 30));
  EXPECT_FALSE(p.tree->AutoScrolling());
  p.tree->EndDrag(QPoint(10, 30));
  EXPECT_FALSE(p.tree->AutoScrolling());
}

TEST(DataBaseTree, DamagedLinkListsInTheProfileGiveATreeThatStaysInItsFolders) {
  DbtPlace p;
  const std::string ini = p.root + "/Shadra.ini";
  p.tree.reset();
  p.profile.WriteString("Images", "Link1", (p.root + "/missing").c_str());
  p.profile.WriteString("Images", "LinkName1", "Missing");
  p.profile.WriteString("Images", "Link2", "");
  p.profile.WriteString("Images", "LinkName2", "");
  p.profile.WriteInt("Images", "Cpt", 5);
  p.profile.WriteString("Images", "Link3", p.images.c_str());
  p.profile.WriteString("Images", "LinkName3", "Shared");
  p.profile.WriteString("Images", "Link4", p.images.c_str());
  p.profile.WriteString("Images", "LinkName4", "Shared\\sub");
  p.Open();
  // A missing folder and an empty one give roots without contents. A second "Shared" would show
  // the default folder's files under entry names that open the first one's, and a name with a
  // separator entries that read as another link's: neither is taken.
  ASSERT_EQ(p.bases.images.LinkCount(), 3);
  ASSERT_EQ(p.tree->topLevelItemCount(), 5);
  EXPECT_EQ(p.Children("\\Shared"), (std::vector<std::string>{"stone"}));
  EXPECT_EQ(p.tree->topLevelItem(2)->childCount(), 0);
  EXPECT_EQ(p.tree->topLevelItem(3)->childCount(), 0);
  p.tree.reset();
  const std::string good = DbtSlurp(ini);
  ASSERT_FALSE(good.empty());

  // Every cut and random flips of the profile: the links read are whole pairs, and an entry name
  // below any of them resolves below its folder or to nothing.
  auto check = [&](const std::string& bytes, const std::string& what) {
    { std::ofstream(ini, std::ios::binary | std::ios::trunc) << bytes; }
    CResourceDataBase& base = p.bases.images;
    base.LoadLinks(p.profile);
    ASSERT_LE(base.LinkCount(), 3) << what;
    for (int n = 0; n < base.LinkCount(); ++n) {
      const std::string& folder = base.LinkFolder(n);
      const std::string below = base.Resolve("\\" + base.LinkName(n) + "\\x.bmp");
      if (!below.empty()) {
        EXPECT_EQ(below, folder + "/x.bmp") << what;
      }
      EXPECT_EQ(base.Resolve("\\" + base.LinkName(n) + "\\..\\x.bmp"), "") << what;
    }
  };
  for (size_t n = 0; n < good.size(); ++n) check(good.substr(0, n), "cut at " + std::to_string(n));
  std::mt19937 rng(61);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    for (int flips = 0; flips < 3; ++flips) bytes[rng() % bytes.size()] = static_cast<char>(rng() & 0xFF);
    check(bytes, "flips, round " + std::to_string(round));
  }
}

TEST(DataBaseTree, TheMouseTheKeyboardAndTheEditorReachTheSameOperations) {
  DbtPlace p;
  p.tree->resize(320, 400);
  p.tree->show();
  QWidget* view = p.tree->viewport();
  auto centre = [&](const char* entry) { return p.tree->visualItemRect(p.Item(entry)).center(); };
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };

  // A left-button drag of wood onto the Shared link: press, moves past the start distance, release.
  const QPoint from = centre("\\default\\wood.bmp"), to = centre("\\Shared");
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(p.tree->Dragging());
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(p.tree->DropHighlight(), p.Item("\\Shared"));
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(p.tree->Dragging());
  EXPECT_TRUE(fs::exists(p.shared + "/wood.bmp"));

  // A click that does not move starts no drag and moves nothing.
  const QPoint stone = centre("\\Shared\\stone.bmp");
  send(QEvent::MouseButtonPress, stone, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, stone, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(p.tree->Dragging());
  EXPECT_TRUE(fs::exists(p.shared + "/stone.bmp"));

  // The Delete key deletes the selected file.
  p.Select("\\Shared\\stone.bmp");
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(p.tree.get(), &del);
  EXPECT_FALSE(fs::exists(p.shared + "/stone.bmp"));

  // In-place editing: a link is edited by its name alone, and the text the user types goes
  // through the rename, never straight into the item.
  QTreeWidgetItem* link = p.Item("\\Shared");
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  p.tree->setCurrentItem(link);
  QApplication::sendEvent(p.tree.get(), &f2);
  auto* editor = p.tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().toStdString(), "Shared");
  editor->setText("Rocks");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();  // the editor hands its text over once back in the loop
  EXPECT_EQ(p.bases.images.LinkName(0), "Rocks");
  EXPECT_EQ(link->text(0).toStdString(), "Rocks (" + p.shared + ")");
  // The default root opens no editor at all.
  p.tree->setCurrentItem(p.Item("\\default"));
  QApplication::sendEvent(p.tree.get(), &f2);
  for (QLineEdit* e : p.tree->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isVisible());
}
