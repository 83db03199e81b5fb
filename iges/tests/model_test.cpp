// The in-memory file: global section, directory entries at their columns, identifiers, and the
// clean-up that the writer needs.
#include "igestest.h"

#include <gtest/gtest.h>

namespace {
// Only the entity type is set. The other fields keep what the default constructor gives them, so
// entries made here differ in their type alone.
HwIgesDirectoryEntry Entry(int type)
{
    HwIgesDirectoryEntry e;
    e.m_entityType = type;
    return e;
}

// The assembler works on d itself, so the type number becomes value 0 of the returned data. The
// padding test reads a type back from that same place.
HwFreeFormattedData Data(int type)
{
    HwFreeFormattedData d;
    HwFFDAssembler(d).AddInteger(type);
    return d;
}
} // namespace

TEST(IgesGlobal, DefaultsGiveTwentyFiveValues)
{
    HwIgesGlobalSection g;
    ASSERT_EQ(g.SetDefaults(), 1000);
    HwFreeFormattedData ffd;
    ASSERT_EQ(g.CreateFFD(ffd), 1000);
    ASSERT_EQ(ffd.Count(), 25u);
    EXPECT_STREQ(ffd[2].GetString(), "Tarvelin Quilvar");
    EXPECT_STREQ(ffd[4].GetString(), "Quilvar IGES Translator");
    EXPECT_EQ(ffd[13].GetInteger(), 2);
    EXPECT_EQ(ffd[19].GetReal(), 10000.0);
    // Values 17 and 24 hold the same time string: eight digits of date, a point and six digits of
    // time make the 15 characters.
    EXPECT_EQ(std::string(ffd[24].GetString()), ffd[17].GetString());
    EXPECT_EQ(std::string(ffd[24].GetString()).size(), 15u);
    // Read back from its values the section is the same.
    EXPECT_TRUE(HwIgesGlobalSection(ffd) == g);
    // Setting the protocol adds one value at the end, so the count goes from 25 to 26.
    g.m_applicationProtocol = "AP214";
    HwFreeFormattedData all;
    ASSERT_EQ(g.CreateFFD(all), 1000);
    EXPECT_EQ(all.Count(), 26u);

    // tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026. The hour,
    // minute and second have one digit each to show that they are padded with zeros.
    tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 20;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(HwIgesGlobalSection::TimeToString(t), "20261220.030405");
}

TEST(IgesDirectoryEntry, ColumnsBothWays)
{
    // Each line is nine fields of eight columns. The last field here, 00010001, is four two-digit
    // numbers: blank status 00, subordinate 01, entity use 00 and hierarchy 01.
    std::string first = "     110       7       0       0      -3       0       0       000010001";
    std::string second = "     110       0      -5       2       1RES1    RES2    LABEL          4";
    HwIgesDirectoryEntry e{HwStdString(first.c_str()), HwStdString(second.c_str())};
    EXPECT_EQ(e.m_entityType, 110);
    EXPECT_EQ(e.m_parameterPointer, 7);
    EXPECT_EQ(e.m_level, -3);
    EXPECT_EQ(e.m_blankStatus, 0);
    EXPECT_EQ(e.m_subordinate, 1);
    EXPECT_EQ(e.m_entityUse, 0);
    EXPECT_EQ(e.m_hierarchy, 1);
    EXPECT_EQ(e.m_color, -5);
    EXPECT_EQ(e.m_parameterLineCount, 2);
    EXPECT_EQ(e.m_form, 1);
    EXPECT_EQ(e.m_label, "LABEL   ");
    EXPECT_EQ(e.m_subscript, 4);
    HwStdString a, b;
    ASSERT_EQ(e.CreateStrings(a, b), 1000);
    EXPECT_EQ(std::string(a.c_str()), first);
    EXPECT_EQ(std::string(b.c_str()), second);
    EXPECT_EQ(std::string(b.c_str()).substr(16, 8), "      -5");
}

TEST(IgesIdentifier, Names)
{
    HwStdVector<unsigned> owners;
    EXPECT_EQ(HwGTIgesIdentifier(21, owners).GetName(), "21");
    owners.push_back(3);
    owners.push_back(7);
    // The owners are printed last one first: 3 and then 7 were pushed, and the name lists 7 before
    // 3.
    EXPECT_EQ(HwGTIgesIdentifier(15, owners).GetName(), "15 (7 3)");
}

TEST(IgesFile, StragglersAndPadding)
{
    HwIgesFile f;
    // Entries 1, 3 and 7 get both halves and count as valid. 5 and 11 have parameters only and 9
    // has a directory entry only, so those three are the stragglers.
    for (unsigned de : {1u, 3u, 7u})
        ASSERT_EQ(f.SetDirectoryData(de, Entry(110)), 1000);
    for (unsigned de : {1u, 3u, 5u, 7u, 11u})
        ASSERT_EQ(f.SetParameterData(de, Data(110)), 1000);
    ASSERT_EQ(f.SetDirectoryData(9, Entry(110)), 1000);
    EXPECT_EQ(f.CountValidEntities(), 3u);
    ASSERT_EQ(f.RemoveStragglers(), 1000);
    EXPECT_FALSE(f.ParametersPresent(5));
    EXPECT_FALSE(f.DirectoryPresent(9));
    EXPECT_FALSE(f.ParametersPresent(11));
    ASSERT_EQ(f.Pad(), 1000);
    // With 9 and 11 gone the last entry is 7, and 5 is the one gap below it. Padding fills it with
    // an entity of type 0 in both halves, which raises the count from 3 to 4.
    EXPECT_TRUE(f.DataPresent(5));
    EXPECT_EQ(f.GetDirectory(5).m_entityType, 0);
    EXPECT_EQ(f.GetParameters(5)[0].GetInteger(), 0);
    EXPECT_EQ(f.CountValidEntities(), 4u);
    EXPECT_EQ(f.CountDirectoryEntities(), 4u);
    EXPECT_EQ(f.IsOkay(), 1000);
}
