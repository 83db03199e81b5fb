// The file dialogs' filter tables, golden, and the shipped string table's copies of them; the
// small path and entry-name rules the commands rely on.
#include <gtest/gtest.h>

#include <QtGui/QImageReader>

#include <algorithm>
#include <string>

#include "cam/exchange.h"
#include "ui/stringtable.h"

using namespace exchange;

// The picture entry lists what the toolkit's readers take here: JPEG and PNG first, then every
// other installed picture format (BMP and GIF at least, which every installation has), no drawing.
TEST(ExchangeFilters, PictureEntryListsEveryPictureFormatTheToolkitReads) {
  const auto at = std::find_if(ImportTypes().begin(), ImportTypes().end(),
                               [](const ImportType& t) { return t.library && std::string(t.library) == "JPGIN.DLL"; });
  ASSERT_NE(at, ImportTypes().end());
  const std::string patterns = at->filter.patterns;
  EXPECT_EQ(patterns.rfind("*.jpg;*.jpeg;*.png;", 0), 0u) << patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    const std::string pattern = "*." + format.toLower().toStdString();
    const bool drawing = pattern == "*.svg" || pattern == "*.svgz" || pattern == "*.pdf";
    EXPECT_EQ((";" + patterns + ";").find(";" + pattern + ";") == std::string::npos, drawing) << pattern;
  }
  for (const char* name : {"a.bmp", "a.gif", "a.JPG", "a.png"}) EXPECT_TRUE(MatchesPatterns(name, patterns.c_str()));
  std::string shown = patterns;
  for (size_t i = 0; (i = shown.find(';', i)) != std::string::npos; i += 2) shown.replace(i, 1, "; ");
  EXPECT_EQ(std::string(at->filter.text), " JPEG, PNG and other pictures (" + shown + ")");
}

TEST(ExchangeFilters, ImportFilterIsEveryImportableFileThenTheTypesInOrder) {
  const auto pictures = std::find_if(ImportTypes().begin(), ImportTypes().end(), [](const ImportType& t) {
    return t.library && std::string(t.library) == "JPGIN.DLL";
  });
  ASSERT_NE(pictures, ImportTypes().end());
  std::string all =
      "*.bmp;*.dib;*.dig;*.dxf;*.eps;*.ai;*.hpg;*.plt;*.igs;*.iso;*.u??;*.stl;*.tif;*.kxd;*.P??;*.0??;*.wmf;*.job;"
      "*.cyb;*.cir;*.lin;*.asc;*.kxa";
  // Each pattern once in the first entry: the pictures' own after those of the types before them.
  const std::string patterns = pictures->filter.patterns;
  for (size_t at = 0; at < patterns.size();) {
    const size_t end = std::min(patterns.find(';', at), patterns.size());
    const std::string one = patterns.substr(at, end - at);
    if ((";" + all + ";").find(";" + one + ";") == std::string::npos) all += ";" + one;
    at = end + 1;
  }
  const std::string expected =
      " All importable files|" + all + ";*.pcx|"
      " BMP (*.bmp; *.dib)|*.bmp;*.dib| DIG files (*.dig)|*.dig| DXF files (*.dxf) |*.dxf|"
      " DXF 3D face files (*.dxf) |*.dxf| EPS files (*.eps; *.ai) |*.eps;*.ai| HPGL files (*.hpg; *.plt) "
      "|*.hpg;*.plt| IGES files (*.igs) |*.igs| ISO files (*.iso; *.u??) |*.iso;*.u??|"
      " Digitized ISO files (*.iso) |*.iso| Stl (*.stl) |*.stl| TIFF (Ver5.0) files|*.tif|"
      " Tarvelin (*.kxd)|*.kxd| Geometric tool path (*.P??,*.xxx) |*.P??;*.0??| Window Metafile (*.wmf)|*.wmf|"
      " Brenvale\"97\" (*.job)|*.job| Cyberwar file (*.cyb; *.cir; *.lin) |*.cyb;*.cir;*.lin|"
      "3D Studio ASCII (*.asc)|*.asc|Relivo (*.kxa)|*.kxa|" + std::string(pictures->filter.text) + "|" + patterns +
      "| PCX pictures (*.pcx)|*.pcx| IGES curves (*.igs)|*.igs||";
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

// The dialogs show the string table's texts: they must be the tables above. The import list is
// built from the types, for its picture entry depends on the installation: the table has none.
TEST(ExchangeFilters, ShippedStringsMatchTheTables) {
  qv::ui::StringTable table;
  std::string error;
  ASSERT_TRUE(table.Load(qv::ui::LanguageResourcePath(QV_TEST_ROOT, "US", "DRAFTA"), &error)) << error;
  const std::pair<unsigned, std::string> cases[] = {{176, ExportFilterString()}, {319, ReliefExportFilterString()}};
  for (const auto& [id, text] : cases) {
    ASSERT_NE(table.Find(id), nullptr) << id;
    EXPECT_EQ(*table.Find(id), text) << id;
  }
  EXPECT_EQ(table.Find(177), nullptr);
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
