// Strings and containers with an error state, fatal reports, the message log, fixed fields and
// the line reader.
#include "igestest.h"

#include <gtest/gtest.h>

using igestest::CapturedLog;

TEST(IgesString, ErrorStateIsStickyAndReported)
{
    // A null pointer puts the string into its error state. Assigning valid text does not clear it,
    // and both appending and copying pass it on, so one check at the end of a chain of operations
    // finds an early failure.
    HwStdString broken(static_cast<const char*>(nullptr));
    EXPECT_TRUE(broken.InError());
    EXPECT_EQ(broken.IsOkay(), 1002);
    broken = "valid";
    EXPECT_TRUE(broken.InError());
    HwStdString target("abc");
    target += broken;
    EXPECT_TRUE(target.InError());
    HwStdString copy(broken);
    EXPECT_EQ(copy.IsOkay(), 1002);
}

TEST(IgesString, EmptyAndGrowth)
{
    HwStdString empty;
    EXPECT_STREQ(empty.c_str(), "");
    // A search without a hit gives the largest 32-bit value, not -1 or the size.
    EXPECT_EQ(empty.find('x'), 0xFFFFFFFFu);
    HwStdString copy(empty);
    EXPECT_EQ(copy.IsOkay(), 1000);
    EXPECT_EQ(copy.Capacity(), 7u); // an 8-byte buffer with its terminator
    HwStdString grown;
    // Capacity counts characters without the terminator. Seven fit at first, the eighth doubles it
    // to 14 and the fifteenth to 28, hence the samples at i = 6, 7 and 14.
    unsigned seen[3] = {0, 0, 0};
    for (int i = 0; i < 20; ++i) {
        grown += 'x';
        if (i == 6) seen[0] = grown.Capacity();
        if (i == 7) seen[1] = grown.Capacity();
        if (i == 14) seen[2] = grown.Capacity();
    }
    EXPECT_EQ(seen[0], 7u);
    EXPECT_EQ(seen[1], 14u);
    EXPECT_EQ(seen[2], 28u);
    // Appending a piece of itself must survive the buffer moving.
    HwStdString self("0123456789");
    self += self;
    EXPECT_EQ(self, "01234567890123456789");
}

TEST(IgesString, Ordering)
{
    struct Case { const char* a; const char* b; bool less; };
    // A prefix sorts before the longer string, the empty string before the rest, and equal strings
    // are not less than each other, as a strict order requires.
    const Case cases[] = {{"ab", "abc", true}, {"abc", "ab", false}, {"abd", "abc", false},
                          {"abc", "abd", true}, {"", "a", true}, {"a", "a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(HwStdString(c.a) < HwStdString(c.b), c.less) << c.a << " < " << c.b;
}

TEST(IgesVector, CapacityDoublesFromSixteen)
{
    HwStdVector<int> v;
    // The samples sit on both sides of a growth step: 16 elements fill the first block, the 17th
    // doubles it to 32 and the 33rd to 64.
    unsigned at16 = 0, at17 = 0, at33 = 0;
    for (int i = 1; i <= 33; ++i) {
        v.push_back(i);
        if (i == 16) at16 = v.Capacity();
        if (i == 17) at17 = v.Capacity();
        if (i == 33) at33 = v.Capacity();
    }
    EXPECT_EQ(at16, 16u);
    EXPECT_EQ(at17, 32u);
    EXPECT_EQ(at33, 64u);
    // The insert gives -1, 1, 2, 3, 4, 5, 6 and so on. Erasing index 5 removes the value 5, so 6
    // moves into its place and the size is back at 33.
    v.insert(0, -1);
    v.erase(5);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[5], 6);
    EXPECT_EQ(v.size(), 33u);
    // A block that cannot be had puts the vector into its error state, where it stays.
    v.resize(0x40000000u);
    // The failed resize also drops the 33 elements that were there, and the later push_back is
    // ignored instead of starting afresh.
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.Capacity(), 1u);
    EXPECT_EQ(v.IsOkay(), 1002);
    v.push_back(3);
    EXPECT_EQ(v.size(), 0u);
}

TEST(IgesVector, ClassElementsSurviveGrowthAndCopy)
{
    HwStdVector<HwStdString> v;
    // Forty strings pass the growth steps at 17 and 33, so the elements are carried to a new block
    // twice. Changing v[3] afterwards shows that the copy has strings of its own.
    for (int i = 0; i < 40; ++i)
        v.push_back(HwStdString(std::to_string(i).c_str()));
    HwStdVector<HwStdString> copy(v);
    v[3] = "changed";
    ASSERT_EQ(copy.size(), 40u);
    EXPECT_EQ(copy[3], "3");
    EXPECT_EQ(copy[39], "39");
}

TEST(IgesMap, SortedInsertAndLookup)
{
    HwStdMap<unsigned, int> m;
    // The keys go in out of order and come out ascending through begin(), which can be indexed
    // like an array.
    m[5] = 50;
    m[1] = 10;
    m[3] = 30;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.begin()[0].first, 1u);
    EXPECT_EQ(m.begin()[1].first, 3u);
    EXPECT_EQ(m.begin()[2].first, 5u);
    // Key 2 lies between two stored keys, so a lookup that returned the nearest place instead of
    // an exact match would fail here.
    EXPECT_EQ(m.find(2), m.end());
    EXPECT_EQ(m.find(3)->second, 30);
    // Insertions leave the map dirty until IsOkay has been called, so the order of these three
    // checks matters.
    EXPECT_FALSE(m.NotDirty());
    EXPECT_EQ(m.IsOkay(), 1000);
    EXPECT_TRUE(m.NotDirty());
    m.erase(3);
    EXPECT_EQ(m.find(3), m.end());
    EXPECT_EQ(m.size(), 2u);
}

TEST(IgesFatal, FailureReportsAndExits)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
    // pattern is searched for in the child's stderr; hw_assert has no message text, so only the
    // file and line are matched.
    EXPECT_EXIT(hw_failure("Unknown severity level", "HwIges.cpp", 42), testing::ExitedWithCode(1),
                "Assertation failure in HwIges.cpp, line 42:\n    Unknown severity level");
    EXPECT_EXIT(hw_assert(false, "HwFFD.cpp", 7), testing::ExitedWithCode(1),
                "Assertation failure in HwFFD.cpp, line 7");
}

TEST(IgesLog, ReasonLines)
{
    CapturedLog log;
    // Status 1001 adds neither a colon nor a reason line, while 2315 below adds both. Text starts
    // four columns further right for each open entity, and a reason four columns beyond its
    // message.
    EXPECT_EQ(log.logger.SendWithReason(HwMsgError, "Plain", 1001), 1000);
    HwGTIgesIdentifier id(9, HwStdVector<unsigned>());
    log.logger.SendBeginEntity(HwEntityCurve, id);
    EXPECT_EQ(log.logger.SendWithReason(HwMsgWarning, "Lookup", 2315), 1000);
    log.logger.SendEndEntity();
    EXPECT_EQ(log.Text(), "Error:   Plain\n"
                          "Info:    Working on curve 9\n"
                          "Warning:     Lookup:\n"
                          "Reason:          Directory not present\n");
}

TEST(IgesLog, EntityMessagesNameTheirOwnEntity)
{
    CapturedLog log;
    HwStdVector<unsigned> none;
    {
        // The wrapper opens the entity when constructed and closes it when destroyed, so the
        // braces decide the nesting. The inner one must end before the B-rep message for the
        // indentation to return to one level.
        HwMessageEntityIdentifierWrapper brep(log.logger, HwEntityBRep, HwGTIgesIdentifier(21, none));
        {
            HwMessageEntityIdentifierWrapper curve(log.logger, HwEntityCurve, HwGTIgesIdentifier(23, none));
            log.logger.SendEntityCreated();
        }
        // After the nested curve, the message is about the B-rep again.
        log.logger.SendEntityNotCreated(1001);
    }
    EXPECT_EQ(log.logger.Depth(), 0u);
    EXPECT_EQ(log.Text(), "Info:    Working on BRep 21\n"
                          "Info:        Working on curve 23\n"
                          "Info:            Created curve \n"
                          "Error:       Unable to create BRep\n");
    CapturedLog reasoned;
    reasoned.logger.SendBeginEntity(HwEntityBRep, HwGTIgesIdentifier(1, none));
    // The same call with a status that has a reason text; compare 1001 above, which ends the
    // message without a colon.
    reasoned.logger.SendEntityNotCreated(2202);
    EXPECT_EQ(reasoned.Text(), "Info:    Working on BRep 1\n"
                               "Error:       Unable to create BRep:\n"
                               "Reason:          Could not make IwFace(s)\n");
}

TEST(IgesFixedFields, WidthChecked)
{
    struct Case { const char* field; bool ok; int value; };
    // Numbers must be right-justified in a field of the exact width. Blanks after or between
    // digits are refused, and so is the two-character "12", but an all-blank field is valid and
    // reads as 0.
    const Case cases[] = {{"   -12", true, -12}, {"12    ", false, 0}, {"      ", true, 0}, {"12", false, 0},
                          {"  1 2 ", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        int v = 0;
        // The eleven-digit case gets a matching width, so that it is refused for exceeding the
        // range of int and not for its length.
        unsigned width = std::string(c.field).size() == 11 ? 11 : 6;
        EXPECT_EQ(FixedStringToInt(HwStdString(c.field), width, v), c.ok) << '"' << c.field << '"';
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
    // The form without a width is lenient: it skips other characters around the number and gives 0
    // if there are no digits.
    EXPECT_EQ(FixedStringToInt("abc"), 0);
    EXPECT_EQ(FixedStringToInt("  +5"), 5);
    EXPECT_EQ(FixedStringToInt("x-7y"), -7);
    EXPECT_EQ(IntToFixedString(7, 2, true), "07");
    EXPECT_EQ(IntToFixedString(15, 8, false), "      15");
    EXPECT_EQ(PadString("ab", 4), "ab  ");
    // The text is two eight-character fields, "     110" and "       7"; the second one is read.
    EXPECT_EQ(FieldToInt(HwStdString("     110       7"), 8, 8), 7);
}

TEST(IgesLineReader, RecordsAndLongLines)
{
    // Without any line end in the first 997 characters the file is a stream of 80-column records.
    std::string records(80, 'a');
    records += std::string(80, 'b');
    // The total is 80 + 80 + 900 = 1060 characters, enough to fill the 997 that are examined
    // without a line end.
    records += std::string(900, 'c');
    std::string path = igestest::PrivatePath("records.igs");
    igestest::WriteFile(path, records);
    HwTGLowLevelReader r((HwStdString(path.c_str())));
    HwStdString line;
    ASSERT_EQ(r.ReadLine(line), 1000);
    EXPECT_EQ(line, std::string(80, 'a').c_str());
    ASSERT_EQ(r.ReadLine(line), 1000);
    EXPECT_EQ(line, std::string(80, 'b').c_str());

    // The first line has 100 characters, of which 80 are returned. The other 20 are dropped and do
    // not show up as a line of their own, since the next read gives "short".
    std::string text = std::string(100, 'x') + "\n\n" + "short\n" + "last";
    igestest::WriteFile(path, text);
    HwTGLowLevelReader t((HwStdString(path.c_str())));
    ASSERT_EQ(t.ReadLine(line), 1000);
    EXPECT_EQ(line, std::string(80, 'x').c_str());
    ASSERT_EQ(t.ReadLine(line), 1000);
    EXPECT_EQ(line, "short"); // the empty line is skipped
    ASSERT_EQ(t.ReadLine(line), 1000);
    EXPECT_EQ(line, "last");
    // Reading past the end still returns 1000, with an empty line. EndOfFile is what tells the
    // caller to stop, and it is also true at once for a file that does not exist.
    ASSERT_EQ(t.ReadLine(line), 1000);
    EXPECT_EQ(line.size(), 0u);
    EXPECT_TRUE(t.EndOfFile());

    HwTGLowLevelReader missing(HwStdString(igestest::PrivatePath("absent.igs").c_str()));
    EXPECT_TRUE(missing.EndOfFile());
}

TEST(IgesLog, LogFileAndSeverities)
{
    std::string path = igestest::PrivatePath("HwNlibIges.msg");
    // The file has contents beforehand to show that the logger starts it anew instead of
    // appending.
    igestest::WriteFile(path, "old contents\n");
    {
        HwMessageLogger logger((HwStdString(path.c_str())));
        logger.Send(HwMsgDetail, "detail");
        logger.Send(HwMsgInfo3, "three");
        // A string in its error state is refused with its own status, and nothing is written: the
        // log expected below has no line for it.
        EXPECT_EQ(logger.Send(HwMsgInfo, HwStdString(static_cast<const char*>(nullptr))), 1002);
        testing::internal::CaptureStderr();
        logger.Send(HwMsgInfoStderr, "also on the console");
        // The console gets the bare text, while the log file gets the same message with its
        // prefix. The file is read only after the logger's scope has ended.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "also on the console\n");
    }
    EXPECT_EQ(igestest::ReadFile(path), "Started logging messages\n"
                                        "Info:      detail\n"
                                        "Info:    three\n"
                                        "Info:    also on the console\n");
}
