// The digitized point reader: the file's kind, X Y Z lines and G-code lines.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "digitized.h"

namespace digitized {

namespace {

// Turns a text file into points in metres, one line at a time. OpenDigitizedFile settles the kind
// and leaves the stream where the matching reader must start. ReadXyzPoints parses numbers
// directly, while ReadIsoPoints passes each line through NormalizeIsoLine and then
// InterpretIsoLine, with one IsoState carrying modes and position from line to line. Both readers
// append to the caller's vector and, on a stop, return false with the points so far left in it.
constexpr size_t kIsoLineLimit = 1023;

// One line of at most limit characters (the rest of a longer line passed over), without its end.
bool DigitizedReadLine(FILE* f, std::string& line, size_t limit) {
  line.clear();
  int c;
  bool any = false;
  while ((c = getc_unlocked(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() < limit) line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A blank line still returns true with an empty string; false means the end of the file came
  // before a single character.
  return any;
}

// Told when the percent changes and every 256 lines between: Cancel is seen at once, and a large
// file does not let the events through at every line.
struct DigitizedReporter {
  // No percent equals -1, so the first line is reported at once.
  int last = -1;
  unsigned lines = 0;
  bool operator()(FILE* f, long long length, const Progress& progress) {
    const long long at = std::ftell(f);
    const int percent = length > 0 ? static_cast<int>(at * 100 / length) : 100;
    if (percent == last && (++lines & 255) != 0) return false;
    last = percent;
    return progress.Percent(percent);
  }
};

std::string DigitizedUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A decimal number at s (sign, digits, point, exponent), independent of the locale.
bool DigitizedNumber(const char*& s, const char* end, double& value) {
  const char* p = s;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  auto r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument || r.ptr == p) return false;
  // from_chars also accepts "inf" and "nan", which are refused here like an overflow. On failure s
  // has not moved, so the caller can try the same text as another token.
  if (r.ec == std::errc::result_out_of_range || !std::isfinite(value)) return false;
  if (negative) value = -value;
  s = r.ptr;
  return true;
}

struct DigitizedKeyword {
  const char* text;
  int code;
};
// Longest first, so that G00 is tried before G0 and G0 before G.
const DigitizedKeyword kIsoKeywords[] = {{"G00", 100}, {"G01", 101}, {"G90", 190}, {"G91", 191}, {"G0", 100},
                                         {"G1", 101},  {"X", 10},    {"Y", 11},    {"Z", 12},    {"G", 100}};

enum DigitizedToken { kTokenEnd, kTokenNumber, kTokenComment, kTokenKeyword, kTokenOther };

DigitizedToken NextIsoToken(const char*& s, const char* end, double& number, int& code) {
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  if (s >= end) return kTokenEnd;
  if (std::strchr("0123456789.+-", *s)) {
    if (DigitizedNumber(s, end, number)) return kTokenNumber;
  }
  if (*s == '(') {
    const char* close = static_cast<const char*>(std::memchr(s, ')', static_cast<size_t>(end - s)));
    s = close ? close + 1 : end;
    return kTokenComment;
  }
  // The first match wins and the remaining digits become a separate number token: G02 reads as G0
  // then 2 (rapid), G17 as G1 then 7 (linear), and G4 as plain G then 4 (rapid).
  for (const DigitizedKeyword& k : kIsoKeywords) {
    const size_t n = std::strlen(k.text);
    if (static_cast<size_t>(end - s) >= n && std::memcmp(s, k.text, n) == 0) {
      s += n;
      code = k.code;
      return kTokenKeyword;
    }
  }
  ++s;
  return kTokenOther;
}

}  // namespace

FILE* OpenDigitizedFile(const char* path, FileKind& kind, long long& length) {
  kind = FileKind::gcode;
  const std::string p = path ? path : "";
  const size_t slash = p.find_last_of("/\\");
  const size_t dot = p.rfind('.');
  // The dot must come after the last separator, so the folder in "/data.asc/points" does not count
  // as an extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      DigitizedUpper(p.substr(dot + 1)).find("ASC") != std::string::npos)
    kind = FileKind::xyz;
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return nullptr;
  if (std::fseek(f, 0, SEEK_END) != 0 || (length = std::ftell(f)) < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  std::string first;
  if (!DigitizedReadLine(f, first, 127)) {
    std::fclose(f);
    return nullptr;
  }
  // A marker line stays consumed, so reading starts at the second line. Without the marker, the
  // first line may already hold data and the stream goes back to the start.
  if (DigitizedUpper(first).find("ASCIIXYZ") != std::string::npos)
    kind = FileKind::xyz;
  else
    std::rewind(f);
  return f;
}

bool ReadXyzPoints(FILE* f, long long length, std::vector<Point3>& points, const Progress& progress) {
  Point3 at{0, 0, 0};
  DigitizedReporter report;
  std::string line;
  while (DigitizedReadLine(f, line, kIsoLineLimit)) {
    const char* s = line.c_str();
    const char* end = s + line.size();
    double v[3];
    int got = 0;
    while (got < 3) {
      while (s < end && std::isspace(static_cast<unsigned char>(*s))) ++s;
      if (!DigitizedNumber(s, end, v[got])) break;
      ++got;
    }
    // A short line keeps the missing coordinates of the line before: after "1 2 3", the line "4"
    // gives (4, 2, 3). A line that starts with no number adds no point.
    if (got >= 1) at.x = v[0];
    if (got >= 2) at.y = v[1];
    if (got >= 3) at.z = v[2];
    if (got > 0) points.push_back({at.x * 0.001, at.y * 0.001, at.z * 0.001});
    if (report(f, length, progress)) return false;
  }
  return true;
}

std::string NormalizeIsoLine(const std::string& line) {
  std::string packed;
  for (char c : line)
    if (c != ' ' && c != '\t') packed.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  std::string out;
  for (size_t i = 0; i < packed.size() && out.size() < kIsoLineLimit; ++i) {
    out.push_back(packed[i]);
    const bool letter = packed[i] >= 'A' && packed[i] <= 'Z';
    const char next = i + 1 < packed.size() ? packed[i + 1] : 0;
    // The 0 stops a bare axis letter from swallowing the next word, because InterpretIsoLine takes
    // the token after an axis as its value. "X Y2" becomes "X0Y2"; left as "XY2", the Y would be
    // consumed and lost.
    if (letter && !(std::isdigit(static_cast<unsigned char>(next)) || next == '-' || next == '+' || next == '.') &&
        out.size() < kIsoLineLimit)
      out.push_back('0');
  }
  return out;
}

// Words act in order on the state, so G91 affects only the axes after it, while the linear mode is
// tested once at the end of the line. However many axes a line names, it yields at most one point.
bool InterpretIsoLine(const std::string& normalized, IsoState& state, Point3& recorded) {
  const char* s = normalized.c_str();
  const char* end = s + normalized.size();
  bool moved = false;
  double number = 0;
  int code = 0;
  for (DigitizedToken t; (t = NextIsoToken(s, end, number, code)) != kTokenEnd;) {
    if (t != kTokenKeyword) continue;
    switch (code) {
      case 10:
      case 11:
      case 12: {
        double value = 0;
        int ignored;
        if (NextIsoToken(s, end, value, ignored) != kTokenNumber) value = 0;
        double& axis = code == 10 ? state.x : code == 11 ? state.y : state.z;
        axis = state.absolute ? value : axis + value;
        moved = true;
        break;
      }
      case 100: state.linear = false; break;
      case 101: state.linear = true; break;
      case 190: state.absolute = true; break;
      case 191: state.absolute = false; break;
      default: break;
    }
  }
  // A rapid move is not recorded but has already updated the position: "G0 X10 Y10" followed by
  // "G1 Z-2" records (10, 10, -2) in file units.
  if (!moved || !state.linear) return false;
  recorded = {state.x * 0.001, state.y * 0.001, state.z * 0.001};
  return true;
}

bool ReadIsoPoints(FILE* f, long long length, std::vector<Point3>& points, const Progress& progress) {
  IsoState state;
  DigitizedReporter report;
  std::string line;
  while (DigitizedReadLine(f, line, kIsoLineLimit)) {
    Point3 p;
    if (InterpretIsoLine(NormalizeIsoLine(line), state, p)) points.push_back(p);
    if (report(f, length, progress)) return false;
  }
  return true;
}

}  // namespace digitized
