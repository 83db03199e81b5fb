// Parameter data: parsing the IGES text form, reading values with kind checks, real forms and
// the layout of values into lines.
#include "Iges/HwFFD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
HwFreeFormattedData Parse(const std::string& text, long* status = nullptr, bool* trailing = nullptr)
{
    HwFreeFormattedData data;
    long st = ParseIgesFFDString(HwStdString(text.c_str()), ',', ';', data, trailing);
    if (status)
        *status = st;
    return data;
}

std::string Describe(const HwFreeFormattedData& data)
{
    std::string s;
    for (const HwFFDTaggedData* v = data.Begin(); v != data.End(); ++v) {
        if (!s.empty())
            s += '|';
        switch (v->GetType()) {
        case HwFFDDefault: s += "def"; break;
        case HwFFDString: s += std::string("s:") + v->GetString(); break;
        case HwFFDReal: s += "r:" + std::to_string(v->GetReal()); break;
        case HwFFDInteger: s += "i:" + std::to_string(v->GetInteger()); break;
        default: s += "err"; break;
        }
    }
    return s;
}

std::vector<std::string> Lines(const HwFreeFormattedData& data, unsigned width, char p = ',', char r = ';')
{
    HwStdVector<char*> lines;
    EXPECT_EQ(CreateIgesFFDStrings(data, width, p, r, lines), 1000);
    std::vector<std::string> out;
    for (char* line : lines) {
        out.emplace_back(line);
        HwFree(line);
    }
    return out;
}
} // namespace

TEST(IgesParse, Table)
{
    struct Case { const char* text; const char* values; };
    const Case cases[] = {
        {"110,3,1.5D1,,5HA,B;C;", "i:110|i:3|r:15.000000|def|s:A,B;C"},
        {"1,2,", "i:1|i:2|def"},
        {"1,2;", "i:1|i:2"},
        {"", "def"},
        {"    ", "def"},
        {"1 2,", "i:12|def"},
        {".5,", "r:0.500000|def"},
        {"1E3,", "r:1000.000000|def"},
        {"-2.5e-1;", "r:-0.250000"},
        {"+;", "i:0"},
        {"0H,3;", "s:|i:3"},
        // A string count beyond the text takes what is there; it never reads past the end.
        {"99999999999999999999HAB", "s:AB"},
        {"5HAB", "s:AB"},
    };
    for (const Case& c : cases) {
        long st = 0;
        HwFreeFormattedData data = Parse(c.text, &st);
        EXPECT_EQ(st, 1000) << c.text;
        EXPECT_EQ(Describe(data), c.values) << c.text;
    }
}

TEST(IgesParse, TrailingTextAndRange)
{
    bool trailing = false;
    EXPECT_EQ(Describe(Parse("1,2;junk", nullptr, &trailing)), "i:1|i:2");
    EXPECT_TRUE(trailing);
    Parse("1,2;", nullptr, &trailing);
    EXPECT_FALSE(trailing);
    // Numbers a damaged file may hold: refused instead of wrapping or becoming infinite.
    for (const char* text : {"12345678901,", "-99999999999;", "1.D999;"}) {
        long st = 0;
        Parse(text, &st);
        EXPECT_EQ(st, 2021) << text;
    }
}

TEST(IgesIterator, KindsAndStickyMismatch)
{
    HwFreeFormattedData data = Parse("0,2,1.5,,-3,4HNAME;");
    HwFFDIterator it(data);
    EXPECT_EQ(it.GetReal(7.0), 7.0); // an integer where a real is asked for
    EXPECT_EQ(it++, 2021);
    EXPECT_EQ(it.GetLogical(true), true); // 2 is no logical: the default
    EXPECT_EQ(it++, 2021);                // still set
    it.Reset();
    EXPECT_EQ(it.GetLogical(true), false);
    EXPECT_EQ(it++, 1000);
    EXPECT_EQ(it.GetInteger(0), 2);
    EXPECT_EQ(it++, 1000);
    EXPECT_EQ(it.GetReal(0.0), 1.5);
    EXPECT_EQ(it++, 1000);
    EXPECT_EQ(it.GetUnsignedInteger(9), 9); // default field
    EXPECT_EQ(it++, 1000);
    EXPECT_EQ(it.GetUnsignedInteger(9), 9); // negative
    EXPECT_EQ(it++, 2021);
    it.Reset();
    for (int i = 0; i < 5; ++i)
        it++;
    EXPECT_EQ(it.GetString(HwStdString("x")), "NAME");
    EXPECT_EQ(it++, 1000);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.GetInteger(4), 4);
    EXPECT_EQ(it++, 1000);
}

TEST(IgesRealForm, Table)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {{0.0, "0."},       {1.0, "1."},          {2.5, "2.5"},
                          {100.0, "100."},   {-0.25, "-0.25"},     {0.00001, "1.D-5"},
                          {1.5e20, "1.5D+20"}, {1.23456789012345678e-7, "1.23456789012346D-7"}};
    HwIgesTaggedDataToString convert;
    for (const Case& c : cases)
        EXPECT_EQ(convert.MakeReal(c.value), c.text) << c.value;
}

TEST(IgesLines, LayoutAndSplitting)
{
    HwFreeFormattedData simple;
    HwFFDAssembler a(simple);
    a.AddInteger(126);
    a.AddReal(1.0);
    a.AddReal(0.0);
    EXPECT_EQ(Lines(simple, 64), std::vector<std::string>{"126,1.,0.;"});
    EXPECT_EQ(Lines(HwFreeFormattedData(), 64), std::vector<std::string>{";"});

    // A long string fills its line to the width and goes on at the start of the next.
    HwFreeFormattedData text;
    HwFFDAssembler b(text);
    b.AddInteger(1);
    std::string seventy(70, 'Q');
    b.AddString(HwStdString(seventy.c_str()));
    b.AddInteger(5);
    std::vector<std::string> lines = Lines(text, 64);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 64u);
    EXPECT_EQ(lines[0].substr(0, 5), "1,70H");
    EXPECT_EQ(lines[0] + lines[1], "1,70H" + seventy + ",5;");

    // Numbers are never split; each line keeps to the width.
    HwFreeFormattedData many;
    HwFFDAssembler c(many);
    for (int i = 0; i < 40; ++i)
        c.AddReal(1234.5678 + i);
    std::string joined;
    for (const std::string& line : Lines(many, 64)) {
        EXPECT_LE(line.size(), 64u);
        joined += line;
    }
    HwFreeFormattedData back;
    ASSERT_EQ(ParseIgesFFDString(HwStdString(joined.c_str()), ',', ';', back), 1000);
    EXPECT_TRUE(back == many);
}

TEST(IgesLines, StringsSurviveTheRoundTrip)
{
    // Delimiters inside strings, a string that starts right at the end of a line.
    HwFreeFormattedData data;
    HwFFDAssembler a(data);
    a.AddString(HwStdString("A,B;C"));
    a.AddDefault();
    a.AddString(HwStdString(std::string(61, 'x').c_str()));
    a.AddString(HwStdString(std::string(150, 'y').c_str()));
    a.AddInteger(-7);
    std::string joined;
    for (const std::string& line : Lines(data, 64)) {
        EXPECT_LE(line.size(), 64u);
        joined += line;
    }
    HwFreeFormattedData back;
    ASSERT_EQ(ParseIgesFFDString(HwStdString(joined.c_str()), ',', ';', back), 1000);
    EXPECT_EQ(Describe(back), Describe(data));
}
