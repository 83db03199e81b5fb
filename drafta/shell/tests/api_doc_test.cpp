// The programming interface over the current document: machine information, colour tools and
// their parameter blocks, engraving defaults, the recorded working box; groups, markers and
// solids built by a plug-in.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api_standins.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shelltestroot.h"
#include "text/paragraphe.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first on any host, as the blocks are laid out. The caller sees to it that four bytes
// are left from the offset.
void Put32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// Puts the bits together byte by byte, so the record needs no alignment and the host's byte order
// does not matter; memcpy then turns the bits into a double.
double F64At(const unsigned char* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// A colour-tool parameter block as the machining framework writes it: header ints, general
// information at 472 (its second int the pass count), passes of 24 bytes from 584. Every other
// byte holds its own offset (mod 251), so a copy from the wrong place shows.
Bytes PassBlock(int32_t passes, size_t storedPasses, int32_t first = 1, int32_t second = 1) {
  // The size follows the passes really stored, while the count written at 476 is the one
  // announced. With the two kept apart a test can build a block that promises more than it holds.
  Bytes b(584 + 24 * storedPasses);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i % 251);
  // The three header values go in after the fill, which would otherwise overwrite them. With 1 and
  // 1 in front the block counts as one that has general information.
  Put32(b, 0, first);
  Put32(b, 4, second);
  Put32(b, 476, passes);
  return b;
}

class ApiDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<CDraftaDoc>();
    SetCurrentDocument(doc.get());
  }
  // The document is taken out of use before it is destroyed. A test may already have destroyed it;
  // both calls then have nothing left to do.
  void TearDown() override {
    SetCurrentDocument(nullptr);
    doc.reset();
  }

  // Declared before the document, so the installation is there when SetUp creates it and is the
  // last to go.
  ShellTestRoot installation;
  std::unique_ptr<CDraftaDoc> doc;
};

// ---- the current document

TEST_F(ApiDocTest, DocumentCoreRegistersItsDocumentThroughTheHook) {
  SetCurrentDocument(nullptr);
  // The document core reaches the shell through this hook, so it must be filled in before the call
  // below can be made.
  ASSERT_TRUE(DocServices().setCurrentDocument);
  DocServices().setCurrentDocument(doc.get());
  EXPECT_EQ(GetCurrentDocument(), doc.get());
}

TEST_F(ApiDocTest, DestroyedDocumentIsNoLongerCurrentAndEveryExportAnswersWithout) {
  // The name and the colour are set while the document lives, so the empty answers below come from
  // its absence and not from values never set.
  MacSetMacName("Mill");
  ColorToolSetRefColor(3, 0x123456);
  doc.reset();  // the machining framework may still call after the document closed
  EXPECT_EQ(GetCurrentDocument(), nullptr);

  // The answer is an empty string and not a null pointer: callers may read it without a check.
  EXPECT_STREQ(static_cast<const char*>(MacGetMacName()), "");
  EXPECT_STREQ(static_cast<const char*>(MacGetMacDrv()), "");
  MacSetMacName("Ignored");
  MacSetData(4, const_cast<char*>("abcd"));
  EXPECT_EQ(MacGetData(0, nullptr), 0);
  // The nines show that all six dimensions are written as 0 and not just left alone.
  double d[6] = {9, 9, 9, 9, 9, 9};
  MacGetMacDim(d[0], d[1], d[2], d[3], d[4], d[5]);
  for (double v : d) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(ColorToolGetRefColor(3), 0u);
  EXPECT_STREQ(static_cast<const char*>(ColorToolGetName(3)), "");
  char name[8] = "xxxxxxx";
  ColorToolGetName(3, name, sizeof name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(ColorToolGetData(3, 0, nullptr), 0);
  // 112 bytes is the full size of the general information, so the zeros returned are not caused by
  // a short buffer.
  unsigned char buffer[112];
  EXPECT_EQ(ColorToolGetInfosGen(3, buffer, sizeof buffer), 0);
  EXPECT_EQ(ColorToolGetInfosPasse(3, 0, buffer, sizeof buffer), 0);
}

TEST_F(ApiDocTest, DestroyingAnotherDocumentLeavesTheCurrentOne) {
  { CDraftaDoc other; }
  // The destructor of a document may clear the current one only when that is the document being
  // destroyed.
  EXPECT_EQ(GetCurrentDocument(), doc.get());
}

// ---- machine information

TEST_F(ApiDocTest, MachineNameDriverAndDimensionsRoundTrip) {
  MacSetMacName("Engraver 3D");
  MacSetMacDrv("drv_isocode.dll");
  EXPECT_STREQ(static_cast<const char*>(MacGetMacName()), "Engraver 3D");
  EXPECT_STREQ(static_cast<const char*>(MacGetMacDrv()), "drv_isocode.dll");
  // Six different values, so two dimensions exchanged between setter and getter would show.
  MacSetMacDim(1, 2, 3, 4, 5, 6);
  double d[6];
  MacGetMacDim(d[0], d[1], d[2], d[3], d[4], d[5]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], i + 1.0);
}

TEST_F(ApiDocTest, MachineDataBlockLengthsAndShortBuffers) {
  char block[] = "0123456789";
  // 10 is the number of digits; the array's terminator is not part of the block.
  MacSetData(10, block);
  EXPECT_EQ(MacGetData(0, nullptr), 10);  // null buffer: the stored length
  char small[4] = {};
  EXPECT_EQ(MacGetData(4, small), 4);
  // The block is plain bytes and gets no terminator, so the string is built with its length.
  EXPECT_EQ(std::string(small, 4), "0123");
  char big[20] = {};
  // The result is the smaller of the size asked for and the size stored: 20 asked, 10 stored, 10
  // copied.
  EXPECT_EQ(MacGetData(20, big), 10);
  EXPECT_EQ(MacGetData(-5, big), 0);  // a negative size copies nothing
  // A length of 0 removes the stored block although the pointer is good; a negative length leaves
  // nothing stored either.
  MacSetData(0, block);
  EXPECT_EQ(MacGetData(0, nullptr), 0);
  MacSetData(-3, block);
  EXPECT_EQ(MacGetData(0, nullptr), 0);
}

// ---- colour tools

TEST_F(ApiDocTest, ColourToolIndicesOutsideTheTableAreRefused) {
  // The table runs from 0 to 199. The values are the first one past each end and the two limits of
  // a short.
  for (short n : {short(-1), short(200), short(32767), short(-32768)}) {
    SCOPED_TRACE(n);
    ColorToolSetRefColor(n, 0xABCDEF);
    EXPECT_EQ(ColorToolGetRefColor(n), 0u);
    char data[4] = {1, 2, 3, 4};
    ColorToolSetData(n, 4, data);
    // Asked with a null buffer this call gives the stored length, so 0 shows that the four bytes
    // went nowhere.
    EXPECT_EQ(ColorToolGetData(n, 0, nullptr), 0);
    EXPECT_STREQ(static_cast<const char*>(ColorToolGetName(n)), "");
    unsigned char buffer[112];
    EXPECT_EQ(ColorToolGetInfosGen(n, buffer, sizeof buffer), 0);
  }
  // The ends of the table work.
  for (short n : {short(0), short(199)}) {
    ColorToolSetRefColor(n, 0xFF8040);
    EXPECT_EQ(ColorToolGetRefColor(n), 0xFF8040u);
  }
}

TEST_F(ApiDocTest, ColourToolNameIntoABufferIsCutAndAlwaysEnded) {
  // The word in the name depends on the language, so the expected cuts are made from the name
  // itself.
  const std::string full = static_cast<const char*>(ColorToolGetName(0));
  ASSERT_FALSE(full.empty());  // "Tool 0" or the language's word
  struct Case {
    long size;
    std::string expected;
  };
  // The size includes the terminator: 1 leaves room for it alone, 3 for two characters, and 64
  // holds the whole name.
  for (const Case& c : {Case{1, ""}, Case{3, full.substr(0, 2)}, Case{64, full}}) {
    char buffer[64];
    // Filled with 'x', so a missing terminator would show as extra characters.
    std::memset(buffer, 'x', sizeof buffer);
    ColorToolGetName(0, buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected) << c.size;
  }
  char untouched[4] = "abc";
  // With size 0 there is no room even for the terminator, so nothing may be written.
  ColorToolGetName(0, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
  ColorToolGetName(0, nullptr, 10);  // nothing to write into
}

TEST_F(ApiDocTest, ColourToolDataRoundTripAndShortBuffer) {
  Bytes block = PassBlock(1, 1);
  ColorToolSetData(5, static_cast<long>(block.size()), block.data());
  // One pass: 584 + 24 = 608 bytes.
  EXPECT_EQ(ColorToolGetData(5, 0, nullptr), static_cast<int>(block.size()));
  Bytes back(10);
  // A short buffer gets the start of the block, 10 of its 608 bytes. The calls for general
  // information and passes do not cut in this way.
  EXPECT_EQ(ColorToolGetData(5, 10, back.data()), 10);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), block.begin()));
}

TEST_F(ApiDocTest, GeneralInformationAndPassesComeFromTheirPlaces) {
  const Bytes block = PassBlock(2, 2);
  ColorToolSetData(7, static_cast<long>(block.size()), const_cast<unsigned char*>(block.data()));

  // A null buffer asks for the size of the record, so a caller can find out what to allocate.
  EXPECT_EQ(ColorToolGetInfosGen(7, nullptr, 0), 112);
  EXPECT_EQ(ColorToolGetInfosPasse(7, 0, nullptr, 0), 24);

  unsigned char info[112];
  ASSERT_EQ(ColorToolGetInfosGen(7, info, sizeof info), 112);
  // The 112 bytes from 472 end at 584, exactly where the passes begin.
  EXPECT_TRUE(std::equal(info, info + 112, block.begin() + 472));

  for (short k : {short(0), short(1)}) {
    unsigned char pass[24];
    ASSERT_EQ(ColorToolGetInfosPasse(7, k, pass, sizeof pass), 24) << k;
    // Pass 0 starts at 584 and pass 1 at 584 + 24 = 608.
    EXPECT_TRUE(std::equal(pass, pass + 24, block.begin() + 584 + 24 * k)) << k;
  }
  unsigned char pass[24];
  EXPECT_EQ(ColorToolGetInfosPasse(7, 2, pass, sizeof pass), 0);  // k = number of passes
  EXPECT_EQ(ColorToolGetInfosPasse(7, -1, pass, sizeof pass), 0);
}

TEST_F(ApiDocTest, BlocksWithoutGeneralInformationOrTooShortGiveNothing) {
  struct Case {
    const char* what;
    Bytes block;
  };
  // Each block breaks one condition, and both calls must refuse it. The pass count matters for the
  // general information too: 5 passes need 584 + 5 * 24 = 704 bytes, but with 2 stored there are
  // 632.
  const Case cases[] = {
      {"no block", {}},
      {"shorter than the header", Bytes(12, 1)},
      {"header not 1, 1", PassBlock(1, 1, 1, 2)},
      {"header 0, 1", PassBlock(1, 1, 0, 1)},
      {"good header, block shorter than its fixed part", [] {
         // 500 bytes reach past 472 but end before 584, so the general information begins inside
         // the block and is cut off.
         Bytes b = PassBlock(1, 1);
         b.resize(500);
         return b;
       }()},
      {"passes announced beyond the block", PassBlock(5, 2)},
      {"negative pass count", PassBlock(-1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each block takes the place of the previous one in the same tool, the empty one with length
    // 0.
    ColorToolSetData(9, static_cast<long>(c.block.size()), const_cast<unsigned char*>(c.block.data()));
    unsigned char buffer[112];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(ColorToolGetInfosGen(9, buffer, sizeof buffer), 0);
    EXPECT_EQ(ColorToolGetInfosPasse(9, 0, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0xEE);  // the caller's buffer is left alone
  }
}

TEST_F(ApiDocTest, CallersBufferSmallerThanTheRecordIsNotOverrun) {
  const Bytes block = PassBlock(1, 1);
  ColorToolSetData(4, static_cast<long>(block.size()), const_cast<unsigned char*>(block.data()));
  // The array is larger than the sizes passed, so a write past the stated size would stay inside
  // it.
  unsigned char buffer[120];
  std::memset(buffer, 0xEE, sizeof buffer);
  // One byte less than needed, 111 for 112 and 23 for 24: a record is handed over whole or not at
  // all.
  EXPECT_EQ(ColorToolGetInfosGen(4, buffer, 111), 0);
  EXPECT_EQ(ColorToolGetInfosPasse(4, 0, buffer, 23), 0);
  EXPECT_EQ(buffer[0], 0xEE);
}

// ---- engraving defaults

TEST_F(ApiDocTest, EngravingDefaultsWithoutAProfileSection) {
  unsigned char record[72];
  // Nine doubles of 8 bytes, 72 in all. The size comes back for a null record too, in both
  // directions.
  EXPECT_EQ(GetDefaultParamGravure(record), 72);
  const double expected[9] = {0.035, 0.01, 0.003, 0.035, 0.01, 0.003, 0.5, 0.2, 0.08};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(F64At(record + 8 * i), expected[i]) << i;
  EXPECT_EQ(GetDefaultParamGravure(nullptr), 72);
  EXPECT_EQ(SetDefaultParamGravure(nullptr), 72);
}

TEST_F(ApiDocTest, EngravingDefaultsKeepSixSignificantDigitsThroughTheProfile) {
  unsigned char record[72];
  // Chosen around the limit of six digits: values that get rounded, short ones that come back
  // unchanged, a very small one and one large enough to be written with an exponent.
  const double given[9] = {0.0123456789, 1.0, 2e-7, 0.035, 100.25, 3.14159265, 0.5, 0.25, 123456789.0};
  for (int i = 0; i < 9; ++i) {
    // Stores the low byte first, the order in which F64At reads.
    uint64_t u;
    std::memcpy(&u, &given[i], 8);
    for (int b = 0; b < 8; ++b) record[8 * i + b] = static_cast<unsigned char>(u >> (8 * b));
  }
  EXPECT_EQ(SetDefaultParamGravure(record), 72);
  // Looks at the text in the profile itself, so that a matching error in writing and reading
  // cannot hide.
  const std::string ini = installation.read("CONFIG/DRAFTA.INI");
  EXPECT_NE(ini.find("VXY_MAX=0.0123457"), std::string::npos) << ini;
  EXPECT_NE(ini.find("DW_MIN=1.23457e+08"), std::string::npos) << ini;
  unsigned char back[72];
  GetDefaultParamGravure(back);
  // Exact comparison works because a decimal text and the same number in the source give the same
  // double. 3.14159265 comes back as 3.14159.
  const double expected[9] = {0.0123457, 1.0, 2e-7, 0.035, 100.25, 3.14159, 0.5, 0.25, 1.23457e+08};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(F64At(back + 8 * i), expected[i]) << i;
}

// ---- working box

TEST_F(ApiDocTest, RecordedWorkingBoxIsHandedOut) {
  RecordWorkBox(0.01, 0.02, -0.005, 0.2, 0.1, 0.0);
  double b[6];
  TravailGetCooMarge(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double expected[6] = {0.01, 0.02, -0.005, 0.2, 0.1, 0.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], expected[i]);
  // The box is recorded without naming a document, so it is set back to zeros here for the tests
  // that follow.
  RecordWorkBox(0, 0, 0, 0, 0, 0);
}

// ---- groups

TEST_F(ApiDocTest, EveryKindOfObjectJoinsAGroupAsItsChild) {
  std::unique_ptr<CZone> zone(ZoneNew());
  ASSERT_TRUE(zone);
  // Nothing in the test frees these objects: from ZoneAdd on they are held by the group.
  std::vector<CObDrafta*> objects = {CourbeNew(), ImageNew(), SurfaceNew(), VbitmapNew(),
                                     ParagrapheNew(), BrepNew(), MarkerNew()};
  // The list holds base pointers, so the cast chooses the overload for the object's own type.
  ZoneAdd(zone.get(), static_cast<CCourbe*>(objects[0]));
  ZoneAdd(zone.get(), static_cast<CImage*>(objects[1]));
  ZoneAdd(zone.get(), static_cast<CSurface*>(objects[2]));
  ZoneAdd(zone.get(), static_cast<CVbitmap*>(objects[3]));
  ZoneAdd(zone.get(), static_cast<CParagraphe*>(objects[4]));
  // Solids and markers are taken as const, yet the very object joins the group and gets its parent
  // set.
  ZoneAdd(zone.get(), static_cast<const CObBrep*>(objects[5]));
  ZoneAdd(zone.get(), static_cast<const CMarker*>(objects[6]));
  ASSERT_EQ(zone->GetChildCount(), 7);
  for (int i = 0; i < 7; ++i) {
    // The same pointers in the order of joining: the group holds the objects themselves and makes
    // no copies.
    EXPECT_EQ(zone->GetChild(i), objects[i]) << i;
    EXPECT_EQ(objects[i]->GetParent(), zone.get()) << i;
  }
}

TEST_F(ApiDocTest, NullGroupsAndObjectsAreIgnored) {
  std::unique_ptr<CZone> zone(ZoneNew());
  ZoneAdd(zone.get(), static_cast<const CMarker*>(nullptr));
  ZoneAdd(zone.get(), static_cast<CCourbe*>(nullptr));
  EXPECT_EQ(zone->GetChildCount(), 0);
  std::unique_ptr<CMarker> marker(MarkerNew());
  // Without a group the marker gets no parent and still belongs to the caller.
  ZoneAdd(nullptr, static_cast<const CMarker*>(marker.get()));
  EXPECT_EQ(marker->GetParent(), nullptr);
  ZoneDeplace(nullptr, 1, 1, 1);
  MajMinMax(nullptr);
  ZoneHomotetie(nullptr, 2, 0, 0, 0);
  ZoneRotation(nullptr, 1, 0, 0, 0);
  // The ones show that a null group makes the call write zeros.
  double b[6] = {1, 1, 1, 1, 1, 1};
  GetMinMax(nullptr, b[0], b[1], b[2], b[3], b[4], b[5]);
  for (double v : b) EXPECT_EQ(v, 0.0);
}

TEST_F(ApiDocTest, GroupMovesScalesAndTurnsWhatItHolds) {
  std::unique_ptr<CZone> zone(ZoneNew());
  CMarker* a = MarkerNew();
  CMarker* b = MarkerNew();
  MarkerSet(*a, 1, 0, 0);
  MarkerSet(*b, 3, 2, 1);
  ZoneAdd(zone.get(), static_cast<const CMarker*>(a));
  ZoneAdd(zone.get(), static_cast<const CMarker*>(b));
  // GetMinMax hands out the stored box, so MajMinMax comes first to bring it up to date.
  MajMinMax(zone.get());
  double box[6];
  GetMinMax(zone.get(), box[0], box[1], box[2], box[3], box[4], box[5]);
  const double expected[6] = {1, 0, 0, 3, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], expected[i]) << i;

  ZoneDeplace(zone.get(), -1, 0, 0);  // a at the origin, b at (2, 2, 1)
  // Factor 2 about the origin: b goes from (2, 2) to (4, 4), and a stays at the origin.
  ZoneHomotetie(zone.get(), 2, 0, 0, 0);
  double x, y, z;
  b->GetPosition(x, y, z);
  EXPECT_DOUBLE_EQ(x, 4);
  EXPECT_DOUBLE_EQ(y, 4);
  // A quarter turn about the origin takes (x, y) to (-y, x), so b goes from (4, 4) to (-4, 4). The
  // tolerance is for the rounding of M_PI / 2.
  ZoneRotation(zone.get(), M_PI / 2, 0, 0, 0);
  b->GetPosition(x, y, z);
  EXPECT_NEAR(x, -4, 1e-12);
  EXPECT_NEAR(y, 4, 1e-12);
  // The move, the scaling and the turn came after the last update, so the box is computed again
  // before it is read. a is at the origin, so b alone gives the smallest x and the largest y.
  MajMinMax(zone.get());
  GetMinMax(zone.get(), box[0], box[1], box[2], box[3], box[4], box[5]);
  EXPECT_NEAR(box[0], -4, 1e-12);
  EXPECT_NEAR(box[4], 4, 1e-12);
}

// ---- markers and solids

TEST_F(ApiDocTest, MarkerPositionLookAndColour) {
  std::unique_ptr<CMarker> marker(MarkerNew());
  MarkerSet(*marker, 0.1, 0.2, 0.3);
  EXPECT_EQ(marker->GetFlags() & 1, 1);  // box to recompute
  MarkerSetLook(*marker, 7);
  // One call sets both colours, the line's and the fill's, which are read back separately below.
  MarkerSetColor(*marker, 0x00FF00);
  double x, y, z;
  marker->GetPosition(x, y, z);
  EXPECT_EQ(x, 0.1);
  EXPECT_EQ(y, 0.2);
  EXPECT_EQ(z, 0.3);
  EXPECT_EQ(marker->GetLook(), 7);
  int s1, s2, line, f1, f2, fill;
  marker->GetStyle(s1, s2, line);
  marker->GetFillStyle(f1, f2, fill);
  EXPECT_EQ(line, 0x00FF00);
  EXPECT_EQ(fill, 0x00FF00);
}

TEST_F(ApiDocTest, SolidTakesACopyAndTolerancesReachItsParts) {
  std::unique_ptr<CObBrep> object(BrepNew());
  IwBrep* own = MakeTestBrep(0.01);
  BrepSet(*object, own);
  ASSERT_NE(object->GetBrep(), nullptr);
  EXPECT_NE(object->GetBrep(), own);
  // Freed before the object's solid is read again, so a solid merely shared with the caller would
  // not survive to the next check.
  DeleteTestBrep(own);  // the caller keeps and frees its own solid
  EXPECT_EQ(TestBrepTolerance(object->GetBrep()), 0.01);

  // With 0 as last argument the new tolerance goes to the solid alone, and its parts keep 0.01.
  BrepSetTolerance(*object, 0.002, 0);
  EXPECT_EQ(TestBrepTolerance(object->GetBrep()), 0.002);
  EXPECT_EQ(TestBrepPartsTolerance(object->GetBrep()), 0.01);
  // With 1 the parts take the new tolerance as well.
  BrepSetTolerance(*object, 0.003, 1);
  EXPECT_EQ(TestBrepTolerance(object->GetBrep()), 0.003);
  EXPECT_EQ(TestBrepPartsTolerance(object->GetBrep()), 0.003);

  BrepSetColor(object.get(), 0x0000FF);
  EXPECT_EQ(object->GetColor(), 0x0000FFu);
  BrepSetColor(nullptr, 1);
}

}  // namespace
