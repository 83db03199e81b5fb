// The user's language and measurement system: Windows language identifiers to language indexes,
// locale names to identifiers, and the environment the user sets them in.
#include "langra.h"
#include "langtable.h"
#include "userlocale.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Sets the locale variables for one test and puts the previous values back.
class LocaleEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LC_MEASUREMENT", "LANG"};

  void SetUp() override {
    for (const char* v : kVariables) {
      const char* value = std::getenv(v);
      m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    size_t i = 0;
    for (const char* v : kVariables) {
      if (m_saved[i]) setenv(v, m_saved[i]->c_str(), 1);
      else unsetenv(v);
      ++i;
    }
  }
  static void Set(const char* variable, const char* value) {
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
  }
  // LC_ALL, the variable of one category and LANG, in the order that decides (null: unset).
  struct Chain {
    const char* all;
    const char* category;
    const char* lang;
    int expected;
  };
  // Sets the three variables of a chain; returns them as a trace line.
  static std::string SetChain(const char* categoryVariable, const Chain& c) {
    Set("LC_ALL", c.all);
    Set(categoryVariable, c.category);
    Set("LANG", c.lang);
    auto show = [](const char* v) { return std::string(v ? v : "-"); };
    return show(c.all) + " " + show(c.category) + " " + show(c.lang);
  }
  // The user language with only LANG set.
  static int UserLanguageOfLang(const char* lang, std::string* text) {
    Set("LANG", lang);
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    const int index = KxInstGetUserLanguage(buf, sizeof buf);
    *text = buf;
    return index;
  }

 private:
  std::vector<std::optional<std::string>> m_saved;
};

}  // namespace

TEST(LangraLanguageId, WindowsIdentifiersGiveTheirIndexes) {
  const struct {
    unsigned id;
    int index;
  } cases[] = {
      {0x0000, 0},  {0x0409, 0},  {0x0809, 0},  {0x1000, 0},  {0x040C, 1},  {0x080C, 1},  {0x0410, 2},
      {0x0C0A, 3},  {0x0407, 4},  {0x0804, 5},  {0x0404, 6},  {0x0C04, 6},  {0x1004, 6},  {0x1404, 6},
      {0x0004, 6},  {0x7C04, 6},  {0x0411, 7},  {0x0412, 8},  {0x040B, 9},  {0x0816, 10}, {0x0416, 10},
      {0x041D, 11}, {0x0413, 12}, {0x0406, 13}, {0x040D, 14}, {0x041F, 15}, {0x0414, 16}, {0x0814, 16},
      {0x0401, 17}, {0x0C01, 17}, {0x3801, 17}, {0x0405, 18}, {0x0415, 19}, {0x0419, 20},
      // Languages the table does not hold: Greek, Hungarian, Ukrainian, Catalan.
      {0x0408, -1}, {0x040E, -1}, {0x0422, -1}, {0x0403, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(langra::IndexOfLanguageId(c.id), c.index) << std::hex << c.id;
}

TEST(LangraLocaleName, NamesGiveWindowsIdentifiers) {
  const struct {
    const char* name;
    unsigned id;
  } cases[] = {
      {"C", 0x0000},
      {"POSIX", 0x0000},
      {"C.UTF-8", 0x0000},
      {"C.utf8", 0x0000},
      {"en_US.UTF-8", 0x0409},
      {"en", 0x0409},
      {"EN_us", 0x0409},
      {"de_DE@euro", 0x0407},
      {"de_DE.UTF-8@euro", 0x0407},
      {"fr_CA.ISO-8859-1", 0x040C},
      {"zh_CN.GB18030", 0x0804},
      {"zh_TW.UTF-8", 0x0404},
      {"zh_HK", 0x0C04},
      {"zh_SG", 0x1004},
      {"zh_MO", 0x1404},
      {"zh", 0x0004},
      {"nb_NO", 0x0414},
      {"nn_NO", 0x0414},
      {"iw_IL", 0x040D},
      {"es_419", 0x040A},
      {"el_GR.UTF-8", 0x0408},
      {"sr_RS@latin", 0x041A},
      {"fil_PH", 0x0464},
      // A language Windows has no number for, and names that are not locale names.
      {"eo", 0x1000},
      {"", 0x1000},
      {"english", 0x1000},
      {"en_USA", 0x1000},
      {"en_US.", 0x1000},
      {"en_US@", 0x1000},
      {"en_U", 0x1000},
      {"e1_US", 0x1000},
      {"en_US\n", 0x1000},
      {"../../etc/passwd", 0x1000},
      {"/usr/lib/locale/en_US", 0x1000},
      {"en_US/../../x", 0x1000},
  };
  for (const auto& c : cases) EXPECT_EQ(langra::LanguageIdOfLocaleName(c.name), c.id) << c.name;

  std::string huge(1 << 20, 'a');
  EXPECT_EQ(langra::LanguageIdOfLocaleName(huge), 0x1000u);
  huge.replace(0, 6, "fr_FR.");
  EXPECT_EQ(langra::LanguageIdOfLocaleName(huge), 0x1000u);
}

TEST_F(LocaleEnvironment, UserLanguageIsTheIndexOfTheMessagesLocale) {
  const struct {
    const char* lang;
    int index;
    const char* text;
  } cases[] = {
      {"en_US.UTF-8", 0, "US"}, {"fr_FR.UTF-8", 1, "FR"}, {"zh_HK.UTF-8", 6, "TW"}, {"zh_CN.UTF-8", 5, "CP"},
      {"zh_TW", 6, "TW"},       {"ja_JP.EUC-JP", 7, "JP"}, {"ar_EG", 17, "AR"},     {"ru_RU.KOI8-R", 20, "RU"},
      {"el_GR.UTF-8", -1, "US"}, {"hu_HU", -1, "US"},     {"C", 0, "US"},           {"C.UTF-8", 0, "US"},
      {"eo", 0, "US"},          {"not a locale", 0, "US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    std::string text;
    EXPECT_EQ(UserLanguageOfLang(c.lang, &text), c.index);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(LocaleEnvironment, MessagesLocaleFollowsTheVariablesInOrder) {
  const Chain cases[] = {
      {"de_DE", "fr_FR", "it_IT", 4},
      {nullptr, "fr_FR", "it_IT", 1},
      {"", "fr_FR", "it_IT", 1},     // an empty variable counts as unset
      {"", "", "it_IT", 2},
      {nullptr, nullptr, "pl_PL", 19},
      {nullptr, nullptr, nullptr, 0},  // nothing set: the C locale
      {nullptr, nullptr, "", 0},
  };
  for (const Chain& c : cases) {
    SCOPED_TRACE(SetChain("LC_MESSAGES", c));
    EXPECT_EQ(KxInstGetUserLanguage(nullptr, 0), c.expected);
  }
  // The measurement variable plays no part in the language.
  Set("LC_ALL", nullptr);
  Set("LC_MESSAGES", nullptr);
  Set("LC_MEASUREMENT", "ru_RU");
  Set("LANG", "sv_SE");
  EXPECT_EQ(KxInstGetUserLanguage(nullptr, 0), 11);
}

// Whatever the variable holds, the answer is an index of the table or -1, and the buffer holds
// that index's abbreviation ("US" for -1), ended.
TEST_F(LocaleEnvironment, DamagedLocaleNamesGiveATableAnswer) {
  const std::string names[] = {"zh_TW.UTF-8@stroke", "de_DE.ISO-8859-15@euro", "es_419.UTF-8"};
  std::mt19937 random(33101);
  auto check = [&](const std::string& value) {
    Set("LANG", value.c_str());
    char buf[4];
    const int index = KxInstGetUserLanguage(buf, sizeof buf);
    ASSERT_GE(index, -1);
    ASSERT_LE(index, 20);
    ASSERT_EQ(std::memchr(buf, '\0', sizeof buf) != nullptr, true);
    char expected[4];
    KxGetLanguageAbreviate(expected, sizeof expected, index < 0 ? 0 : index);
    ASSERT_STREQ(buf, expected) << value;
  };
  for (const std::string& name : names) {
    for (size_t n = 0; n <= name.size(); ++n) check(name.substr(0, n));
    for (int round = 0; round < 300; ++round) {
      std::string damaged = name;
      const size_t at = random() % damaged.size();
      damaged[at] = static_cast<char>(damaged[at] ^ (1 + random() % 255));
      if (damaged[at] == '\0') continue;  // an environment value ends at its first zero byte
      check(damaged);
    }
  }
}

TEST(LangraMeasurement, LocaleNamesGiveTheirMeasurementSystem) {
  const struct {
    const char* name;
    int system;
  } cases[] = {
      {"en_US.UTF-8", 1}, {"es_US", 1},    {"en_us", 1},     {"en_LR", 1},        {"my_MM", 1},
      {"en_US.UTF-8@x", 1}, {"en_GB.UTF-8", 0}, {"fr_FR", 0}, {"en_CA", 0},       {"es_419", 0},
      {"C", 0},           {"POSIX", 0},    {"C.UTF-8", 0},   {"en", -1},          {"garbage here", -1},
      {"", -1},           {"en_USA", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(langra::MeasurementOfLocaleName(c.name), c.system) << c.name;
}

TEST_F(LocaleEnvironment, UserNumberUnitFollowsTheMeasurementLocale) {
  const Chain cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", 1},
      {nullptr, nullptr, "de_DE.UTF-8", 0},
      {nullptr, "en_US.UTF-8", "fr_FR.UTF-8", 1},
      {nullptr, "fr_FR.UTF-8", "en_US.UTF-8", 0},
      {"fr_FR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", 0},
      {"", "en_US", "fr_FR", 1},
      {nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, "en", 0},       // no territory: nothing known, metric
      {nullptr, nullptr, "%%%%", 0},
  };
  for (const Chain& c : cases) {
    SCOPED_TRACE(SetChain("LC_MEASUREMENT", c));
    EXPECT_EQ(KxInstGetUserNumberUnit(), c.expected);
  }
  // The messages variable plays no part in the measurement.
  Set("LC_ALL", nullptr);
  Set("LC_MEASUREMENT", nullptr);
  Set("LC_MESSAGES", "en_US");
  Set("LANG", "fr_FR");
  EXPECT_EQ(KxInstGetUserNumberUnit(), 0);
}
