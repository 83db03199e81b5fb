// The machine-file readers and the core settings: sentinel, base-0 integers, lists, escapes,
// quoted lists, format checks, defaults by driver kind, and the checks of the output preparation.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "coretestsupport.h"
#include "usigeom.h"
#include "usiprof.h"

using namespace coretest;

namespace {

// dir is declared before file because members are initialised in that order and file is built from
// dir. The pointer from f() is good only while the object lives and file is unchanged.
struct ProfFile {
  TempDir dir;
  std::string file;
  explicit ProfFile(const std::string& keys) : file(dir.File("M.MAH")) { WriteText(file, "[Principal]\r\n" + keys); }
  const char* f() const { return file.c_str(); }
};

// The word coucou in either case, an empty value and an absent key give the default 77, but text
// that is no number gives 0. A leading 0 means octal, so 010 is 8, and a value too large is held
// at the largest int.
TEST(ProfRead, IntegersFollowTheSentinelAndBaseZero) {
  struct Case {
    const char* line;
    int expected;
  };
  const Case cases[] = {
      {"K=3\r\n", 3},        {"K=0x2\r\n", 2},      {"K=010\r\n", 8},     {"K=-12\r\n", -12},
      {"K=  12abc\r\n", 12}, {"K=abc\r\n", 0},      {"K=coucou\r\n", 77}, {"K=CouCou\r\n", 77},
      {"K=\r\n", 77},        {"Other=1\r\n", 77},   {"K=99999999999\r\n", 2147483647},
  };
  for (const Case& c : cases) {
    ProfFile p(c.line);
    int v = -1;
    EXPECT_EQ(ProfReadInt("Principal", "K", p.f(), 77, &v), 1);
    EXPECT_EQ(v, c.expected) << c.line;
  }
}

// Overflow is the one case here that returns 0, and it still stores the default. Text that is no
// number stores 0.0 and returns 1, so the result alone does not show that a number was read.
TEST(ProfRead, DoublesKeepTheirDefaultOnOverflow) {
  struct Case {
    const char* line;
    double expected;
    int result;
  };
  const Case cases[] = {
      {"K=0.25\r\n", 0.25, 1}, {"K=1e999\r\n", 7.5, 0}, {"K=x\r\n", 0.0, 1},
      {"K=COUCOU\r\n", 7.5, 1}, {"K=-3.5e-3\r\n", -0.0035, 1},
  };
  for (const Case& c : cases) {
    ProfFile p(c.line);
    double v = -1;
    EXPECT_EQ(ProfReadDouble("Principal", "K", p.f(), 7.5, &v), c.result) << c.line;
    EXPECT_EQ(v, c.expected) << c.line;
  }
}

// Entries after the stop take their own defaults, even if they would parse: in a,2,3 the 2 and 3
// are never used and the result is 0, 1, 0. Commas, semicolons and blanks separate entries, and
// those beyond the requested count are ignored.
TEST(ProfRead, ListsStopAtTheFirstEntryThatDoesNotParse) {
  struct Case {
    const char* line;
    double expected[3];
  };
  const Case cases[] = {
      {"L=0,,1\r\n", {0, 1, 0}},        {"L=0, 0.5, 1\r\n", {0, 0.5, 1}}, {"L=4\r\n", {4, 1, 0}},
      {"L=1;2;3;4\r\n", {1, 2, 3}},     {"L=coucou\r\n", {0, 1, 0}},      {"L=a,2,3\r\n", {0, 1, 0}},
  };
  const double defs[3] = {0, 1, 0};
  for (const Case& c : cases) {
    ProfFile p(c.line);
    // The 9s are neither defaults nor file values, so an entry the reader fails to write shows up.
    double v[3] = {9, 9, 9};
    ProfReadDoubleList("Principal", "L", p.f(), defs, v, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], c.expected[k]) << c.line << " entry " << k;
  }
  ProfFile ints("L=0x10 7\r\n");
  const int idefs[3] = {5, 6, 7};
  int iv[3];
  ProfReadIntList("Principal", "L", ints.f(), idefs, iv, 3);
  EXPECT_EQ(iv[0], 16);
  EXPECT_EQ(iv[1], 7);
  EXPECT_EQ(iv[2], 7);
}

// At most three digits belong to an escape: \1234 is character 123 followed by the digit 4. An
// unknown escape such as \q gives the letter itself, and a lone backslash at the end is dropped.
TEST(ProfRead, EscapesAreDecimalAndKeepZeroBytes) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"\\27[0m", std::string("\x1b") + "[0m"},
      {"\\013", "\r"},
      {"\\300", ","},  // 300 modulo 256
      {"a\\\\b", "a\\b"},
      {"\\r\\n\\t\\b\\f", "\r\n\t\b\f"},
      {"\\q\\\"", "q\""},
      {"end\\", "end"},
      {"\\0x", std::string("\0x", 2)},
      {"\\1234", std::string("\x7b") + "4"},
  };
  for (const Case& c : cases) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s", c.in.c_str());
    const int n = ProfUnescape(buf);
    // The string is built from the returned length, since \0 puts a zero byte in the text and
    // strlen would stop there.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.out) << c.in;
  }
}

TEST(ProfRead, TextsKeepTheMachineFilesBytes) {
  // The literal is split after \xb0 because C is a hex digit and would be taken into the escape.
  // The single bytes b0 and e9 are not valid UTF-8, so they come back intact only if the text is
  // handled byte by byte.
  ProfFile p("T=G1 \xb0" "C \xe9t\xe9\\126\r\nQ=\"\xb0\",\"\xe9\"\r\nLong=" + std::string(127, '\xe9') + "\r\n");
  char text[128];
  ProfReadString("Principal", "T", p.f(), "", text, sizeof text);
  EXPECT_STREQ(text, "G1 \xb0" "C \xe9t\xe9~");
  char a[20], b[20], c[20];
  char* outs[3] = {a, b, c};
  ProfReadQuotedList("Principal", "Q", p.f(), outs, 3, 20);
  EXPECT_STREQ(a, "\xb0");
  EXPECT_STREQ(b, "\xe9");
  // 127 bytes and the terminator fill the buffer of 128 exactly. Two bytes per character, as in
  // UTF-8, would need 254 and be cut.
  ProfReadString("Principal", "Long", p.f(), "", text, sizeof text);
  EXPECT_EQ(std::string(text), std::string(127, '\xe9')) << "127 characters fit, whatever their UTF-8 length";
}

// Once a value's outer quotes are stripped, "X"," Y"," Z" reads X"," Y"," Z, with the first entry
// not opened and the last not closed. The splitter must still find three entries and keep the
// blanks inside the quotes, while blanks around the commas are dropped.
TEST(ProfRead, QuotedListsSurviveTheRemovalOfEnclosingQuotes) {
  struct Case {
    const char* line;
    const char* expected[3];
  };
  const Case cases[] = {
      {"Q=\"X\",\" Y\",\" Z\"\r\n", {"X", " Y", " Z"}},
      {"Q=\"%.1f\",\"\"\r\n", {"%.1f", "", ""}},
      {"Q=\"\",\"B\",\"\"\r\n", {"", "B", ""}},
      {"Q=\"only\"\r\n", {"only", "", ""}},
      {"Q=\"A\", \"B\" , \"C\"\r\n", {"A", "B", "C"}},
      {"Q=\"open\r\n", {"open", "", ""}},
      {"Q=\"a\",\"b\",\"c\",\"d\"\r\n", {"a", "b", "c"}},
      {"Other=1\r\n", {"", "", ""}},
      {"Q=\"123456789012345678901234\"\r\n", {"1234567890123456789", "", ""}},
  };
  for (const Case& c : cases) {
    ProfFile p(c.line);
    // The buffers start non-empty, so entries absent from the file must be cleared by the reader.
    // With a size of 20, the 24-digit entry is cut to 19 characters and a terminator.
    char a[20] = "x", b[20] = "x", cc[20] = "x";
    char* outs[3] = {a, b, cc};
    ProfReadQuotedList("Principal", "Q", p.f(), outs, 3, 20);
    for (int k = 0; k < 3; ++k) EXPECT_STREQ(outs[k], c.expected[k]) << c.line << " entry " << k;
  }
}

// The count is held between 0 and the 20 rows available. For BNb=25 the file does have BSz20 to
// BSz24, but reading them would write past the array. Each text is also unescaped, so \t arrives
// as a tab.
TEST(ProfRead, NumberedStringsClampTheirCount) {
  struct Case {
    const char* count;
    int expected;
  };
  for (const Case& c : {Case{"25", 20}, Case{"20", 20}, Case{"2", 2}, Case{"-3", 0}, Case{"0", 0}}) {
    std::string keys = std::string("BNb=") + c.count + "\r\n";
    for (int i = 0; i < 25; ++i) keys += "BSz" + std::to_string(i) + "=L" + std::to_string(i) + "\\t\r\n";
    ProfFile p(keys);
    // The rows form one block: the reader gets its first byte and the row width 128, which must
    // match this declaration.
    char lines[20][128];
    std::memset(lines, 0, sizeof lines);
    int n = -1;
    EXPECT_EQ(ProfReadNumberedStrings("Principal", "BNb", p.f(), 20, "BSz", lines[0], 128, &n), c.expected);
    EXPECT_EQ(n, c.expected) << c.count;
    for (int i = 0; i < 20; ++i) {
      std::string expected;
      if (i < n) expected.append("L").append(std::to_string(i)).append("\t");
      EXPECT_EQ(std::string(lines[i]), expected) << c.count << " line " << i;
    }
  }
}

// A format from the machine file goes to a printf-style call with one argument of a fixed type. A
// second conversion, or a * width, would read an argument that was not passed, and %n would write
// to memory. %ld is refused because the argument is an int, and %% is allowed because it takes
// none.
TEST(ProfRead, FormatsHoldExactlyTheirOneConversion) {
  struct Case {
    const char* format;
    int kind, valid;
  };
  const Case cases[] = {
      {"%.3f", kProfFormatReal, 1},   {" H%.0f", kProfFormatReal, 1}, {"%+08.2e", kProfFormatReal, 1},
      {"%g%%", kProfFormatReal, 1},   {"%d", kProfFormatReal, 0},     {"%s", kProfFormatReal, 0},
      {"%n", kProfFormatReal, 0},     {"%f%f", kProfFormatReal, 0},   {"X", kProfFormatReal, 0},
      {"%*f", kProfFormatReal, 0},    {"%lf", kProfFormatReal, 0},    {"%.3", kProfFormatReal, 0},
      {"N%d", kProfFormatInt, 1},     {"%05i", kProfFormatInt, 1},    {"%ld", kProfFormatInt, 0},
      {"%x", kProfFormatInt, 0},      {"%s", kProfFormatText, 1},     {"%-20s", kProfFormatText, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfFormatValid(c.format, c.kind), c.valid) << c.format;
}

// ---- core settings

TEST(CoreSettings, GroupingOutsideItsRangeIsPerToolpath) {
  struct Case {
    const char* value;
    int tyUs;
  };
  // Only 1 and 2 are kept here and the others fall back to 0. 010 is read as octal 8, so it is out
  // of range too.
  for (const Case& c : {Case{"3", 0}, Case{"0x2", 2}, Case{"010", 0}, Case{"7", 0}, Case{"-1", 0}, Case{"1", 1}}) {
    Settings s(std::string("TyUs=") + c.value + "\r\n");
    EXPECT_EQ(s->TyUs, c.tyUs) << c.value;
  }
}

TEST(CoreSettings, DefaultsFollowTheDriverKind) {
  struct Case {
    int tyDri;
    double af, avm, z0;
    int vta;
  };
  // Only kinds 1 and 2 have defaults of their own here; 4 ends with those of 0. The three Z
  // positions share one default, so a change to it moves start, end and tool change together.
  for (const Case& c : {Case{0, 1e-05, 5e-05, 0.02, 0}, Case{1, 2e-05, 0.0001, 0.01, 1},
                        Case{2, 2.5e-05, 5e-05, 0.01, 1}, Case{4, 1e-05, 5e-05, 0.02, 0}}) {
    Settings s("TyDri=" + std::to_string(c.tyDri) + "\r\n");
    EXPECT_EQ(s->AF, c.af) << c.tyDri;
    EXPECT_EQ(s->AVM, c.avm) << c.tyDri;
    EXPECT_EQ(s->XyzIni[2], c.z0);
    EXPECT_EQ(s->XyzUp[2], c.z0);
    EXPECT_EQ(s->XyzTch[2], c.z0);
    EXPECT_EQ(s->VTA, c.vta);
    EXPECT_EQ(s->VTH, 1);
  }
  Settings plain("");
  EXPECT_EQ(plain->ZP, 0.002);
  EXPECT_EQ(plain->ZF, -0.1);
  EXPECT_EQ(plain->Hval, 1) << "the reader's default replaces the initial 4";
  EXPECT_EQ(plain->MatAxeNo, -1);
  EXPECT_STREQ(plain->mOn[49].next, " M");
  EXPECT_STREQ(plain->dwellFmt.format, " H%.0f");
  EXPECT_STREQ(plain->boxFmt[2].format, "%.3f");
  EXPECT_EQ(plain->boxFmt[2].keepPoint, 1);
  // MASTERVTA=1 prevails over VTA=0, and VTH also ends at 1 although the file says 0. The sentinel
  // works for core settings as well: ZP falls back to 0.002.
  Settings coucou("ZP=coucou\r\nMASTERVTA=1\r\nVTA=0\r\nVTH=0\r\n");
  EXPECT_EQ(coucou->ZP, 0.002);
  EXPECT_EQ(coucou->VTA, 1);
  EXPECT_EQ(coucou->VTH, 1);
}

// MatAxeNo switches on the frame keys and TypeAxe=2 the cylinder keys. Without them the same lines
// are ignored and the defaults stay, so CylD1 remains 0.114592 despite the 0.2 in the file.
TEST(CoreSettings, FrameAndCylinderKeysAreReadOnlyWhenSwitchedOn) {
  Settings off("MatAxeB=0,0.5,1\r\nCylD1=0.2\r\nCylModulo=360\r\n");
  EXPECT_EQ(off->MatAxeB[1], 1);
  EXPECT_EQ(off->CylD1, 0.114592);
  EXPECT_EQ(off->CylModulo, 0);
  EXPECT_EQ(off->rotaryAxis, -1);
  Settings on("MatAxeNo=0\r\nMatAxeB=0,0.5,1\r\nTypeAxe=2\r\nCylD1=0.2\r\nCylModulo=360\r\n");
  EXPECT_EQ(on->MatAxeB[1], 0.5);
  EXPECT_EQ(on->CylD1, 0.2);
  EXPECT_EQ(on->CylModulo, 360);
  EXPECT_EQ(on->CylMinusModuloZeroIsValModulo, 1);
  EXPECT_EQ(on->rotaryAxis, 1) << "Y is wrapped round a cylinder along X";
  EXPECT_EQ(on->moduloAxis, 1);
  // With CylAxe=1 the cylinder lies along Y and X is the wrapped axis, hence rotaryAxis 0.
  // CylAxeCart leaves cylinder at 0 all the same, so the two fields must not be taken for one
  // another. A negative modulo becomes 0.
  Settings cart("TypeAxe=2\r\nCylAxe=1\r\nCylAxeCart=1\r\nCylModulo=-5\r\n");
  EXPECT_EQ(cart->rotaryAxis, 0) << "the limit check skips the wrapped axis also in Cartesian output";
  EXPECT_EQ(cart->cylinder, 0);
  EXPECT_EQ(cart->CylModulo, 0);
}

// An entry given as empty and an entry left out both take %.3f. The point flags are reduced to 0
// or 1, so 5 is stored as 1, and the missing third flag defaults to 1.
TEST(CoreSettings, BoxFormatsTakeTheirDefaultForEmptyEntries) {
  Settings s("Boxszf=\"%.1f\",\"\"\r\nBoxavp=0,5\r\n");
  EXPECT_STREQ(s->boxFmt[0].format, "%.1f");
  EXPECT_STREQ(s->boxFmt[1].format, "%.3f");
  EXPECT_STREQ(s->boxFmt[2].format, "%.3f");
  EXPECT_EQ(s->boxFmt[0].keepPoint, 0);
  EXPECT_EQ(s->boxFmt[1].keepPoint, 1);
  EXPECT_EQ(s->boxFmt[2].keepPoint, 1);
}

TEST(CoreSettings, FamilySetupFailureIsReported) {
  // The family is static so that it outlives the Settings given its address. f{} sets the other
  // members to zero, and the lambda has no capture, so it converts to a plain function pointer.
  static const UsiFamily refusing = [] {
    UsiFamily f{};
    f.setup = [](UsiContext*, const char*, const char*) { return 0; };
    return f;
  }();
  Settings s("", &refusing);
  EXPECT_EQ(s.readResult, 0);
  EXPECT_NE(s.Log().find("Can't recognize the machine"), std::string::npos) << s.Log();
}

// A machine file's keys and the message its preparation gives (empty: prepared).
struct PrepareCase {
  const char* keys;
  const char* message;
};

// N is deduced from the array, so a case can be added without touching a count. The whole log is
// compared, not searched: a second message after the first failure, or any message on success,
// makes the case fail.
template <size_t N>
void ExpectPrepare(const PrepareCase (&cases)[N]) {
  for (const PrepareCase& c : cases) {
    Settings s(c.keys);
    EXPECT_EQ(UsiPrepare(s.get()), c.message[0] ? 0 : 1) << c.keys;
    EXPECT_EQ(s.Log(), c.message[0] ? std::string("\r\nMess : ") + c.message : std::string()) << c.keys;
  }
}

// Values not given are the defaults, such as ZP 0.002 and a start Z of 0.02. ZD = 0.003 is
// therefore above ZP and refused, while ZP = 0.02 equals the start Z and passes. When both end and
// start are too low, the end's message wins, which fixes the order of the checks.
TEST(CorePrepare, ZLevelChecksStopAtTheFirstFailure) {
  const PrepareCase cases[] = {
      {"ZD=0\r\nZF=0.001\r\n", " Z start must be higher than Z end "},
      {"ZD=0\r\nZF=0.001\r\nWithCtrlZlevel=1\r\n", ""},
      {"ZD=0.003\r\nZF=0\r\n", " Z between Ctr must be higher than Zstart "},
      {"ZG=-0.001\r\n", " Zapproach must be positive "},
      {"XyzUp=0,0,0.001\r\nXyzIni=0,0,0.001\r\n", " Z of end position must be higher than Z between Ctr "},
      {"XyzIni=0,0,0.001\r\n", " Z of initial position must be higher than Z between Ctr "},
      {"XyzIni=0,0,0.001\r\nXyzIniW=0,0,1\r\n", ""},
      {"XyzTch=0,0,0.001\r\n", " Z of change tool position must be higher than Z between Ctr "},
      {"ZP=0.02\r\n", ""},
      {"WithCtrlZlevel=3\r\nZG=-1\r\n", ""},
  };
  ExpectPrepare(cases);
}

TEST(CorePrepare, CylinderAndFrameChecks) {
  // Keys are in metres and messages in millimetres: 0.0005 is reported as 0.5 mm, under the 1 mm
  // minimum. The axis letter follows CylAxe. The circular cases need A at Y = 0 and C at the same
  // X as A; the last case meets both and passes.
  const PrepareCase cases[] = {
      {"TypeAxe=2\r\nCylP1=0\r\nCylP2=0.0005\r\n",
       "X1 [0.000000 mm] X2 [0.500000 mm] : delta on cylinder axis must be > 1.000000 mm"},
      {"TypeAxe=2\r\nCylAxe=1\r\nCylP1=0.01\r\nCylP2=0.0105\r\n",
       "Y1 [10.000000 mm] Y2 [10.500000 mm] : delta on cylinder axis must be > 1.000000 mm"},
      {"TypeAxe=2\r\nTyDri=2\r\n", "Cylinder axis is not available on that machine"},
      {"TypeAxe=2\r\nTyDri=2\r\nCylAxeCart=1\r\n", ""},
      {"MatAxeNo=0\r\nMatAxeA=0,0,0\r\nMatAxeB=0,0,0\r\n", "Can't define the rotation matrix"},
      {"TypeAxe=2\r\nCylDir=1\r\nMatAxeNo=1\r\nMatAxeA=0,0.5,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0,0,1\r\n",
       " Circular axe must be on Y = 0.0 "},
      {"TypeAxe=2\r\nCylDir=1\r\nMatAxeNo=1\r\nMatAxeA=0,0,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0.5,0,1\r\n",
       " Use same X value for circular Z orientation "},
      {"TypeAxe=2\r\nCylDir=1\r\nMatAxeNo=1\r\nMatAxeA=0,0,0\r\nMatAxeB=1,0,0\r\nMatAxeC=0,0,1\r\n", ""},
  };
  ExpectPrepare(cases);
}

// The slopes are per unit of length along the axis: the radius goes from 0.05 to 0.025 over 0.1,
// or -0.25, and Z rises 0.01 over 0.1. The work diameter here is the smaller of the two ends.
TEST(CorePrepare, ConeSlopesAndInversion) {
  Settings s("TypeAxe=2\r\nCylD1=0.1\r\nCylD2=0.05\r\nCylP1=0\r\nCylP2=0.1\r\nCylZ2=0.01\r\n");
  ASSERT_EQ(UsiPrepare(s.get()), 1) << s.Log();
  EXPECT_EQ(s->cone, 1);
  EXPECT_DOUBLE_EQ(s->rSlope, -0.25);
  EXPECT_DOUBLE_EQ(s->zSlope, 0.1);
  EXPECT_DOUBLE_EQ(s->workDiameter, 0.05);
  EXPECT_EQ(s->VTA, 1) << "arcs are written as chords on a cylinder";
  // The radius 0.05 - 0.25 X reaches zero at X = 0.2, and that point already counts as inverted.
  // Going to X = -0.3 only widens the cone to a radius of 0.125.
  EXPECT_EQ(UsiConeInverted(s.get(), 0, 0.1), 0);
  EXPECT_EQ(UsiConeInverted(s.get(), 0, 0.2), 1);
  EXPECT_EQ(UsiConeInverted(s.get(), -0.3, 0.05), 0);
  // CylP2=0 passes preparation and leaves cone at 0, so there is no slope and even X = 5 cannot
  // invert it.
  Settings cylinder("TypeAxe=2\r\nCylP2=0\r\n");
  ASSERT_EQ(UsiPrepare(cylinder.get()), 1);
  EXPECT_EQ(cylinder->cone, 0);
  EXPECT_EQ(UsiConeInverted(cylinder.get(), 0, 5), 0);
  Settings plain("");
  ASSERT_EQ(UsiPrepare(plain.get()), 1);
  EXPECT_EQ(plain->workDiameter, 2e10);
}

// A bad format does not stop the preparation: it returns 1, puts the default in place and names
// the key in the log. In a list only the bad entry is replaced, so %.2f survives beside %p.
TEST(CorePrepare, BadWordFormatsAreReplacedAndReported) {
  Settings s("Hszf=%s%s%s\r\nMszf7=%n\r\nCutPressSzf=%d\r\nBoxszf=\"%.2f\",\"%p\"\r\nMszNf4=\r\n");
  ASSERT_EQ(UsiPrepare(s.get()), 1);
  EXPECT_STREQ(s->dwellFmt.format, " H%.0f");
  EXPECT_STREQ(s->mOn[7].format, "%d");
  EXPECT_STREQ(s->CutPressSzf, "%.0f");
  EXPECT_STREQ(s->boxFmt[0].format, "%.2f");
  EXPECT_STREQ(s->boxFmt[1].format, "%.3f");
  EXPECT_STREQ(s->mOff[4].format, "") << "an empty format prints no number and is kept";
  EXPECT_EQ(s.Log().find("MszNf4"), std::string::npos);
  for (const char* key : {"[Hszf]", "[Mszf7]", "[CutPressSzf]", "[Boxszf]"})
    EXPECT_NE(s.Log().find(std::string(key) + " absent or incorrect in section [Principal]"), std::string::npos)
        << key << "\n" << s.Log();
}

TEST(CorePrepare, StartPositionAndFeedsAreDerived) {
  Settings s("XyzIni=0.0123456,0,0.05\r\nXyzUp=0.5,0.6,0.07\r\nXyzUpW=1,0,0\r\n");
  // The feeds are set before UsiPrepare because it derives the others from them. Fzmax, given
  // here, is kept at 3, while Fzmin is filled from Fmin.
  s->Fzmax = 3;
  s->Fini = 0.5;
  ASSERT_EQ(UsiPrepare(s.get()), 1) << s.Log();
  EXPECT_EQ(s->macPos[0], 1235);
  EXPECT_DOUBLE_EQ(s->startPos[0], 0.01235);
  EXPECT_EQ(s->macDelta[0], 0) << "the deltas are cleared after the start is snapped";
  // A 1 in XyzUpW makes that axis take its end value from XyzIni instead of XyzUp, so 0.5 is
  // ignored. The value is copied as read, 0.0123456, not the snapped 0.01235 of startPos.
  EXPECT_EQ(s->endPos[0], 0.0123456) << "the end takes X from the start position";
  EXPECT_EQ(s->endPos[1], 0.6);
  EXPECT_EQ(s->Fzmin, s->Fmin);
  EXPECT_EQ(s->Fzmax, 3);
  EXPECT_EQ(s->FZtoMac, s->FtoMac);
  EXPECT_DOUBLE_EQ(s->feedMac, 0.5 * 16.66666);
  EXPECT_DOUBLE_EQ(s->feedMaxMac, 5 * 16.66666);
  EXPECT_EQ(s->program, 1);
  EXPECT_EQ(s->blockNumber, 1);
}

// With 100000 units on X and 50000 on Y, a circle of radius 0.01 spans 1000 units one way and 500
// the other. One radius cannot describe that to the machine, so arcs are turned into chords.
TEST(CorePrepare, DifferentXYScalesForceChords) {
  Settings s("");
  s->XyzVTM[1] = 50000;
  ASSERT_EQ(UsiPrepare(s.get()), 1);
  EXPECT_EQ(s->VTA, 1);
  EXPECT_EQ(s->VTH, 1);
}

}  // namespace
