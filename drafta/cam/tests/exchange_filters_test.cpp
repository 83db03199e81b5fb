// The file dialogs' filter tables, golden, and the shipped string table's copies of them; the
// small path and entry-name rules the commands rely on.
#include <gtest/gtest.h>

#include "cam/exchange.h"
#include "ui/stringtable.h"

using namespace exchange;

TEST(ExchangeFilters, ImportFilterIsEveryImportableFileThenTheTypesInOrder) {
  const std::string expected =
      " All importable files|*.bmp;*.dib;*.dig;*.dxf;*.eps;*.ai;*.hpg;*.plt;*.igs;*.iso;*.u??;*.stl;*.tif;*.kxd;"
      "*.P??;*.0??;*.wmf;*.job;*.cyb;*.cir;*.lin;*.asc;*.kxa;*.jpg;*.jpeg;*.png;*.pcx|"
      " BMP (*.bmp; *.dib)|*.bmp;*.dib| DIG files (*.dig)|*.dig| DXF files (*.dxf) |*.dxf|"
      " DXF 3D face files (*.dxf) |*.dxf| EPS files (*.eps; *.ai) |*.eps;*.ai| HPGL files (*.hpg; *.plt) "
      "|*.hpg;*.plt| IGES files (*.igs) |*.igs| ISO files (*.iso; *.u??) |*.iso;*.u??|"
      " Digitized ISO files (*.iso) |*.iso| Stl (*.stl) |*.stl| TIFF (Ver5.0) files|*.tif|"
      " Tarvelin (*.kxd)|*.kxd| Geometric tool path (*.P??,*.xxx) |*.P??;*.0??| Window Metafile (*.wmf)|*.wmf|"
      " Brenvale\"97\" (*.job)|*.job| Cyberwar file (*.cyb; *.cir; *.lin) |*.cyb;*.cir;*.lin|"
      "3D Studio ASCII (*.asc)|*.asc|Relivo (*.kxa)|*.kxa| JPEG and PNG pictures (*.jpg; *.jpeg; *.png)|"
      "*.jpg;*.jpeg;*.png| PCX pictures (*.pcx)|*.pcx| IGES curves (*.igs)|*.igs||";
  EXPECT_EQ(ImportFilterString(), expected);
  EXPECT_EQ(ImportFilters().size(), ImportTypes().size());
}

TEST(ExchangeFilters, ExportFilterWithFormatsAndExtensions) {
  const std::string expected =
      " DXF 2D (*.dxf) |*.dxf| DXF 3D (*.dxf) |*.dxf| EPS (*.eps) |*.eps| HPGL (*.hpg) |*.hpg|"
      " HPGL vector (*.hpg) |*.hpg| IGES (*.igs) |*.igs| ISO (*.iso) |*.iso| ISO vector (*.iso) |*.iso|"
      " Tool path (*.P??)|*.p??| Kxv(*.*)|*.*| Symbol (*.syb) |*.syb| STL ASCII Files (*.stl)|*.stl|"
      " STL binary Files (*.stl)|*.stl| Relivo  (*.kxa) |*.kxa||";
  EXPECT_EQ(ExportFilterString(), expected);
  EXPECT_EQ(ReliefExportFilterString(), "Relivo (*.kxa)|*.kxa||");
  const int formats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, 12, 0};
  const char* extensions[] = {".DXF", ".DXF", ".EPS", ".HPG", ".HPG", ".IGS", ".ISO",
                              ".ISO", ".P00", ".KXV", ".SYB", ".STL", ".STL", ".kxa"};
  ASSERT_EQ(ExportFilters().size(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(ExportFilters()[i].format, formats[i]) << "entry " << i + 1;
    EXPECT_STREQ(ExportFilters()[i].extension, extensions[i]) << "entry " << i + 1;
  }
}

// The dialogs show the string table's texts: they must be the tables above.
TEST(ExchangeFilters, ShippedStringsMatchTheTables) {
  qv::ui::StringTable table;
  std::string error;
  ASSERT_TRUE(table.Load(qv::ui::LanguageResourcePath(QV_TEST_ROOT, "US", "DRAFTA"), &error)) << error;
  const std::pair<unsigned, std::string> cases[] = {
      {177, ImportFilterString()}, {176, ExportFilterString()}, {319, ReliefExportFilterString()}};
  for (const auto& [id, text] : cases) {
    ASSERT_NE(table.Find(id), nullptr) << id;
    EXPECT_EQ(*table.Find(id), text) << id;
  }
}

TEST(ExchangeFilters, EntryNamesAndPaths) {
  const std::pair<const char*, const char*> names[] = {
      {"?Import@@YGHPAUHWND__@@PAUHINSTANCE__@@GPADPAVCZone@@PAX@Z", "Import"},
      {"?Import3@@YGHPAUHWND__@@PAUHINSTANCE__@@GPAD2PBD3PAX@Z", "Import3"},
      {"_Import@24", "Import"},
      {"_Import@12", "Import"},
      {"Import", "Import"},
  };
  for (const auto& [decorated, plain] : names) EXPECT_EQ(PlainEntryName(decorated), plain) << decorated;

  struct PathCase {
    const char* path;
    bool extension;
    const char* folder;
    const char* txt;
  };
  const PathCase paths[] = {
      {"/a/b/model.igs", true, "/a/b", "/a/b/model.txt"},
      {"/a/b.dir/model", false, "/a/b.dir", "/a/b.dir/model.txt"},
      {"C:\\Data\\part.IGS", true, "C:\\Data", "C:\\Data\\part.txt"},
      {"name.", true, "", "name.txt"},
  };
  for (const PathCase& c : paths) {
    EXPECT_EQ(HasExtension(c.path), c.extension) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(WithExtension(c.path, "txt"), c.txt) << c.path;
  }
}
