// Machine information: the default machine from the machine files, data block, stored form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <ostream>

#include "objects/infomac.h"
#include "tests/testsupport.h"

namespace {

// Exercises CInfoMac through its public calls, with a TestRoot opened in each test. The tests
// about the default machine write the list and the machine files before they construct the object,
// because name, driver and volume are checked straight after construction. Dims gathers the six
// bounds into one Volume, so that a single comparison covers them all. The remaining tests drive
// the data block through SetData and GetData, then carry name, bounds and block through the stored
// form, both inline and as a whole object.
struct Volume {
  double xmin, ymin, zmin, xmax, ymax, zmax;
  bool operator==(const Volume&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Volume; a failed comparison then shows the corners as text.
void PrintTo(const Volume& v, std::ostream* os) {
  *os << "(" << v.xmin << ", " << v.ymin << ", " << v.zmin << ")-(" << v.xmax << ", " << v.ymax << ", " << v.zmax
      << ")";
}

Volume Dims(const CInfoMac& m) {
  Volume v;
  m.GetMacDim(v.xmin, v.ymin, v.zmin, v.xmax, v.ymax, v.zmax);
  return v;
}

TEST(MachineInfo, WithoutMachineFilesTheDefaultsHold) {
  TestRoot root;
  CInfoMac m;
  EXPECT_STREQ(*m.GetMacName(), "None");
  EXPECT_TRUE(m.GetMacDrv()->IsEmpty());
  EXPECT_EQ(Dims(m), (Volume{0, 0, 0, 1, 1, 1}));
  // Size 0 with a null buffer asks for the length of the block, which is 0 until SetData has
  // stored something.
  EXPECT_EQ(m.GetData(0, nullptr), 0);
}

TEST(MachineInfo, DefaultMachineFromTheMachineList) {
  TestRoot root;
  // DefMachine=2 picks the entry FicMachine#2. The entry is in lower case and the file in upper
  // case, so the match must not depend on case.
  root.writeFile("CONFIG/CUTRA.INI", "[MACHINING]\r\nDefMachine=2\r\n[ListMachine]\r\nFicMachine#2=router.mac\r\n");
  root.writeFile("CONFIG/ROUTER.MAC",
                 "[Principal]\r\nNomMachine=Router 3D\r\nDll=drv_isocode.dll\r\nDIMMACHINE=100, 50, 0, 0, 0, -10\r\n");
  CInfoMac m;
  EXPECT_STREQ(*m.GetMacName(), "Router 3D");
  EXPECT_STREQ(*m.GetMacDrv(), "drv_isocode.dll");
  EXPECT_EQ(Dims(m), (Volume{0, 0, -10, 100, 50, 0}));
}

// The user's own machine list (made where the installation could not be written) is read first:
// a new drawing is meant for the user's default machine, whose file lies beside that list.
TEST(MachineInfo, TheUsersOwnMachineListComesFirst) {
  TestRoot root;
  root.writeFile("CONFIG/CUTRA.INI", "[MACHINING]\r\nDefMachine=0\r\n[ListMachine]\r\nFicMachine#0=a.mac\r\n");
  root.writeFile("CONFIG/a.mac", "[Principal]\r\nNomMachine=Installed\r\n");
  const char* previous = std::getenv("XDG_DATA_HOME");
  // Copied at once, since the pointer from getenv may no longer be valid after setenv changes the
  // variable.
  const std::string kept = previous ? previous : "";
  ::setenv("XDG_DATA_HOME", (root.path() + "/data").c_str(), 1);
  root.writeFile("data/quilvar/CONFIG/CUTRA.INI",
                 "[MACHINING]\r\nDefMachine=1\r\n[ListMachine]\r\nFicMachine#0=a.mac\r\nFicMachine#1=b.mac\r\n");
  // b.mac is written only beside the user's list, so the name "Own" can come from nowhere else.
  root.writeFile("data/quilvar/CONFIG/b.mac", "[Principal]\r\nNomMachine=Own\r\nDIMMACHINE=0,0,0,2,3,4\r\n");
  CInfoMac m;
  ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  EXPECT_STREQ(*m.GetMacName(), "Own");
  EXPECT_EQ(Dims(m), (Volume{0, 0, 0, 2, 3, 4}));
  // Built after the variable was changed back, so it reads the installed list, where DefMachine=0
  // leads to a.mac.
  CInfoMac installed;
  EXPECT_STREQ(*installed.GetMacName(), "Installed");
}

TEST(MachineInfo, ShortDimensionTextKeepsTheDefaultVolumeBeyondIt) {
  TestRoot root;
  // Without a DefMachine line, entry 0 is the one used.
  root.writeFile("CONFIG/CUTRA.INI", "[ListMachine]\r\nFicMachine#0=a.mac\r\n");
  root.writeFile("CONFIG/a.mac", "[Principal]\r\nDIMMACHINE=5,6 ,7\r\n");
  // The parsed 5 and 6 replace x and y of the first default corner, giving (5, 6, 0) and (1, 1,
  // 1). Ordered axis by axis, that becomes (1, 1, 0)-(5, 6, 1).
  CInfoMac m;
  // "5,6" parsed; the blank before the second comma stops the parse.
  EXPECT_EQ(Dims(m), (Volume{1, 1, 0, 5, 6, 1}));
}

TEST(MachineInfo, SetMacDimKeepsTheOrderGiven) {
  TestRoot root;
  CInfoMac m;
  // Unlike the bounds read from a machine file, these are not sorted: a minimum of 5 stays above a
  // maximum of 1.
  m.SetMacDim(5, 6, 7, 1, 2, 3);
  EXPECT_EQ(Dims(m), (Volume{5, 6, 7, 1, 2, 3}));
}

TEST(MachineInfo, DataBlock) {
  TestRoot root;
  CInfoMac m;
  const char four[4] = {1, 2, 3, 4};
  m.SetData(4, four);
  char buf[10] = {};
  // The count returned is limited by the block: 10 asked for gives 4, and 2 gives 2.
  EXPECT_EQ(m.GetData(10, buf), 4);
  EXPECT_EQ(std::memcmp(buf, four, 4), 0);
  EXPECT_EQ(m.GetData(0, nullptr), 4);
  EXPECT_EQ(m.GetData(2, buf), 2);
  EXPECT_EQ(m.GetData(-5, buf), 0);
  m.SetData(0, four);
  EXPECT_EQ(m.GetData(0, nullptr), 0);
  m.SetData(-3, four);
  EXPECT_EQ(m.GetData(0, nullptr), 0);
  // A null source leaves the block empty even though the size is positive.
  m.SetData(3, nullptr);
  EXPECT_EQ(m.GetData(0, nullptr), 0);
}

TEST(MachineInfo, StoredForm) {
  TestRoot root;
  CInfoMac m;
  m.SetMacName("Mill");
  m.SetMacDrv("drv.dll");
  m.SetMacDim(1, 2, 3, 4, 5, 6);
  // The bounds are stored in pairs, minimum then maximum for each axis, and the block's size comes
  // last.
  const Bytes empty = StoreInline(m);
  EXPECT_EQ(empty,
            ByteWriter().str("Mill").str("drv.dll").f64(1).f64(4).f64(2).f64(5).f64(3).f64(6).i32(0).bytes());
  const char data[3] = {9, 8, 7};
  m.SetData(3, data);
  const Bytes stored = StoreInline(m);
  // The size is the last four bytes of the empty form, so the tail starts where that zero stood.
  EXPECT_EQ(Tail(stored, empty.size() - 4), ByteWriter().i32(3).raw({9, 8, 7}).bytes());

  CInfoMac loaded;
  // Gives the target a block of its own, so the load has to replace two bytes with three.
  loaded.SetData(2, data);
  LoadInline(loaded, stored);
  EXPECT_STREQ(*loaded.GetMacName(), "Mill");
  EXPECT_EQ(Dims(loaded), (Volume{1, 2, 3, 4, 5, 6}));
  char buf[8] = {};
  EXPECT_EQ(loaded.GetData(8, buf), 3);
  EXPECT_EQ(buf[2], 7);
  std::unique_ptr<CObject> asObject(LoadObject(StoreObject(&m), RUNTIME_CLASS(CInfoMac)));
  EXPECT_EQ(static_cast<CInfoMac*>(asObject.get())->GetData(0, nullptr), 3);
}

TEST(MachineInfo, MachineNameOutsideWindows1252SurvivesStoreAndReopen) {
  // The machine file is UTF-8 ("雕刻机 Ω"); the name reaches the document and comes back whole.
  TestRoot root;
  root.writeFile("CONFIG/CUTRA.INI", "[ListMachine]\r\nFicMachine#0=cn.mac\r\n");
  root.writeFile("CONFIG/cn.mac", "[Principal]\r\nNomMachine=\xE9\x9B\x95\xE5\x88\xBB\xE6\x9C\xBA \xCE\xA9\r\n");
  CInfoMac m;
  const char* const name = "\u96D5\u523B\u673A \u03A9";
  EXPECT_STREQ(*m.GetMacName(), name);
  const Bytes stored = StoreInline(m);
  // Three marker bytes and a length of 5 come before five UTF-16 units, low byte first: 4 + 5 * 2
  // = 14 bytes.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 14),
            (Bytes{0xFF, 0xFE, 0xFF, 5, 0xD5, 0x96, 0x3B, 0x52, 0x3A, 0x67, 0x20, 0x00, 0xA9, 0x03}));
  CInfoMac loaded;
  LoadInline(loaded, stored);
  EXPECT_STREQ(*loaded.GetMacName(), name);
  std::unique_ptr<CObject> asObject(LoadObject(StoreObject(&m), RUNTIME_CLASS(CInfoMac)));
  EXPECT_STREQ(*static_cast<CInfoMac*>(asObject.get())->GetMacName(), name);
}

TEST(MachineInfo, DamagedSizesRaiseTheArchiveException) {
  TestRoot root;
  const Bytes head = ByteWriter().str("M").str("").f64(0).f64(1).f64(0).f64(1).f64(0).f64(1).bytes();
  // A negative size, a huge one, and one that asks for 5 bytes where only 2 follow.
  for (int size : {-1, 1 << 30, 5}) {
    SCOPED_TRACE(size);
    const Bytes data = ByteWriter().raw(head).i32(size).raw({1, 2}).bytes();
    CInfoMac m;
    const char keep[2] = {42, 43};
    m.SetData(2, keep);
    bool thrown = false;
    try {
      LoadInline(m, data);
    } catch (CArchiveException* e) {
      thrown = true;
      // MFC exceptions are thrown by pointer, so the handler has to release them.
      e->Delete();
    }
    EXPECT_TRUE(thrown);
    char buf[2] = {};
    EXPECT_EQ(m.GetData(2, buf), 2);  // the block it held is still whole
    EXPECT_EQ(buf[0], 42);
  }
}

}  // namespace
