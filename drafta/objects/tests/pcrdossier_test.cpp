// Older toolpath dossiers: stored form, loading of both versions, names kept beside the dossier,
// damaged counts refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "kxvfile.h"
#include "objects/pcrdossier.h"
#include "testsupport.h"
#include "win/tempfile.h"

namespace {

// Builds a record with the fixed values 1 to 4, which is why GetValue(3) gives 4 after a round
// trip. The tests hand the bare pointer straight to SetMainRecord or SetRecord and do not delete
// it.
CPcrOutilBidon* Record(const char* file, const char* text2) {
  const int values[4] = {1, 2, 3, 4};
  return new CPcrOutilBidon(file, text2, "no such tool", values);
}

// Archive exceptions are thrown by pointer, so the cause is copied out before Delete releases the
// object. When the load succeeds, cause keeps its earlier value; an exception of another type
// passes through and fails the test.
bool LoadDossierFails(CDossierBidon& d, const Bytes& bytes, int* cause) {
  try {
    LoadInline(d, bytes);
    return false;
  } catch (CArchiveException* e) {
    *cause = e->m_cause;
    e->Delete();
    return true;
  }
}

}  // namespace

TEST(PcrDossier, StoredFormAndRoundTrip) {
  CDossierBidon d;
  ASSERT_TRUE(d.SetMainRecord(0, Record("/elsewhere/a.kxv", "first")));
  ASSERT_TRUE(d.SetRecord(0, 1, Record("b.kxv", "second")));
  ASSERT_TRUE(d.SetRecord(1, 7, Record("c.kxv", "third")));  // a group without main record
  // The index kGroups lies outside the valid groups, so the call is refused; with a null record
  // nothing is left without an owner.
  EXPECT_FALSE(d.SetRecord(CDossierBidon::kGroups, 0, nullptr));
  const Bytes bytes = StoreInline(d);
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), " 3              ");

  CDossierBidon back;
  // The path has to be set before loading, because the stored names carry no folder: a.kxv is
  // joined to the folder of plate.3 and becomes /docs/a.kxv.
  back.SetPath("/docs/plate.3");
  LoadInline(back, bytes);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetCurrent(), -1);
  ASSERT_NE(back.GetMainRecord(0), nullptr);
  EXPECT_STREQ(back.GetMainRecord(0)->GetFile(), "/docs/a.kxv");  // only the name was stored
  EXPECT_STREQ(back.GetMainRecord(0)->GetText2(), "first");
  EXPECT_EQ(back.GetMainRecord(0)->GetValue(3), 4);
  EXPECT_EQ(back.GetMainRecord(1), nullptr);
  ASSERT_NE(back.GetRecord(1, 7), nullptr);
  EXPECT_STREQ(back.GetRecord(1, 7)->GetFile(), "/docs/c.kxv");
  EXPECT_EQ(back.GetRecord(0, 0), nullptr);
  EXPECT_EQ(back.GetMainRecord(0)->GetCorner1().x, 1e100);
}

TEST(PcrDossier, StoredNamesStayInTheDossierFolder) {
  CDossierBidon d;
  ASSERT_TRUE(d.SetMainRecord(0, Record("x.kxv", "")));
  Bytes bytes = StoreInline(d);
  // Replace the stored name "x.kxv" by a path that climbs out of the folder.
  const std::string evil = "../../../etc/passwd";
  // Offset of the name's length byte: 16 bytes of version text, 4 of current index, 4 of group
  // count and 1 presence flag make 25. The five characters of the name follow at 26 to 30.
  const size_t at = 16 + 4 + 4 + 1;
  ASSERT_EQ(bytes[at], 5);
  bytes.erase(bytes.begin() + static_cast<long>(at) + 1, bytes.begin() + static_cast<long>(at) + 6);
  // The length byte must match the new name, or the fields after it would be read from the wrong
  // place.
  bytes[at] = static_cast<uint8_t>(evil.size());
  bytes.insert(bytes.begin() + static_cast<long>(at) + 1, evil.begin(), evil.end());
  CDossierBidon back;
  back.SetPath("/docs/plate.3");
  LoadInline(back, bytes);
  ASSERT_NE(back.GetMainRecord(0), nullptr);
  EXPECT_STREQ(back.GetMainRecord(0)->GetFile(), "/docs/passwd");
}

TEST(PcrDossier, DamagedCountsAndTruncationAreRefused) {
  CDossierBidon d;
  ASSERT_TRUE(d.SetMainRecord(0, Record("x.kxv", "")));
  Bytes bytes = StoreInline(d);
  Bytes huge = bytes;
  huge[20] = 0x11;  // count 0x511 = 1297 groups
  huge[21] = 0x05;
  CDossierBidon back;
  int cause = 0;
  EXPECT_TRUE(LoadDossierFails(back, huge, &cause));
  EXPECT_EQ(cause, CArchiveException::generic);
  // The cuts fall in the version text (3), in the current index (18), in the name, which loses its
  // last character (30), and just before the final byte.
  for (size_t cut : {size_t(3), size_t(18), size_t(30), bytes.size() - 1}) {
    CDossierBidon partial;
    EXPECT_TRUE(LoadDossierFails(partial, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)), &cause))
        << cut;
  }
}

TEST(PcrDossier, VersionZeroHasTheOlderToolForm) {
  ByteWriter w;
  w.i32(5).i32(1);  // current (no header), one group
  w.raw({1});
  w.str("old.kxv").str("t2").str("Tool");
  w.i32(0).i32(0).i32(0).i32(0);
  // The six doubles 0 to 5 fill the two corners in order, so z of the second corner is 5.
  for (int i = 0; i < 6; ++i) w.f64(i);
  Bytes tool(760, 0);
  tool[0] = 7;     // Index
  tool[368] = 42;  // first byte after the texts' old place: goes to 496
  w.raw(tool);
  w.f64(0.5);
  // Eight zero presence flags: the group has no record besides its main one.
  for (int j = 0; j < 8; ++j) w.raw({0});
  CDossierBidon back;
  back.SetPath("/d/x.3");
  LoadInline(back, w.bytes());
  EXPECT_EQ(back.GetCurrent(), 5);
  const CPcrOutilBidon* r = back.GetMainRecord(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetTool().Index, 7);
  EXPECT_EQ(r->GetTool().Reference[0], 0);
  EXPECT_EQ(r->GetCorner2().z, 5.0);
  EXPECT_EQ(r->GetStoredValue(), 0.5);
  // The data ended with the flags, so these two values are defaults and were not read.
  EXPECT_EQ(back.GetSixValue(0), 0.0);
  EXPECT_EQ(back.GetTrailingValue(), 0);
}

TEST(PcrDossier, CornersComeFromTheToolpathFile) {
  std::string folder = qv::TempFolder() + "/pcrXXXXXX";
  // mkdtemp writes the chosen name over the XXXXXX in the string's own buffer, so folder holds the
  // real path from here on.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string file = folder + "/p.kxv";
  T_stKxvFile* f = kxv_create(file.c_str());
  T_stKxvHeader* h = kxv_header(f);
  // Header units are thousandths of the dossier's: 1000 becomes 1.0 and -500 becomes -0.5.
  h->xmin = 1000;
  h->xmax = 3000;
  h->zmax = -500;
  ASSERT_EQ(kxv_save_header(f), 0);
  kxv_close(f);
  CDossierBidon d;
  ASSERT_TRUE(d.SetMainRecord(0, Record(file.c_str(), "")));
  EXPECT_EQ(d.GetMainRecord(0)->GetCorner2().x, 3.0);
  const Bytes bytes = StoreInline(d);
  CDossierBidon back;
  // The document sits in the toolpath's folder, so the bare stored name p.kxv leads back to the
  // file.
  back.SetPath((folder + "/doc.3").c_str());
  LoadInline(back, bytes);
  EXPECT_EQ(back.GetMainRecord(0)->GetCorner1().x, 1.0);
  EXPECT_EQ(back.GetMainRecord(0)->GetCorner2().z, -0.5);
  ::unlink(file.c_str());
  ::rmdir(folder.c_str());
}
