// Parameter data: parsing the IGES text form, reading values with kind checks, real forms and
// the layout of values into lines.
#include "Iges/HwFFD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// The C library's reading of a real field's text, its exponent letter D read as E.
double CRead(std::string text)
{
    for (char& c : text)
        if (c == 'D')
            c = 'e';
    return std::strtod(text.c_str(), nullptr);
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

// A field with a character that belongs to no number is refused and named (its index among the
// values and its text), instead of being read as what is left of it: q88.5 is no 88.5.
TEST(IgesParse, CharactersOfNoNumberAreNamed)
{
    struct Case { const char* text; unsigned field; const char* shown; };
    const Case cases[] = {
        {"110,q88.5,2.;", 1, "q88.5"},
        {"110,1.$84;", 1, "1.$84"},
        {"1.4.8;", 0, "1.4.8"},
        {"1,2, 3x ,4;", 2, "3x"},
        {"7,1.5DX3;", 1, "1.5DX3"},
        {"5Habcde,12G;", 1, "12G"},
        {"1,2.5E+1*;", 1, "2.5E+1*"},
    };
    for (const Case& c : cases) {
        HwFreeFormattedData data;
        HwFFDFieldFault fault;
        EXPECT_EQ(ParseIgesFFDString(HwStdString(c.text), ',', ';', data, nullptr, &fault), 2022) << c.text;
        EXPECT_EQ(fault.field, c.field) << c.text;
        EXPECT_STREQ(fault.text, c.shown) << c.text;
    }
    // Blanks, tabs and line ends inside numbers and strings holding any character stay sound.
    long st = 0;
    EXPECT_EQ(Describe(Parse(" 1 2 ,\t-3.5\r\n,6Hq$.x,y,1.5D 3;", &st)), "i:12|r:-3.500000|s:q$.x,y|r:1.500000");
    EXPECT_EQ(st, 1000);
}

// Every real field reads to the very value the C library's conversion gives for its text (D read
// as E), whatever its form: signs, a lone point, an exponent with no digits, subnormal values and
// digit runs longer than any number of a sound file.
TEST(IgesParse, RealsReadAsTheCLibraryReadsThem)
{
    const std::string longRun = "0." + std::string(90, '0') + "123456789012345678901234567890";
    const std::string longInteger = std::string(80, '0') + "42";
    const char* texts[] = {"1.5",   "+1.5",   "-1.5",     "+.5",         "-.5",
                           ".",     "-.",     "+.",       "1.",          "1.5D",
                           "1.5D+", "1.5D 3", "1.-5",     "1.5+3",       "0.1",
                           "0.3",   "2.675",  "1.D-5",    "4.9D-324",    "2.2250738585072011D-308",
                           "1.D-400", "1.7976931348623157D308", "123456789012345678.", "9007199254740993.",
                           "3.14159265358979323846264338327950288", longRun.c_str(), "1D5", "-1E-5"};
    for (const char* text : texts) {
        long st = 0;
        HwFreeFormattedData data = Parse(std::string(text) + ";", &st);
        ASSERT_EQ(st, 1000) << text;
        ASSERT_EQ(data.Count(), 1u) << text;
        ASSERT_TRUE(data[0].IsReal()) << text;
        const double expected = CRead(text);
        const double got = data[0].GetReal();
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " for " << expected;
    }
    // Integers at the ends of their range, and a run of leading zeros longer than the field buffer.
    EXPECT_EQ(Describe(Parse("2147483647,-2147483648,+7,-0,-;")), "i:2147483647|i:-2147483648|i:7|i:0|i:0");
    EXPECT_EQ(Describe(Parse(longInteger + ";")), "i:42");
    for (const char* text : {"2147483648;", "-2147483649;", "1.D309;"}) {
        long st = 0;
        Parse(text, &st);
        EXPECT_EQ(st, 2021) << text;
    }
}

// The written form of a real is the C library's 15-digit general form with the trailing zeros
// gone, a point always, and the exponent as D with its sign and no leading zeros; reading it back
// gives what the C library reads from it.
TEST(IgesRealForm, FifteenDigitFormAndItsReading)
{
    auto reference = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", v);
        std::string s(text), mantissa = s, exponent;
        const size_t e = s.find('e');
        if (e != std::string::npos) {
            mantissa = s.substr(0, e);
            exponent = s.substr(e + 1);
        }
        if (mantissa.find('.') == std::string::npos)
            mantissa += '.';
        if (exponent.empty())
            return mantissa;
        std::string sign(1, exponent[0]), digits = exponent.substr(1);
        while (digits.size() > 1 && digits[0] == '0')
            digits.erase(0, 1);
        return mantissa + "D" + sign + digits;
    };
    HwIgesTaggedDataToString convert;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    std::vector<double> values = {2.0,   -2.0,   100.0, 1e14,  1e15,   1e16,       123456789012345.0,
                                  0.0001, 1e-5,  -1e-5, 5e-324, 1e308, 1.7976931348623157e308,
                                  1000000000000005.0, 0.5, 2.5e-7, 12.5};
    for (int k = 0; k < 4000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (std::isfinite(v) && v != 0.0)
            values.push_back(v);
        values.push_back(static_cast<double>(static_cast<int64_t>(state % 2000000000001ull) - 1000000000000) / 1e6);
    }
    for (double v : values) {
        if (v == 0.0 || v == 1.0)
            continue;
        const HwStdString text = convert.MakeReal(v);
        ASSERT_EQ(std::string(text.c_str()), reference(v)) << v;
        // The largest values round beyond the range of a double at 15 digits.
        if (std::fabs(v) > 1e308)
            continue;
        long st = 0;
        HwFreeFormattedData data = Parse(std::string(text.c_str()) + ";", &st);
        ASSERT_EQ(st, 1000) << text.c_str();
        const double expected = CRead(text.c_str());
        const double got = data[0].GetReal();
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text.c_str();
    }
}

// The first value read as the wrong kind is named with its place and value; later ones are not.
TEST(IgesIterator, MismatchIsDescribed)
{
    HwFreeFormattedData data = Parse("110,0.,3,1.5,2HAB;");
    struct Case { int skip; const char* kind; const char* said; };
    const Case cases[] = {
        {2, "real", "parameter 2 holds the integer 3 where a real is asked for"},
        {3, "integer", "parameter 3 holds the real 1.5 where an integer is asked for"},
        {4, "real", "parameter 4 holds the string \"AB\" where a real is asked for"},
    };
    for (const Case& c : cases) {
        HwFFDIterator it(data);
        char text[120];
        EXPECT_FALSE(it.DescribeMismatch(text, sizeof text));
        for (int i = 0; i < c.skip; ++i)
            it++;
        if (std::string(c.kind) == "real")
            it.GetReal(0);
        else
            it.GetInteger(0);
        EXPECT_EQ(it++, 2021);
        it.GetInteger(0); // a second mismatch does not replace the first
        ASSERT_TRUE(it.DescribeMismatch(text, sizeof text));
        EXPECT_STREQ(text, c.said);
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
