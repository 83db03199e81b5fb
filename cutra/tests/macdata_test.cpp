// The machining settings record kept with the drawing: its byte layout, the round trip through the
// document, older versions, and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "macdata.h"
#include "machfile.h"
#include "machlist.h"
#include "machlist_testroot.h"
#include "shell/draftaapi.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the value from the highest byte down, so the record reads as little-endian whatever the
// host's byte order. Bytes 70 7C 02 00 (hex) give 0x27C70 = 162928. There is no bounds check: four
// bytes must exist at the offset.
int32_t I32(const Bytes& b, size_t at) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | b[at + i];
  return static_cast<int32_t>(u);
}
// Same byte order as I32, over eight bytes. The bits are then copied with memcpy, because reading
// the integer through a double pointer would break the aliasing rules.
double F64(const Bytes& b, size_t at) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | b[at + i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
// The cast to unsigned comes before the shift so that a negative value splits into its two's
// complement bytes: -1 writes FF four times. The vector must already be long enough, as nothing is
// appended.
void PutI32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutF64(Bytes& b, size_t at, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

// Gives each test a fresh document and makes it the current one. The document calls take no
// document argument; they work on whichever is current.
class MacDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<CDraftaDoc>();
    SetCurrentDocument(doc.get());
  }
  // The current document is cleared here because the fixture's members are destroyed after
  // TearDown; otherwise the global pointer would outlive the object.
  void TearDown() override { SetCurrentDocument(nullptr); }

  MachineTestRoot root;
  std::unique_ptr<CDraftaDoc> doc;
  CString path() const { return CString(root.file("CONFIG/MAC#0.MAH")); }
};

// Fixes the byte offsets that stored drawings depend on. Single fields and chosen array elements
// get a value, and each is looked up at its absolute offset, so an inserted, resized or reordered
// field shows up as a mismatch.
TEST_F(MacDataTest, LayoutOfTheStoredRecord) {
  auto r = std::make_unique<MacDataRecord>();
  r->TyUs = 2;
  r->Zg = 0.25;
  r->Hcur = -1;
  r->Aux44 = 1;
  r->GnbSlice = 3;
  r->GFxyI[3] = 2;
  r->CuttingForMatrix = 1;
  r->SlotNbSlice[9] = 1;
  r->SlotHcur[2][1] = -1;
  // Longer than the field takes: the stored name is cut to 60 characters with a zero after them,
  // at 1568 + 60 = 1628.
  r->CylName = std::string(70, 'c');
  r->VyqCylDcur = 0.04;
  r->SlotAux1[9] = 5;
  r->Outlines.count = 2;
  r->Outlines.lines[1].count = 3;
  r->Outlines.lines[1].points[2] = {0.5, -0.5};
  const Bytes b = StoreMacDataRecord(*r);
  // The fixed fields take 2120 bytes, the outline table an 8-byte head and 100 lines of 1608 bytes
  // each: 2120 + 8 + 160800 = 162928.
  ASSERT_EQ(b.size(), 162928u);
  EXPECT_EQ(I32(b, 0), 162928);
  EXPECT_EQ(I32(b, 4), 3);
  EXPECT_EQ(I32(b, 8), 2);
  EXPECT_EQ(F64(b, 48), 0.25);
  EXPECT_EQ(I32(b, 84), -1);
  EXPECT_EQ(I32(b, 108), 1);
  EXPECT_EQ(I32(b, 124), 3);
  EXPECT_EQ(I32(b, 236), 2);
  EXPECT_EQ(I32(b, 240), 1);
  EXPECT_EQ(I32(b, 280), 1);
  EXPECT_EQ(I32(b, 284), 0);
  // Rows of this array are four 4-byte integers, so element [2][1] lies 2 * 16 + 4 bytes into it.
  EXPECT_EQ(I32(b, 1408 + 32 + 4), -1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1568]), 60), std::string(60, 'c'));
  EXPECT_EQ(b[1628], 0);
  EXPECT_EQ(F64(b, 1632), 0.04);
  EXPECT_EQ(I32(b, 2116), 5);
  EXPECT_EQ(I32(b, 2120), 2);
  EXPECT_EQ(I32(b, 2120 + 8 + 1608), 3);
  EXPECT_EQ(F64(b, 2120 + 8 + 1608 + 8 + 32), 0.5);
  EXPECT_EQ(F64(b, 2120 + 8 + 1608 + 16 + 32), -0.5);
}

// With no record in the document the call reports false and leaves both arguments alone; 0.7 and 4
// are marker values that would show a write.
TEST_F(MacDataTest, ADrawingNeverMachinedKeepsTheMachineFileValues) {
  MachineSettings s;
  s.Zd = 0.7;
  auto outlines = std::make_unique<CutLineTable>();
  outlines->count = 4;
  EXPECT_FALSE(ApplyDocumentMacData(s, *outlines));
  EXPECT_EQ(s.Zd, 0.7);
  EXPECT_EQ(outlines->count, 4);
}

TEST_F(MacDataTest, SaveStoresTheRecordAndTheMachineAndALoadTakesItBack) {
  root.write("CONFIG/MAC#0.MAH", MachineTestRoot::Fixture("engraver.mac"));
  MachineSettings s;
  LoadMachineSettings(path(), s);
  s.Zd = 0.0123;
  s.DwellLevel = 3;
  s.Orientation = 6;
  s.PositionCalage = 9;
  s.GnbSlice = 2;
  s.GprofZ[1] = 0.0042;
  s.VyqCylNo = 2;
  s.VyqCylDcur = 0.5;
  auto record = std::make_unique<MacDataRecord>();
  // Saving fills the record from the settings, so it has to come before the document store, which
  // adds the outlines.
  SaveMachineSettings(path(), s, false, record.get());
  auto outlines = std::make_unique<CutLineTable>();
  outlines->count = 1;
  outlines->lines[0].count = 2;
  outlines->lines[0].points[1] = {0.3, 0.4};
  StoreDocumentMacData(s, *record, *outlines);
  // A zero size and null buffer ask only for the stored length.
  EXPECT_EQ(MacGetData(0, nullptr), 162928);
  EXPECT_EQ(std::string(MacGetMacName()), "Test Engraver 3D");
  EXPECT_EQ(std::string(MacGetMacDrv()), "drv_testcut.dll");
  double d[6];
  MacGetMacDim(d[0], d[1], d[2], d[3], d[4], d[5]);
  const double expected[6] = {0, 0, 0, 0.6, 0.4, 0.15};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(d[i], expected[i]) << i;

  // Another machine file: the record's values win.
  root.write("CONFIG/MAC#1.MAH", "[Principal]\r\nVyqCylNb=2\r\n002_VyqCylName=Bracelet\r\n002_VyqCylDmax=0.08\r\n");
  MachineSettings t;
  LoadMachineSettings(CString(root.file("CONFIG/MAC#1.MAH")), t);
  auto back = std::make_unique<CutLineTable>();
  // The machine file is loaded first and the record laid over it; in the other order the file
  // would replace the drawing's values.
  ASSERT_TRUE(ApplyDocumentMacData(t, *back));
  EXPECT_EQ(t.Zd, 0.0123);
  EXPECT_EQ(t.DwellLevel, 3);
  EXPECT_EQ(t.Orientation, 6);
  EXPECT_EQ(t.PositionCalage, 9);
  EXPECT_EQ(t.GnbSlice, 2);
  EXPECT_EQ(t.GprofZ[1], 0.0042);
  EXPECT_EQ(t.TyZp, 2);
  EXPECT_EQ(t.VyqCylNo, 2);
  // The diameter was saved as 0.5, but this machine's cylinder 2 allows 0.08 at most, so the
  // loaded value is limited to that.
  EXPECT_DOUBLE_EQ(t.VyqCylDcur, 0.08);
  EXPECT_EQ(back->count, 1);
  EXPECT_EQ(back->lines[0].points[1].y, 0.4);
}

TEST_F(MacDataTest, OlderVersionsAndTheCylinderByName) {
  MachineSettings base;
  base.VyqCylNb = 1;
  base.Cylinders[1].Name = "Ring";
  base.VyqCylNo = 1;
  base.VyqCylDcur = 0.02;
  base.GnbSlice = 2;

  auto r = std::make_unique<MacDataRecord>();
  r->Hset = 1;
  r->Hcur = 1;
  r->MirroringXY = 7;
  r->Rotate90XY = 1;
  r->Zp = 0.003;
  r->CylName = "Ring";
  r->VyqCylDcur = 0.5;
  r->Outlines.count = 1;
  Bytes b = StoreMacDataRecord(*r);

  // Patching the version field makes the same bytes read by the older rules, so only the version
  // differs between this case and the next.
  PutI32(b, 4, 1);  // version 1: the cylinder comes from the machine file
  MachineSettings s = base;
  auto table = std::make_unique<CutLineTable>();
  ASSERT_TRUE(ApplyMacDataBytes(b.data(), b.size(), s, *table));
  EXPECT_EQ(s.DwellLevel, 2);
  EXPECT_EQ(s.Orientation, 7);
  EXPECT_EQ(s.Zp, 0.003);
  EXPECT_EQ(s.VyqCylDcur, 0.02);
  EXPECT_EQ(table->count, 1);
  EXPECT_EQ(s.GnbSlice, 2);  // the record holds no machine-wide slices: the file's stay

  PutI32(b, 4, 2);
  s = base;
  ASSERT_TRUE(ApplyMacDataBytes(b.data(), b.size(), s, *table));
  EXPECT_EQ(s.VyqCylNo, 1);
  // From version 2 the record's own cylinder counts: it is found by its name Ring, and its
  // diameter of 0.5 is brought down to 0.1.
  EXPECT_DOUBLE_EQ(s.VyqCylDcur, 0.1);

  const char unknown[] = "Unknown";
  // The whole 64-byte field is cleared first because the copy leaves out the terminating zero.
  std::memset(&b[1568], 0, 64);
  std::memcpy(&b[1568], unknown, sizeof unknown - 1);
  PutF64(b, 1632, 0.0001);
  s = base;
  ASSERT_TRUE(ApplyMacDataBytes(b.data(), b.size(), s, *table));
  // A name the machine doesn't have selects cylinder 0, and the diameter 0.0001 is raised to the
  // lower limit 0.002.
  EXPECT_EQ(s.VyqCylNo, 0);
  EXPECT_DOUBLE_EQ(s.VyqCylDcur, 0.002);

  // A shorter record of an older program that says its own size: what it lacks reads as zero.
  Bytes older(b.begin(), b.begin() + 2200);
  // The stated size must follow the cut, since a record shorter than it claims is refused. 2200
  // bytes still reach past the outline count at 2120.
  PutI32(older, 0, 2200);
  PutI32(older, 2120, 0);
  s = base;
  ASSERT_TRUE(ApplyMacDataBytes(older.data(), older.size(), s, *table));
  EXPECT_EQ(table->count, 0);
  EXPECT_EQ(s.DwellLevel, 2);
}

// A refused record must leave settings and outlines exactly as they were, so values have to be
// checked before the first one is copied out.
TEST_F(MacDataTest, DamagedRecordsChangeNothing) {
  auto r = std::make_unique<MacDataRecord>();
  r->GnbSlice = 2;
  r->GFzI[0] = 2;
  r->Zd = 0.5;
  r->Outlines.count = 3;
  for (int e = 0; e < 3; ++e) r->Outlines.lines[e].count = 100;
  const Bytes good = StoreMacDataRecord(*r);

  MachineSettings base;
  base.Zd = 0.9;
  // The length is passed apart from the vector so that truncations can be tried without copying
  // the record.
  auto apply = [&](const Bytes& b, size_t n, MachineSettings& s, CutLineTable& t) {
    return ApplyMacDataBytes(b.data(), n, s, t);
  };
  auto table = std::make_unique<CutLineTable>();
  // Each case overwrites one 4-byte field of a good record with a value just outside its range or
  // otherwise impossible, so a refusal can be traced to that field.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {{"outline count 101", 2120, 101},       {"negative outline count", 2120, -1},
               {"point count 101", 2128 + 1608, 101},  {"version 0", 4, 0},
               {"size field too small", 0, 100},        {"reference choice 12", 112, 12},
               {"slice count 5", 124, 5},               {"feed choice 3", 184, 3},
               {"grouping -1", 8, -1}};
  for (const Case& c : cases) {
    Bytes b = good;
    PutI32(b, c.at, c.value);
    MachineSettings s = base;
    table->count = 7;
    EXPECT_FALSE(apply(b, b.size(), s, *table)) << c.what;
    EXPECT_EQ(s.Zd, 0.9) << c.what;
    EXPECT_EQ(table->count, 7) << c.what;
  }
  Bytes nan = good;
  // Range comparisons with NaN are false both ways, so it needs a check of its own.
  PutF64(nan, 24, std::nan(""));
  MachineSettings s = base;
  EXPECT_FALSE(apply(nan, nan.size(), s, *table));

  // Every truncation of the record is refused: it no longer holds the size it states.
  for (size_t n = 0; n < good.size(); n += (n < 3000 ? 1 : 97)) {
    MachineSettings t = base;
    ASSERT_FALSE(apply(good, n, t, *table)) << n;
    ASSERT_EQ(t.Zd, 0.9);
  }
  // Random flips: refused, or taken with every value usable.
  std::mt19937 random(24122);
  for (int round = 0; round < 300; ++round) {
    Bytes b = good;
    for (int k = 0; k < 3; ++k) {
      const size_t at = random() % 2300;  // the fields and the start of the outline table
      b[at] ^= static_cast<unsigned char>(1 << (random() % 8));
    }
    MachineSettings t = base;
    if (!apply(b, b.size(), t, *table)) {
      ASSERT_EQ(t.Zd, 0.9);
      continue;
    }
    ASSERT_GE(table->count, 0);
    ASSERT_LE(table->count, kMaxCutLines);
    for (int e = 0; e < table->count; ++e) ASSERT_LE(table->lines[e].count, kMaxCutLinePoints);
    ASSERT_TRUE(std::isfinite(t.Zd));
    ASSERT_GE(t.PositionCalage, 0);
    ASSERT_LE(t.PositionCalage, 11);
    ASSERT_LE(t.GnbSlice, 4);
  }
}

// With Menu2DGlobal=0 the saved record carries no machine-wide slices. A load must read that zero
// count as "none stored" and keep the machine file's slices.
TEST_F(MacDataTest, APerColourSaveDoesNotZeroTheMachineWideSlicesOfTheNextLoad) {
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nMenu2DGlobal=0\r\nGnbSlice=3\r\nGFzVal=1,2,3\r\n");
  MachineSettings s;
  LoadMachineSettings(path(), s);
  auto record = std::make_unique<MacDataRecord>();
  SaveMachineSettings(path(), s, false, record.get());
  auto table = std::make_unique<CutLineTable>();
  StoreDocumentMacData(s, *record, *table);
  Bytes stored(162928);
  ASSERT_EQ(MacGetData(162928, stored.data()), 162928);
  // Bytes 124 to 243 run from the slice count through its choice arrays to CuttingForMatrix.
  for (size_t at = 124; at < 244; ++at) EXPECT_EQ(stored[at], 0) << at;

  root.write("CONFIG/MAC#1.MAH", "[Principal]\r\nMenu2DGlobal=1\r\nGnbSlice=2\r\nGFzVal=4,5,6\r\n");
  MachineSettings t;
  LoadMachineSettings(CString(root.file("CONFIG/MAC#1.MAH")), t);
  ASSERT_TRUE(ApplyDocumentMacData(t, *table));
  EXPECT_EQ(t.GnbSlice, 2);
  EXPECT_EQ(t.GFzVal[2], 6.0);
}

}  // namespace
