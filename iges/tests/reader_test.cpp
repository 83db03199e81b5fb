// Reading files: the fixture, refusals, tolerated oddities, damaged and cut-short files (every
// truncation and random byte flips), and the progress tracker.
#include "igestest.h"

#include <gtest/gtest.h>

#include <random>

using igestest::CapturedLog;
using igestest::Line;
using igestest::PLine;

namespace {
// A file with one sentinel start line: a refused read must leave it exactly as it was.
void Sentinel(HwIgesFile& f)
{
    f.AddStartLine(HwStdString("sentinel"));
}

// A read can fail late, after many records were parsed, so this looks at the places a partial read
// would have filled: one extra start line, a directory entity or a parameter entry is enough to
// make it false.
bool StillSentinel(const HwIgesFile& f)
{
    return f.GetStartLines().size() == 1 && f.GetStartLines()[0] == "sentinel" && f.CountDirectoryEntities() == 0 &&
           f.GetParameterSection().size() == 0;
}

bool Contains(const std::string& log, const std::string& text)
{
    return log.find(text) != std::string::npos;
}

// States nothing but the two delimiters: the one-character string 1H, names the comma, the next
// comma separates, 1H; names the semicolon and the last semicolon ends the record. The later
// global fields are left unset.
const char* kGlobal = "1H,,1H;;";

// Builds a minimal file of one point entity (type 116). A section passed as an empty string is
// replaced by its default, so a test that wants a section gone has to cut it out of the result or
// put the file together itself.
std::string Small(const std::string& start = "", const std::string& directory = "", const std::string& params = "",
                  const std::string& terminate = "")
{
    std::string s = start.empty() ? Line("start", 'S', 1) : start;
    s += Line(kGlobal, 'G', 1);
    // A directory entry takes two lines and is known by the number of its first, so entities are
    // DE 1, 3, 5 and so on. The second field of the first line is the parameter line where the
    // data starts, and the fourth field of the second line is how many parameter lines it has.
    s += directory.empty() ? Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                                 Line("     116       0       0       1       0", 'D', 2)
                           : directory;
    // PLine takes the text, the DE number the line belongs to and the line's own number in the
    // parameter section.
    s += params.empty() ? PLine("116,1.,2.,3.;", 1, 1) : params;
    // These counts fit the default sections: one start, one global, two directory and one
    // parameter line. A caller that changes the number of lines needs its own terminate line, or
    // the read also warns that the counts do not match.
    s += terminate.empty() ? Line("S      1G      1D      2P      1", 'T', 1) : terminate;
    return s;
}
} // namespace

TEST(IgesReader, ReadsTheFixture)
{
    HwIgesFile f;
    CapturedLog log;
    ASSERT_EQ(igestest::ReadText("part.igs", igestest::Fixture("part.igs"), f, log), 1000) << log.Text();
    EXPECT_TRUE(Contains(log.Text(), "Info:    File completely read"));
    EXPECT_FALSE(Contains(log.Text(), "Error"));
    EXPECT_EQ(f.CountValidEntities(), 4u);
    const HwIgesGlobalSection& g = f.GetGlobalSection();
    EXPECT_EQ(g.m_sendersProductId, "Test part");
    EXPECT_EQ(g.m_nativeSystemId, "Hand written");
    EXPECT_EQ(g.m_unitName, "MM");
    EXPECT_EQ(g.m_maxCoordinate, 100.0);
    EXPECT_EQ(g.m_organisation, "Company");
    EXPECT_EQ(g.m_modelDate, "20261220.031500");
    // Index 0 holds the entity type, so a line with two end points counts 1 + 6 = 7 values, and
    // index 4 is the x of the second point.
    const HwFreeFormattedData& line = f.GetParameters(1); // across two parameter lines
    ASSERT_EQ(line.Count(), 7u);
    EXPECT_EQ(line[4].GetReal(), 10.0);
    // A negative colour is a pointer to a directory entry, here DE 5, and not a colour number, so
    // the sign must survive the read.
    EXPECT_EQ(f.GetDirectory(3).m_color, -5);
    EXPECT_EQ(f.GetDirectory(7).m_form, 7);
    EXPECT_EQ(f.GetDirectory(5).m_entityUse, 2);
}

TEST(IgesReader, RecordsWithoutLineEndsAndDosLineEnds)
{
    const std::string full = igestest::Fixture("part.igs");
    std::string records, dos;
    for (char c : full) {
        // The carriage return is added before the newline itself is copied below, which turns "\n"
        // into "\r\n". The packed text skips the newline altogether, so its records can be told
        // apart by their fixed length alone.
        if (c == '\n')
            dos += '\r';
        if (c != '\n')
            records += c;
        dos += c;
    }
    HwIgesFile unix, packed, crlf;
    CapturedLog log;
    ASSERT_EQ(igestest::ReadText("unix.igs", full, unix, log), 1000);
    ASSERT_EQ(igestest::ReadText("packed.igs", records, packed, log), 1000) << log.Text();
    ASSERT_EQ(igestest::ReadText("crlf.igs", dos, crlf, log), 1000) << log.Text();
    for (const HwIgesFile* f : {&packed, &crlf}) {
        EXPECT_TRUE(f->GetGlobalSection() == unix.GetGlobalSection());
        // The loop below walks the entities of the plain file and would not notice extra ones in
        // the variant; the count catches those.
        ASSERT_EQ(f->CountValidEntities(), 4u);
        for (const auto* p = unix.BeginParameters(); p != unix.EndParameters(); ++p)
            EXPECT_TRUE(f->GetParameters(p->first) == p->second) << p->first;
    }
}

TEST(IgesReader, Refusals)
{
    struct Case { const char* name; std::string text; long status; const char* message; };
    // The last two cases spoil the delimiters: garbled gives a separator two characters long, and
    // samedelims names the semicolon both as separator and as record end, so fields could not be
    // told from records.
    const Case cases[] = {
        {"empty", "", 2003, "Error:   File is not an IGES file"},
        {"prose", "This is\nnot IGES at all\n", 2003, "File is not an IGES file"},
        {"compressed", Line("", 'C', 1) + Small(), 2002, "Error:   File is IGES compressed format"},
        {"garbled", Line("", 'S', 1) + Line("2H,;,1H;;", 'G', 1) + Line("", 'T', 1), 2020, ""},
        {"samedelims", Line("", 'S', 1) + Line("1H;;1H;;", 'G', 1) + Line("", 'T', 1), 2020, ""},
    };
    for (const Case& c : cases) {
        HwIgesFile f;
        Sentinel(f);
        CapturedLog log;
        EXPECT_EQ(igestest::ReadText(c.name, c.text, f, log), c.status) << c.name;
        EXPECT_TRUE(Contains(log.Text(), c.message)) << c.name << "\n" << log.Text();
        EXPECT_TRUE(StillSentinel(f)) << c.name;
    }
    HwIgesFile f;
    CapturedLog log;
    // ReadText is handed the contents to read, so a path with no file behind it needs a reader
    // made by hand.
    HwStdString missing(igestest::PrivatePath("no/such/file.igs").c_str());
    HwIgesFileReader reader(f, missing, log.logger, nullptr);
    EXPECT_EQ(reader.Read(), 2001);
}

TEST(IgesReader, ToleratedOddities)
{
    // Text before the first record, a file without a global section, and delimiters given by an
    // empty first field or by a semicolon.
    {
        HwIgesFile f;
        CapturedLog log;
        ASSERT_EQ(igestest::ReadText("garbage", "mail header\nanother line\n" + Small(), f, log), 1000) << log.Text();
        std::string t = log.Text();
        EXPECT_TRUE(Contains(t, "Warning: Garbage at beginning of file"));
        // The first and the last match are the same place, so the warning came once although two
        // lines of garbage precede the start section.
        EXPECT_EQ(t.find("Garbage"), t.rfind("Garbage"));
        EXPECT_TRUE(f.DataPresent(1));
    }
    {
        std::string noGlobal = Line("start", 'S', 1) +
                               Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                               Line("     116       0       0       1       0", 'D', 2) + PLine("116,1.,2.,3.;", 1, 1) +
                               Line("S      1G      0D      2P      1", 'T', 1);
        HwIgesFile f;
        CapturedLog log;
        ASSERT_EQ(igestest::ReadText("noglobal", noGlobal, f, log), 1000) << log.Text();
        EXPECT_TRUE(Contains(log.Text(), "No global section"));
        // With no global section to name them, comma and semicolon must be assumed. Index 3 is the
        // last coordinate, so reading 3.0 there shows that the whole record was split correctly.
        EXPECT_EQ(f.GetParameters(1)[3].GetReal(), 3.0);
    }
    {
        // Both delimiter fields are empty here, so the name is the third field, the sender's
        // product id. The file also has no entities at all, which is no reason to refuse it.
        std::string emptyFirst = Line("start", 'S', 1) + Line(",,9HSomething;", 'G', 1);
        emptyFirst += Line("S      1G      1D      0P      0", 'T', 1);
        HwIgesFile f;
        CapturedLog log;
        ASSERT_EQ(igestest::ReadText("emptyfirst", emptyFirst, f, log), 1000) << log.Text();
        EXPECT_EQ(f.GetGlobalSection().m_sendersProductId, "Something");
    }
    {
        // Semicolon between values, comma ending the record.
        std::string semi = Line("start", 'S', 1) + Line("1H;;1H,;4HName,", 'G', 1) +
                           Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                           Line("     116       0       0       1       0", 'D', 2) + PLine("116;1.;2.;3.,", 1, 1) +
                           Line("S      1G      1D      2P      1", 'T', 1);
        HwIgesFile f;
        CapturedLog log;
        ASSERT_EQ(igestest::ReadText("semi", semi, f, log), 1000) << log.Text();
        EXPECT_EQ(f.GetGlobalSection().m_sendersProductId, "Name");
        // The type and three coordinates make four values. Had the usual delimiters been kept, the
        // semicolon after 116 would have ended the record with a single value.
        EXPECT_EQ(f.GetParameters(1).Count(), 4u);
    }
}

TEST(IgesReader, DamagedFilesAreRefusedWithTheirFaultsLogged)
{
    const std::string d1 = Line("     116       1       0       0       0       0       0       000000000", 'D', 1);
    const std::string d2 = Line("     116       0       0       1       0", 'D', 2);
    const std::string d3 = Line("     116       2       0       0       0       0       0       000000000", 'D', 3);
    const std::string d4 = Line("     116       0       0       1       0", 'D', 4);
    struct Case { const char* name; std::string text; const char* message; };
    const Case cases[] = {
        {"startnumbers", Small(Line("a", 'S', 1) + Line("b", 'S', 3)), "Line numbers not in sequence in start section"},
        {"globalstart", Line("s", 'S', 1) + Line(kGlobal, 'G', 2) + d1 + d2 + PLine("116,1.,2.,3.;", 1, 1) +
                            Line("S      1G      1D      2P      1", 'T', 1),
         "Beginning of global section missing"},
        {"dirmissing", Small("", d1 + d2 + d3 + Line("     116       1       0       0       0       0       0       000000000", 'D', 5) + d4,
                             PLine("116,1.,2.,3.;", 1, 1) + PLine("116,1.,2.,3.;", 3, 2)),
         "Missing lines in directory section"},
        {"pgap", Small("", d1 + Line("     116       0       0       2       0", 'D', 2) + d3 + d4, PLine("116,1.,", 1, 1) + PLine("2.,3.;", 1, 3) + PLine("116,0.,0.,0.;", 3, 4),
                       Line("S      1G      1D      4P      3", 'T', 1)),
         "Missing lines in parameter data for DE 1"},
        {"nottype", Small("", "", PLine("126,1.,2.,3.;", 1, 1)),
         "First entry of parameter data for DE 1 is not the type.  Possibly incomplete.  Discarding."},
        {"orphan", Small("", d1 + d2 + d3 + d4, PLine("116,1.,2.,3.;", 1, 1), Line("S      1G      1D      4P      1", 'T', 1)),
         "Parameter data missing for DE 3"},
        {"bignumber", Small("", "", PLine("116,1.,2.,99999999999;", 1, 1)), "holds a number out of range"},
    };
    for (const Case& c : cases) {
        HwIgesFile f;
        Sentinel(f);
        CapturedLog log;
        EXPECT_EQ(igestest::ReadText(c.name, c.text, f, log), 2014) << c.name << "\n" << log.Text();
        // The status is 2014 for all these cases, so the message is what shows that the intended
        // fault was found and not some other one.
        EXPECT_TRUE(Contains(log.Text(), c.message)) << c.name << "\n" << log.Text();
        EXPECT_TRUE(Contains(log.Text(), "Error:   File not read:\nReason:      File is damaged")) << c.name;
        EXPECT_TRUE(StillSentinel(f)) << c.name;
    }
}

// Faults that leave every entity's data whole: the file is read, and the log warns of each.
TEST(IgesReader, FaultsOutsideTheEntityDataAreWarningsOnly)
{
    const std::string d2 = Line("     116       0       0       1       0", 'D', 2);
    std::string noTerminate = Small();
    // The text must equal the default terminate line of Small exactly. If it did not, rfind would
    // return npos and erase would throw std::out_of_range.
    noTerminate.erase(noTerminate.rfind(Line("S      1G      1D      2P      1", 'T', 1)));
    struct Case { const char* name; std::string text; const char* message; };
    // Linecount claims three parameter lines where there is one, and counts claims two. A
    // terminate record that breaks off halfway is reported like one that is absent. Both are
    // logged as errors, yet the status stays 1000: the log level alone does not tell whether a
    // file was read.
    const Case cases[] = {
        // The directory points at line 9, but the parameter line says it belongs to DE 1.
        {"pointer", Small("", Line("     116       9       0       0       0       0       0       000000000", 'D', 1) + d2),
         "Warning: Directory parameter line address is incorrect for DE 1"},
        {"linecount", Small("", Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                                    Line("     116       0       0       3       0", 'D', 2)),
         "Warning: Parameter line count is incorrect for DE 1"},
        {"counts", Small("", "", "", Line("S      1G      1D      2P      2", 'T', 1)),
         "Warning: Terminate section counts do not match the file"},
        {"noterminate", noTerminate, "Error:   Missing terminate section"},
        {"terminatecut", noTerminate + "S      1G      1D", "Error:   Missing terminate section"},
    };
    for (const Case& c : cases) {
        HwIgesFile f;
        CapturedLog log;
        ASSERT_EQ(igestest::ReadText(c.name, c.text, f, log), 1000) << c.name << "\n" << log.Text();
        EXPECT_TRUE(Contains(log.Text(), c.message)) << c.name << "\n" << log.Text();
        EXPECT_TRUE(Contains(log.Text(), "Info:    File completely read")) << c.name;
        // Stops the test before the next line asks for parameters that are not there. The last
        // coordinate is then checked because it would be the first to go if the record were cut.
        ASSERT_TRUE(f.ParametersPresent(1)) << c.name;
        EXPECT_EQ(f.GetParameters(1)[3].GetReal(), 3.0) << c.name;
    }
    // A file that ends inside an entity's data is still cut short.
    std::string cut = Small("", "", PLine("116,1.,", 1, 1), "");
    // Unlike noterminate above, what remains ends in "116,1.," without a semicolon, so the record
    // of DE 1 is never closed and the read must fail.
    cut.erase(cut.rfind(Line("S      1G      1D      2P      1", 'T', 1)));
    HwIgesFile f;
    Sentinel(f);
    CapturedLog log;
    EXPECT_NE(igestest::ReadText("cutentity", cut, f, log), 1000) << log.Text();
    EXPECT_TRUE(StillSentinel(f));
}

// A letter in a number of one entity leaves that entity out, names it and its field, and the rest
// of the file is read; in the global section it makes the file's settings unknown: refused.
TEST(IgesReader, AFieldOfNoNumberLeavesItsEntityOut)
{
    const std::string directory = Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                                  Line("     116       0       0       1       0", 'D', 2) +
                                  Line("     116       2       0       0       0       0       0       000000000", 'D', 3) +
                                  Line("     116       0       0       1       0", 'D', 4);
    const std::string text = Small("", directory, PLine("116,q88.5,2.,3.;", 1, 1) + PLine("116,4.,5.,6.;", 3, 2),
                                   Line("S      1G      1D      4P      2", 'T', 1));
    HwIgesFile f;
    CapturedLog log;
    ASSERT_EQ(igestest::ReadText("letter.igs", text, f, log), 1000) << log.Text();
    EXPECT_TRUE(Contains(log.Text(),
                         "Error:   Parameter data for DE 1: parameter 1 holds \"q88.5\", which is not a number.  Entity "
                         "left out."))
        << log.Text();
    // An entity left out on purpose must not be reported a second time as one whose data is
    // absent, which is the message for DE 3 in the orphan case.
    EXPECT_FALSE(Contains(log.Text(), "Parameter data missing")) << log.Text();
    EXPECT_FALSE(f.ParametersPresent(1));
    ASSERT_TRUE(f.ParametersPresent(3));
    EXPECT_EQ(f.GetParameters(3)[1].GetReal(), 4.0);

    // The run of commas passes over unset fields to bring 2x to the one that the message counts as
    // 15.
    const std::string global = Line("s", 'S', 1) + Line("1H,,1H;,,,,,,,,,,,,,2x,;", 'G', 1) +
                               Line("     116       1       0       0       0       0       0       000000000", 'D', 1) +
                               Line("     116       0       0       1       0", 'D', 2) + PLine("116,1.,2.,3.;", 1, 1) +
                               Line("S      1G      1D      2P      1", 'T', 1);
    HwIgesFile g;
    Sentinel(g);
    CapturedLog glog;
    EXPECT_EQ(igestest::ReadText("globalletter.igs", global, g, glog), 2020) << glog.Text();
    EXPECT_TRUE(Contains(glog.Text(), "Global section parameter 15 holds \"2x\", which is not a number")) << glog.Text();
    EXPECT_TRUE(StillSentinel(g));
}

TEST(IgesReader, EveryTruncationIsACleanRefusal)
{
    const std::string full = igestest::Fixture("part.igs");
    const std::string path = igestest::PrivatePath("cut.igs");
    // A cut from the end of the last parameter line on leaves every entity whole: read, without its
    // terminate section.
    const size_t terminate = full.rfind("\nS      1G");
    // Without a match the bound would be npos, no cut would count as lying in the terminate
    // section, and the late cuts would be judged by the wrong rule.
    ASSERT_NE(terminate, std::string::npos);
    for (size_t n = 0; n < full.size(); ++n) {
        HwIgesFile f;
        Sentinel(f);
        CapturedLog log;
        long st = igestest::ReadText("cut.igs", full.substr(0, n), f, log);
        if (n >= terminate) {
            EXPECT_EQ(st, 1000) << n;
            // The longest cut loses just the last character of the file, so the message is not
            // demanded there.
            if (n < full.size() - 1)
                EXPECT_TRUE(Contains(log.Text(), "Missing terminate section")) << n << "\n" << log.Text();
            continue;
        }
        ASSERT_NE(st, 1000) << n;
        EXPECT_TRUE(StillSentinel(f)) << n;
        // Cuts can be refused for other reasons too, with other texts. The statuses 2010 to 2013
        // are the ones tied to a file that ended inside a section; 2012, below, is the directory.
        if (n > 0 && st >= 2010 && st <= 2013)
            EXPECT_TRUE(Contains(log.Text(), "Error:   Incomplete file read:\nReason:      File ended in")) << n;
    }
    // Cut at the end of the directory: the reason names the section.
    HwIgesFile f;
    CapturedLog log;
    // The text is the start of the first parameter record, so the cut keeps the whole directory
    // and nothing after it.
    size_t firstP = full.find("110,0.,0.,0.,");
    EXPECT_EQ(igestest::ReadText("cutd.igs", full.substr(0, firstP), f, log), 2012);
    EXPECT_TRUE(Contains(log.Text(), "File ended in directory section"));
}

TEST(IgesReader, RandomByteFlips)
{
    const std::string full = igestest::Fixture("part.igs");
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so the trial
    // number in a failure message is enough to find the same bytes again.
    std::mt19937 random(4711);
    const char alphabet[] = "0123456789 ,;.-+HDEPGSTC\nxyz\r";
    unsigned refused = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::string bytes = full;
        int flips = 1 + trial % 3;
        for (int k = 0; k < flips; ++k) {
            size_t at = random() % bytes.size();
            // Odd trials draw from the alphabet, whose characters occur in real records and so get
            // deeper into the parser; even trials take any byte value. The -1 keeps the closing
            // null of the array out of the draw. Trial 5, for example, makes 1 + 5 % 3 = 3 changes
            // from the alphabet.
            bytes[at] = trial % 2 ? alphabet[random() % (sizeof alphabet - 1)] : static_cast<char>(random() % 256);
        }
        HwIgesFile f;
        Sentinel(f);
        CapturedLog log;
        long st = igestest::ReadText("flip.igs", bytes, f, log);
        if (st != 1000) {
            ++refused;
            ASSERT_TRUE(StillSentinel(f)) << trial;
        } else {
            // What a changed value still reads as is a whole, consistent model.
            ASSERT_EQ(f.IsOkay(), 1000);
            // An entity with a field that is no number is left out, and the log names it.
            for (const auto* p = f.BeginDirectory(); p != f.EndDirectory(); ++p)
                ASSERT_TRUE(f.ParametersPresent(p->first) ||
                            Contains(log.Text(), "Parameter data for DE " + std::to_string(p->first) + ": parameter "))
                    << trial;
        }
    }
    // Guards the test itself: if nearly all of the 1500 damaged files were read, the check on
    // refused files would hardly have run.
    EXPECT_GT(refused, 200u);
}

TEST(IgesReader, TrackerSeesProgressAndCanStop)
{
    struct Tracker : HwIgesFileReaderProgressTracker
    {
        std::string events;
        // The counter is raised before it is compared and so starts at 1; -1 never matches and the
        // tracker lets the read run to its end.
        int stopAfter = -1;
        int directories = 0;
        long SectionFinished(HwIgesSectionNumber s) override
        {
            events += "s" + std::to_string(s);
            return 1000;
        }
        long EntityDirectoryRead() override
        {
            events += "d";
            // With stopAfter at 2 the first entry returns 1000 and the second 1001, which ends the
            // read.
            return ++directories == stopAfter ? 1001 : 1000;
        }
        long EntityCount(unsigned n) override
        {
            events += "n" + std::to_string(n);
            return 1000;
        }
        long EntityParametersRead() override
        {
            events += "p";
            return 1000;
        }
    };
    Tracker all;
    HwIgesFile f;
    CapturedLog log;
    ASSERT_EQ(igestest::ReadText("track.igs", igestest::Fixture("part.igs"), f, log, &all), 1000);
    // Gives the order of calls: start and global sections finished, four directory entries,
    // directory finished, the entity count, four parameter records, then the parameter and
    // terminate sections. The count comes before the first parameters, so a tracker can use it as
    // the total for its progress.
    EXPECT_EQ(all.events, "s0s1dddds2n4pppps3s4");
    Tracker stop;
    stop.stopAfter = 2;
    HwIgesFile g;
    Sentinel(g);
    // The tracker's own status comes back from the read unchanged, so a caller can tell a stop
    // from a refusal. No event follows the second entry, and the target file is left alone as
    // after a failed read.
    EXPECT_EQ(igestest::ReadText("track.igs", igestest::Fixture("part.igs"), g, log, &stop), 1001);
    EXPECT_EQ(stop.events, "s0s1dd");
    EXPECT_TRUE(StillSentinel(g));
}
