// The renderer's resource databases: entry names to files, links kept in the profile, the ring
// of loaded and registered resources, the host's data registered for one rendering call, and
// material maps answered from the databases; damaged resource files and profiles are refused.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/renderimage.h"
#include "relief/grid/zmvectoriel.h"
#include "shadra/heightmapfile.h"
#include "shadra/renderimg.h"
#include "shadra/resourcedb.h"
#include "win/profile.h"

namespace {

// An absent file gives an empty vector, not an error. The loops below take random positions modulo
// the size, so they need the file to have been written first.
std::vector<char> RdbReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the first n bytes and drops whatever the file held before, so a shorter damaged copy
// leaves no tail of the previous round behind.
void RdbWriteAll(const std::string& path, const std::vector<char>& bytes, size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(n));
}

// Databases over a private folder: default folders Materials, Images, BumpMaps and a linked
// folder "Shared".
struct RdbPlace {
  // Members are built in this order and destroyed in reverse: root needs dir's path, shared and
  // bases need root, and the folder is deleted only after the databases are gone.
  QTemporaryDir dir;
  std::string root = dir.path().toStdString();
  std::string shared = root + "/Shared";
  ShadraResourceBases bases{root + "/Materials", root + "/Images", root + "/BumpMaps"};
  RdbPlace() {
    // The databases are given these paths before the folders exist; this body creates them before
    // a test can use an entry. The sub folder serves entries with more than one level.
    for (const char* f : {"/Materials", "/Images", "/BumpMaps", "/Shared", "/Images/sub"})
      std::filesystem::create_directories(root + f);
  }
};

// Lists the names of the registered resources in ring order. The walk position lives in the
// database itself, so Reset must come before the first Next; a null ends the walk.
std::vector<std::string> RdbRegistered(CResourceDataBase& base) {
  std::vector<std::string> names;
  base.Reset();
  while (CResource* r = base.Next()) names.push_back(r->Name());
  return names;
}

// A grid of 3 by 2 cells whose first cell is the given value, so a test can tell which map it got
// back by reading cell 0. One cell is kEmpty, to carry an empty cell through saving and loading.
ZmVectoriel RdbMap(float corner) {
  ZmVectoriel map;
  const float cells[] = {corner, 0.002f, ZmVectoriel::kEmpty, -0.004f, 0.005f, 0.006f};
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(map.Init(3, 2, 0.02, 0.01, -0.01, 0.03, 0.0, cells));
  return map;
}

}  // namespace

// An entry is a backslash, a root name and a path below it. For "\Mine\a\b.bmp" the root becomes
// the shared folder and the rest turns into "/a/b.bmp". None of the expected files exist, so
// resolving is work on names alone. An empty string means no path: a root with nothing after it, a
// plain name, an unknown root or one in another case.
TEST(ResourceDataBase, ResolvesEntryNamesBelowTheirRootsOnly) {
  RdbPlace p;
  CResourceDataBase& db = p.bases.images;
  ASSERT_TRUE(db.AddLink("Mine", p.shared));
  const struct {
    const char* entry;
    std::string path;
  } cases[] = {
      {"\\default\\sub\\wood.bmp", p.root + "/Images/sub/wood.bmp"},
      {"\\Mine\\a\\b.bmp", p.shared + "/a/b.bmp"},
      {"\\default", ""},
      {"Import 0", ""},
      {" 0", ""},
      {"\\Default\\wood.bmp", ""},
      {"\\mine\\b.bmp", ""},
      {"\\nobody\\b.bmp", ""},
      // Names come from scene and material files: they never climb out of their root.
      {"\\default\\..\\..\\etc\\passwd", ""},
      {"\\Mine\\a\\..\\..\\x.bmp", ""},
      {"\\default\\a/../../x.bmp", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(db.Resolve(c.entry), c.path) << c.entry;
}

TEST(ResourceDataBase, LinksAddedAndKeptInTheProfile) {
  RdbPlace p;
  qv::AppProfile profile;
  profile.SetFile(p.root + "/Shadra.ini");
  CResourceDataBase& db = p.bases.images;
  db.LoadLinks(profile);
  EXPECT_EQ(db.LinkCount(), 0) << "no Cpt key";
  // Saving no links still writes the count, which the -1 default below tells apart from a key that
  // was never written.
  db.SaveLinks(profile);
  EXPECT_EQ(profile.GetInt("Images", "Cpt", -1), 0u);
  EXPECT_EQ(profile.GetString("Images", "Link0", "none"), "none");

  std::ofstream(p.root + "/afile.txt") << "x";
  EXPECT_TRUE(db.AddLink("Mine", p.shared));
  EXPECT_FALSE(db.AddLink("Mine", p.root + "/Materials")) << "same name, another folder";
  EXPECT_FALSE(db.AddLink("File", p.root + "/afile.txt"));
  EXPECT_FALSE(db.AddLink("Gone", p.root + "/missing"));
  EXPECT_TRUE(db.AddLink("mine", p.root + "/BumpMaps")) << "names compare with their case";
  db.SaveLinks(profile);

  // A second database with the same profile section and no links of its own, so what it reports
  // can only come from the profile.
  CResourceDataBase again(CImageResource(), "Images", p.root + "/Images", "Local Data Base");
  again.LoadLinks(profile);
  ASSERT_EQ(again.LinkCount(), 2);
  EXPECT_EQ(again.LinkName(1), "mine");
  EXPECT_EQ(again.LinkFolder(0), p.shared);
  // Removing a link moves the later ones down: "mine" goes from index 1 to 0. An index past the
  // end, as 5 below, changes nothing.
  again.RemoveLink(0);
  ASSERT_EQ(again.LinkCount(), 1);
  EXPECT_EQ(again.LinkName(0), "mine");
  again.RemoveLink(5);
  EXPECT_EQ(again.LinkCount(), 1);
}

TEST(ResourceDataBase, DamagedProfilesGiveBoundedLinks) {
  RdbPlace p;
  const std::string ini = p.root + "/Shadra.ini";
  qv::AppProfile profile;
  profile.SetFile(ini);
  // No link has been written yet, so a negative, huge, non-numeric or empty count must leave the
  // list empty.
  for (const char* cpt : {"-3", "2147483647", "99999", "abc", ""}) {
    profile.WriteString("Images", "Cpt", cpt);
    p.bases.images.LoadLinks(profile);
    EXPECT_EQ(p.bases.images.LinkCount(), 0) << "Cpt=" << cpt;
  }
  // The count promises two links, but the second has a name and no folder.
  profile.WriteInt("Images", "Cpt", 2);
  profile.WriteString("Images", "Link0", p.shared.c_str());
  profile.WriteString("Images", "LinkName0", "Mine");
  profile.WriteString("Images", "LinkName1", "Half");
  const std::vector<char> bytes = RdbReadAll(ini);
  // Every truncation and random flips: links are read as far as the text goes, no more than
  // the count says, and never one beyond the bound.
  std::mt19937 rng(15);
  // Rounds up to the file's size cut it to n bytes, the last of them leaving it whole; the 200
  // after that keep the length and flip three bits. Each round starts from the good bytes, so
  // damage does not add up.
  for (size_t n = 0; n <= bytes.size() + 200; ++n) {
    std::vector<char> d = bytes;
    size_t len = std::min(n, d.size());
    if (n > d.size())
      for (int k = 0; k < 3; ++k) d[rng() % d.size()] ^= static_cast<char>(1 << (rng() % 8));
    else
      d.resize(len);
    RdbWriteAll(ini, d, d.size());
    p.bases.images.LoadLinks(profile);
    ASSERT_LE(p.bases.images.LinkCount(), 4096);
    (void)p.bases.images.Resolve("\\Mine\\x.bmp");
  }
}

// Handles count references and the ring adds none of its own: two handles on one entry give a
// count of 2, and the resource goes when both are released.
TEST(ResourceDataBase, FindOrLoadSharesOneResourceWhileHeld) {
  RdbPlace p;
  ImgTrueColor first;
  first.SetSize(3, 2);
  first.Fill(0x112233);
  ASSERT_TRUE(WriteImgBmp(first, p.root + "/Images/sub/a.bmp"));
  CResourceDataBase& db = p.bases.images;
  const std::string entry = "\\default\\sub\\a.bmp";
  {
    ShResourceHandle a = db.FindOrLoad(entry);
    ShResourceHandle b = db.FindOrLoad(entry);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_TRUE(a->Owns());
    EXPECT_TRUE(RdbRegistered(db).empty()) << "loaded resources are not listed";
    int w = 0, h = 0;
    static_cast<CImageResource*>(a.Get())->Image()->GetSize(w, h);
    EXPECT_EQ(w, 3);
  }
  // The last handle gone, the next use reads the file again.
  ImgTrueColor second;
  second.SetSize(5, 1);
  second.Fill(0);
  // The same path now holds a picture 5 wide. A resource still kept from the block above would
  // answer 3.
  ASSERT_TRUE(WriteImgBmp(second, p.root + "/Images/sub/a.bmp"));
  ShResourceHandle c = db.FindOrLoad(entry);
  ASSERT_TRUE(c);
  int w = 0, h = 0;
  static_cast<CImageResource*>(c.Get())->Image()->GetSize(w, h);
  EXPECT_EQ(w, 5);
  EXPECT_FALSE(db.FindOrLoad("\\default\\sub\\missing.bmp"));
  EXPECT_FALSE(db.FindOrLoad("nobody registered")) << "a plain name is looked up in the ring only";
  {
    // The chooser is the Images Data Base dialog, its state kept in a private profile: a cancel
    // chooses nothing.
    qv::ui::EnsureApplication();
    // The module's profile is shared by the whole process, so the old file is put back afterwards;
    // the private one vanishes with the temporary folder.
    const std::string old = qv::ModuleProfile().File();
    qv::ModuleProfile().SetFile(p.root + "/Shadra.ini");
    // Must be in place before Choose, which runs the dialog modally and returns only once it is
    // closed.
    qv::ui::NextModal cancel([](QWidget* w) { dialogdriving::Click(w, IDCANCEL); });
    EXPECT_FALSE(db.Choose(nullptr));
    qv::ModuleProfile().SetFile(old);
  }
}

// The counts say how many of the two pictures and two maps are handed over. Pictures are named
// "Import 0", "Import 1" and maps " 0", " 1". The first picture brings "Relivo Material", the
// second "Mesh Material"; maps alone bring no material.
TEST(ResourceDataBase, HostDataRegisteredForOneCall) {
  RdbPlace p;
  ImgTrueColor a, b;
  a.SetSize(2, 2);
  b.SetSize(2, 2);
  Img* images[] = {&a, &b};
  ZmVectoriel m0 = RdbMap(1), m1 = RdbMap(2);
  ZmVectoriel* maps[] = {&m0, &m1};
  const struct {
    int images, maps;
    std::vector<std::string> imageNames, mapNames, materials;
  } cases[] = {
      {0, 0, {}, {}, {}},
      {1, 0, {"Import 0"}, {}, {"Relivo Material"}},
      {0, 2, {}, {" 0", " 1"}, {}},
      {2, 1, {"Import 0", "Import 1"}, {" 0"}, {"Relivo Material", "Mesh Material"}},
  };
  for (const auto& c : cases) {
    {
      // The registration lasts as long as this object. The handles taken below sit in inner
      // scopes, so they are released before it ends.
      ShadraHostResources host(p.bases, images, c.images, maps, c.maps);
      EXPECT_EQ(RdbRegistered(p.bases.images), c.imageNames) << c.images;
      EXPECT_EQ(RdbRegistered(p.bases.bumpMaps), c.mapNames) << c.maps;
      // The call's materials own their records, so they are not listed as registered.
      for (size_t i = 0; i < c.materials.size(); ++i) {
        ShResourceHandle m = p.bases.materials.FindOrLoad(c.materials[i]);
        ASSERT_TRUE(m) << c.materials[i];
        // Material i takes its colour from picture i: "Mesh Material", at index 1, names "Import
        // 1".
        EXPECT_EQ(static_cast<CMaterialResource*>(m.Get())->Record()->colourMap, "Import " + std::to_string(i));
      }
      if (c.images < 2) EXPECT_FALSE(p.bases.materials.FindOrLoad("Mesh Material"));
      if (c.images > 0) {
        ShResourceHandle i0 = p.bases.images.FindOrLoad("Import 0");
        // The same address, so the host's picture is used in place and not copied.
        EXPECT_EQ(static_cast<CImageResource*>(i0.Get())->Image(), &a);
      }
    }
    EXPECT_TRUE(RdbRegistered(p.bases.images).empty());
    EXPECT_TRUE(RdbRegistered(p.bases.bumpMaps).empty());
    EXPECT_FALSE(p.bases.materials.FindOrLoad("Relivo Material"));
  }
  // The host's data are still whole: nothing of it was freed.
  int nx = 0, ny = 0;
  m1.GetSize(nx, ny);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(m1.GetCells()[0], 2.0f);
}

TEST(HeightMapResource, LoadSaveAndWhatAFailedLoadKeeps) {
  RdbPlace p;
  CResourceDataBase& db = p.bases.bumpMaps;
  ZmVectoriel host = RdbMap(7);
  {
    // The false marks the map as not owned: the resource only borrows host, which is on the stack.
    CZmVectoResource saved(false, &host);
    ASSERT_TRUE(saved.Save(db, "\\default\\h.kxa"));
  }  // a registered resource never frees its map
  EXPECT_EQ(host.GetCells()[0], 7.0f);

  CZmVectoResource r;
  ASSERT_TRUE(r.Load(db, "\\default\\h.kxa"));
  EXPECT_EQ(r.Name(), "\\default\\h.kxa");
  int nx = 0, ny = 0;
  r.Map()->GetSize(nx, ny);
  EXPECT_EQ(nx, 3);
  EXPECT_EQ(ny, 2);
  // Compared bit for bit, so the kEmpty cell must come back exactly as well.
  EXPECT_EQ(std::memcmp(r.Map()->GetCells(), host.GetCells(), 6 * sizeof(float)), 0);
  EXPECT_DOUBLE_EQ(r.Map()->GetOriginX(), -0.01);

  // Every truncation and random flips of the file: false, the held map and name unchanged.
  const std::string path = p.root + "/BumpMaps/bad.kxa";
  const std::vector<char> bytes = RdbReadAll(p.root + "/BumpMaps/h.kxa");
  ZmVectoriel* held = r.Map();
  std::mt19937 rng(7);
  for (size_t n = 0; n < bytes.size() + 100; ++n) {
    std::vector<char> d = bytes;
    if (n < bytes.size()) d.resize(n);
    else
      for (int k = 0; k < 2; ++k) d[rng() % 60] ^= static_cast<char>(1 << (rng() % 8));
    RdbWriteAll(path, d, d.size());
    if (n >= bytes.size() && r.Load(db, "\\default\\bad.kxa")) {
      // A flip among the bounds can still be a grid; put the good one back for the next round.
      ASSERT_TRUE(r.Load(db, "\\default\\h.kxa"));
      // A successful load replaces the map, so the pointer is taken again; the old one would no
      // longer match in later rounds.
      held = r.Map();
      continue;
    }
    EXPECT_EQ(r.Map(), held) << n;
    EXPECT_EQ(r.Name(), "\\default\\h.kxa");
  }
  // A reload of an owned resource replaces its map.
  ZmVectoriel other = RdbMap(9);
  ASSERT_TRUE(WriteHeightMapFile(other, p.root + "/BumpMaps/o.kxa"));
  ASSERT_TRUE(r.Load(db, "\\default\\o.kxa"));
  EXPECT_EQ(r.Map()->GetCells()[0], 9.0f);
  // The refused load comes after a good one, so the name must still be that of o.kxa.
  EXPECT_FALSE(r.Load(db, "\\default\\missing.kxa"));
  EXPECT_EQ(r.Name(), "\\default\\o.kxa");
}

TEST(ImageResource, DamagedFilesLeaveTheResourceAsItWas) {
  RdbPlace p;
  CResourceDataBase& db = p.bases.images;
  Img256Grey grey;
  grey.SetSize(3, 3);
  grey.Fill(40);
  ASSERT_TRUE(WriteImgBmp(grey, p.root + "/Images/g.bmp"));
  CImageResource r;
  ASSERT_TRUE(r.Load(db, "\\default\\g.bmp"));
  Img* held = r.Image();
  EXPECT_EQ(held->GetType(), 1);
  const std::vector<char> bytes = RdbReadAll(p.root + "/Images/g.bmp");
  std::mt19937 rng(3);
  // A file cut at any length must be refused. With flipped bits either outcome is allowed, since a
  // changed byte can still describe a readable picture.
  for (size_t n = 0; n < bytes.size() + 100; ++n) {
    std::vector<char> d = bytes;
    if (n < bytes.size()) d.resize(n);
    else
      for (int k = 0; k < 3; ++k) d[rng() % 54] ^= static_cast<char>(1 << (rng() % 8));
    RdbWriteAll(p.root + "/Images/bad.bmp", d, d.size());
    if (r.Load(db, "\\default\\bad.bmp")) {
      ASSERT_GE(n, bytes.size()) << "a cut file read at " << n;
      // The picture from the flipped file stays in the resource and becomes the one that later
      // refused loads must leave in place.
      held = r.Image();
      continue;
    }
    EXPECT_EQ(r.Image(), held);
  }
}

TEST(ResourceMaps, PicturesConvertedAndHeightMapsFound) {
  RdbPlace p;
  ImgTrueColor colour;
  colour.SetSize(2, 1);
  colour.Fill(0x204060);
  Img256Grey grey;
  grey.SetSize(2, 1);
  grey.Fill(77);
  Img* images[] = {&colour, &grey};
  ZmVectoriel map = RdbMap(3);
  ZmVectoriel* maps[] = {&map};
  ZmVectoriel onDisk = RdbMap(5);
  ASSERT_TRUE(WriteHeightMapFile(onDisk, p.root + "/BumpMaps/d.kxa"));
  // The pictures and maps are declared earlier and so outlive this registration; the object
  // answering the maps comes after it and is destroyed first.
  ShadraHostResources host(p.bases, images, 2, maps, 1);
  ShResourceMaps m(p.bases);
  EXPECT_EQ(m.Colour("Import 0"), &colour) << "a true-colour picture is used as it is";
  EXPECT_EQ(m.Grey("Import 1"), &grey);
  Img256Grey* g = m.Grey("Import 0");
  ASSERT_NE(g, nullptr);
  // A conversion gives a separate picture; the host's own is not turned grey.
  ASSERT_NE(static_cast<Img*>(g), static_cast<Img*>(&colour));
  // For 0x204060 this is (96 * 30 + 64 * 19 + 32 * 51) / 100 = 5728 / 100, which is 57 in whole
  // numbers.
  EXPECT_EQ(g->GetPixel(1, 0) & 0xFF, (0x60 * 30 + 0x40 * 19 + 0x20 * 51) / 100) << "grey weights";
  ImgTrueColor* c = m.Colour("Import 1");
  ASSERT_NE(c, nullptr);
  // 65793 is 0x010101, so the grey 77 (0x4D) is repeated in all three channels as 0x4D4D4D.
  EXPECT_EQ(c->GetPixel(0, 0) & 0xFFFFFF, 77 * 65793);
  EXPECT_EQ(m.Bump(" 0"), &map);
  ZmVectoriel* loaded = m.Bump("\\default\\d.kxa");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetCells()[0], 5.0f);
  // Names past what was registered and files that do not exist give null: two pictures stop at
  // "Import 1" and one map at " 0".
  EXPECT_EQ(m.Grey("Import 7"), nullptr);
  EXPECT_EQ(m.Colour("\\default\\none.bmp"), nullptr);
  EXPECT_EQ(m.Bump(" 1"), nullptr);
}
