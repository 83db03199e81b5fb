// Printing a file: line layout, parameter pointers and counts, delimiters, the terminate line,
// stream failures, and the round trip through the reader.
#include "igestest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <vector>

namespace {
// getline drops the line ends, and a final newline adds no empty entry, so back() on the result is
// the terminate line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Two entities whose parameters take one line and two lines.
void TwoEntities(HwIgesFile& f)
{
    // WriteData reports the entry number it used in de. An entry fills two directory lines, so the
    // point gets 1 and the text 3, as the last assertion checks.
    unsigned next = 1, de = 0;
    HwIgesWritingAid point(f, HwIgesDirectoryEntry(), 116, 0, 0, 0, next);
    point.AddInteger(116);
    point.AddReal(1.0);
    point.AddReal(0.0);
    ASSERT_EQ(point.WriteData(de), 1000);
    HwIgesWritingAid text(f, HwIgesDirectoryEntry(), 212, 0, 0, 0, next);
    text.AddInteger(212);
    // The string prints as 80H followed by 80 characters. With "212," before it and the record end
    // behind it that makes 88 characters, more than the 64 parameter columns of one line but less
    // than two lines' worth.
    text.AddString(HwStdString(std::string(80, 'T').c_str()));
    ASSERT_EQ(text.WriteData(de), 1000);
    ASSERT_EQ(de, 3u);
}

struct FailingBuffer : std::streambuf
{
    // No put area is ever set, so the first character written ends up here, and eof makes the
    // stream go bad.
    int overflow(int) override { return traits_type::eof(); }
};
} // namespace

TEST(IgesWriter, LayoutPointersAndTerminateLine)
{
    HwIgesFile f;
    f.AddStartLine(HwStdString("Written by the writer test"));
    f.GetGlobalSection().SetDefaults();
    TwoEntities(f);
    igestest::CapturedLog log;
    std::ostringstream out;
    HwIgesFileWriter w(f, out, log.logger);
    ASSERT_EQ(w.Write(), 1000);
    std::vector<std::string> lines = SplitLines(out.str());
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), 80u) << line;
    EXPECT_EQ(f.GetDirectory(1).m_parameterPointer, 1);
    EXPECT_EQ(f.GetDirectory(1).m_parameterLineCount, 1);
    EXPECT_EQ(f.GetDirectory(3).m_parameterPointer, 2);
    EXPECT_EQ(f.GetDirectory(3).m_parameterLineCount, 2);
    EXPECT_EQ(lines[0].substr(72), "S      1");
    const std::string& last = lines.back();
    // The file holds 1 start, 4 directory, 3 parameter and 1 terminate line, so whatever exceeds 9
    // is the global section. Its count must stay a single digit for the 32 characters to match.
    EXPECT_EQ(last.substr(0, 32), "S      1G      " + std::to_string(lines.size() - 9) + "D      4P      3");
    EXPECT_EQ(last.substr(72), "T      1");
    std::string p1;
    for (const std::string& line : lines)
        if (line[72] == 'P' && line.substr(73) == "      1")
            p1 = line;
    EXPECT_EQ(p1.substr(0, 10), "116,1.,0.;");
    // Columns 65 to 72 of a parameter line point back to its directory entry, here entry 1.
    EXPECT_EQ(p1.substr(64, 8), "       1");
}

TEST(IgesWriter, TerminatorsAndEmptyStart)
{
    HwIgesFile f;
    f.GetGlobalSection().SetDefaults();
    TwoEntities(f);
    igestest::CapturedLog log;
    std::ostringstream out;
    HwIgesFileWriter w(f, out, log.logger);
    // The first character separates parameters and the second ends a record. The global section
    // therefore opens with 1H/ and 1H$, each followed by the new separator.
    ASSERT_EQ(w.SetTerminators('/', '$'), 1000);
    ASSERT_EQ(w.Write(), 1000);
    std::vector<std::string> lines = SplitLines(out.str());
    EXPECT_EQ(lines[0].substr(0, 8), "1H//1H$/");
    EXPECT_EQ(lines[0][72], 'G'); // no start line
    EXPECT_EQ(lines.back().substr(0, 8), "S      0");
    // Three parameter lines and the terminate line close the file, so the fourth line from the end
    // is the point's.
    EXPECT_EQ(lines[lines.size() - 4].substr(0, 10), "116/1./0.$");

    // The other delimiters are read back as the global section announces them.
    igestest::CapturedLog readLog;
    HwIgesFile back;
    ASSERT_EQ(igestest::ReadText("slash.igs", out.str(), back, readLog), 1000) << readLog.Text();
    EXPECT_TRUE(back.GetParameters(3) == f.GetParameters(3));
}

TEST(IgesWriter, HighDEColumns)
{
    HwIgesFile f;
    // Starting at 123 gives a three-digit back pointer, which has to be right-aligned in its eight
    // columns, directly before the section letter.
    unsigned next = 123, de = 0;
    HwIgesWritingAid aid(f, HwIgesDirectoryEntry(), 116, 0, 0, 0, next);
    aid.AddInteger(116);
    ASSERT_EQ(aid.WriteData(de), 1000);
    igestest::CapturedLog log;
    std::ostringstream out;
    HwIgesFileWriter w(f, out, log.logger);
    ASSERT_EQ(w.Write(), 1000);
    std::vector<std::string> lines = SplitLines(out.str());
    std::string p = lines[lines.size() - 2];
    EXPECT_EQ(p.substr(64, 9), "     123P");
}

TEST(IgesWriter, StreamFailureIsReported)
{
    HwIgesFile f;
    f.GetGlobalSection().SetDefaults();
    TwoEntities(f);
    igestest::CapturedLog log;
    // Declared before the stream, so that it outlives the stream pointing to it.
    FailingBuffer buffer;
    std::ostream out(&buffer);
    HwIgesFileWriter w(f, out, log.logger);
    EXPECT_EQ(w.Write(), 2001);
}

TEST(IgesWriter, RefusesWhatWouldSpoilTheColumns)
{
    struct Case { const char* name; void (*make)(HwIgesFile&); };
    // Each case breaks one limit: 73 characters for 72 text columns, a 12-character label and a
    // 10-digit number for fields of 8, and parameters for entry 5 where just 1 and 3 exist.
    // Lambdas without captures convert to the plain function pointer.
    const Case cases[] = {
        {"long start line", [](HwIgesFile& f) { f.AddStartLine(HwStdString(std::string(73, 's').c_str())); }},
        {"long label", [](HwIgesFile& f) { f.GetDirectory(1).m_label = "TOOLONGLABEL"; }},
        {"wide number", [](HwIgesFile& f) { f.GetDirectory(3).m_color = 1234567890; }},
        {"parameters without entry", [](HwIgesFile& f) {
             HwFreeFormattedData d;
             HwFFDAssembler(d).AddInteger(116);
             f.SetParameterData(5, d);
         }},
    };
    for (const Case& c : cases) {
        // A fresh file for each case keeps one defect from hiding the next.
        HwIgesFile f;
        f.GetGlobalSection().SetDefaults();
        TwoEntities(f);
        c.make(f);
        igestest::CapturedLog log;
        std::ostringstream out;
        HwIgesFileWriter w(f, out, log.logger);
        EXPECT_EQ(w.Write(), 1007) << c.name;
    }
}

TEST(IgesWriter, RoundTripKeepsTheModel)
{
    HwIgesFile first;
    igestest::CapturedLog log;
    ASSERT_EQ(igestest::ReadText("rt1.igs", igestest::Fixture("part.igs"), first, log), 1000) << log.Text();
    std::ostringstream out;
    HwIgesFileWriter w(first, out, log.logger);
    ASSERT_EQ(w.Write(), 1000);
    HwIgesFile second;
    ASSERT_EQ(igestest::ReadText("rt2.igs", out.str(), second, log), 1000) << log.Text();
    EXPECT_TRUE(second.GetGlobalSection() == first.GetGlobalSection());
    ASSERT_EQ(second.GetStartLines().size(), 1u);
    EXPECT_EQ(second.GetStartLines()[0], first.GetStartLines()[0]);
    // Equal counts, together with the presence check in the loop, prove that both files hold the
    // same entry numbers.
    ASSERT_EQ(second.CountDirectoryEntities(), first.CountDirectoryEntities());
    for (const auto* p = first.BeginDirectory(); p != first.EndDirectory(); ++p) {
        ASSERT_TRUE(second.DataPresent(p->first));
        EXPECT_TRUE(second.GetDirectory(p->first) == p->second) << p->first;
        EXPECT_TRUE(second.GetParameters(p->first) == first.GetParameters(p->first)) << p->first;
    }
    // A second print of the same model is the same text.
    std::ostringstream again;
    HwIgesFileWriter w2(second, again, log.logger);
    ASSERT_EQ(w2.Write(), 1000);
    EXPECT_EQ(again.str(), out.str());
}
