// The symbols dialog: symbol files read through a reader that survives every cut and damaged
// file, the marker's symbol path, the mapped directories in DIR MAPPED, the dialog's keys and
// double click, and the previews.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "curves/courbe.h"
#include "objects/zone.h"
#include "shell/symbolswnd.h"
#include "shelltestroot.h"
#include "text/fonttable.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

// The program's profile of the private installation (the test program has a profile of its own).
std::string Ini() { return qv::InstallRoot() + "/CONFIG/DRAFTA.INI"; }

namespace fs = std::filesystem;

// Draws three sides and lets ClosePath add the fourth. The lower left corner is at (x, 0), and the
// caller receives the new curve to put into a group.
CCourbe* Square(double x, double size) {
  auto* c = new CCourbe;
  c->MoveTo(CVect3D(x, 0, 0));
  c->LineTo(CVect3D(x + size, 0, 0), 0);
  c->LineTo(CVect3D(x + size, size, 0), 0);
  c->LineTo(CVect3D(x, size, 0), 0);
  c->ClosePath();
  return c;
}

// A symbol: a square and a group holding a second one.
void WriteSymbol(const std::string& path, double size = 0.01) {
  CZone group;
  group.AddChild(Square(0, size));
  auto* inner = new CZone;
  // The inner square starts at twice the size, leaving a gap of one size after the first. With the
  // default of 0.01 the whole group reaches from 0 to 0.03.
  inner->AddChild(Square(2 * size, size));
  group.AddChild(inner);
  // Brings the group's box up to date with both squares before the group is written.
  group.RefreshBox();
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
  CArchive ar(&file, CArchive::store);
  // The font table comes before the group in the file, and the save stays open until the group is
  // written. A reader has to take the two parts in the same order.
  FontTableBeginSave();
  FontTableWrite(ar);
  group.Serialize(ar);
  FontTableEndSave();
  // The archive buffers its output and writes the rest on Close, so it must be closed before the
  // file beneath it.
  ar.Close();
  file.Close();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class SymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    library = installation.file("LIB");
    fs::create_directories(library + "/Sub/Deeper");
  }
  void TearDown() override { CSymbolDirTree::PromptSymbolFile = saved; }
  ShellTestRoot installation;
  std::string library;
  // Remembers the prompt hook when the fixture is built. The hook is static, so without the
  // restoring in TearDown a test's replacement would stay in force for the tests after it.
  bool (*saved)(QWidget*, std::string&) = CSymbolDirTree::PromptSymbolFile;
};

TEST_F(SymbolsTest, ASymbolFileReadsBackItsGroup) {
  const std::string path = library + "/a.syb";
  WriteSymbol(path);
  std::unique_ptr<CZone> group(ReadSymbolFile(path));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_TRUE(group->GetChild(1)->IsKindOf(RUNTIME_CLASS(CZone)));
  // The right edge is that of the inner square, 2 x 0.01 + 0.01 = 0.03, so the nested group has
  // been read too and not just the first square.
  EXPECT_NEAR(group->GetBoxPtr()->GetMax().x, 0.03, 1e-12);
  EXPECT_EQ(ReadSymbolFile(library + "/missing.syb"), nullptr);
  EXPECT_EQ(ReadSymbolFile(""), nullptr);
}

TEST_F(SymbolsTest, EveryCutAndRandomDamageGivesACleanAnswer) {
  const std::string good = library + "/good.syb";
  WriteSymbol(good);
  const std::string bytes = ReadBytes(good);
  const std::string probe = library + "/probe.syb";
  // Tries each shorter length, from the empty file to one byte missing. The full length is left
  // out, since that is the valid file.
  for (size_t n = 0; n < bytes.size(); ++n) {
    WriteBytes(probe, bytes.substr(0, n));
    EXPECT_EQ(ReadSymbolFile(probe), nullptr) << n;
  }
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    std::string damaged = bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    // The mask runs from 1 to 255 and is never 0, so each flip really changes the byte it hits.
    for (int f = 0; f < flips; ++f) damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
    WriteBytes(probe, damaged);
    delete ReadSymbolFile(probe);  // a group or null, never a crash or a hang
  }
  // After all the failed reads an intact file must still load, which shows that they left no state
  // behind that disturbs the reader.
  std::unique_ptr<CZone> still(ReadSymbolFile(good));
  EXPECT_NE(still, nullptr);
}

TEST_F(SymbolsTest, AMarkerSymbolWithoutAFolderComesFromTheInstallation) {
  EXPECT_EQ(MarkerSymbolPath(12), installation.path() + "\\SYMBOLS\\12.syb");
  // The folder already ends in a backslash, and the result must not contain a second one.
  qv::ProfileWriteString(Ini().c_str(), "Path", "Marker", "D:\\Marks\\");
  EXPECT_EQ(MarkerSymbolPath(12), "D:\\Marks\\12.syb");
}

TEST_F(SymbolsTest, PatternsMatchNamesWithoutRegardToCase) {
  WriteBytes(library + "/a.syb", "x");
  WriteBytes(library + "/B.SYB", "x");
  WriteBytes(library + "/c.txt", "x");
  std::vector<SymbolDirEntry> entries;
  ASSERT_TRUE(ListPattern(library + "\\*.syb", entries));
  ASSERT_EQ(entries.size(), 2u);
  // The order ignores case as well: by byte value B.SYB would come before a.syb.
  EXPECT_EQ(entries[0].name, "a.syb");
  EXPECT_EQ(entries[1].path, library + "\\B.SYB");
  ASSERT_TRUE(ListPattern(library + "\\*.*", entries));
  // The same vector is used again with two entries in it. The answer is 4 and not 6, so the list
  // is replaced and not added to: three files and one directory.
  EXPECT_EQ(entries.size(), 4u);  // Sub too
  EXPECT_FALSE(ListPattern(library + "/none\\*.*", entries));
}

TEST_F(SymbolsTest, WithoutMappedDirectoriesTheDefaultLibraryIsShown) {
  WriteSymbol(library + "/one.syb");
  WriteSymbol(library + "/two.syb");
  CWSymbImport98 dlg;
  // The defaults must be set before the dialog runs, because the tree is filled from them while it
  // opens when the profile names no directories.
  dlg.m_strDefaultDirectory = library;
  dlg.m_strDefaultName = "Symbols Library";
  qv::ui::RunModal(dlg, [&] {
    QTreeWidgetItem* root = dlg.GetDirTree().GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Library");
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Symbols Library");
    // The first directory is selected on opening, and that selection is what fills the symbol list
    // checked below.
    EXPECT_EQ(dlg.GetDirTree().GetTree()->currentItem(), root->child(0));
    EXPECT_EQ(root->child(0)->child(0)->text(0), "Sub");
    ASSERT_EQ(dlg.GetSymbolList().GetCount(), 2);
    EXPECT_EQ(dlg.GetSymbolList().GetItem(1).name, "two.syb");
    // The previews: a frame, the title strip and the symbol's lines below it.
    QImage picture(128, 128, QImage::Format_RGB32);
    QPainter painter(&picture);
    dlg.DrawListItem(painter, QRect(0, 0, 128, 128), 0, false);
    painter.end();
    // Counts dark pixels only from row 24 down and inside the frame, so neither the frame nor the
    // title can satisfy the check. The limit is loose because the exact number depends on how the
    // lines are drawn.
    int dark = 0;
    for (int y = 24; y < 126; ++y)
      for (int x = 2; x < 126; ++x)
        if (qGray(picture.pixel(x, y)) < 64) ++dark;
    EXPECT_GT(dark, 40);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(SymbolsTest, AMappedDirectoryIsStoredWhenOkIsAccepted) {
  const std::string other = installation.file("MORE");
  fs::create_directories(other);
  WriteSymbol(other + "/s.syb");
  // Stands in for the file prompt, which would wait for a user. The hook is a plain function
  // pointer, so the lambda cannot capture the local path and builds it again from the installation
  // root.
  CSymbolDirTree::PromptSymbolFile = [](QWidget*, std::string& path) {
    path = qv::InstallRoot() + "/MORE/s.syb";
    return true;
  };
  CWSymbImport98 dlg;
  dlg.m_strDefaultDirectory = library;
  dlg.m_strDefaultName = "Symbols Library";
  const int result = qv::ui::RunModal(dlg, [&] {
    // Runs the command that maps a directory. The prompt returns a file, and the directory holding
    // it becomes the second entry under the root.
    dlg.OnCommand(32916, 0);
    QTreeWidgetItem* root = dlg.GetDirTree().GetRoot();
    ASSERT_EQ(root->childCount(), 2);
    dlg.GetDirTree().GetTree()->setCurrentItem(root->child(1));
    ASSERT_EQ(dlg.GetSymbolList().GetCount(), 1);
    QListWidget* list = dlg.GetSymbolList().GetList();
    list->setCurrentRow(0);
    // Enter does not press OK.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent returns after the key has been handled, so a dialog closed by Enter would already
    // be hidden at the next check.
    QCoreApplication::sendEvent(list, &enter);
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_strChosenPath, other + "\\s.syb");
  // The default library is stored too, as entry 0. The count is therefore 2 and the added
  // directory has number 1.
  EXPECT_EQ(qv::ProfileGetInt(Ini().c_str(), "DIR MAPPED", "Nb Dir", 0), 2);
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "DIR MAPPED", "LOCATION_DIRECTORY 1", ""), other + "\\*.*");
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "DIR MAPPED", "NAME_DIRECTORY 1", ""), other);
}

TEST_F(SymbolsTest, LabelsDeletionAndMissingDirectories) {
  qv::ProfileWriteInt(Ini().c_str(), "DIR MAPPED", "Nb Dir", 2);
  qv::ProfileWriteString(Ini().c_str(), "DIR MAPPED", "NAME_DIRECTORY 0", "Mine");
  // The location is stored with the pattern at its end, in the form the dialog itself writes on
  // OK.
  qv::ProfileWriteString(Ini().c_str(), "DIR MAPPED", "LOCATION_DIRECTORY 0", (library + "\\*.*").c_str());
  qv::ProfileWriteString(Ini().c_str(), "DIR MAPPED", "NAME_DIRECTORY 1", "Gone");
  qv::ProfileWriteString(Ini().c_str(), "DIR MAPPED", "LOCATION_DIRECTORY 1", (installation.file("GONE") + "\\*.*").c_str());
  CWSymbImport98 dlg;
  qv::ui::RunModal(dlg, [&] {
    CSymbolDirTree& tree = dlg.GetDirTree();
    QTreeWidgetItem* root = tree.GetRoot();
    ASSERT_EQ(root->childCount(), 1);  // the missing directory is left out ...
    EXPECT_EQ(tree.m_names.size(), 2u);  // ... but its entry is kept
    QTreeWidgetItem* mine = root->child(0);
    // A label of blanks only is refused and the old name stays. The next edit shows that blanks
    // around a real name are trimmed.
    tree.EndLabelEdit(mine, "   ");
    EXPECT_EQ(mine->text(0), "Mine");
    EXPECT_EQ(tree.m_names[0], "Mine");
    tree.EndLabelEdit(mine, "  Renamed ");
    EXPECT_EQ(tree.m_names[0], "Renamed");
    QTreeWidgetItem* sub = mine->child(0);
    // Only a mapped directory has a name of its own. The label of a folder below it is the
    // folder's name on disk and cannot be edited, nor can the folder be deleted from the tree.
    tree.EndLabelEdit(sub, "Other");
    EXPECT_EQ(sub->text(0), "Sub");
    tree.GetTree()->setCurrentItem(sub);
    tree.DeleteDirectory();
    EXPECT_EQ(mine->childCount(), 1);
    tree.GetTree()->setCurrentItem(mine);
    tree.DeleteDirectory();
    EXPECT_EQ(root->childCount(), 0);
    // Deleting removes the name that belongs to the item and leaves the entry of the missing
    // directory alone. Because such entries have no tree item, a row in the tree need not equal an
    // index in m_names.
    EXPECT_EQ(tree.m_names, std::vector<std::string>{"Gone"});
    dlg.EndDialog(IDCANCEL);
  });
  // Cancel stores nothing.
  EXPECT_EQ(qv::ProfileGetString(Ini().c_str(), "DIR MAPPED", "NAME_DIRECTORY 0", ""), "Mine");
}

TEST_F(SymbolsTest, ADoubleClickOpensAReadableSymbolAndALinkLoopEnds) {
  WriteSymbol(library + "/one.syb");
  // The link leads from Sub back to the library, so Sub/Loop/Sub/Loop could be followed without
  // end. Filling the tree has to stop by itself for this test to finish.
  fs::create_directory_symlink(library, library + "/Sub/Loop");
  CWSymbImport98 dlg;
  dlg.m_strDefaultDirectory = library;
  dlg.m_strDefaultName = "Symbols Library";
  const int result = qv::ui::RunModal(dlg, [&] {
    QListWidget* list = dlg.GetSymbolList().GetList();
    list->setCurrentRow(0);
    // Sets the flag a double click leaves behind. The symbol is opened only when the button is
    // released, and the flag is cleared then so that a later single click opens nothing.
    dlg.m_bListDoubleClick = 1;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &release);
    EXPECT_EQ(dlg.m_bListDoubleClick, 0);
  });
  // The lambda never ends the dialog, so IDOK can only come from the handling of the mouse
  // release.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_strChosenPath, library + "\\one.syb");
}

}  // namespace
