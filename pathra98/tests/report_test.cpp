// The toolpath report: its RTF read back by a real RTF reader (Debian's unrtf), its fixed
// fragments and sections, the escaping of names and paths, the report windows (copy, edit into
// the user's folder, the sheet's report page) and the reader behind them fed damaged text.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextEdit>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "report/reportdlg.h"
#include "report/toolpathreport.h"
#include "report_support.h"
#include "sheet/generalpages.h"
#include "sheet/passpage.h"
#include "sheet/pcrsheet.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

// A name with what RTF gives a meaning to, and characters past ASCII (two bytes, three bytes and
// one past U+FFFF).
const char* const kOddName = "Plate \\ {A} caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80";

// Reads bytes unchanged. A file that cannot be opened gives an empty string, not an error, so it
// shows up as a failed comparison in the calling test.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are on disk before a caller starts unrtf on the path.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The text of unrtf's HTML rendering (tags dropped, character references decoded to UTF-8);
// unrtf's text rendering has no characters past ASCII.
std::string Unrtf(const std::string& path, int* exitCode) {
  QProcess process;
  // The path goes as an argument of its own with no shell between, so the backslashes, braces and
  // spaces of kOddName reach unrtf unchanged.
  process.start("/usr/bin/unrtf", {"--html", QString::fromStdString(path)});
  process.waitForFinished(30000);
  *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  const std::string html = process.readAllStandardOutput().toStdString();
  std::string text;
  // Appends one code point as UTF-8, by way of a UTF-32 string of length one.
  auto put = [&text](unsigned cp) { text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toStdString(); };
  // The high half of a surrogate pair waiting for its low half, 0 when none waits. It lives
  // outside the loop because the two halves arrive as two separate character references.
  unsigned high = 0;
  // The loop header does not advance i: each branch must move it forward itself before going round
  // again.
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t end = html.find('>', i);
      // A tag that is never closed ends the scan. A closed one leaves nothing behind, not even a
      // space, so texts parted only by tags run together.
      i = end == std::string::npos ? html.size() : end + 1;
      continue;
    }
    if (html[i] == '&') {
      const size_t end = html.find(';', i);
      // The semicolon must come within 11 characters of the ampersand, which leaves names of up to
      // 10. Otherwise the ampersand is plain text and falls through to the copy at the loop's end.
      if (end != std::string::npos && end - i < 12) {
        const std::string name = html.substr(i + 1, end - i - 1);
        i = end + 1;
        if (!name.empty() && name[0] == '#') {
          // The reference is read as a decimal number and may be a UTF-16 unit instead of a whole
          // character.
          const unsigned unit = static_cast<unsigned>(std::stoul(name.substr(1)));
          if (unit >= 0xd800 && unit < 0xdc00) {
            high = unit;
          } else if (unit >= 0xdc00 && unit < 0xe000 && high) {
            // For U+1F600 the units are 0xD83D and 0xDE00: 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            put(0x10000 + ((high - 0xd800) << 10) + (unit - 0xdc00));
            high = 0;
          } else {
            put(unit);
          }
        } else {
          // The non-breaking space becomes an ordinary one, so that expected strings typed with
          // plain spaces match. A name not in this table is dropped from the text.
          static const std::pair<const char*, unsigned> named[] = {
              {"eacute", 0xe9}, {"euro", 0x20ac}, {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'},
              {"nbsp", ' '}, {"deg", 0xb0}};
          for (const auto& [n, cp] : named)
            if (name == n) put(cp);
        }
        continue;
      }
    }
    // Bytes are copied as they are, so characters that the HTML already holds in UTF-8 pass
    // through whole.
    text += html[i++];
  }
  return text;
}

// Builds sample records and a full report for the tests, and catches the paths that the report
// code asks to have opened, so that no outside program is started. GoogleTest makes a new object
// for each test, so the lists below start empty.
class ReportTest : public ReportPagesTest {
 protected:
  void SetUp() override {
    ReportPagesTest::SetUp();
    // Returning true tells the caller that the file was opened. The lambda holds this fixture's
    // address, so TearDown must take it out again before the object dies.
    SetReportOpener([this](const std::string& path) {
      opened.push_back(path);
      return true;
    });
  }
  void TearDown() override { SetReportOpener(nullptr); }

  // An engraving 2D record with a V-cutter of 0.6 and 3.0 m/min.
  static void PrepareSingle(C1OPSParamPcr& r) {
    r.SetIdent(33002, kPcrEngraving2D, "Engrave", false);
    // The record holds metres and the report shows millimetres: 0.00002 is looked for as "0.020
    // mm". The same goes for the lengths below.
    r.Precision = 0.00002;
    // The braces in the tool name are there on purpose: unescaped, they would open and close an
    // RTF group and vanish from the text.
    r.SetTool(0, FedTool("V 30 {fine}", 0, 0.003, 0.6, 3.0));
    CPcrPasses& p = r.GetPasses();
    // The values agree with each other: 3 passes of 0.5 mm make the 1.5 mm total, and the 1.2 mm
    // width is 40 % of the 3 mm tool. Pourcent is a fraction, so 0.4 is shown as "40.000 %".
    p.ZSurf = 0.0005;
    p.HauteurTotale = 0.0015;
    p.HauteurPasse = 0.0005;
    p.NbPasse = 3;
    p.LargeurPasse = 0.0012;
    p.Pourcent = 0.4;
  }
  // Three steps, each with its own tool. The lengths set here differ from those of the single
  // record, so the "0.700 mm" and "0.300 mm" looked for later can be traced to the roughing pass
  // height and the roughing overlap.
  static void PrepareSequence(CGammeParamPcr& r) {
    r.SetIdent(33011, kPcrSequence, "Sequence", false);
    r.NbTool = 3;
    r.SetStep(0, kPcrStepRoughing, "Roughing");
    r.SetStep(1, kPcrStepSemiRoughing, "Semi-roughing");
    r.SetStep(2, kPcrStepFinishing, "Finishing");
    r.SetTool(0, FedTool("Cyl 6", 1, 0.006, 1.2, 6.0));
    r.SetTool(1, FedTool("Cyl 3", 1, 0.003, 0.9, 6.0));
    r.SetTool(2, FedTool("Ball 1", 2, 0.001, 0.6, 6.0));
    r.m_steps[0].GetPasses().HauteurPasse = 0.0007;
    r.CalculAuto = 1;
    r.OverlapRough = 0.0003;
    r.OverlapFinish = 0.0001;
  }

  // The whole report of a document: a single toolpath under a group, then a sequence.
  std::string DocumentReport() {
    // The odd name is part of the file name too, so both the path line and the title have to be
    // escaped correctly.
    singleFile = folder.File(std::string(kOddName) + ".kxv");
    WriteToolpath(singleFile, 0, 0, 100, 20, 1.5);
    for (int i = 0; i < 3; ++i) {
      // Appends to the member list, so a second call within one test would leave six files in it.
      // The starts lie 10 mm apart: the third box runs from x = 20 to 60 and y = 5 to 15.
      sequenceFiles.push_back(folder.File("seq" + std::to_string(i) + ".kxv"));
      WriteToolpath(sequenceFiles.back(), 10.0 * i, 5, 40, 10);
    }
    C1OPSParamPcr single;
    PrepareSingle(single);
    CGammeParamPcr sequence;
    PrepareSequence(sequence);
    CString report;
    // The order is fixed: the opening writes the RTF header, the sections are appended after it,
    // and the end call adds the brace that closes the document.
    Pathra98BeginToolpathReport(report);
    {
      CStringArray files, names;
      // Files and names run in parallel, one name for each file.
      files.Add(singleFile.c_str());
      names.Add(kOddName);
      CString section, path = "\\Plates{1}\\", name;
      EXPECT_TRUE(Pathra98AddPcrToolpathReport(&single, files, names, section, path, name));
      report += section;
    }
    {
      CStringArray files, names;
      for (const std::string& f : sequenceFiles) {
        files.Add(f.c_str());
        names.Add("step");
      }
      // A sequence is one section with a title of its own, though it has three files.
      CString section, path = "\\", name = "Three steps";
      EXPECT_TRUE(Pathra98AddPcrToolpathReport(&sequence, files, names, section, path, name));
      report += section;
    }
    Pathra98EndToolpathReport(report);
    return report.Utf8();
  }

  // The paths given to the report opener, in order of the calls.
  std::vector<std::string> opened;
  std::string singleFile;
  // Filled by DocumentReport, one file for each step in step order.
  std::vector<std::string> sequenceFiles;
};

// Checks what a reader sees, not the RTF source, so a badly escaped name fails here even if the
// markup looks plausible.
TEST_F(ReportTest, ARealRtfReaderShowsTheToolpathsValues) {
  const std::string rtf = DocumentReport();
  const std::string path = folder.File("report.rtf");
  WriteFile(path, rtf);
  int exitCode = -1;
  const std::string text = Unrtf(path, &exitCode);
  ASSERT_EQ(exitCode, 0);
  const std::string name = kOddName;
  // Each string is looked for on its own anywhere in the text; neither order nor the pairing of a
  // label with its value is checked. The raw fragments in the next test tie some labels to their
  // values.
  const std::vector<std::string> expected = {
      "Toolpath",
      "\\Plates{1}\\" + name,                // the title: the groups' path and the name
      singleFile,                            // the file, its backslash and braces whole
      "Engraving 2D",
      "Machining length", "120.000 mm",      // 100 + 20 mm
      "Fast machining length", "3.000 mm",
      "Machining time", "00 H :00 M :12 S",  // 60 x (0.12 / 0.6 + 0.003 / 3.0) = 12.06 s
      "(0.000 mm,0.000 mm,0.000 mm)", "(100.000 mm,20.000 mm,0.000 mm)",
      "Precision", "0.020 mm",
      "V 30 {fine}", "Conical", "Diameter", "3.000 mm", "Half angle", "30.000",
      "Milling parameters", "Top Z", "0.500 mm", "Milling depth", "1.500 mm", "Bite steps", "Step number",
      "Stepover", "1.200 mm", "40.000 %",
      "Sequence", "\\Three steps", "File list", sequenceFiles[0], sequenceFiles[2],
      "(20.000 mm,5.000 mm,0.000 mm)", "(60.000 mm,15.000 mm,0.000 mm)",
      "Sequence tool list", "Cyl 6", "Cyl 3", "Ball 1", "Cylindrical", "Ball",
      "Stepover on roughing", "0.300 mm", "Roughing", "Semi-roughing", "Finishing", "0.700 mm",
  };
  for (const std::string& e : expected) EXPECT_NE(text.find(e), std::string::npos) << "missing: " << e << "\n" << text;
  // Nothing of the names became a control word: no stray backslash-letter sequence in the text.
  EXPECT_EQ(text.find("\\u"), std::string::npos);
}

// Works on the RTF source itself, for markup that a reader's text does not reveal.
TEST_F(ReportTest, FixedFragmentsAndEdgeCases) {
  {
    // An empty report must already be a complete document, with its braces balanced.
    CString report;
    Pathra98BeginToolpathReport(report);
    Pathra98EndToolpathReport(report);
    EXPECT_EQ(report.Utf8(),
              "{\\rtf1\\ansi\\deff0\\deftab720{\\colortbl\\red0\\green0\\blue0;}\\deflang1036\\par \\par }");
  }
  const std::string rtf = DocumentReport();
  EXPECT_NE(rtf.find("\\par \\plain\\fs24\\b " + std::string(78, '_')), std::string::npos);
  EXPECT_NE(rtf.find("\\par \t\t\t\t\t   \\par "), std::string::npos);
  EXPECT_NE(rtf.find("\\par \\plain\\fs24\\b Machining length : \\tab \\tab \\tab \\tab \\plain\\fs24 120.000 mm"),
            std::string::npos);
  // Every backslash of a path doubled: two give four.
  C1OPSParamPcr r;
  PrepareSingle(r);
  CStringArray files, names;
  // The string in memory has two backslashes after the colon and one before the file name. The
  // report must hold four and two.
  files.Add("C:\\\\work\\a.kxv");
  names.Add("n");
  CString section, path, name;
  Pathra98AddPcrToolpathReport(&r, files, names, section, path, name);
  EXPECT_NE(section.Utf8().find("C:\\\\\\\\work\\\\a.kxv"), std::string::npos);
  // A file that cannot be read gives no machining section, the rest is written.
  EXPECT_EQ(section.Utf8().find("Machining length"), std::string::npos);
  // The depth comes from the record's passes, not from the toolpath file, so it is there even
  // without a readable file.
  EXPECT_NE(section.Utf8().find("Milling depth"), std::string::npos);
}

// The shape code decides which tool lines are written: a laser has a diameter but no angle, and
// code 7 has neither and shows its bare number as the type.
TEST_F(ReportTest, ToolSectionsByShape) {
  struct Case {
    int shape;
    bool diameter, halfAngle;
    const char* type;
  } cases[] = {{1, true, true, "Cylindrical"}, {6, true, false, "Laser"}, {7, false, false, "7"}};
  for (const Case& c : cases) {
    C1OPSParamPcr r;
    PrepareSingle(r);
    r.SetTool(0, FedTool("T", c.shape, 0.002, 1, 1));
    // Both lists stay empty: the tool section depends on the record alone.
    CStringArray files, names;
    CString section, path, name;
    Pathra98AddPcrToolpathReport(&r, files, names, section, path, name);
    const std::string s = section.Utf8();
    // The label and its tabs are part of the search, so that a short type such as "7" cannot be
    // matched by some digit elsewhere.
    EXPECT_NE(s.find("Type : \\tab \\tab \\tab \\tab \\plain\\fs24 " + std::string(c.type)), std::string::npos) << c.shape;
    // Comparing found with expected checks both ways: a line that should be absent fails the test
    // just as a missing one does.
    EXPECT_EQ(s.find("Diameter") != std::string::npos, c.diameter) << c.shape;
    EXPECT_EQ(s.find("Half angle") != std::string::npos, c.halfAngle) << c.shape;
    EXPECT_EQ(s.find("Troncature") != std::string::npos, c.halfAngle) << c.shape;
  }
}

// Every kind's section: its name on the "Toolpath type" line and a line of its own section or of
// the general parameters with its mask.
TEST_F(ReportTest, EveryKindHasItsSection) {
  // The strings are matched against the RTF source, so they may hold tabs and control words. This
  // ties a value to its label, as with "Spot drill" after "Drill", or pins the bold form of a
  // heading, as with "Plotting" for the laser.
  const std::pair<int, std::vector<const char*>> cases[] = {
      {kPcrPlotting, {"Plotting", "Top Z", "Bite steps"}},
      {kPcrDrilling, {"Boring", "Drill : \\tab \\tab \\tab \\tab \\plain\\fs24 Spot drill", "Braille", "Top Z"}},
      {kPcrEngraving2D, {"Engraving 2D", "Stepover (%)"}},
      {kPcrCutting2D, {"Cutting 2D", "Internal cutting", "Distance between links"}},
      {kPcrMilling2D, {"Milling 2D", "Kind of path : \\tab \\tab \\tab \\tab \\plain\\fs24 Center line"}},
      {kPcrSweeping, {"Sweeping", "Forward and back", "By area", "Sweeping angle", "Allowance"}},
      {kPcrContouring, {"Contouring", "Allowance"}},
      {kPcrLaser, {"Laser", "\\b Plotting", "Tool center on the contour"}},
      {kPcrIntaglio, {"Intaglio", "Highspeed toolpath"}},
      {kPcrSequence, {"Sequence", "Automatic computation of stepover", "Sequence tool list"}},
      {kPcrFinishing, {"Finishing", "Skip external frame"}},
      {kPcrRelivo, {"Relivo", "Kind of path", "Sweeping angle"}},
      {kPcrRelivoSequence, {"Relivo Sequence", "Z up"}},
      {kPcrEmbossing, {"Embossing", "Embossing parameters", "Vertical angle", "Roughing"}},
      {kPcrVinyl, {"Vinyl", "Driven cutter"}},
      {kPcrLaserEngrave, {"Laser 3D", "All slices except last", "Last slice", "Optimization area"}},
      {kPcrRelivoLaser, {"Relivo Laser", "Base angle", "Insert slice marker"}},
      {kPcrStepRoughing, {"Roughing", "Bite steps"}},
      {kPcrStepEmbossing, {"Embossing", "Border width", "Stepover"}},
      {kPcrStepRelivo, {"Path type : \\tab \\tab \\tab \\tab \\plain\\fs24 Slice", "Bite steps"}},
  };
  for (const auto& [kind, lines] : cases) {
    // The factory's records are released by DeleteParamPcr, so the pointer carries that function
    // as its deleter.
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> record(CreateParamPcr(33000, kind, "r"), DeleteParamPcr);
    ASSERT_NE(record, nullptr) << kind;
    // Only the finishing case looks for "Skip external frame", so its flag is switched on first.
    // The other kinds keep the values the factory gave them.
    if (auto* finishing = dynamic_cast<C1OPSParamPcr*>(record.get()); finishing && kind == kPcrFinishing)
      finishing->GetPasses().SkipExternal = 1;
    CStringArray files, names;
    CString section, path, name;
    // Success is expected even with no files and an empty title.
    EXPECT_TRUE(Pathra98AddPcrToolpathReport(record.get(), files, names, section, path, name));
    for (const char* line : lines) EXPECT_NE(section.Utf8().find(line), std::string::npos) << kind << ": " << line;
  }
}

// Lengths are in metres and feeds in metres per minute: 60 x (0.12 / 0.6 + 0.03 / 3.0) = 12.6 s. A
// feed of 0 must not be divided by; its term is left out. The seconds keep the full total, while
// the text drops whole days: 90000 - 86400 = 3600 s, which is 1 hour.
TEST_F(ReportTest, MachiningTimes) {
  struct Case {
    double cutting, rapid, feed, rapidFeed;
    long long seconds;
    const char* text;
  } cases[] = {
      {0.12, 0.03, 0.6, 3.0, 12, "00 H :00 M :12 S"},   // 12.6 s, truncated
      {0.12, 0.03, 0, 0, 0, "00 H :00 M :00 S"},        // no feed at all
      {0.12, 0.03, 0.6, 0, 12, "00 H :00 M :12 S"},     // the rapid term left out
      {1500, 0, 1, 0, 90000, "01 H :00 M :00 S"},       // 25 hours: the hours of the last day
      {0, 0, 1, 1, 0, "00 H :00 M :00 S"},
  };
  for (const Case& c : cases) {
    TOutil t{};
    t.FNominal = c.feed;
    t.FRapide = c.rapidFeed;
    const long long s = MachiningSeconds(c.cutting, c.rapid, t);
    EXPECT_EQ(s, c.seconds) << c.cutting;
    EXPECT_EQ(MachiningTimeText(s), c.text) << c.cutting;
  }
}

TEST_F(ReportTest, EscapingTable) {
  // Neighbouring characters past ASCII share one brace group, as the euro and e-acute do here. A
  // tab becomes a control word, and line ends and other control characters become one space each.
  // Bytes that are not valid UTF-8 give one question mark each.
  const std::pair<std::string, std::string> cases[] = {
      {"a\\b", "a\\\\b"},
      {"C:\\\\x", "C:\\\\\\\\x"},
      {"{\\field{\\*\\fldinst INCLUDEPICTURE x}}", "\\{\\\\field\\{\\\\*\\\\fldinst INCLUDEPICTURE x\\}\\}"},
      {"caf\xc3\xa9s", "caf{\\u233?}s"},
      {"\xe2\x82\xac\xc3\xa9 x", "{\\u8364?\\u233?} x"},
      {"\xef\xbf\xbf", "{\\u-1?}"},
      {"\xf0\x9f\x98\x80.kxv", "{\\u-10179?\\u-8704?}.kxv"},
      {"a\tb", "a\\tab b"},
      {"a\nb\r\x01", "a b  "},
      {"\xff", "?"},          // not UTF-8
      {"\xe2\x82", "??"},     // cut short
      {"\xc0\xaf", "??"},     // overlong
      {"\xed\xa0\x80", "???"},  // a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RtfEscape(in), out) << in;
}

// First the intact report through the program's own reader, then damaged ones. The damaged rounds
// assert nothing about the text: they fail by crashing or never returning.
TEST_F(ReportTest, ReaderShowsTheReportAndSurvivesDamage) {
  const std::string rtf = DocumentReport();
  QTextEdit edit;
  InsertReportRtf(&edit, rtf);
  const std::string shown = edit.toPlainText().toStdString();
  EXPECT_NE(shown.find(std::string("\\Plates{1}\\") + kOddName), std::string::npos) << shown;
  EXPECT_NE(shown.find("120.000 mm"), std::string::npos);
  EXPECT_EQ(shown.find("red0"), std::string::npos);  // the colour table is not text
  // The title is underlined, a value line's name bold.
  QTextCursor find = edit.document()->find("Machining length");
  // The match comes back selected with the position at its end, so the format read next is that of
  // the label's last letter.
  ASSERT_FALSE(find.isNull());
  EXPECT_TRUE(find.charFormat().fontWeight() >= QFont::Bold);

  // Every truncation and random byte flips: the reader stops cleanly with what it holds.
  for (size_t n = 0; n <= rtf.size(); n += (n < 400 ? 1 : 37)) {
    // Lengths 0 to 400 are tried one by one, which takes in the header, and after that every 37th.
    QTextEdit cut;
    InsertReportRtf(&cut, rtf.substr(0, n));
  }
  // The fixed seed gives the same run of numbers each time, so a failure does not come and go with
  // the seed.
  std::mt19937 random(43);
  for (int round = 0; round < 300; ++round) {
    // Each round starts from the intact report, so damage does not pile up: at most 8 bytes
    // differ, fewer if a position repeats or the same byte is drawn.
    std::string damaged = rtf;
    for (int k = 0; k < 8; ++k)
      damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    QTextEdit edit2;
    InsertReportRtf(&edit2, damaged);
  }
  // Deep nesting and long control words and numbers.
  QTextEdit deep;
  // 100000 groups are opened and never closed, so a reader that recursed once per brace would risk
  // running out of stack. After them come numbers beyond the range of an int and a control word of
  // 5000 letters.
  InsertReportRtf(&deep, "{\\rtf1 " + std::string(100000, '{') + "x\\fs99999999999999999999 " +
                             "\\" + std::string(5000, 'a') + " y\\u-99999999999?z");
  // The x stands inside the deepest group and must still be shown.
  EXPECT_NE(deep.toPlainText().toStdString().find("x"), std::string::npos);
}

TEST_F(ReportTest, DocumentsFollowEachOtherAndTheWrittenRtfReadsBack) {
  QTextEdit edit;
  CString first, second;
  Pathra98BeginToolpathReport(first);
  // This text goes in as raw RTF between the opening and the end, without escaping.
  first += "\\par FIRST";
  Pathra98EndToolpathReport(first);
  Pathra98BeginToolpathReport(second);
  second += "\\par {\\b SECOND} caf\\u233?";
  Pathra98EndToolpathReport(second);
  InsertReportRtf(&edit, first.Utf8());
  // The second document goes into the same control and must land after the first, not replace it.
  InsertReportRtf(&edit, second.Utf8());
  const QString text = edit.toPlainText();
  EXPECT_LT(text.indexOf("FIRST"), text.indexOf("SECOND"));
  // Needed beside the comparison above: were FIRST missing, its index of -1 would still be less
  // than that of SECOND.
  EXPECT_GE(text.indexOf("FIRST"), 0);
  // The document written back as RTF reads back the same through our reader and unrtf.
  const std::string rtf = ReportDocumentRtf(*edit.document());
  QTextEdit again;
  InsertReportRtf(&again, rtf);
  // Compares the whole text, so an extra or lost paragraph in the round trip fails as well.
  EXPECT_EQ(again.toPlainText(), text);
  const std::string path = folder.File("back.rtf");
  WriteFile(path, rtf);
  int exitCode = -1;
  const std::string unrtf = Unrtf(path, &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(unrtf.find("SECOND caf\xc3\xa9"), std::string::npos) << unrtf;
}

// Runs the dialog for real and drives it from inside its modal loop. The steps build on each
// other: Copy leaves everything selected, and Edit then has to work from a partial selection.
TEST_F(ReportTest, DialogCopiesAndEditsIntoTheUsersFolder) {
  const std::string report = DocumentReport();
  CReportDlg dlg;
  // The text must be in place before the dialog runs, since the control is checked as soon as the
  // dialog is up.
  dlg.m_report = report.c_str();
  qv::ui::RunModal(dlg, [&] {
    QTextEdit* edit = dlg.ReportControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_NE(edit->toPlainText().indexOf("120.000 mm"), -1);
    EXPECT_TRUE(qv::ui::ScreenFitProblems(dlg.GetDialog()).empty());
    qv::ui::SaveWindowPicture(dlg.GetDialog(), "toolpath-report");
    for (const char* caption : {"Copy", "Edit", "Close"}) {
      QPushButton* b = qv::ui::FindButton(dlg.GetDialog(), caption);
      ASSERT_NE(b, nullptr) << caption;
      EXPECT_FALSE(b->icon().isNull()) << caption;
      EXPECT_FALSE(b->toolTip().isEmpty()) << caption;
    }
    // The print button exists in the dialog but stays hidden.
    EXPECT_FALSE(qv::ui::FindButton(dlg.GetDialog(), "Printing ...")->isVisible());

    // Copy with nothing selected: the whole text, left selected.
    qv::ui::FindButton(dlg.GetDialog(), "Copy")->click();
    // The selected text has a separator character for each paragraph break where the plain text
    // has a line feed, so the sizes match though the strings differ.
    EXPECT_EQ(edit->textCursor().selectedText().size(), edit->toPlainText().size());
    EXPECT_NE(QGuiApplication::clipboard()->text().indexOf("Machining length"), -1);

    // Edit with a part selected: the whole report in both files, the selection kept.
    QTextCursor part = edit->textCursor();
    part.setPosition(0);
    // Keeping the anchor at 0 while the position moves to 5 selects the first five characters.
    part.setPosition(5, QTextCursor::KeepAnchor);
    edit->setTextCursor(part);
    // An earlier file is put in place so that the exact comparison below also proves that Edit
    // replaces the contents and does not append to them.
    WriteFile(folder.state() + "/TOOLPATHREPORT.TXT", "old contents that are longer than nothing at all");
    qv::ui::FindButton(dlg.GetDialog(), "Edit")->click();
    EXPECT_EQ(edit->textCursor().selectedText().size(), 5);
    ASSERT_EQ(opened.size(), 1u);
    // Both files are written, but only the RTF one is handed to the opener.
    EXPECT_EQ(opened[0], folder.state() + "/TOOLPATHREPORT.RTF");
    EXPECT_EQ(QString::fromStdString(ReadFile(folder.state() + "/TOOLPATHREPORT.TXT")), edit->toPlainText());
    int exitCode = -1;
    const std::string back = Unrtf(opened[0], &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The full odd name has now been through the reader, the control and the writer, and must come
    // out unchanged.
    EXPECT_NE(back.find(kOddName), std::string::npos) << back;
    EXPECT_NE(back.find("120.000 mm"), std::string::npos);
    dlg.EndDialog(IDCANCEL);
  });
  // The folder is the user's own.
  EXPECT_EQ(std::filesystem::status(folder.state()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST_F(ReportTest, ShowReportExportRunsTheDialog) {
  CString report = DocumentReport().c_str();
  bool seen = false;
  // Set up before the call because Pathra98ShowReport blocks until its dialog closes. The timer
  // fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      // Other top-level widgets may be about, so the dialog is picked by being visible and by its
      // title.
      if (!dialog || !dialog->isVisible() || dialog->windowTitle() != "Toolpaths report ...") continue;
      if (auto* edit = dialog->findChild<QTextEdit*>()) seen = edit->toPlainText().contains("Engraving 2D");
      // Closes the dialog so that the blocked call can return.
      dialog->reject();
    }
  });
  // True is expected even though the dialog was closed by rejecting it.
  EXPECT_TRUE(Pathra98ShowReport(report));
  EXPECT_TRUE(seen);
}

// The report page on the sheet builds its text from the record and the single file given to the
// sheet, with no report string passed in.
TEST_F(ReportTest, SheetReportPageIsLastAndShowsTheRecord) {
  const std::string file = folder.File("page.kxv");
  WriteToolpath(file, 0, 0, 100, 20);
  C1OPSParamPcr r;
  PrepareSingle(r);
  CPcrPropertySheet sheet(nullptr, &r, "Toolpath information", false, false, true);
  sheet.SetSingleFile(file.c_str(), "My toolpath");
  qv::ui::RunModal(sheet, [&] {
    const std::vector<int> ids = sheet.TabDialogIds();
    // Stops here when there are no tabs, as back() on an empty vector is undefined.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), kPageReport);
    // Picks the page by position, which relies on the report being last, as just checked.
    sheet.SetActivePage(sheet.GetPageCount() - 1);
    auto* page = dynamic_cast<CReportPage*>(sheet.FindPage(kPageReport));
    ASSERT_NE(page, nullptr);
    const QString text = page->ReportControl()->toPlainText();
    EXPECT_NE(text.indexOf("My toolpath"), -1) << text.toStdString();
    EXPECT_NE(text.indexOf("120.000 mm"), -1);
    EXPECT_TRUE(qv::ui::ScreenFitProblems(sheet.GetDialog()).empty());
    qv::ui::SaveWindowPicture(sheet.GetDialog(), "toolpath-report-page");
    sheet.EndDialog(IDOK);
  });
}

}  // namespace
