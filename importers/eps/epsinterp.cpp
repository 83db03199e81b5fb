// The EPS path interpreter: tokens of the data region, the operand stack, the profile's macros and
// the path primitives they call; and the import around it.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "curvecalls.h"
#include "curves/courbe.h"
#include "epsin.h"
#include "importentry.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"
#include "shell/installservices.h"

namespace {

using namespace epsin;

// Character classes.
enum : unsigned char {
  // Flags combined in one byte per character: a line feed, for example, is both a space and a line
  // end.
  kEpsSpace = 1,
  kEpsNumberStart = 2,
  kEpsOpening = 4,
  kEpsClosing = 8,
  kEpsWordChar = 16,
  kEpsLineEnd = 32,
};

// Characters left at 0, among them '%', '/', '|' and '~', end a word or number without belonging
// to it. Digits and signs are not word characters, so they cannot start a word but may continue
// one.
struct EpsClassTable {
  unsigned char flags[256] = {};
  EpsClassTable() {
    for (int c : {0, 9, 10, 12, 13, 32}) flags[c] |= kEpsSpace;
    for (int c : {10, 12, 13}) flags[c] |= kEpsLineEnd;
    for (int c : {'+', '-', '.'}) flags[c] |= kEpsNumberStart;
    for (int c = '0'; c <= '9'; ++c) flags[c] |= kEpsNumberStart;
    for (int c : {'(', '<', '[', '{'}) flags[c] |= kEpsOpening;
    for (int c : {')', '>', ']', '}'}) flags[c] |= kEpsClosing;
    for (int c = 'A'; c <= 'Z'; ++c) flags[c] |= kEpsWordChar;
    for (int c = 'a'; c <= 'z'; ++c) flags[c] |= kEpsWordChar;
    for (int c : {'!', '"', '#', '$', '&', '\'', '*', ',', ':', ';', '=', '?', '@', '\\', '^', '_', '`'})
      flags[c] |= kEpsWordChar;
  }
};
const EpsClassTable kEpsClasses;

constexpr int kEpsStackSize = 200;
constexpr int kEpsBufferSize = 127;
constexpr int kEpsWordLimit = 20;
constexpr int kEpsNumberLimit = 48;
constexpr double kEpsDegree = 0.01745329252;

// State of one import. The current point (cx, cy) and the subpath start (sx, sy) stay in file
// units; HostPoint scales to metres only at the calls to the host. While the run goes on, hasPoint
// implies a curve, which the line and curve primitives rely on. The first failure sets error and
// its false return ends the run.
struct EpsInterpreter {
  // Reader.
  FILE* file = nullptr;
  unsigned char buffer[kEpsBufferSize];
  int fill = 0, index = 0;
  // The offset in the file of the next character to hand out, so it can be compared with dataEnd
  // directly.
  long long position = 0, dataStart = 0, dataEnd = 0, length = 0;
  bool progress = false;
  int error = 0;
  // Operands.
  double stack[kEpsStackSize];
  int count = 0;
  // Path.
  const DpsProfile* profile = nullptr;
  CZone* zone = nullptr;
  CCourbe* curve = nullptr;
  bool hasPoint = false;
  double cx = 0, cy = 0, sx = 0, sy = 0;
  double scale = 1, z = 0;

  bool Fail(int code) {
    error = code;
    return false;
  }

  // ---- characters

  bool ReadEpsChar(int& c) {
    if (index >= fill) {
      const size_t n = std::fread(buffer, 1, kEpsBufferSize, file);
      // Progress and Cancel are looked at once per block of 127 bytes. With the data starting at
      // 1000 in a file of 11000 bytes, having read up to 3500 gives 2500 * 100 / 10000 = 25
      // percent. A cancel takes the code of the end of the data.
      if (progress) {
        const long long done = std::ftell(file) - dataStart;
        const long long span = length - dataStart;
        int percent = 100;
        if (span > 0) percent = done > 0 ? static_cast<int>(done * 100 / span) : 0;
        importers::ImportProgress(percent);
        if (importers::ImportCancelled()) return Fail(kEpsEndOfData);
      }
      if (n == 0) return Fail(std::ferror(file) ? kEpsCannotRead : kEpsEndOfData);
      fill = static_cast<int>(n);
      index = 0;
    }
    c = buffer[index++];
    ++position;
    return true;
  }

  // One step back is possible after any successful read, even the first of a new block, since the
  // index is then at least 1.
  void UnreadEpsChar() {
    if (index > 0) {
      --index;
      --position;
    }
  }

  // ---- operands

  bool PushOperand(double v) {
    if (count >= kEpsStackSize) return Fail(kEpsStackFull);
    stack[count++] = v;
    return true;
  }
  bool PopOperand(double& v) {
    if (count <= 0) return Fail(kEpsTooFewOperands);
    v = stack[--count];
    return true;
  }
  // Checked ahead of a group of pops, so these cannot fail and their results are not tested.
  bool Need(int n) { return count >= n || Fail(kEpsTooFewOperands); }

  // ---- path

  void HostPoint(double x, double y, double& hx, double& hy) const {
    hx = x * scale;
    hy = y * scale;
  }
  // Closes the contour in the host when the current point is exactly back at the start. Exact
  // comparison works because closepath and full circles copy the start coordinates instead of
  // computing them again. It runs before a moveto or newpath replaces the points it compares.
  void ClosingRule() {
    if (curve && hasPoint && cx == sx && cy == sy) importers::CurveClosePath(curve);
  }
  bool EnsureCurve() {
    if (curve) return true;
    curve = CourbeNew();
    if (!curve) return Fail(kEpsOutOfMemory);
    // The zone gets the curve before it has any point, so a curve that stays empty has to be
    // removed from there by ReadEpsFile.
    ZoneAdd(zone, curve);
    return true;
  }
  bool StartSubPath(double x, double y) {
    cx = sx = x;
    cy = sy = y;
    hasPoint = true;
    if (!EnsureCurve()) return false;
    double hx, hy;
    HostPoint(x, y, hx, hy);
    importers::CurveMoveTo(curve, hx, hy, z);
    return true;
  }
  void LineTo(double x, double y) {
    double hx, hy;
    HostPoint(x, y, hx, hy);
    importers::CurveLineTo(curve, hx, hy, z);
    cx = x;
    cy = y;
  }

  bool MoveTo(bool relative) {
    ClosingRule();
    double x, y;
    if (!Need(2)) return false;
    PopOperand(y);
    PopOperand(x);
    // A relative move needs a current point to start from; an absolute one sets the first.
    if (relative) {
      if (!hasPoint) return Fail(kEpsNoCurrentPoint);
      x += cx;
      y += cy;
    }
    return StartSubPath(x, y);
  }
  bool LineToPrimitive(bool relative) {
    if (!hasPoint) return Fail(kEpsNoCurrentPoint);
    double x, y;
    if (!Need(2)) return false;
    PopOperand(y);
    PopOperand(x);
    if (relative) {
      x += cx;
      y += cy;
    }
    LineTo(x, y);
    return true;
  }
  bool CurveToPrimitive(bool relative) {
    if (!hasPoint) return Fail(kEpsNoCurrentPoint);
    if (!Need(6)) return false;
    double v[6];
    // The last operand is on top of the stack, so the array is filled from its end to keep the
    // file's order.
    for (int i = 5; i >= 0; --i) PopOperand(v[i]);
    // All three points are relative to the same current point: from (10, 20), the operands 1 2 3 4
    // 5 6 give (11, 22), (13, 24) and (15, 26).
    if (relative)
      for (int i = 0; i < 6; i += 2) {
        v[i] += cx;
        v[i + 1] += cy;
      }
    double h[6];
    for (int i = 0; i < 6; i += 2) HostPoint(v[i], v[i + 1], h[i], h[i + 1]);
    importers::CurveCurveTo(curve, h[0], h[1], z, h[2], h[3], z, h[4], h[5], z);
    cx = v[4];
    cy = v[5];
    return true;
  }
  bool ArcPrimitive(bool clockwise) {
    if (!Need(5)) return false;
    double x, y, r, a1, a2;
    PopOperand(a2);
    PopOperand(a1);
    PopOperand(r);
    PopOperand(y);
    PopOperand(x);
    // Written as a negation so that a radius that is not a number is refused along with zero and
    // negative ones.
    if (!(r > 0)) return Fail(kEpsRadius);
    // A full circle exactly when the sweep is whole turns (equal angles, "0 360 arc"): the end,
    // computed, would miss the start by a rounding error and the host would draw an arc of
    // nothing. Otherwise the host's arc runs from the start to the end in the operator's
    // direction, which is what PostScript draws for end angles on the other side too ("90 270
    // arcn" is the right half circle, not a whole one).
    const bool full = std::fmod(a2 - a1, 360.0) == 0;
    a1 *= kEpsDegree;
    a2 *= kEpsDegree;
    const double p1x = x + r * std::cos(a1), p1y = y + r * std::sin(a1);
    // With a current point, the arc is joined to it by a line unless it already starts there;
    // without one, the arc's start opens the subpath.
    if (hasPoint) {
      if (p1x != cx || p1y != cy) LineTo(p1x, p1y);
    } else if (!StartSubPath(p1x, p1y)) {
      return false;
    }
    const double ex = full ? p1x : x + r * std::cos(a2), ey = full ? p1y : y + r * std::sin(a2);
    double hex, hey, hcx, hcy;
    HostPoint(ex, ey, hex, hey);
    HostPoint(x, y, hcx, hcy);
    importers::CurveArcTo(curve, clockwise, hex, hey, z, hcx, hcy, z);
    cx = ex;
    cy = ey;
    return true;
  }
  bool NewPath() {
    ClosingRule();
    count = 0;
    // A curve that has had no point since the last newpath is used again, so repeated newpaths do
    // not pile up empty curves. Otherwise each newpath starts a separate curve.
    if (!curve || hasPoint) {
      curve = nullptr;
      if (!EnsureCurve()) return false;
    }
    hasPoint = false;
    return true;
  }
  bool ClosePathPrimitive() {
    // Only draws the line back to the start; the host's close follows from ClosingRule at the next
    // moveto or newpath. Without a current point it does nothing and is no error.
    if (hasPoint && (cx != sx || cy != sy)) LineTo(sx, sy);
    return true;
  }

  // Runs the primitive a macro names by number. Operands are taken from the top of the stack, and
  // an unknown number stops the import.
  bool ExecutePrimitive(long n) {
    double a, b;
    switch (n) {
      case 5: return ArcPrimitive(false);
      case 6: return ArcPrimitive(true);
      case 18: count = 0; return true;
      case 22: return ClosePathPrimitive();
      case 25: {
        if (!PopOperand(a)) return false;
        const long k = static_cast<long>(a);
        if (k > count) return Fail(kEpsCountTooLarge);
        if (k <= 0) return true;
        // The count itself is already popped. With 1 2 3 on the stack, a count of 2 gives from = 1
        // and leaves 1 2 3 2 3.
        const int from = count - static_cast<int>(k);
        for (int i = 0; i < k; ++i)
          if (!PushOperand(stack[from + i])) return false;
        return true;
      }
      // The depth is taken before the push, so it does not include itself: three operands push a
      // 3.
      case 26: return PushOperand(count);
      case 40:
        if (!hasPoint) return Fail(kEpsNoCurrentPoint);
        // Pushed in file units, unscaled, so a macro can combine the point with operands of the
        // file.
        return PushOperand(cx) && PushOperand(cy);
      case 43: return CurveToPrimitive(false);
      case 56:
        if (!Need(1)) return false;
        return PushOperand(stack[count - 1]);
      case 62:
        if (!Need(2)) return false;
        std::swap(stack[count - 1], stack[count - 2]);
        return true;
      case 99: return LineToPrimitive(false);
      case 107: return MoveTo(false);
      case 111: return NewPath();
      case 117: return PopOperand(a);
      case 122: return CurveToPrimitive(true);
      case 133: return LineToPrimitive(true);
      case 134: return MoveTo(true);
      // Rotates the top n2 operands by j places, upward when j is positive: 1 2 3 with n2 = 3 and
      // j = 1 becomes 3 1 2, with j = -1 it becomes 2 3 1. Whole turns are taken out first, so j =
      // 4 does the work of j = 1.
      case 135: {
        if (!Need(2)) return false;
        PopOperand(b);
        PopOperand(a);
        const long n2 = static_cast<long>(a), j = static_cast<long>(b);
        if (n2 > count) return Fail(kEpsCountTooLarge);
        if (n2 <= 1) return true;
        double* top = stack + count - n2;
        const long turns = (j > 0 ? j : -j) % n2;
        for (long t = 0; t < turns; ++t) {
          if (j > 0) {
            const double v = top[n2 - 1];
            std::memmove(top + 1, top, sizeof(double) * (n2 - 1));
            top[0] = v;
          } else {
            const double v = top[0];
            std::memmove(top, top + 1, sizeof(double) * (n2 - 1));
            top[n2 - 1] = v;
          }
        }
        return true;
      }
      default: return Fail(kEpsNoPrimitive);
    }
  }

  // A macro is a row of primitives (/n) and signed constants; other characters are skipped, so a
  // constant without its sign is not pushed. "+2/25/99" pushes 2, copies the top two operands and
  // draws a line to that point, leaving the originals on the stack.
  bool RunMacro(const std::string& macro) {
    for (size_t i = 0; i < macro.size();) {
      const char c = macro[i];
      if (c == '/') {
        ++i;
        long n = 0;
        int digits = 0;
        // Nine digits at most keep the number within range. A slash without digits runs primitive
        // 0, which does not exist, and so fails.
        while (i < macro.size() && digits < 9 && macro[i] >= '0' && macro[i] <= '9') {
          n = n * 10 + (macro[i++] - '0');
          ++digits;
        }
        if (!ExecutePrimitive(digits ? n : 0)) return false;
      } else if (c == '+' || c == '-') {
        char text[20];
        int length = 0;
        text[length++] = c;
        ++i;
        bool point = false;
        // Stops at 19 characters to leave room for the terminating zero.
        while (i < macro.size() && length < 19) {
          const char d = macro[i];
          if (d >= '0' && d <= '9') {
            text[length++] = d;
          } else if (d == '.' && !point) {
            point = true;
            text[length++] = d;
          } else {
            break;
          }
          ++i;
        }
        text[length] = 0;
        if (!PushOperand(std::strtod(text, nullptr))) return false;
      } else {
        ++i;
      }
    }
    return true;
  }

  bool ExecuteDialectWord(const char* word) {
    // The first operator of that exact name, case included, wins. A word the profile does not list
    // is no error: it does nothing and its operands stay on the stack.
    for (const DpsOperator& op : profile->operators)
      if (op.name == word) return RunMacro(op.macro);
    return true;
  }

  // ---- tokens

  // The rest of a word or number token into `text`; false at the end of the file or on a too long
  // token (its error code set).
  bool ReadToken(int first, char* text, int limit, int tooLong, int* radix) {
    int length = 0;
    text[length++] = static_cast<char>(first);
    int mark = 0;  // 1 radix, 2 real, 3 exponent
    auto note = [&](int c) {
      if (!radix) return;
      if (c == '#')
        mark = 1;
      else if (c == '.')
        mark = 2;
      else if ((c == 'e' || c == 'E') && mark != 1)
        mark = 3;
    };
    note(first);
    for (;;) {
      int c;
      // The end of the file ends the token too: the last word of a file without a final line end
      // still counts. Another failure (a read error, a cancel) drops it.
      if (!ReadEpsChar(c)) {
        // The end code stays set while the last word runs. The next read in Run meets the end
        // again and leaves the loop.
        if (error != kEpsEndOfData || importers::ImportCancelled()) return false;
        break;
      }
      const unsigned char f = kEpsClasses.flags[c];
      if ((f & kEpsSpace) != 0) break;
      if ((f & (kEpsOpening | kEpsClosing)) != 0 || f == 0) {
        // A bracket, '%' or '/' directly after the token starts the next one, so it is put back; a
        // space is simply consumed.
        UnreadEpsChar();
        break;
      }
      if (length >= limit) return Fail(tooLong);
      text[length++] = static_cast<char>(c);
      note(c);
    }
    text[length] = 0;
    if (radix) *radix = mark == 1;
    return true;
  }

  // Skips a string, array or procedure whose opening bracket has been read. Each kind of bracket
  // has its own count, and the group ends when all four are back at zero: in {a [1 2] b} that is
  // at the last brace.
  bool SkipGroup(int first) {
    if ((kEpsClasses.flags[first] & kEpsOpening) == 0) return Fail(kEpsNotABracket);
    int depth[4] = {0, 0, 0, 0};
    auto kind = [](int c) {
      switch (c) {
        case '(': case ')': return 0;
        case '<': case '>': return 1;
        case '[': case ']': return 2;
        default: return 3;
      }
    };
    depth[kind(first)] = 1;
    for (;;) {
      int c;
      if (!ReadEpsChar(c)) return false;
      if (c == '\\') {
        // The escaped character is read and ignored, so the \) inside (a\)b) does not close the
        // string.
        if (!ReadEpsChar(c)) return false;
        continue;
      }
      const unsigned char f = kEpsClasses.flags[c];
      if (f & kEpsOpening) ++depth[kind(c)];
      if (f & kEpsClosing) {
        if (--depth[kind(c)] < 0) return Fail(kEpsUnbalanced);
      }
      if (!depth[0] && !depth[1] && !depth[2] && !depth[3]) return true;
    }
  }

  bool SkipToLineEnd() {
    for (int c;;) {
      if (!ReadEpsChar(c)) return false;
      if (kEpsClasses.flags[c] & kEpsLineEnd) return true;
    }
  }

  bool SkipLiteralName() {
    for (int c;;) {
      if (!ReadEpsChar(c)) return false;
      if (kEpsClasses.flags[c] & kEpsSpace) return true;
    }
  }

  // Dispatches on the first character of each token. Spaces, stray closing brackets and characters
  // without a class match no branch and are passed over.
  void Run() {
    progress = true;
    hasPoint = false;
    cx = cy = sx = sy = 0;
    count = 0;
    char text[kEpsNumberLimit + 2];
    for (;;) {
      int c;
      // The end is tested only between tokens, so one begun before dataEnd is read and run in
      // full.
      if (!ReadEpsChar(c) || position >= dataEnd) break;
      const unsigned char f = kEpsClasses.flags[c];
      bool ok = true;
      if (f & kEpsWordChar) {
        ok = ReadToken(c, text, kEpsWordLimit, kEpsWordTooLong, nullptr) && ExecuteDialectWord(text);
      } else if (f & kEpsNumberStart) {
        int radix = 0;
        // A radix number is read to its end but pushes nothing.
        ok = ReadToken(c, text, kEpsNumberLimit, kEpsNumberTooLong, &radix) &&
             (radix || PushOperand(std::strtod(text, nullptr)));
      } else if (f & kEpsOpening) {
        ok = SkipGroup(c);
      } else if (c == '%') {
        ok = SkipToLineEnd();
      } else if (c == '/') {
        ok = SkipLiteralName();
      }
      if (!ok) break;
    }
    progress = false;
    // Reaching the end is the normal finish, and a cancel shares its code, so both leave with
    // error 0.
    if (error == kEpsEndOfData) error = 0;
  }
};

// Large (two kilobytes of operands and buffer): kept out of the stack, set afresh by each import.
EpsInterpreter g_epsInterpreter;

// The reader callback takes no arguments, so the folder is handed to it here and must be set
// before RunImport.
std::string g_epsProfileFolder;

// The callback RunImport is given. It returns the number of objects in the zone; 0 may be a
// failure or a file without paths, and run.error tells which.
int ReadEpsFile() {
  importers::ImportState& run = importers::CurrentImport();
  std::vector<DpsListed> listed;
  int error = FindDpsProfiles(g_epsProfileFolder, listed);
  EpsRegion region;
  if (!error) error = CheckEpsFile(run.path, listed, region);
  if (!error) error = InterpretEpsData(region, run.zone, run.z);
  // The file pointer is null if the profiles or the checks failed, so this closes exactly the file
  // that CheckEpsFile left open.
  if (region.file) std::fclose(region.file);
  run.error = error;
  if (error) return 0;
  // A newpath after the last path leaves a curve without contours: it is not part of the drawing.
  for (int i = run.zone->GetChildCount() - 1; i >= 0; --i) {
    auto* curve = dynamic_cast<CCourbe*>(run.zone->GetChild(i));
    if (curve && !curve->GetContour(0)) {
      run.zone->RemoveChild(i);
      CourbeDelete(curve);
    }
  }
  return run.zone->GetChildCount();
}

}  // namespace

namespace epsin {

// Expects the file positioned at dataStart, as CheckEpsFile leaves it, since position is set to
// that offset without a seek. The interpreter keeps a pointer to the region's profile, so the
// region must outlive the run. The file stays open for the caller.
int InterpretEpsData(EpsRegion& region, CZone* zone, double z) {
  EpsInterpreter& e = g_epsInterpreter;
  e = EpsInterpreter{};
  e.file = region.file;
  e.position = e.dataStart = region.dataStart;
  e.dataEnd = region.dataEnd;
  e.length = region.length;
  e.profile = &region.profile;
  e.zone = zone;
  e.scale = region.profile.scale;
  e.z = z;
  e.Run();
  return e.error;
}

int EpsImportWithProfiles(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z,
                          const std::string& profileFolder) {
  g_epsProfileFolder = profileFolder;
  importers::ImportReader reader;
  reader.read = ReadEpsFile;
  return importers::RunImport(main, dialogId, path, zone, z, nullptr, reader);
}

int EpsImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z) {
  return EpsImportWithProfiles(main, dialogId, path, zone, z, GetFiltresPath(0).Utf8());
}

}  // namespace epsin
