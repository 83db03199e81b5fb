// Entity services over a file: the writing aid's DE counter, trailing pointers, inherited
// attributes, colour and level definitions and groups, on the hand-written part.
#include "igestest.h"

#include <gtest/gtest.h>

namespace {
// The fixture is built anew for each test, so directory entries changed by one test do not carry
// over to the next.
struct PartFile : testing::Test
{
    HwIgesFile file;
    void SetUp() override
    {
        igestest::CapturedLog log;
        ASSERT_EQ(igestest::ReadText("helpers.igs", igestest::Fixture("part.igs"), file, log), 1000) << log.Text();
    }
};
} // namespace

TEST(IgesWritingAid, NumbersEntitiesFromTheCounter)
{
    HwIgesFile f;
    unsigned next = 1, de = 0;
    HwIgesDirectoryEntry base;
    base.m_color = 3;
    for (unsigned expected : {1u, 3u, 5u}) {
        // The aids share one counter: each entity takes two directory lines, so the numbers are 1,
        // 3 and 5 and the counter ends at 7.
        HwIgesWritingAid aid(f, base, 116, 0, 1, 0, HwStdString("PT"), 2, next);
        aid.AddInteger(116);
        aid.AddReal(1.5);
        ASSERT_EQ(aid.WriteData(de), 1000);
        EXPECT_EQ(de, expected);
    }
    EXPECT_EQ(next, 7u);
    const HwIgesDirectoryEntry& e = f.GetDirectory(3);
    EXPECT_EQ(e.m_entityType, 116);
    EXPECT_EQ(e.m_subordinate, 1);
    EXPECT_EQ(e.m_color, 3);
    EXPECT_EQ(e.m_label, "PT");
    EXPECT_EQ(e.m_subscript, 2);
    EXPECT_EQ(e.m_parameterPointer, 0);
    // The entity type counts as a value: 116 and 1.5 make two.
    EXPECT_EQ(f.GetParameters(3).Count(), 2u);
}

TEST_F(PartFile, TrailingPointers)
{
    HwIgesAITEPAHandler handler;
    const HwFreeFormattedData& arc = file.GetParameters(3);
    HwFFDIterator it(arc);
    // Steps over the type number and the seven parameters of a circular arc, so that the scan
    // starts at the first trailing count.
    for (int i = 0; i < 8; ++i)
        it++;
    ASSERT_EQ(handler.ScanParameterData(3, it), 1000);
    const auto* info = handler.Map().find(3);
    ASSERT_NE(info, handler.Map().end());
    EXPECT_EQ(info->second.m_associativities.size(), 0u);
    ASSERT_EQ(info->second.m_properties.size(), 1u);
    EXPECT_EQ(info->second.m_properties[0], 5u);
    // A fresh iterator at the same place shows that 1001 comes from the handler already holding
    // entity 3, not from where the scan began.
    HwFFDIterator again(arc);
    for (int i = 0; i < 8; ++i)
        again++;
    EXPECT_EQ(handler.ScanParameterData(3, again), 1001);

    // A count larger than the values that follow is an error, not a long walk past the end.
    HwFreeFormattedData bad;
    ASSERT_EQ(ParseIgesFFDString(HwStdString("2000000000,1;"), ',', ';', bad), 1000);
    HwFFDIterator b(bad);
    EXPECT_EQ(handler.ScanParameterData(9, b), 2021);
}

TEST_F(PartFile, ColourLevelAndGroups)
{
    HwStdString name;
    // Starting values that no expected result equals, so an output left unset shows up.
    double r = -1, g = -1, b = -1;
    ASSERT_EQ(HwIgesLookupColorDefinition(file, 5, name, r, g, b), 1000);
    EXPECT_EQ(r, 100.0);
    EXPECT_EQ(g, 50.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(name, "GOLD");
    // The lookup wants the plain directory number, not the negated form a directory entry's colour
    // field uses for a pointer.
    EXPECT_EQ(HwIgesLookupColorDefinition(file, -5, name, r, g, b), 1001);
    EXPECT_EQ(HwIgesLookupColorDefinition(file, 9, name, r, g, b), 1001);

    HwIgesFile ints;
    HwFreeFormattedData colour;
    // The first component, 100, has no decimal point and so parses as an integer, which the lookup
    // refuses with 2021.
    ASSERT_EQ(ParseIgesFFDString(HwStdString("314,100,50.,0.,3HRED;"), ',', ';', colour), 1000);
    ints.SetParameterData(1, colour);
    EXPECT_EQ(HwIgesLookupColorDefinition(ints, 1, name, r, g, b), 2021);

    HwStdVector<int> levels;
    // A positive value is itself the level; a negative one, as below, points to a definition
    // entity.
    ASSERT_EQ(HwIgesLookupLevel(file, 4, levels), 1000);
    HwFreeFormattedData def;
    ASSERT_EQ(ParseIgesFFDString(HwStdString("406,3,7,8,9;"), ',', ';', def), 1000);
    ints.SetParameterData(3, def);
    ASSERT_EQ(HwIgesLookupLevel(ints, -3, levels), 1000);
    // The lookup appends: 4 from the first call is followed by 7, 8 and 9, the leading 3 in the
    // definition being their count.
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0], 4);
    EXPECT_EQ(levels[3], 9);
    EXPECT_EQ(HwIgesLookupLevel(ints, -9, levels), 1001);

    HwIgesGroupIndex groups;
    ASSERT_EQ(groups.CreateIndex(file), 1000);
    HwStdVector<unsigned> found;
    ASSERT_EQ(groups.FindGroups(HwGTIgesIdentifier(3, HwStdVector<unsigned>()), found), 1000);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], 7u);
    // Emptied so that group 7 from the previous search cannot be counted again.
    found.clear();
    groups.FindGroups(HwGTIgesIdentifier(5, HwStdVector<unsigned>()), found);
    EXPECT_EQ(found.size(), 0u);
}

TEST_F(PartFile, InheritedAttributes)
{
    // The line (DE 1) owned by the group: the group's attributes pass down only while its
    // hierarchy field says so.
    file.GetDirectory(7).m_color = 6;
    file.GetDirectory(7).m_level = 12;
    file.GetDirectory(7).m_hierarchy = 1;
    HwStdVector<unsigned> owners;
    owners.push_back(7);
    HwIgesEffectiveDirectoryCalculator calc(file);
    HwIgesDirectoryEntry e;
    ASSERT_EQ(calc.Calculate(HwGTIgesIdentifier(1, owners), e), 1000);
    // With hierarchy 1 the line keeps its own colour, 5, whatever the group holds.
    EXPECT_EQ(e.m_color, 5);
    file.GetDirectory(7).m_hierarchy = 0;
    ASSERT_EQ(calc.Calculate(HwGTIgesIdentifier(1, owners), e), 1000);
    EXPECT_EQ(e.m_color, 6);
    EXPECT_EQ(e.m_level, 12);
    owners.push_back(99);
    EXPECT_EQ(calc.Calculate(HwGTIgesIdentifier(1, owners), e), 1000); // stops at the first owner
    // As the only owner, the absent entity 99 has to be looked up, and the calculation fails.
    HwStdVector<unsigned> missing;
    missing.push_back(99);
    EXPECT_EQ(calc.Calculate(HwGTIgesIdentifier(1, missing), e), 2315);
    // Entities start at odd directory numbers, so 2 names none.
    EXPECT_EQ(calc.Calculate(HwGTIgesIdentifier(2, owners), e), 2315);
}
