// The template expansion engine, expanding into a real output file: the number rules of word
// formats, numbering and counts, the template language's variables, quotes and escapes, and
// expansions that do not fit.
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "coretestsupport.h"
#include "win/tests/fulldisk.h"
#include "output.h"
#include "usigeom.h"

using namespace coretest;

namespace {

TEST(WordFormat, NumberRules) {
  struct Case {
    const char* format;
    double value;
    int keepPoint, keepZeros;
    const char* expected;
  };
  const Case cases[] = {
      {"%.3f", 1.5, 0, 0, "1.5"},     {"%.3f", 2, 0, 0, "2"},        {"%.3f", 2, 1, 0, "2."},
      {"%.0f", 7, 1, 0, "7."},        {"%.0f", 7, 0, 0, "7"},        {"%.3f", 1.5, 0, 1, "1.500"},
      {"%.3f", 1.5, 1, 1, "1.500"},   {"%.3f", -0.25, 0, 0, "-0.25"}, {"%.3e", 1.5, 0, 0, "1.500e+00"},
      {"%.0f", 100, 0, 0, "100"},     {"%.2f", 100, 0, 0, "100"},    {"%.3f", 2, 7, 0, "2"},
      {"X%.1fY", 3, 0, 0, "X3.0Y"},   {"%08.3f", 1.25, 0, 0, "0001.25"},
      // signs of values rounding to zero, carries, binary values below and above a half, a point
      // in the literal text, values past the direct printing
      {"%.3f", -0.0001, 0, 0, "-0"},  {"%.3f", -0.0001, 1, 0, "-0."}, {"%.3f", -0.0001, 0, 1, "-0.000"},
      {"%.3f", 0.0004, 0, 0, "0"},    {"%.3f", 9.9996, 0, 0, "10"},   {"%.3f", 9.9996, 1, 0, "10."},
      {"%.2f", 2.675, 0, 0, "2.67"},  {"%.1f", 0.05, 0, 0, "0.1"},    {"%.4f", -10.1, 0, 0, "-10.1"},
      {"N.%.3f", 120.5, 0, 0, "N.120.5"}, {"N.%.3f", 120, 0, 0, "N.120"}, {"%.1f.", 1.5, 0, 0, "1.5"},
      {"%.3f", 1e11 + 0.5, 0, 0, "100000000000.5"}, {"%.3f", -1e12, 1, 0, "-1000000000000."},
      {"%.9f", 1e-9, 0, 0, "0.000000001"}, {"%.9f", 4e-10, 0, 0, "0"},
  };
  for (const Case& c : cases) {
    char out[64];
    const int n = UsiFormatNumber(out, sizeof out, c.format, c.value, c.keepPoint, c.keepZeros);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected)
        << c.format << " " << c.value << " " << c.keepPoint << c.keepZeros;
  }
}

TEST(WordFormat, PrefixesFollowTheLineStateAndFitTheText) {
  UsiWordFormat f = {"X", " X", "%.1f", "mm", 0, 0};
  char text[32];
  int pos = 0, started = 0;
  ASSERT_EQ(UsiFormatReal(text, sizeof text, &pos, &started, &f, 1.25), 1);
  ASSERT_EQ(UsiFormatReal(text, sizeof text, &pos, &started, &f, 2), 1);
  EXPECT_EQ(std::string(text, static_cast<size_t>(pos)), "X1.2mm X2mm");
  UsiWordFormat t = {"T", " T", "%d", "", 0, 0};
  ASSERT_EQ(UsiFormatInt(text, sizeof text, &pos, &started, &t, 12), 1);
  ASSERT_EQ(UsiFormatText(text, sizeof text, &pos, &started, "M5", " M5"), 1);
  EXPECT_STREQ(text, "X1.2mm X2mm T12 M5");
  char small[8];
  int p2 = 0, s2 = 0;
  EXPECT_EQ(UsiFormatReal(small, sizeof small, &p2, &s2, &f, 123456.0), 0) << "does not fit: refused";
  EXPECT_LT(p2, 8);
  UsiWordFormat empty = {"A", "B", "%.0f", "C", 0, 0};
  int p3 = 0, s3 = 0;
  ASSERT_EQ(UsiFormatReal(text, sizeof text, &p3, &s3, &empty, 0), 1);
  EXPECT_STREQ(text, "A0C");
}

// Expands each template in turn and gives the output file's text.
std::string Expanded(const std::string& keys, const std::vector<std::string>& templates,
                     void (*setUp)(UsiContext*) = nullptr) {
  EngineBench b(keys);
  EXPECT_EQ(b.prepared, 1) << b.Log();
  EXPECT_EQ(b.opened, 1);
  if (setUp) setUp(b.get());
  for (const std::string& t : templates) EXPECT_EQ(UsiExpand(b.get(), t.c_str()), 1) << t;
  return b.Text();
}

TEST(Engine, BlockNumbersRepeatAndStep) {
  EngineBench b("");
  b->NwithBl = 1;
  b->Nmin = b->blockNumber = 10;
  b->Nincr = 5;
  b->Nrep = 2;
  for (int i = 0; i < 6; ++i) ASSERT_EQ(UsiExpand(b.get(), "G1"), 1);
  EXPECT_EQ(b->unitLines, 6);
  EXPECT_EQ(b->unitBytes, 6 * 7);
  EXPECT_EQ(b.Text(), "N10G1\r\nN10G1\r\nN15G1\r\nN15G1\r\nN20G1\r\nN20G1\r\n");
  EXPECT_EQ(b->blockNumber, 10) << "the block number restarts with the next output";
  EXPECT_EQ(b->jobLines, 6);
  EXPECT_EQ(b->program, 2);
}

TEST(Engine, EmptyExpansionsWriteNothingAndKeepTheNumbering) {
  EngineBench b("");
  b->NwithBl = 1;
  ASSERT_EQ(UsiExpand(b.get(), ""), 1);
  ASSERT_EQ(UsiExpand(b.get(), "x!y!"), 1) << "nothing changed since the start position";
  ASSERT_EQ(UsiExpand(b.get(), "^"), 1);
  ASSERT_EQ(UsiExpand(b.get(), "Gn"), 1);
  ASSERT_EQ(UsiExpand(b.get(), "A"), 1);
  EXPECT_EQ(b.Text(), "N1G\r\nN2\r\nN3A\r\n") << "a final new line leaves a line holding its prefix";
}

TEST(Engine, NumberedLinesOnlyWithTheLetterN) {
  struct Case {
    int withBl;
    const char* line;
    const char* expected;
  };
  for (const Case& c : {Case{1, "nG0", "N1G0\r\n"}, Case{0, "nG0", "G0\r\n"}, Case{1, "G0", "G0\r\n"},
                        Case{0, "G0", "G0\r\n"}}) {
    EngineBench b("");
    b->NwithBl = c.withBl;
    ASSERT_EQ(UsiExpandLine(b.get(), c.line), 1);
    EXPECT_EQ(b.Text(), c.expected) << c.withBl << " " << c.line;
  }
  EngineBench block("");
  block->NwithBl = 1;
  const char lines[3][kUsiLineSize] = {"nA", "B", "nC"};
  ASSERT_EQ(UsiExpandBlock(block.get(), 3, lines), 1);
  ASSERT_EQ(UsiExpandBlock(block.get(), 0, lines), 1);
  ASSERT_EQ(UsiExpandUnnumbered(block.get(), "D"), 1);
  ASSERT_EQ(UsiExpandFormatted(block.get(), "n%s%d", "E", 5), 1);
  ASSERT_EQ(UsiExpandFormatted(block.get(), "%s", ""), 1);
  EXPECT_EQ(block.Text(), "N1A\r\nB\r\nN2C\r\nD\r\nN3E5\r\n");
}

void Move(UsiContext* c) {
  double p[3] = {0.0123, -0.0045, 0.001};
  UsiMoveToMachine(c, p);
}

TEST(Engine, Variables) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Start position (0, 0, 0.02); the move goes to (0.0123, -0.0045, 0.001).
  const Case cases[] = {
      {"G1x y z", "G1X1230 Y-450 Z100"},
      {"x!y!z!", "X1230Y-450Z100"},
      {"x0 z0", "X1230 Z-1900"},
      {"xd zd", "X0 Z2000"},
      {"xd!", "X0"},
      {"z1|z2 z3", "200-10000 100"},
      {"\"x\"\\x", "xx"},
      {"\"a\\tb\\\"c\"", "a\tb\"c"},
      {"m1", "10"},
      {"m01", "M1"},
      {"m 7X", "M7X"},
      {"m99", "M0"},
      {"m-3", "M0"},
      {"Am3m4", "A M3 M4"},
      {"m?5", "M5"},
      {"d?X", "X"},
      {"d", "D1"},
      {"g", "G1"},
      {"Ag", "A G1"},
      {"f", "10"},
      {"p", "%1"},
      {"p0", "%1"},
      {"pn", ""},
      {"c", "57.296"},
      {"c5c9", "114.59257.2969"},
      {"@3", "0"},
      {"@", ""},
      {"h", "G4 H1000"},
      {"h?", ""},
      {"Ah?", "A"},
      {"s0", "M5"},
      {"s?0", ""},
      {"t", "T1"},
      {"t?", ""},
      {"tq", "T1q"},
      {"k!", ""},
      {"i0!j0!", ""},
      {"Ai j", "A0 0"},
      {"b e l o q u v w B", "b e l o q u v w B"},
      {"\xe9t\xe9", "\xe9 T1\xe9"},
  };
  for (const Case& c : cases) {
    const std::string text =
        Expanded("Xyzsz0=\"X\",\"Y\",\"Z\"\r\n", {c.text}, [](UsiContext* ctx) {
          for (int k = 0; k < 3; ++k) {
            std::snprintf(ctx->axisFmt[k].first, kUsiWordSize, "%c", 'X' + k);
            std::snprintf(ctx->axisFmt[k].next, kUsiWordSize, "%c", 'X' + k);
          }
          ctx->Hset = 0;
          ctx->dwell = 1;
          Move(ctx);
        });
    const std::string expected = c.expected[0] ? std::string(c.expected) + "\r\n" : "";
    EXPECT_EQ(text, expected) << c.text;
  }
}

// The engine keeps the parts of short formats between lines: a format changed in place, formats
// sharing slots, "%f" beside "%.6f", and a format of 8 characters and more each print as printf.
TEST(Engine, WordFormatsChangedBetweenLines) {
  EngineBench b("Xyzsz0=\"X\",\"Y\",\"Z\"\r\n");
  for (int k = 0; k < 3; ++k) {
    std::snprintf(b->axisFmt[k].first, kUsiWordSize, "%c", 'X' + k);
    std::snprintf(b->axisFmt[k].next, kUsiWordSize, "%c", 'X' + k);
    b->axisFmt[k].keepZeros = 1;
  }
  b->Hset = 0;
  Move(b.get());
  const char* formats[] = {"%.1f", "%.2f", "%.3fmm", "A%.1f", "AB%.1f", "%f", "%.6f", "%.0f;",
                           "[%.4f]", "%.5f", "%.7f", "%.8f", "%.9f", "%.3f   ", "mm%.3fmm", "%.3f"};
  std::string expected;
  for (int round = 0; round < 2; ++round) {
    for (const char* f : formats) {
      for (int k = 0; k < 3; ++k) std::snprintf(b->axisFmt[k].format, kUsiFormatSize, "%s", f);
      ASSERT_EQ(UsiExpand(b.get(), "x y z"), 1) << f;
      char line[160];
      const std::string g = std::string("X") + f + " Y" + f + " Z" + f + "\r\n";
      std::snprintf(line, sizeof line, g.c_str(), 1230.0, -450.0, 100.0);
      expected += line;
    }
  }
  EXPECT_EQ(b.Text(), expected);
}

// A compiled template prints what its text prints, line after line: positions that change or
// stay, line numbers counting up by steps, past 9, 99 and 0 and jumping, word formats, prefixes
// and flags rewritten in place between lines, long formats, and templates the interpreter reads.
TEST(Engine, CompiledTemplatesPrintAsTheirText) {
  const char* templates[] = {"gx y z",          "x!y!z! f",       "X x0 Y y0! zd z1 z2| z3|", "i j k i0! j0 r a a0 a1 ac ac|",
                             "nG1 x ny^7 z",    "f0f1f2f3f4 ^x^y", "\"Q\" x",                  "s x"};
  for (const char* text : templates) {
    EngineBench interpreted(""), compiled("");
    UsiProgram* program = UsiCompile(compiled.get(), text);
    ASSERT_NE(program, nullptr);
    const char* formats[] = {"%.3f", "%.1f", "X%.2f", "%.4f", "%f", "%.3f   ", "%.0f"};
    for (int line = 0; line < 400; ++line) {
      for (EngineBench* b : {&interpreted, &compiled}) {
        UsiContext* c = b->get();
        c->NwithBl = 1;
        c->Nincr = line < 200 ? 1 : line < 300 ? 7 : 10;
        if (line == 0) c->blockNumber = -3;
        if (line == 100) c->blockNumber = 95;
        if (line == 150) c->blockNumber = 996;
        c->Gini = line % 4;
        // The depth stays for runs of lines; X and Y move.
        double p[3] = {0.0001 * line, -0.00005 * (line % 9), -0.001 * (line / 25)};
        UsiMoveToMachine(c, p);
        c->feedMac = line % 50 < 25 ? 600 : 1200.5;
        c->arcMac[0] = line % 3;
        c->arcDelta[1] = line % 2 ? 0 : 1.5;
        c->arcChanged[0] = line % 2;
        c->AEA = 1;
        UsiSetArcValues(c, 0.002 + line * 1e-5, line % 2 ? -1.5 : 0.7, 0.1, 0.2);
        if (line % 40 == 19)
          for (int k = 0; k < 3; ++k) c->axisFmt[k].keepZeros = !c->axisFmt[k].keepZeros;  // flags alone
        if (line % 40 == 39) {
          for (int k = 0; k < 3; ++k) {
            std::snprintf(c->axisFmt[k].format, kUsiFormatSize, "%s", formats[(line / 40 + k) % 7]);
            c->axisFmt[k].keepZeros = (line / 40) % 2;
            c->axisFmt[k].keepPoint = (line / 80) % 2;
            std::snprintf(c->axisFmt[k].next, kUsiWordSize, (line / 40) % 3 ? " %c" : "%c=", 'X' + k);
          }
          std::snprintf(c->Nszf, kUsiWordSize, "%s", (line / 40) % 2 ? "N%d" : "%d:");
        }
      }
      ASSERT_EQ(UsiExpand(interpreted.get(), text), 1) << text;
      ASSERT_EQ(UsiExpandProgram(compiled.get(), program), 1) << text;
    }
    EXPECT_EQ(compiled.Text(), interpreted.Text()) << text;
  }
}

// Positions printed from the grid counts of their snap (UsiExpandProgramAt) print as the
// positions themselves do: increment factors that are powers of ten up to the format's decimals
// and others (above them, negative, fractional), formats with and without the shortcut, the
// number rules, "!" with axes that stay, values on rounding ties, far values and zeros of both
// signs.
TEST(Engine, PositionsPrintedFromTheirGridCounts) {
  struct Grid {
    double vtm, mti;
  };
  const Grid grids[] = {{1000, 1000}, {100000, 1}, {1000, 10}, {1, 100000}, {1000, -1000}, {1000, 0.5}, {25.4, 100}};
  const char* templates[] = {"x y z", "gx! y! z!", "nx^7 y z"};
  const char* formats[] = {"%.3f", "%.1f", "%.4f", "%.0f", "X%.2f", "%.3fmm", "%f", "%.7f", "%.8f"};
  const double values[] = {0,       1e-4,     -1e-4,      5e-7,     -5e-7,      0.0123455, -0.0123455, 1.5,
                           -2.25,   1e-9,     -1e-9,      123.4567, -98765.4321, 5e5,      -5e5,       1e6,
                           0.25e-3, -0.25e-3, 0.0000005, 2.5e-4,   -3.5e-4,     7.77777,   0.1,        -0.1};
  const int kValues = static_cast<int>(sizeof values / sizeof values[0]);
  for (const Grid& grid : grids) {
    for (const char* text : templates) {
      EngineBench plain(""), counted("");
      UsiProgram* programs[2] = {UsiCompile(plain.get(), text), UsiCompile(counted.get(), text)};
      ASSERT_NE(programs[0], nullptr);
      ASSERT_NE(programs[1], nullptr);
      for (int line = 0; line < 240; ++line) {
        for (int b = 0; b < 2; ++b) {
          UsiContext* c = (b ? counted : plain).get();
          c->NwithBl = 1;
          if (line == 0) c->Gini = 1;
          for (int k = 0; k < 3; ++k) {
            if (line == 0) {
              c->XyzVTM[k] = grid.vtm;
              c->XyzMTI[k] = grid.mti;
              c->scale[k] = grid.vtm * grid.mti;
            }
            if (line % 24 == 0) {
              std::snprintf(c->axisFmt[k].format, kUsiFormatSize, "%s", formats[(line / 24 + k) % 9]);
              c->axisFmt[k].keepZeros = (line / 24) % 2;
              c->axisFmt[k].keepPoint = (line / 48) % 2;
            }
            // Words and flags rewritten alone between lines.
            if (line % 24 == 8) c->axisFmt[k].keepZeros = !c->axisFmt[k].keepZeros;
            if (line % 24 == 12) c->axisFmt[k].keepPoint = !c->axisFmt[k].keepPoint;
            if (line % 24 == 16) std::snprintf(c->axisFmt[k].next, kUsiWordSize, (line / 24) % 2 ? "%c=" : " %c", 'X' + k);
            if (line % 24 == 20) std::snprintf(c->axisFmt[k].suffix, kUsiWordSize, "%s", (line / 24) % 2 ? "" : "mm");
          }
          if (line % 24 == 4) std::snprintf(c->gNext[1], kUsiWordSize, "%s", (line / 24) % 2 ? " G1" : " G01");
          if (line % 48 == 44) std::snprintf(c->NszEnd, kUsiWordSize, "%s", (line / 48) % 2 ? "\r\n" : ";\n");
          if (line % 30 == 29) c->Gini = 1 - c->Gini;
          // X moves every line, Y every third, Z stays for runs.
          double p[3] = {values[line % kValues], values[(line / 3 * 5) % kValues], values[(line / 16 * 7) % kValues]};
          double counts[3];
          for (int k = 0; k < 3; ++k) counts[k] = UsiGridCount(c, k, p[k]);
          UsiMoveToMachine(c, p);
          ASSERT_EQ(b ? UsiExpandProgramAt(c, programs[b], counts) : UsiExpandProgram(c, programs[b]), 1) << text;
        }
      }
      EXPECT_EQ(counted.Text(), plain.Text()) << text << " on a grid of " << grid.mti;
    }
  }
}

// Within a run (the words and settings checked at its first line) the lines of three-decimal
// axis words are written by their flattened plan: the bytes as the general way prints them, on
// zeros of both signs, rounding ties at the last decimal, values whose digits carry into a new
// whole digit, values too large for the shortcut and tiny ones, with the number rules, words
// before and after the number, a G word and the line's buffer filling up and written out.
TEST(Engine, LinesOfARunPrintAsTheGeneralWay) {
  struct Grid {
    double vtm, mti;
  };
  const Grid grids[] = {{1000, 1000}, {1000, -1000}, {1000, 0.5}, {25.4, 100}, {1, 100000}};
  const char* templates[] = {"gx y z", "x y z", "gx! y z", "nx^7 y"};
  struct Words {
    const char *next, *suffix;
    int keepZeros, keepPoint;
  };
  const Words words[] = {{" %c", "", 0, 0}, {" %c", "", 1, 0}, {"%c=", "mm", 0, 1}, {" %c", ";", 1, 1}, {"", "", 0, 2}};
  const double values[] = {0,        -0.0,     0.0005,   -0.0005,   0.0015,     -0.0025, 9.9995,   -99.9995,
                           999.9995, 999999.9, 1000000,  -1e6,      123456.789, 1e12,    -1e12,    1e-9,
                           -1e-9,    4e-4,     -4e-4,    0.1,       -0.1,       100,     -2.5,     0.12345};
  const int kValues = static_cast<int>(sizeof values / sizeof values[0]);
  for (const Grid& grid : grids) {
    for (const char* text : templates) {
      EngineBench plain(""), inRun("");
      UsiProgram* programs[2] = {UsiCompile(plain.get(), text), UsiCompile(inRun.get(), text)};
      ASSERT_NE(programs[0], nullptr);
      ASSERT_NE(programs[1], nullptr);
      unsigned run = 0;
      for (int line = 0; line < 3000; ++line) {
        const Words& w = words[(line / 120) % 5];
        if (line % 120 == 0) ++run;  // the words change between runs only
        for (int b = 0; b < 2; ++b) {
          UsiContext* c = (b ? inRun : plain).get();
          c->NwithBl = 1;
          c->Gini = 1;
          for (int k = 0; k < 3; ++k) {
            if (line == 0) {
              c->XyzVTM[k] = grid.vtm;
              c->XyzMTI[k] = grid.mti;
              c->scale[k] = grid.vtm * grid.mti;
              std::snprintf(c->axisFmt[k].format, kUsiFormatSize, "%s", "%.3f");
            }
            if (line % 120 == 0) {
              std::snprintf(c->axisFmt[k].next, kUsiWordSize, w.next, 'X' + k);
              std::snprintf(c->axisFmt[k].suffix, kUsiWordSize, "%s", w.suffix);
              c->axisFmt[k].keepZeros = w.keepZeros;
              c->axisFmt[k].keepPoint = w.keepPoint;
            }
          }
          double p[3] = {values[line % kValues], values[(line / 3 * 5) % kValues], values[(line / 7) % kValues]};
          double counts[3];
          for (int k = 0; k < 3; ++k) counts[k] = UsiGridCount(c, k, p[k]);
          UsiMoveToMachine(c, p);
          ASSERT_EQ(b ? UsiExpandProgramAt(c, programs[b], counts, run) : UsiExpandProgram(c, programs[b]), 1) << text;
        }
      }
      EXPECT_EQ(inRun.Text(), plain.Text()) << text << " on a grid of " << grid.mti;
    }
  }
}

TEST(Engine, TheOutputNameAndBoxes) {
  EngineBench b("Boxszf=\"%.1f\"\r\n");
  ASSERT_EQ(b.prepared, 1);
  b->pcrBox = UsiBox{{0, 0, -0.001, 0.1, 0.05, 0}, {}, {}, {}};
  UsiBoxComplete(b.get(), &b->pcrBox);
  b->jobBox = UsiBox{{-0.01, 0, 0, 0.2, 0, 0}, {}, {}, {}};
  UsiBoxComplete(b.get(), &b->jobBox);
  for (const char* t : {"px0s", "px0M py0m", "px2m pz0", "px9", "px4s", "pf", "pg", "pi", "pu"})
    ASSERT_EQ(UsiExpand(b.get(), t), 1) << t;
  const std::string file = b.base + "00";
  const std::string name = file.substr(file.rfind('/') + 1);
  EXPECT_EQ(b.Text(), "10000.0\r\n10000.0 0.000\r\n-1000.0 -100.000\r\n%109\r\n%104 S2000\r\n" + file + "\r\n" +
                          name + "\r\nOUT\r\n");
}

TEST(Engine, NamesArePrintedInTheMachinesCodePage) {
  EngineBench b("");
  std::snprintf(b->toolName, sizeof b->toolName, "Fr\xc3\xa4se \xe2\x82\xac");  // UTF-8
  std::snprintf(b->tool.Reference, sizeof b->tool.Reference, "R\xc3\xa9" "f");  // the record's own bytes
  ASSERT_EQ(UsiExpand(b.get(), "(ts) (tr)"), 1);
  EXPECT_EQ(b.Text(), "(Fr\xe4se \x80) (R\xc3\xa9" "f)\r\n");
}

// A colour tool prints its index and its name as they stand unless the family set the colour
// words; the tool's own number and name stay for toolpaths without one.
TEST(Engine, ColourToolWords) {
  EngineBench b("");
  std::snprintf(b->toolName, sizeof b->toolName, "Cutter");
  b->toolNumber = 7;
  ASSERT_EQ(UsiExpand(b.get(), "tn tc"), 1);
  b->colour = 2;
  std::snprintf(b->colourName, sizeof b->colourName, "Red %%s \xc3\xa4");  // UTF-8, a percent sign
  ASSERT_EQ(UsiExpand(b.get(), "tn tc"), 1);
  b->colourFmt = UsiWordFormat{"P", ",P", "%02d", "", 0, 0};
  b->TcIncr = 1;
  std::snprintf(b->Tsznf, sizeof b->Tsznf, "<%%s>");
  ASSERT_EQ(UsiExpand(b.get(), "tn^tn tc t?n"), 1);
  b->TcIncr = std::numeric_limits<int>::max();
  std::snprintf(b->Tsznf, sizeof b->Tsznf, "%%.3s");
  ASSERT_EQ(UsiExpand(b.get(), "tn tc"), 1);
  std::snprintf(b->Tsznf, sizeof b->Tsznf, "%%1100s");
  EXPECT_EQ(UsiExpand(b.get(), "tc"), 0) << "longer than an expansion";
  EXPECT_EQ(b.Text(),
            "T7 Cutter\r\n"
            "2 Red %s \xe4\r\n"
            "P03,P03 <Red %s \xe4> \r\n"  // "t?n" with Tset off prints nothing
            "P2147483647 Red\r\n");
}

TEST(Engine, ArcValues) {
  EngineBench b("");
  b->AEA = 1;
  b->rayFmt = UsiWordFormat{"R", " R", "%.0f", "", 0, 0};
  UsiSetArcValues(b.get(), 0.002, -3 * M_PI / 2, 0, M_PI / 2);
  ASSERT_EQ(UsiExpand(b.get(), "r a a0 a1 a^0 ac"), 1);
  b->ArcAsomIsPos = 1;
  UsiSetArcValues(b.get(), 0.002, -M_PI / 2, 0, M_PI / 2);
  ASSERT_EQ(UsiExpand(b.get(), "r a ac|"), 1);
  b->AEA = 0;
  UsiSetArcValues(b.get(), 0.003, 0.1, 0.2, 0.3);
  ASSERT_EQ(UsiExpand(b.get(), "r a"), 1);
  EXPECT_EQ(b.Text(),
            "R-200 -270 0 90 -2700 -2.414\r\n"
            "R200 90 0.414\r\n"
            "R300 90\r\n");
}

TEST(Engine, ZeroBytesAreWrittenWithTheirLine) {
  EngineBench b("");
  ASSERT_EQ(UsiExpand(b.get(), "A\\0B\\255"), 1);
  ASSERT_EQ(UsiWriteRaw(b.get(), "\x01\x00\x02", 3), 1);
  ASSERT_EQ(UsiWriteRaw(b.get(), "x", 0), 1);
  EXPECT_EQ(b->unitLines, 2);
  EXPECT_EQ(b->unitBytes, 6 + 3);
  EXPECT_EQ(b.Text(), std::string("A\0B\xff\r\n\x01\x00\x02", 9));
}

TEST(Engine, ExpansionsThatDoNotFitFailTheRun) {
  EngineBench b("");
  std::string many(127, 'n');  // 127 new lines of "\r\n"... and eight-character prefixes
  std::snprintf(b->Nsz0, kUsiWordSize, "PREFIX: ");
  EXPECT_EQ(UsiExpand(b.get(), many.c_str()), 0);
  EXPECT_NE(b.Log().find("Error while writing [" + many + "] of Prgm:1 Line:0"), std::string::npos) << b.Log();
  EXPECT_EQ(b->unitLines, 0);
  std::string wide(300, 'A');
  EXPECT_EQ(UsiExpandFormatted(b.get(), "%s", wide.c_str()), 0) << "a formatted line longer than 255 characters";
  ASSERT_EQ(UsiExpand(b.get(), "OK"), 1);
  EXPECT_EQ(b.Text(), "PREFIX: OK\r\n");
}

TEST(Engine, NumbersThatDoNotFitAreNeverCut) {
  EngineBench b("");
  b->feedMac = 1e300;
  EXPECT_EQ(UsiExpand(b.get(), "G1f"), 0);
  EXPECT_NE(b.Log().find("Error while writing [G1f] of Prgm:1 Line:0"), std::string::npos) << b.Log();
  b->feedMac = 1e20;
  ASSERT_EQ(UsiExpand(b.get(), "G1f"), 1);
  EXPECT_EQ(b.Text(), "G1100000000000000000000\r\n");
}

TEST(Engine, WritesToAClosedOutputFail) {
  EngineBench b("");
  UsiCloseOutput(b.get());
  b->out = nullptr;
  EXPECT_EQ(UsiExpand(b.get(), "G0"), 0);
  EXPECT_EQ(UsiWriteRaw(b.get(), "G0", 2), 0);
  EXPECT_NE(b.Log().find("Error while writing [G0\r\n] of Prgm:2 Line:0"), std::string::npos) << b.Log();
}

}  // namespace

namespace {

// The engine prints the plain formats without printf; what it prints must be printf's text to the
// byte, ties and signs included.
TEST(WordFormat, PlainFormatsPrintAsPrintfDoes) {
  std::vector<double> values = {0,     -0.0,   0.5,    1.5,   2.5,    -0.5,  -2.5,   0.125,  0.375,
                                -0.3,  1e-7,   -1e-7,  0.05,  0.005,  0.045, 1.005,  2.675,  1234.5678,
                                1e11,  1e12,   -1e12,  1e20,  -1e300, 5e-324, 999.9995, 0.9999999999,
                                std::numeric_limits<double>::infinity(), std::nan("")};
  // Carries through every digit, the edges of 32-bit digit arithmetic and of the shortcut's
  // range, and the neighbours of halves (printf rounds the exact binary value).
  for (double v : {9.9995, 99.95, 0.95, 999999.5, 4294967295.0, 4294967296.0, 4294.967295, 4294.9672955,
                   42949672.95, 1099511627775.0, 1099511627776.0, 109951162.7776, 1e-9, 5e-10, 0.0000000005})
    for (double w : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) values.push_back(w);
  for (double half : {0.5, 1.5, 2.5, 0.25, 0.125, 1.0625, 12.3455, 0.0005, 2.0000005}) {
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, 10.0));
    values.push_back(-std::nextafter(half, 10.0));
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 6);
    values.push_back(unit(random) * scale);
    values.push_back(std::round(unit(random) * 2e6) / 2e3);  // many exact halves at 3 decimals
  }
  std::vector<std::string> formats = {"%f", "X%fY"};
  for (int p = 0; p <= 9; ++p) formats.push_back("%." + std::to_string(p) + "f");
  formats.push_back(" H%.0f");
  for (const std::string& f : formats) {
    for (double v : values) {
      char mine[64], theirs[128];
      const int n = UsiFormatNumber(mine, sizeof mine, f.c_str(), v, 0, 1);
      std::snprintf(theirs, sizeof theirs, f.c_str(), v);
      const std::string expected = std::strlen(theirs) < sizeof mine ? theirs : "";  // too long: refused
      ASSERT_EQ(std::string(mine, static_cast<size_t>(n)), expected) << f << " " << v;
    }
  }
  // The number rules act on the rounded digits: printf's text with its trailing decimal zeros,
  // then the bare point, taken off (or a point added), whatever the count of digits.
  for (int p = 1; p <= 9; ++p) {
    const std::string f = "%." + std::to_string(p) + "f";
    for (double v : values) {
      char theirs[512];
      std::snprintf(theirs, sizeof theirs, f.c_str(), v);
      std::string trimmed = theirs;
      if (trimmed.find_first_not_of("-.0123456789") != std::string::npos || trimmed.size() >= 63) continue;
      while (trimmed.back() == '0') trimmed.pop_back();
      for (int keepPoint = 0; keepPoint <= 1; ++keepPoint) {
        const std::string expected = trimmed.back() == '.' && !keepPoint ? trimmed.substr(0, trimmed.size() - 1)
                                                                         : trimmed;
        char mine[64];
        const int n = UsiFormatNumber(mine, sizeof mine, f.c_str(), v, keepPoint, 0);
        ASSERT_EQ(std::string(mine, static_cast<size_t>(n)), expected) << f << " " << v << " " << keepPoint;
      }
    }
  }
  // Three decimals come from a table of 1000 texts: every whole part and fraction below 1000, the
  // values halfway between (printf rounds their binary value either way), and the carry to 1000.
  for (int i = 0; i < 1000000; ++i) {
    for (double v : {i / 1000.0, -(i + 0.5) / 1000.0}) {
      char theirs[64];
      std::snprintf(theirs, sizeof theirs, "%.3f", v);
      std::string trimmed = theirs;
      while (trimmed.back() == '0') trimmed.pop_back();
      if (trimmed.back() == '.' && i % 2) trimmed.pop_back();
      char mine[64];
      const int n = UsiFormatNumber(mine, sizeof mine, "%.3f", v, 0, 1);
      ASSERT_EQ(std::string(mine, static_cast<size_t>(n)), theirs) << v;
      const int m = UsiFormatNumber(mine, sizeof mine, "%.3f", v, 1 - i % 2, 0);
      ASSERT_EQ(std::string(mine, static_cast<size_t>(m)), trimmed) << v;
    }
  }
  UsiWordFormat word = {"", "", "%d", "", 0, 0};
  for (int v : {0, 1, -1, 9, 10, 99, 100, 101, 42, -1000, 65535, 999999, 1000000, 2147483647, -2147483647 - 1}) {
    for (const char* format : {"%d", "N%d", "%i:"}) {
      std::snprintf(word.format, sizeof word.format, "%s", format);
      char text[64], theirs[64];
      int pos = 0, started = 0;
      ASSERT_EQ(UsiFormatInt(text, sizeof text, &pos, &started, &word, v), 1);
      std::snprintf(theirs, sizeof theirs, format, v);
      EXPECT_EQ(std::string(text, static_cast<size_t>(pos)), theirs) << format << " " << v;
    }
  }
}

}  // namespace

namespace {

// The lines a header may leave out when the output already changed to the tool: the tool word,
// the corrector and literal text only. A line that also starts the spindle, writes an M word of
// the machine file or another of the tool's values is always written.
TEST(Engine, ToolChangeOnlyLines) {
  struct Case {
    const char* line;
    bool toolOnly;
  };
  const Case cases[] = {
      {"nt M6", true},    {"t M06", true},       {"ntd M6", true},     {"nt? M6", true},   {"nT t M6", true},
      {"nt M6 s M3", false}, {"ns M3", false},   {"nd M6", false},     {"n M30", false},   {"nt0 M6", false},
      {"ntc", false},     {"nt M6 m8", false},   {"n\"T\" t", false},  {"", false},        {"ntx M6", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UsiLineOnlyChangesTool(c.line), c.toolOnly) << c.line;
  EXPECT_FALSE(UsiLineOnlyChangesTool(nullptr));
}

}  // namespace

// A program whose every byte was handed over still fails when its file cannot be closed whole (here
// it cannot take its name: a folder holds that name by then): the output's close says so.
TEST(Engine, AnOutputThatCannotBeClosedIsNotWritten) {
  EngineBench b("");
  ASSERT_EQ(b.opened, 1);
  ASSERT_EQ(UsiExpand(b.get(), "G1"), 1);
  const std::string name = b.base + "00";
  ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
  WriteText(name + "/held", "x");
  EXPECT_EQ(UsiCloseOutput(b.get()), 0);
  EXPECT_TRUE(b.job.GetFileOut()->Failed());
  EXPECT_EQ(b.job.GetFileOut()->FailedName(), name);
}

// Bytes the output's file cannot take (a full disk) fail the run with message 8 naming the file
// the program went to, not a piece of the program's text.
TEST(Engine, AFileThatCannotTakeTheProgramIsNamedInTheMessage) {
  std::string log, name;
  cutratest::TempDir folder;
  const std::string outcome = qv::test::WithFullDisk(
      folder.path, 8192, [] {},
      [&](bool) -> std::string {
        EngineBench b("");
        b.job.NewFileOutFile(folder.File("OUT.U").c_str(), 0, 0);
        if (!UsiOpenOutput(b.get())) return "not opened";
        name = folder.File("OUT.U00");
        bool refused = false;
        for (int i = 0; i < 3000000 && !refused; ++i) refused = UsiExpand(b.get(), "G1 X123.456 Y654.321 Z-0.2") == 0;
        if (refused || !UsiCloseOutput(b.get())) log = b.Log();
        return log.find("Error while writing [" + name + "] of Prgm:") == std::string::npos ||
                       log.find("G1 X123") != std::string::npos
                   ? "log: " + log
                   : "";
      });
  EXPECT_EQ(outcome, "");
}
