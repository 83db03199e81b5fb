// Dialect profiles: their fixed-column fields, their discovery in the filter folder, the choice of
// the profile for a file and the data region it fixes.
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "epsin.h"

namespace {

// These limits count characters after unquoting. Profile strings are read from 71 columns, one of
// them taken by the opening quote, so the column range cuts them off before this limit can.
constexpr size_t kDpsStringLimit = 79;
constexpr size_t kDpsNameLimit = 15;
constexpr size_t kDpsMacroLimit = 60;
constexpr int kDpsWindowBlock = 1024;
constexpr int kDpsCheckBytes = 2047;

// Closes the file on every return path of the function holding it, so the early returns below need
// no cleanup of their own.
struct DpsFileCloser {
  FILE* file;
  ~DpsFileCloser() {
    if (file) std::fclose(file);
  }
};

// The streaming search: characters compared one by one with the pattern, a mismatch restarting it
// at the current character. True with the file just after the pattern's last character.
bool SearchEpsStream(FILE* file, const std::string& pattern) {
  // An empty pattern matches where the file stands and consumes nothing, so a profile with an
  // empty start marker takes its data from the line after the current position.
  if (pattern.empty()) return true;
  size_t matched = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (static_cast<unsigned char>(pattern[matched]) == c)
      ++matched;
    else
      matched = static_cast<unsigned char>(pattern[0]) == c ? 1 : 0;
    if (matched == pattern.size()) return true;
  }
  return false;
}

// False means the line was blank or the file had ended. A line holding "" or no quote at all
// succeeds with an empty string, which is how a profile leaves a check out without stopping the
// load.
bool ReadDpsString(FILE* file, size_t limit, std::string& out) {
  std::string field;
  if (!epsin::ReadProfileField(file, 0, 70, field)) return false;
  out = epsin::UnquoteDpsString(field, limit);
  return true;
}

// Only the leading number of the columns counts, and text that is not a number reads as 0 without
// failing. False is kept for a blank line or the end of the file.
bool ReadDpsNumber(FILE* file, int last, double& out) {
  std::string field;
  if (!epsin::ReadProfileField(file, 0, last, field)) return false;
  out = std::strtod(field.c_str(), nullptr);
  return true;
}

bool HasDpsExtension(const char* name) {
  // The name must be longer than the extension itself, so a file called just ".dps" is not a
  // profile.
  const size_t n = std::strlen(name);
  return n > 4 && strcasecmp(name + n - 4, ".dps") == 0;
}

}  // namespace

namespace epsin {

std::string UnquoteDpsString(const std::string& field, size_t limit) {
  std::string out;
  // Whatever precedes the first quote is ignored. A missing closing quote is accepted: the text
  // then runs to the end of the field or to the limit.
  size_t i = field.find('"');
  if (i == std::string::npos) return out;
  ++i;
  while (i < field.size() && out.size() < limit) {
    char c = field[i++];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= field.size()) break;
    c = field[i];
    // A decimal escape takes all the digits that follow and keeps the low byte: \65 gives 'A', and
    // \300 gives 300 - 256 = 44, a comma.
    if (c >= '0' && c <= '9') {
      unsigned value = 0;
      while (i < field.size() && field[i] >= '0' && field[i] <= '9') value = value * 10 + (field[i++] - '0');
      out += static_cast<char>(value & 0xff);
      continue;
    }
    ++i;
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default:
        // Dropped, and the character is read normally.
        --i;
        break;
    }
  }
  return out;
}

// Rewinds first, so n counts from the top of the file wherever an earlier read left it. A last
// line without its line feed does not count as passed.
bool SkipProfileLines(FILE* file, int n) {
  std::rewind(file);
  for (int passed = 0; passed < n;) {
    const int c = std::fgetc(file);
    if (c == EOF) return false;
    if (c == '\n') ++passed;
  }
  return true;
}

// Reads on to the line end even past the last column, so the next call starts on the next line.
// Columns count from 0 and both ends are included: 0 to 10 gives at most 11 characters. A span
// wider than 79 columns is refused before anything is read.
bool ReadProfileField(FILE* file, int first, int last, std::string& field) {
  field.clear();
  if (last - first < 0 || last - first > 78) return false;
  int column = 0;
  int c = 0;
  bool any = false;
  for (;;) {
    c = std::fgetc(file);
    if (c == EOF || c == '\n') break;
    if (c == '\r') continue;
    any = true;
    if (column > last) continue;  // the rest of the line is discarded
    if (column >= first) field += static_cast<char>(c);
    ++column;
  }
  return any && !field.empty();
}

int FindDpsProfiles(const std::string& folder, std::vector<DpsListed>& listed) {
  listed.clear();
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list and no error here; IdentifyDialect then
  // reports the unknown dialect.
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (HasDpsExtension(entry->d_name)) names.push_back(entry->d_name);
    closedir(dir);
  }
  // The directory's own order is arbitrary here: the name decides which profile is listed first.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const std::string& name : names) {
    if (listed.size() >= static_cast<size_t>(kMaxDpsProfiles)) return kEpsTooManyProfiles;
    DpsListed profile;
    profile.path = base + name;
    FILE* file = std::fopen(profile.path.c_str(), "rb");
    if (!file) return kEpsProfileUnreadable;
    DpsFileCloser closer{file};
    if (!SkipProfileLines(file, 5) || !ReadDpsString(file, kDpsStringLimit, profile.identification))
      return kEpsProfileUnreadable;
    listed.push_back(std::move(profile));
  }
  return 0;
}

int IdentifyDialect(FILE* file, const std::vector<DpsListed>& listed, int& error) {
  error = 0;
  size_t longest = 0;
  for (const DpsListed& p : listed) {
    // An empty string would be found in any file and hide the profiles listed after it, so it is
    // an error before the search starts.
    if (p.identification.empty()) {
      error = kEpsEmptyIdentification;
      return -1;
    }
    longest = std::max(longest, p.identification.size());
  }
  std::rewind(file);
  // With a longest identification of 20 characters the window is 1044 bytes: 20 carried over from
  // the previous window and 1024 newly read.
  std::string window(longest + kDpsWindowBlock, '\0');
  size_t filled = std::fread(window.data(), 1, window.size(), file);
  if (filled == 0) {
    error = kEpsUnknownDialect;
    return -1;
  }
  for (;;) {
    const bool full = filled == window.size();
    // The view shares the window's bytes, so the replacement of zero bytes just below is already
    // in effect when it is searched.
    std::string_view seen(window.data(), filled);
    for (size_t i = 0; i < filled; ++i)
      if (window[i] == '\0') window[i] = static_cast<char>(255);
    for (size_t k = 0; k < listed.size(); ++k)
      if (seen.find(listed[k].identification) != std::string_view::npos) return static_cast<int>(k);
    // A window that was not filled is the last one, and it has been searched by now.
    if (!full) break;
    // The windows overlap by the longest identification, so none is missed at a block boundary.
    std::memmove(window.data(), window.data() + filled - longest, longest);
    const size_t more = std::fread(window.data() + longest, 1, kDpsWindowBlock, file);
    if (more == 0) break;
    filled = longest + more;
  }
  error = kEpsUnknownDialect;
  return -1;
}

int LoadDpsProfile(const std::string& path, DpsProfile& profile) {
  profile = DpsProfile{};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return kEpsProfileUnreadable;
  DpsFileCloser closer{file};
  if (!SkipProfileLines(file, 6)) return 0;
  std::string* strings[] = {&profile.title,       &profile.secondCheck, &profile.thirdCheck, &profile.fourthCheck,
                            &profile.startMarker, &profile.endMarker};
  for (std::string* s : strings)
    if (!ReadDpsString(file, kDpsStringLimit, *s)) return 0;
  double unit = 0, ignored = 0;
  if (!ReadDpsNumber(file, 10, unit)) return 0;
  // The sign of the unit is dropped. A unit of 0.5 mm gives a scale of 0.0005 m.
  profile.scale = std::fabs(unit) / 1000;
  for (int i = 0; i < 3; ++i)
    if (!ReadDpsNumber(file, 10, ignored)) return 0;
  double count = 0;
  if (!ReadDpsNumber(file, 6, count)) return 0;
  // Checked as read (a count out of any int's range, or not a number, is too many).
  if (!(count <= kMaxDpsOperators)) return kEpsTooManyOperators;
  const int n = count > 0 ? static_cast<int>(count) : 0;
  for (int i = 0; i < n; ++i) {
    std::string name, macro;
    // Sixteen columns hold the opening quote and 15 characters, so the closing quote of a
    // full-length name falls outside, which unquoting allows. The macro's 61 columns work the same
    // way.
    if (!ReadProfileField(file, 0, 15, name)) return 0;
    if (!ReadProfileField(file, 0, 60, macro)) return 0;
    profile.operators.push_back({UnquoteDpsString(name, kDpsNameLimit), UnquoteDpsString(macro, kDpsMacroLimit)});
  }
  return 0;
}

int CheckEpsFile(const char* path, const std::vector<DpsListed>& listed, EpsRegion& region) {
  region = EpsRegion{};
  FILE* file = std::fopen(path, "rb");
  if (!file) return kEpsCannotOpen;
  // Each failure after the open goes through here, so the caller never receives a closed file in
  // the region.
  auto fail = [&](int code) {
    std::fclose(file);
    region.file = nullptr;
    return code;
  };
  int error = 0;
  const int chosen = IdentifyDialect(file, listed, error);
  if (chosen < 0) return fail(error);
  if (const int loaded = LoadDpsProfile(listed[chosen].path, region.profile)) return fail(loaded);
  const DpsProfile& p = region.profile;

  std::rewind(file);
  if (std::fseek(file, 0, SEEK_END) != 0) return fail(kEpsCannotRead);
  region.length = std::ftell(file);
  std::rewind(file);
  std::string head(kDpsCheckBytes, '\0');
  const size_t got = std::fread(head.data(), 1, head.size(), file);
  if (got == 0) return fail(kEpsCannotRead);
  head.resize(got);
  // Zero bytes become spaces, so binary bytes ahead of the text do not matter to the three checks.
  // These look only at the first 2047 bytes, and an empty check string passes.
  std::replace(head.begin(), head.end(), '\0', ' ');
  if (!p.thirdCheck.empty() && head.find(p.thirdCheck) == std::string::npos) return fail(kEpsThirdCheck);
  if (!p.secondCheck.empty() && head.find(p.secondCheck) == std::string::npos) return fail(kEpsUnknownDialect);
  if (!p.fourthCheck.empty() && head.find(p.fourthCheck) == std::string::npos) return fail(kEpsFourthCheck);

  // The data starts on the line after the start marker, looked for after the setup section first.
  std::rewind(file);
  const bool setup = SearchEpsStream(file, "%%BeginSetup") && SearchEpsStream(file, "%%EndSetup");
  // A failed search has run to the end of the file, so the start marker needs a rewind. When the
  // setup section exists but no marker follows it, the whole file is searched again from the top.
  if (!setup) std::rewind(file);
  bool found = SearchEpsStream(file, p.startMarker);
  if (!found && setup) {
    std::rewind(file);
    found = SearchEpsStream(file, p.startMarker);
  }
  if (!found) return fail(kEpsNoStartMarker);
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) return fail(kEpsNoStartMarker);
    // In a CR LF file this stops after the CR, so the data begins with the LF, which the
    // interpreter skips as a space.
    if (c == '\n' || c == '\f' || c == '\r') break;
  }
  region.dataStart = std::ftell(file);
  if (p.endMarker.empty()) {
    region.dataEnd = kEpsDefaultDataEnd;
  } else {
    if (!SearchEpsStream(file, p.endMarker)) return fail(kEpsNoEndMarker);
    // The search stops just after the marker, so its length is taken off: a 9-character marker
    // ending at offset 5009 puts the data end at 5000.
    region.dataEnd = std::ftell(file) - static_cast<long long>(p.endMarker.size());
  }
  if (std::fseek(file, static_cast<long>(region.dataStart), SEEK_SET) != 0) return fail(kEpsCannotSeek);
  region.file = file;
  return 0;
}

}  // namespace epsin
