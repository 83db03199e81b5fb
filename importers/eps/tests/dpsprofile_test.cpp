// Dialect profiles: the field reader, discovery, the choice of a file's dialect and the data region.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "epsin.h"

namespace fs = std::filesystem;

namespace {

// A profile file: five free lines, the identification, the title, three checks, the markers, the
// unit, three ignored numbers, the operators.
struct DpsText {
  std::string identification = "%!PS";
  std::string checks[3];
  // An empty end marker leaves the data region without an end of its own: dataEnd then holds
  // kEpsDefaultDataEnd.
  std::string start = "%%EndComments", end;
  // The unit is a length in millimetres, held in metres after loading and without its sign:
  // "-25.4" loads as a scale of 0.0254.
  std::string unit = "1";
  std::vector<std::pair<std::string, std::string>> operators = {{"m", "/107"}, {"l", "/99"}};
  std::string eol = "\r\n";
  std::string Text() const {
    std::string t;
    auto line = [&](const std::string& s) { t += s + eol; };
    for (int i = 0; i < 5; ++i) line("free text " + std::to_string(i));
    line("\"" + identification + "\"");
    line("\"title\"");
    for (const std::string& c : checks) line("\"" + c + "\"");
    line("\"" + start + "\"");
    line("\"" + end + "\"");
    line(unit);
    // OperatorCountBeyondAnyIntIsTooMany finds the operator count by searching for these three
    // zero lines, so a change here must be made there too.
    line("0");
    line("0");
    line("0");
    // Taken from the vector, so the count agrees with the pairs below; tests that need a wrong
    // count or missing pairs edit the finished text.
    line(std::to_string(operators.size()));
    for (const auto& [name, macro] : operators) {
      line("\"" + name + "\"");
      line("\"" + macro + "\"");
    }
    return t;
  }
};

class DpsProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. The
    // removal that follows clears what an earlier process with the same id may have left.
    folder = fs::temp_directory_path() / ("epsin-dps-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "profiles");
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Write(const std::string& relative, const std::string& text) {
    const fs::path p = folder / relative;
    // Binary mode keeps the CR LF and LF ends as given. The temporary stream is closed at the end
    // of this statement, so the file is complete before its path is returned, and writing a name
    // again replaces the old content.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Profiles() const { return (folder / "profiles").string(); }
  // The error of checking the file against the profiles of the folder, with the region.
  int Check(const std::string& eps, epsin::EpsRegion& region) {
    std::vector<epsin::DpsListed> listed;
    // An error in discovery ends the check before the EPS file is written or the region touched.
    if (const int e = epsin::FindDpsProfiles(Profiles(), listed)) return e;
    const int e = epsin::CheckEpsFile(Write("file.eps", eps).c_str(), listed, region);
    // The region can come back with its file still open. Closing it here, whatever the error, and
    // clearing the pointer lets a test pass the same region to many checks without leaking or
    // closing a file twice.
    if (region.file) {
      std::fclose(region.file);
      region.file = nullptr;
    }
    return e;
  }
  fs::path folder;
};

}  // namespace

TEST_F(DpsProfileTest, QuotedStringsAndTheirEscapes) {
  // The limit counts the characters kept: 15 turns twenty digits and letters into
  // "0123456789abcde". A decimal escape ends at the first character that is no digit, so \65x
  // gives "Ax", and 321 is 256 + 65, which leaves 'A'.
  struct Case {
    const char* field;
    size_t limit;
    const char* text;
  } cases[] = {
      {"\"abc\"", 79, "abc"},
      {"  lead \"x y\" trail", 79, "x y"},
      {"no quote", 79, ""},
      {"\"\\65\\321\\q\"", 79, "AAq"},  // the low eight bits of the decimal value
      {"\"a\\n\\r\\t\\\"\\\\b\"", 79, "a\n\r\t\"\\b"},
      {"\"unclosed", 79, "unclosed"},
      {"\"0123456789abcdefghij\"", 15, "0123456789abcde"},
      {"\"\\65x\"", 79, "Ax"},
  };
  for (const Case& c : cases) EXPECT_EQ(epsin::UnquoteDpsString(c.field, c.limit), c.text) << c.field;
}

TEST_F(DpsProfileTest, FieldsReadAlikeWithCrLfAndLfLineEnds) {
  DpsText profile;
  profile.start = "%%Start";
  profile.end = "%%End";
  profile.unit = "-25.4";
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    profile.eol = eol;
    // A new profile for each line end, so that values read in the CR LF pass cannot satisfy the LF
    // pass.
    epsin::DpsProfile read;
    ASSERT_EQ(epsin::LoadDpsProfile(Write("p.dps", profile.Text()), read), 0);
    EXPECT_EQ(read.title, "title");
    EXPECT_EQ(read.startMarker, "%%Start");
    EXPECT_EQ(read.endMarker, "%%End");
    EXPECT_DOUBLE_EQ(read.scale, 0.0254);
    ASSERT_EQ(read.operators.size(), 2u);
    EXPECT_EQ(read.operators[1].name, "l");
    EXPECT_EQ(read.operators[1].macro, "/99");
  }
}

TEST_F(DpsProfileTest, ProfileCutShortKeepsOnlyWhatWasRead) {
  DpsText profile;
  profile.operators = {{"m", "/107"}, {"l", "/99"}, {"c", "/43"}};
  std::string text = profile.Text();
  // Cut after the second operator's name: its macro and the third pair are missing.
  text = text.substr(0, text.find("\"l\"") + 5);
  epsin::DpsProfile read;
  EXPECT_EQ(epsin::LoadDpsProfile(Write("p.dps", text), read), 0);
  // The count line still says 3, but an operator is kept only when both its lines were read, so
  // "l" without its macro is dropped and loading still succeeds.
  ASSERT_EQ(read.operators.size(), 1u);
  EXPECT_EQ(read.operators[0].name, "m");
  profile.operators.assign(40, {"x", "/18"});
  EXPECT_EQ(epsin::LoadDpsProfile(Write("p.dps", profile.Text()), read), epsin::kEpsTooManyOperators);
  // The same object is loaded again: no operators of the earlier loads may remain, and a missing
  // unit line gives a scale of 1. Loading alone accepts so short a file; discovery refuses one, as
  // BadProfilesRefuseEveryFile shows.
  EXPECT_EQ(epsin::LoadDpsProfile(Write("p.dps", "one line\r\n"), read), 0);
  EXPECT_TRUE(read.operators.empty());
  EXPECT_EQ(read.scale, 1);
}

TEST_F(DpsProfileTest, OperatorCountBeyondAnyIntIsTooMany) {
  epsin::DpsProfile read;
  // Converting a double that does not fit an int is undefined, so the range has to be tested
  // first. 1e400 is beyond a double, 3e9 is above 2147483647, and nan makes every ordered
  // comparison false, so a plain "greater than the maximum" test would let it through.
  for (const char* count : {"1e400", "3e9", "nan"}) {
    SCOPED_TRACE(count);
    std::string text = DpsText{}.Text();
    const std::string zeros = "0\r\n0\r\n0\r\n";
    const size_t at = text.find(zeros) + zeros.size();
    // Replaces just the digits of the count and leaves its line end, so the lines after it keep
    // their positions.
    text.replace(at, text.find("\r\n", at) - at, count);
    EXPECT_EQ(epsin::LoadDpsProfile(Write("p.dps", text), read), epsin::kEpsTooManyOperators);
  }
}

TEST_F(DpsProfileTest, DialectIsTheFirstListedWhoseIdentificationIsInTheEarliestWindow) {
  DpsText a, b;
  a.identification = "(producer A)";
  b.identification = "%!PS";
  // Listed by name: A-... before B-..., whatever the directory order.
  Write("profiles/B-second.DPS", b.Text());
  // Written second and with a lower-case extension, yet it must be listed first; notes.txt must
  // not be listed at all.
  Write("profiles/A-first.dps", a.Text());
  Write("profiles/notes.txt", "not a profile");
  std::vector<epsin::DpsListed> listed;
  ASSERT_EQ(epsin::FindDpsProfiles(Profiles(), listed), 0);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].identification, "(producer A)");

  // "chosen" is an index into the list, or -1 for none. In the split case 1033 spaces put the
  // twelve characters of the identification at offsets 1033 to 1044, three of them before offset
  // 1036.
  struct Case {
    std::string file;
    int chosen, error;
  } cases[] = {
      // Both in the first window: the first listed wins although the other comes first.
      {"%!PS-Adobe\n%%Creator: (producer A)\n", 0, 0},
      {"%!PS-Adobe\n%%Creator: someone\n", 1, 0},
      // A far-away identification is found in a later window; zero bytes do not hide text.
      {std::string(3000, '\0') + "%!PS", 1, 0},
      // Split over the block boundary: the windows overlap.
      {std::string(1024 + 12 - 3, ' ') + "(producer A)", 0, 0},
      {"nothing known here", -1, epsin::kEpsUnknownDialect},
      {"", -1, epsin::kEpsUnknownDialect},
  };
  for (const Case& c : cases) {
    FILE* f = std::fopen(Write("id.eps", c.file).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Starts at a value no case expects, so the call must set the error on success as well.
    int error = -1;
    EXPECT_EQ(epsin::IdentifyDialect(f, listed, error), c.chosen) << c.file.size();
    EXPECT_EQ(error, c.error);
    std::fclose(f);
  }
  // No profile at all: the whole file is scanned and nothing is recognised.
  FILE* f = std::fopen(Write("x.eps", "%!PS").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int error = 0;
  EXPECT_EQ(epsin::IdentifyDialect(f, {}, error), -1);
  EXPECT_EQ(error, epsin::kEpsUnknownDialect);
  std::fclose(f);
}

TEST_F(DpsProfileTest, ChecksAndMarkersFixTheDataRegion) {
  struct Case {
    const char* what;
    DpsText profile;
    std::string file;
    int error;
    std::string data;  // the file's text from the data start to the data end
  };
  DpsText plain;
  DpsText checked = plain;
  // The identification counts as the first check, hence these names. A missing second check means
  // the dialect is not recognised, while a missing third or fourth has a code of its own.
  checked.checks[0] = "second";
  checked.checks[1] = "third";
  checked.checks[2] = "fourth";
  DpsText ended = plain;
  ended.end = "%%Trailer";
  DpsText noStart = plain;
  noStart.start = "";
  const std::string body = "%!PS\n%%EndComments\n1 2 m\n%%Trailer\nrest";
  std::vector<Case> cases = {
      {"plain", plain, body, 0, "1 2 m\n%%Trailer\nrest"},
      {"end marker", ended, body, 0, "1 2 m\n"},
      {"end marker missing", ended, "%!PS\n%%EndComments\n1 2 m\n", epsin::kEpsNoEndMarker, ""},
      {"start marker missing", plain, "%!PS\n1 2 m\n", epsin::kEpsNoStartMarker, ""},
      {"start marker on the last line", plain, "%!PS\n%%EndComments", epsin::kEpsNoStartMarker, ""},
      {"all checks", checked, "%!PS second third fourth\n%%EndComments\nx", 0, "x"},
      {"third missing", checked, "%!PS second fourth\n%%EndComments\nx", epsin::kEpsThirdCheck, ""},
      {"second missing", checked, "%!PS third fourth\n%%EndComments\nx", epsin::kEpsUnknownDialect, ""},
      {"fourth missing", checked, "%!PS second third\n%%EndComments\nx", epsin::kEpsFourthCheck, ""},
      // Without a start marker the data starts after the first line, or after the setup section.
      {"empty start", noStart, "%!PS\nA\nB", 0, "A\nB"},
      {"empty start after setup", noStart, "%!PS\n%%BeginSetup\nS\n%%EndSetup\nA", 0, "A"},
      // The marker is looked for after the setup section first, then from the start.
      {"marker before setup", plain, "%!PS\n%%EndComments\nA\n%%BeginSetup\n%%EndSetup\nB", 0,
       "A\n%%BeginSetup\n%%EndSetup\nB"},
      {"marker after setup", plain, "%!PS %%EndComments\n%%BeginSetup\n%%EndSetup\n%%EndComments\nB", 0, "B"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaves this case's profile as the only one, so no other can be chosen in its place.
    fs::remove_all(folder / "profiles");
    fs::create_directories(folder / "profiles");
    Write("profiles/P.DPS", c.profile.Text());
    epsin::EpsRegion region;
    EXPECT_EQ(Check(c.file, region), c.error);
    if (c.error) continue;
    EXPECT_EQ(region.length, static_cast<long long>(c.file.size()));
    // Without an end marker dataEnd is a constant and not the file's length, so the smaller of the
    // two bounds the text.
    const long long end = std::min<long long>(region.dataEnd, region.length);
    // The data starts on the line after the start marker and stops just before the end marker. For
    // "end marker" the first two lines take 5 + 14 bytes, so the region runs from 19 to 25 and
    // holds "1 2 m\n".
    EXPECT_EQ(c.file.substr(region.dataStart, end - region.dataStart), c.data);
    if (c.profile.end.empty()) EXPECT_EQ(region.dataEnd, epsin::kEpsDefaultDataEnd);
  }
}

TEST_F(DpsProfileTest, BadProfilesRefuseEveryFile) {
  DpsText quoteless;
  // A sound profile that would recognise the file. The refusals below show that one bad profile
  // beside it is enough to fail the whole discovery.
  Write("profiles/A.DPS", DpsText{}.Text());
  std::string text = quoteless.Text();
  text.replace(text.find("\"%!PS\""), 6, "%!PS");  // line 6 without its quotes: an empty identification
  Write("profiles/B.DPS", text);
  epsin::EpsRegion region;
  EXPECT_EQ(Check("%!PS\n%%EndComments\n", region), epsin::kEpsEmptyIdentification);
  Write("profiles/B.DPS", "too\r\nshort\r\n");
  EXPECT_EQ(Check("%!PS\n%%EndComments\n", region), epsin::kEpsProfileUnreadable);
  // An empty folder is no error for discovery; the refusal comes later, when no listed profile
  // matches.
  fs::remove_all(folder / "profiles");
  fs::create_directories(folder / "profiles");
  EXPECT_EQ(Check("%!PS\n%%EndComments\n", region), epsin::kEpsUnknownDialect);
  // The loop includes the limit itself and so writes one profile more than kMaxDpsProfiles.
  for (int i = 0; i <= epsin::kMaxDpsProfiles; ++i) Write("profiles/P" + std::to_string(i) + ".DPS", DpsText{}.Text());
  EXPECT_EQ(Check("%!PS\n%%EndComments\n", region), epsin::kEpsTooManyProfiles);
  std::vector<epsin::DpsListed> listed;
  // Called directly because Check would create the file. The list is empty too, so the code also
  // shows that failing to open is reported ahead of an unknown dialect.
  EXPECT_EQ(epsin::CheckEpsFile((folder / "missing.eps").c_str(), listed, region), epsin::kEpsCannotOpen);
}

TEST_F(DpsProfileTest, DamagedShippedProfilesNeverCrashTheChoice) {
  // A file each shipped profile recognises and finds its data in.
  const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: (eps2write)\n%%Creator:QUILVAR Tarvelin\n"
                          "%%BoundingBox: 0 0 1 1\n%%EndPageSetup\n%%Note:\n0 0 m 1 1 l S\nendstream\n%%PageTrailer\n";
  for (const char* name : {"EPS2WRITE.DPS", "EXPORT.DPS", "POSTSCRIPT.DPS"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(QV_EPSIN_PROFILES) + "/" + name, std::ios::binary);
    const std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A profile that cannot be opened reads as an empty string, so this also stops the test when
    // the file is missing.
    ASSERT_GT(profile.size(), 100u);
    epsin::EpsRegion region;
    Write("profiles/P.DPS", profile);
    // The undamaged profile must be accepted first; otherwise the damaged ones might all fail for
    // a reason unrelated to the damage.
    ASSERT_EQ(Check(eps, region), 0);
    // The fixed seed gives the same damage on every run, so the round number in a failure message
    // is enough to reproduce it.
    std::mt19937 random(14);
    for (size_t n = 0; n < profile.size(); n += 3) {
      Write("profiles/P.DPS", profile.substr(0, n));
      const int e = Check(eps, region);
      // Damage may go unnoticed or be refused, but a refusal must carry a code from 13 to 24; a
      // code outside that range fails the test.
      EXPECT_TRUE(e == 0 || (e >= 13 && e <= 24)) << n << " " << e;
    }
    for (int round = 0; round < 200; ++round) {
      // Each round starts from the intact profile, so at most three bytes differ and damage does
      // not build up.
      std::string damaged = profile;
      for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
      Write("profiles/P.DPS", damaged);
      const int e = Check(eps, region);
      EXPECT_TRUE(e == 0 || (e >= 13 && e <= 24)) << round << " " << e;
    }
  }
}
