// The template family's setup read from machine files: limits, derived table values, defaults
// that follow other keys, and the built-in command sets chosen by "WhoAmI".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <cstring>

#include "builtinset.h"
#include "sets/familysets.h"
#include "coretestsupport.h"
#include "motion.h"
#include "usicore.h"
#include "usiprof.h"

namespace {

// The fill under test travels through this global because the setup function that a family takes
// has only the context, file and section as parameters. Read sets it before the settings are
// built.
UsiTemplateFill g_fill = UsiReadStandardTemplates;

int SetupWithTestFill(UsiContext* ctx, const char* file, const char* section) {
  return UsiReadTemplateSetup(ctx, file, section, g_fill);
}

// A context of the template family with the settings read from a machine file.
class Setup : public ::testing::Test {
 protected:
  // Reads the machine file text (section Principal) with `fill`; gives the result of the
  // settings, whose last step is the template setup.
  int Read(const std::string& keys, UsiTemplateFill fill = UsiReadStandardTemplates) {
    // The old settings were built with the address of family_, so they are cleaned up before
    // family_ is overwritten below.
    Release();
    family_ = UsiTemplateFamily(SetupWithTestFill);
    g_fill = fill;
    // The constructor already reads the file and runs the setup, so family_ and g_fill must both
    // be set by now.
    settings_ = std::make_unique<coretest::Settings>(keys, &family_);
    return settings_->readResult;
  }
  void TearDown() override { Release(); }
  // UsiCleanup needs the context that settings_ owns, so it runs before the reset. The null test
  // lets Read and TearDown both call this, also when nothing was read or a test calls Read several
  // times.
  void Release() {
    if (settings_) UsiCleanup(settings_->get());
    settings_.reset();
  }
  // Valid only after a Read. The next Read destroys this context, so a reference kept across two
  // reads dangles.
  UsiContext& ctx() { return *settings_->get(); }
  UsiTemplates& table() { return *ctx().templates; }
  std::string Line(int block, int k) { return ctx().block[block].line[k]; }

  std::unique_ptr<coretest::Settings> settings_;
  UsiFamily family_{};
};

TEST_F(Setup, BlockCountsAreClampedToTheirBlock) {
  std::string keys = "HeadPcrNb=25\r\n";
  for (int k = 0; k < 25; ++k) keys += "HeadPcrSz" + std::to_string(k) + "=L" + std::to_string(k) + "\r\n";
  keys += "EndPcrNb=-3\r\nEndPcrSz0=never\r\nHeadChoNb=2\r\nHeadChoSz0=\\27A\r\nHeadChoSz1=B\r\n";
  ASSERT_EQ(Read(keys), 1);
  EXPECT_EQ(ctx().block[kHeadPcr].count, 20);
  EXPECT_EQ(Line(kHeadPcr, 19), "L19");
  EXPECT_EQ(ctx().block[kEndPcr].count, 0);
  EXPECT_EQ(Line(kEndPcr, 0), "");
  EXPECT_EQ(ctx().block[kHeadCho].count, 2);
  // The file's \27 is a decimal code, 27 being 0x1b. The expected literal is split in two because
  // "\x1bA" would be read as one longer hex escape.
  EXPECT_EQ(Line(kHeadCho, 0), "\x1b" "A");  // escapes decoded
  // Blocks not named in the file read 0 lines, HeadPcr and EndPcr included.
  ASSERT_EQ(Read(""), 1);
  for (int b = 0; b < kUsiBlockCount; ++b) EXPECT_EQ(ctx().block[b].count, 0) << b;
}

TEST_F(Setup, CurveAngleSectionAndShortSegment) {
  // An angle outside 0 to 30, or nan, falls back to 5 and is not clamped: 31 gives 5, while 30
  // stays. The section is the larger of LAP and AVM, so LAP 0.00001 yields 5e-05. The last case
  // gives a short segment of 0.0012, three times its section of 0.0004, although LsegCurve asks
  // for 0.001; three times the default section is only 0.0009, and 0.001 stands.
  struct Case {
    const char* keys;
    double angleDeg, section, shortSegment;
  };
  // AVM is 5e-05 for the template family unless the file sets it.
  for (const Case& c : {Case{"", 5, 0.0003, 0.001},
                        Case{"AngleCurve=31\r\n", 5, 0.0003, 0.001},
                        Case{"AngleCurve=-1\r\n", 5, 0.0003, 0.001},
                        Case{"AngleCurve=30\r\n", 30, 0.0003, 0.001},
                        Case{"AngleCurve=nan\r\n", 5, 0.0003, 0.001},
                        Case{"LAP=0.00001\r\n", 5, 5e-05, 0.001},
                        Case{"LAP=0.00001\r\nAVM=0.0002\r\n", 5, 0.0002, 0.001},
                        Case{"LAP=0.0004\r\nLsegCurve=0.001\r\n", 5, 0.0004, 0.0012}}) {
    ASSERT_EQ(Read(c.keys), 1) << c.keys;
    // EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so the rounded divisors
    // 57.29578 and 2.001 matter here. An exact pi or a plain 2 would make the comparisons fail.
    const double a = c.angleDeg / 57.29578;
    EXPECT_DOUBLE_EQ(table().curveCos, std::cos(a)) << c.keys;
    EXPECT_DOUBLE_EQ(table().chordSin, std::sin(a / 2.001)) << c.keys;
    EXPECT_DOUBLE_EQ(table().sectionLength, c.section) << c.keys;
    EXPECT_NEAR(table().shortSegment, c.shortSegment, 1e-15) << c.keys;
  }
}

// Key numbers are not always table indexes: the texts of Mami10 and Mami12 turn up in entries 23
// and 24, and Mami1 supplies firstMami[0]. Mami3-0 lands in firstMami[2]. Entries that no key
// reaches hold the family's defaults, which may be empty, as entry 16 is.
TEST_F(Setup, MotionTemplatesFollowTheTextsReadBeforeThem) {
  ASSERT_EQ(Read("Mami10=RUN x\r\nMami12=RUNZ z\r\nMami1=ACROSS x,y\r\nMami3-0=FIRST z\r\n"), 1);
  EXPECT_STREQ(table().mami[23], "RUN x");
  EXPECT_STREQ(table().mami[24], "RUNZ z");
  EXPECT_STREQ(table().firstMami[0], "ACROSS x,y");
  EXPECT_STREQ(table().firstMami[1], "Z x,y,z");
  EXPECT_STREQ(table().firstMami[2], "FIRST z");
  EXPECT_STREQ(table().mami[8], "Cw x,y,z,i,j");
  EXPECT_STREQ(table().mami[9], "Ccw x,y,z,i,j");
  EXPECT_STREQ(table().mami[16], "");
  EXPECT_STREQ(table().mami[14], "V f");
  // A template longer than its 127 characters is cut.
  ASSERT_EQ(Read("Mami5=" + std::string(200, 'A') + "\r\n"), 1);
  EXPECT_EQ(std::string(table().mami[5]), std::string(127, 'A'));
}

TEST_F(Setup, SecondSpindleRangeTakesTheFirstWhenAbsent) {
  // Index 1 is the second range, and no key with its suffix is given, so it copies Ssz0, Ssz1,
  // Savp and Sszf. The quotes keep the leading space of " SP", since values are trimmed.
  ASSERT_EQ(Read("Ssz0=SP\r\nSsz1=\" SP\"\r\nSavp=1\r\nSszf=%.1f\r\nSstopSz0=M05\r\n"), 1);
  EXPECT_STREQ(ctx().spindleFmt[1].first, "SP");
  EXPECT_STREQ(ctx().spindleFmt[1].next, " SP");
  EXPECT_STREQ(ctx().spindleFmt[1].format, "%.1f");
  EXPECT_EQ(ctx().spindleFmt[1].keepPoint, 1);
  EXPECT_EQ(ctx().spindleFmt[1].keepZeros, 0);
  EXPECT_STREQ(ctx().sstopFirst[1], "M05");
  // The later stop word is not derived from the first one: with SstopSz0=M05 it still has its own
  // default.
  EXPECT_STREQ(ctx().sstopNext[1], " M5");
  // What counts is whether the key is present, not its value: Savp1=0 wins over Savp=1.
  ASSERT_EQ(Read("Ssz01=R\r\nSavp1=0\r\nSav01=5\r\nSavp=1\r\n"), 1);
  EXPECT_STREQ(ctx().spindleFmt[1].first, "R");
  EXPECT_EQ(ctx().spindleFmt[1].keepPoint, 0);
  EXPECT_EQ(ctx().spindleFmt[1].keepZeros, 1);
}

TEST_F(Setup, SpindleFactorsAndRanges) {
  ASSERT_EQ(Read("SmMin=0\r\nStoMac=3\r\n"), 1);
  EXPECT_DOUBLE_EQ(ctx().StoMac, 3);
  EXPECT_DOUBLE_EQ(ctx().StoMac1, 3);
  ASSERT_EQ(Read("SmMin=100\r\nSmin=1000\r\nSmax=18000\r\nStoMac=1\r\n"), 1);
  // The factor is (StoMac * Smax - SmMin) / (Smax - Smin), here 17900 / 17000, about 1.0529. The
  // second range starts from this new factor and not from the 1 in the file: (1.0529 * 18000 -
  // 100) / 17000, about 1.1090. Swapping the two steps would change the result.
  const double first = (18000.0 - 100) / 17000;
  EXPECT_DOUBLE_EQ(ctx().StoMac, first);
  EXPECT_DOUBLE_EQ(ctx().StoMac1, (first * 18000 - 100) / 17000);
  EXPECT_DOUBLE_EQ(ctx().Smin1, 1000);
  EXPECT_DOUBLE_EQ(ctx().SmMin1, 100);
  // Equal limits would divide by zero: the factor stays as read and the key is named.
  ASSERT_EQ(Read("SmMin=100\r\nSmin=5000\r\nSmax=5000\r\nStoMac=2\r\n"), 1);
  EXPECT_DOUBLE_EQ(ctx().StoMac, 2);
  EXPECT_TRUE(std::isfinite(ctx().StoMac1));
  // Each limit falls back on its own: Tmin1 keeps its 40, while the absent Tmax1 takes 9 from
  // Tmax.
  ASSERT_EQ(Read("Tmin=3\r\nTmax=9\r\nTmin1=40\r\n"), 1);
  EXPECT_EQ(ctx().Tmin1, 40);
  EXPECT_EQ(ctx().Tmax1, 9);
}

TEST_F(Setup, DriverKindNumberingAndWords) {
  struct Case {
    const char* keys;
    int tyDri;
  };
  // A missing key counts as 3; the other values tried, 0 and 1, both become 4.
  for (const Case& c : {Case{"", 3}, Case{"TyDri=3\r\n", 3}, Case{"TyDri=1\r\n", 4}, Case{"TyDri=0\r\n", 4}}) {
    ASSERT_EQ(Read(c.keys), 1);
    EXPECT_EQ(ctx().TyDri, c.tyDri) << c.keys;
  }
  ASSERT_EQ(Read(""), 1);
  EXPECT_STREQ(ctx().NszEnd, "\r\n");
  EXPECT_STREQ(ctx().Nszf, "N%d");
  EXPECT_STREQ(ctx().gFirst[2], "G2");
  EXPECT_STREQ(ctx().gNext[3], " G3");
  EXPECT_EQ(ctx().LusiByNc, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(ctx().axisFmt[k].format, "%.0f");
    EXPECT_STREQ(ctx().axisFmt[k].first, "");
    EXPECT_DOUBLE_EQ(ctx().XyzVTM[k], 100000);
  }
  // Lists are read entry by entry, so the empty second format leaves only the Y axis at "%.0f"
  // while its neighbours take theirs.
  ASSERT_EQ(Read("Xyzsz0=\"X\",\"Y\",\"Z\"\r\nXyzsz1=\" X\",\" Y\",\" Z\"\r\nXyzszf=\"%.3f\",\"\",\"%5.1f\"\r\n"
                 "Xyzavp=1,0,1\r\nNszEnd=\\n\r\nLusiByNc=1\r\n"),
            1);
  EXPECT_STREQ(ctx().axisFmt[0].first, "X");
  EXPECT_STREQ(ctx().axisFmt[2].next, " Z");
  EXPECT_STREQ(ctx().axisFmt[0].format, "%.3f");
  EXPECT_STREQ(ctx().axisFmt[1].format, "%.0f");
  EXPECT_STREQ(ctx().axisFmt[2].format, "%5.1f");
  EXPECT_EQ(ctx().axisFmt[0].keepPoint, 1);
  EXPECT_EQ(ctx().axisFmt[1].keepPoint, 0);
  EXPECT_STREQ(ctx().NszEnd, "\n");
  EXPECT_EQ(ctx().LusiByNc, 0);  // read only with Lusictrl
}

TEST_F(Setup, FormatsThatAreNoNumberFormatsAreRefused) {
  // A machine file's format is never used as given unless it prints exactly one number.
  ASSERT_EQ(Read("Xyzszf=\"%s\",\"%n\",\"%.2f%s\"\r\nFszf=%s%s%s\r\nSszf1=%n\r\nTszf=%f\r\n"), 1);
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(ctx().axisFmt[k].format, "%.0f") << k;
  EXPECT_STREQ(ctx().feedFmt.format, "%.0f");
  EXPECT_STREQ(ctx().spindleFmt[1].format, "%.0f");
  EXPECT_STREQ(ctx().toolFmt.format, "%d");
  // Each refused key is named once.
  const std::string& log = settings_->Log();
  // Xyzszf has three bad entries and must still be named once, so the search is repeated just
  // behind the first hit.
  for (const char* key : {"[Xyzszf]", "[Fszf]", "[Sszf1]", "[Tszf]"}) {
    const size_t at = log.find(key);
    EXPECT_NE(at, std::string::npos) << key << log;
    EXPECT_EQ(log.find(key, at + 1), std::string::npos) << key << log;
  }
}

// Every truncation and random byte flips of a full machine file: the setup never fails for a
// standard driver, every count stays within its block, every text within its buffer, every
// format prints one number.
TEST_F(Setup, DamagedMachineFilesGiveSettingsWithinTheirLimits) {
  std::string full =
      "TyDri=3\r\nNwithBl=1\r\nNszf=N%04d\r\nNszEnd=\\r\\n\r\nXyzsz0=\"X\",\"Y\",\"Z\"\r\n"
      "Xyzszf=\"%.3f\",\"%.3f\",\"%.3f\"\r\nXyzavp=1,1,1\r\nFszf=%.1f\r\nSszf1=%.2f\r\nAngleCurve=12\r\n"
      "LAP=0.0005\r\nLoopOnNoBlocNb=2\r\nLoopOnNoBlocSz0=nM30\r\nLoopOnNoBlocSz1=nM31\r\n"
      "HeadPcrNb=3\r\nHeadPcrSz0=%\r\nHeadPcrSz1=nG90\r\nHeadPcrSz2=nT t M6\r\nEndPcrNb=1\r\nEndPcrSz0=nM2\r\n"
      "Mami0=nG0 x y z\r\nMami5=nG1 x y\r\nMami8=nG2 x y i j\r\nSmMin=10\r\nSmin=100\r\nSmax=200\r\n";
  std::vector<std::string> damaged;
  // The bound is inclusive, so both the empty file and the undamaged one are among the cases.
  for (size_t n = 0; n <= full.size(); ++n) damaged.push_back(full.substr(0, n));
  // The fixed seed gives the same damaged files on each run, so a failure can be repeated.
  // Unsigned overflow in the generator wraps by definition.
  unsigned seed = 12345;
  for (int k = 0; k < 400; ++k) {
    std::string d = full;
    for (int f = 0; f < 3; ++f) {
      seed = seed * 1103515245 + 12345;
      // The mask lies between 1 and 255; a mask of 0 would leave the byte as it was. Flips can
      // also produce NUL bytes, line ends and broken key names.
      d[(seed >> 8) % d.size()] ^= static_cast<char>(1 + (seed >> 20) % 255);
    }
    damaged.push_back(d);
  }
  for (const std::string& text : damaged) {
    ASSERT_EQ(Read(text), 1) << text;
    for (int b = 0; b < kUsiBlockCount; ++b) {
      ASSERT_GE(ctx().block[b].count, 0);
      ASSERT_LE(ctx().block[b].count, kUsiBlockMax[b]);
      // strnlen returns the full size when it finds no terminator, so "less than" proves the text
      // ends inside its buffer. Lines beyond the count are checked too.
      for (int l = 0; l < kUsiBlockLines; ++l) ASSERT_LT(strnlen(ctx().block[b].line[l], kUsiLineSize), size_t(kUsiLineSize));
    }
    ASSERT_GE(table().loopCount, 0);
    ASSERT_LE(table().loopCount, kUsiLoopLines);
    for (const auto& m : table().mami) ASSERT_LT(strnlen(m, kUsiLineSize), size_t(kUsiLineSize));
    // The cosine falls as the angle grows, so an angle of at most 30 degrees means at least
    // cos(30), about 0.866. A NaN would fail this comparison as well.
    ASSERT_GE(table().curveCos, std::cos(30 / 57.29578) - 1e-12);
    // One flip can turn Smax=200 into 100, equal to Smin, which would make the divisor of the
    // factor zero.
    ASSERT_TRUE(std::isfinite(ctx().StoMac) && std::isfinite(ctx().StoMac1)) << text;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(ProfFormatValid(ctx().axisFmt[k].format, kProfFormatReal)) << text;
    ASSERT_TRUE(ProfFormatValid(ctx().feedFmt.format, kProfFormatReal)) << text;
    ASSERT_TRUE(ProfFormatValid(ctx().spindleFmt[1].format, kProfFormatReal)) << text;
    ASSERT_TRUE(ProfFormatValid(ctx().Nszf, kProfFormatInt)) << text;
    ASSERT_TRUE(ctx().TyDri == 3 || ctx().TyDri == 4);
  }
}

// ---- built-in command sets

struct ModelCase {
  const UsiBuiltInFamily* family;
  const char* whoAmI;
  // When false, the row ends at the lookup and the two fields below are not compared.
  bool known;
  int headPcrLines;  // of the set found
  const char* mami0;
};

TEST(BuiltInSets, ModelsAreRecognisedByTheirFamily) {
  // The lookup stays within the family it is given: SEI_Machine is unknown to the MultiCam family
  // but found in the Sei family, whatever its case.
  for (const ModelCase& c : {
           ModelCase{&kUsiRolandFamily, "MY PNC-MODE1 MILL", true, 3, "Z x,y,z"},
           ModelCase{&kUsiRolandFamily, "pnc-mode1", false, 0, nullptr},  // contains: case counts
           ModelCase{&kUsiRolandFamily, "pnc3000", true, 2, "Z x,y,z"},   // equals: any case
           ModelCase{&kUsiRolandFamily, "PNC3000X", false, 0, nullptr},
           ModelCase{&kUsiRolandFamily, "PNC2700m", true, 3, "!ZZ x,y,z"},
           ModelCase{&kUsiRolandFamily, "CAMM-3", true, 2, "Z x,y,z"},
           ModelCase{&kUsiRolandFamily, "UNKNOWN", false, 0, nullptr},
           ModelCase{&kUsiNorwickFamily, "norwick_3d", true, 3, "Z x,y,z"},
           ModelCase{&kUsiMultiCamFamily, "NEW MULTICAM 3000", true, 3, "Zx,y,z"},
           ModelCase{&kUsiMultiCamFamily, "SEI_Machine", false, 0, nullptr},
           ModelCase{&kUsiSeiFamily, "sei_machine", true, 3, "Zx,y,z"},
           ModelCase{&kUsiZundFamily, "Zund", true, 5, "MWx,y,z"},
           ModelCase{&kUsiIselFamily, "ISEL_STANDARD", true, 3, "MOVEABS x y z"},
           ModelCase{&kUsiFrancoFamily, "FE-MODE1", true, 3, "Z x,y,z"},
           ModelCase{&kUsiFrancoFamily, "PNC-MODE1", false, 0, nullptr},
           ModelCase{&kUsiSarnfeldFamily, "SARNFELD", true, 3, "U x0,y0,z0"},
           ModelCase{&kUsiWoodpeckerFamily, "WOODPECKER", true, 3, "PAx,y,z"},
       }) {
    const UsiBuiltInSet* set = UsiFindBuiltInSet(c.whoAmI, *c.family);
    // Fails on a set missing or found against expectation, so the continue below skips only models
    // meant to be unknown.
    ASSERT_EQ(set != nullptr, c.known) << c.whoAmI;
    if (!set) continue;
    EXPECT_STREQ(set->motions[0], c.mami0) << c.whoAmI;
    int lines = 0;
    // An entry's mask can name several blocks at once, so the HeadPcr bit is tested rather than
    // compared. Null line slots are unused and add nothing.
    for (int k = 0; k < set->blockCount; ++k)
      if (set->blocks[k].blocks & UsiBlockBit(kHeadPcr))
        for (const char* l : set->blocks[k].lines) lines += l != nullptr;
    EXPECT_EQ(lines, c.headPcrLines) << c.whoAmI;
  }
}

// Binds the Roland family to the fill signature. Its result decides that of the setup, so an
// unknown model makes Read give 0.
int RolandFill(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table) {
  return UsiApplyBuiltInSet(ctx, file, section, table, kUsiRolandFamily);
}

TEST_F(Setup, BuiltInSetFillsBlocksUnlessTheFileKeepsThem) {
  ASSERT_EQ(Read("WhoAmI=PNC2500\r\nHeadTotNb=1\r\nHeadTotSz0=FROM FILE\r\nMami5=FILE\r\n", RolandFill), 1);
  EXPECT_EQ(ctx().block[kHeadTot].count, 0);
  ASSERT_EQ(ctx().block[kHeadPcr].count, 3);
  // The set's texts keep their escapes undecoded: the block holds a real backslash before ^DF, and
  // motion 16 below holds \r\n as four characters.
  EXPECT_EQ(Line(kHeadPcr, 0), "\\^DF");
  EXPECT_EQ(Line(kHeadPcr, 1), "!MC 1");
  EXPECT_EQ(ctx().block[kEndPcr].count, 2);
  EXPECT_EQ(Line(kEndPcr, 0), "!MC 0");
  EXPECT_STREQ(table().mami[5], "!ZZ x,y,z");
  EXPECT_STREQ(table().mami[16], "!VZ f3;\\r\\nVS f3");
  EXPECT_STREQ(table().firstMami[2], "!ZZ x,y,z");
  // BppFree 1: the blocks of the file, the motions of the set.
  ASSERT_EQ(Read("WhoAmI=PNC2500\r\nBppFree=1\r\nHeadTotNb=1\r\nHeadTotSz0=FROM FILE\r\nMami5=FILE\r\n", RolandFill),
            1);
  EXPECT_EQ(ctx().block[kHeadTot].count, 1);
  EXPECT_EQ(Line(kHeadTot, 0), "FROM FILE");
  // The file names no HeadPcr lines, and the set's three do not fill the gap.
  EXPECT_EQ(ctx().block[kHeadPcr].count, 0);
  EXPECT_STREQ(table().mami[5], "!ZZ x,y,z");
  // An unknown model fails the setup.
  EXPECT_EQ(Read("", RolandFill), 0);
  // This model is matched as a whole, so an untrimmed trailing space would make it unknown, as the
  // extra X does in PNC3000X.
  EXPECT_EQ(Read("WhoAmI=PNC3000 \r\n", RolandFill), 1);  // the profile trims values
}

}  // namespace
