// The template expansion engine: the pieces of a template, the interpreter, compiled templates and
// their line and batch writers, the output. The bounded text and the writers at a cursor that all
// of them print with are in usiengine_writers.h.
#include "usiengine.h"

#include <sys/stat.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "driverapi.h"
#include "usicore.h"
#include "usiengine_writers.h"
#include "usigeom.h"
#include "win/codepage.h"

namespace {

// ---- Pieces: literal text and the variables of the motion lines, read once by UsiCompile (and as
// they come by the interpreter).

enum PieceKind : unsigned char {
  kPieceNone,     // "^": ends a variable, writes nothing
  kPieceText,     // literal bytes
  kPieceAxis,     // x y z (index 0..2)
  kPieceCentre,   // i j k (index 0..2)
  kPieceRadius,   // r
  kPieceAngle,    // a, a0, a1, ac (index)
  kPieceFeed,     // f0..f4 (index), f (index 5)
  kPieceG,        // g
  kPieceNewLine,  // n
};

// Variants of axis and centre pieces.
enum PieceVariant : unsigned char {
  kAt,          // x, i: the position ("!": only when it changed)
  kDelta,       // x0, i0: the change ("!": only when it changed)
  kDifference,  // xd: the position before the move
  kZP,          // z1, z2, z3: ZP, the deepest Z, ZG ("|": the absolute value)
  kDeepest,
  kZG,
};

// Angle pieces (the index): a the sweep, a0 the start, a1 the end, ac the curvature ("|": the
// absolute value).
enum : unsigned char { kSweep, kStartAngle, kEndAngle, kCurvature };

struct Piece {
  PieceKind kind = kPieceNone;
  unsigned char index = 0;
  unsigned char variant = kAt;
  bool flag = false;  // "!" or "|"
  int length = 0;     // text bytes
  const char* text = nullptr;
  FormatMemo memo;    // the split of the piece's word format
  WordCache prefix, suffix;  // of the word the piece writes in a line printed from grid counts
};

// The piece at p; gives the characters it takes, or 0 when p starts what only the interpreter
// reads (quotes, escapes and the variables of the other words).
int ReadPiece(const char* p, Piece* q) {
  const unsigned char ch = static_cast<unsigned char>(*p);
  if (ch > 'z') {
    q->kind = kPieceText;
    q->text = p;
    q->length = 1;
    return 1;
  }
  switch (ch) {
    case '"': case '\\': case 'c': case 'd': case 'h': case 'm': case 'p': case 's': case 't': case '@':
      return 0;
    case '^':
      q->kind = kPieceNone;
      return 1;
    case 'x':
    case 'y':
    case 'z':
      q->kind = kPieceAxis;
      q->index = static_cast<unsigned char>(ch - 'x');
      if (ch == 'z' && p[1] >= '1' && p[1] <= '3') {
        q->variant = static_cast<unsigned char>(kZP + (p[1] - '1'));
        q->flag = p[2] == '|';
        return q->flag ? 3 : 2;
      }
      if (p[1] == '0') {
        q->variant = kDelta;
        q->flag = p[2] == '!';
        return q->flag ? 3 : 2;
      }
      if (p[1] == 'd') {
        q->variant = kDifference;
        return p[2] == '!' ? 3 : 2;
      }
      q->flag = p[1] == '!';
      return q->flag ? 2 : 1;
    case 'i':
    case 'j':
    case 'k':
      q->kind = kPieceCentre;
      q->index = static_cast<unsigned char>(ch - 'i');
      if (p[1] == '0') {
        q->variant = kDelta;
        q->flag = p[2] == '!';
        return q->flag ? 3 : 2;
      }
      q->flag = p[1] == '!';
      return q->flag ? 2 : 1;
    case 'r':
      q->kind = kPieceRadius;
      return 1;
    case 'a':
      q->kind = kPieceAngle;
      if (p[1] == '0' || p[1] == '1') {
        q->index = p[1] == '0' ? kStartAngle : kEndAngle;
        return 2;
      }
      if (p[1] == 'c') {
        q->index = kCurvature;
        q->flag = p[2] == '|';
        return q->flag ? 3 : 2;
      }
      q->index = kSweep;
      return 1;
    case 'f':
      q->kind = kPieceFeed;
      if (p[1] >= '0' && p[1] <= '4') {
        q->index = static_cast<unsigned char>(p[1] - '0');
        return 2;
      }
      q->index = 5;
      return 1;
    case 'g':
      q->kind = kPieceG;
      return 1;
    case 'n':
      q->kind = kPieceNewLine;
      return 1;
    default:
      q->kind = kPieceText;
      q->text = p;
      q->length = 1;
      return 1;
  }
}

constexpr int kProgramRoom = 4096;

}  // namespace

// A line of a program of text, axis positions and the G word printed from grid counts, worked
// out for the words and settings as they stood (GridPlan::Make): each step's texts with their
// lengths and its number's shortcut. It holds while all it was made from reads the same, which
// each line checks first (GridPlan::Holds).
struct GridStep {
  unsigned char kind = kPieceText;
  unsigned char k = 0;  // the axis
  bool flag = false;    // "!": only when the axis moved
  bool firstWord = false;  // the line is not started yet: the first prefix (or G word)
  bool three = false;   // three decimals, nothing before the number: ThreeDecimals
  const char* text = nullptr;
  int length = 0;
  // What it was made from: the prefix (or G word) and the suffix (first sixteen bytes, the
  // terminator among them), the format (first eight bytes, the terminator among them), the
  // number rules, the axis's increment factor, the motion kind of the G word.
  uint64_t prefix[2] = {0, 0}, suffix[2] = {0, 0}, format = 0;
  int keepPoint = 0, keepZeros = 0, gini = 0;
  double mti = 0;
  int prefixLen = 0, suffixLen = 0;
  double scale = 0;
  PlainFormat split{};
};

// A plan of three-decimal axis words only (no "!"), flattened for the lines of a run: the fixed
// bytes between the numbers (texts, G word, prefixes and suffixes) joined, each copied at once.
struct GridRunLine {
  static constexpr int kMaxAxes = 4, kLiteral = 32;
  bool usable = false;
  int axes = 0;
  int gini = -1;  // the G word's motion kind when the line has one
  unsigned char k[kMaxAxes] = {};
  bool bareKeepsPoint[kMaxAxes] = {};  // keepPoint 1: a number without decimals keeps its point
  int keepZeros[kMaxAxes] = {};
  double scale[kMaxAxes] = {};
  int litLen[kMaxAxes + 1] = {};
  char lit[kMaxAxes + 1][kLiteral + 16] = {};
};

struct GridPlan {
  bool made = false;
  GridRunLine runLine;
  unsigned run = 0;  // the caller's run in which the plan was last found to hold (0: none)
  bool numbered = false;
  char lineStart = 0;  // the first byte of Nsz0
  int moduloAxis = -1;
  uint64_t lineEnd[2] = {0, 0};
  int lineEndLen = 0;
  std::vector<GridStep> steps;
};

// A compiled template: its pieces, or its text alone when some piece is read by the interpreter
// only or the pieces could write more than kProgramRoom bytes.
struct UsiProgram {
  UsiProgram* next = nullptr;  // the context's list
  std::string text;
  bool whole = false;
  std::vector<Piece> pieces;
  int room = 0;       // the most its expansion writes, past its text included
  FormatMemo number;  // the line number's format
  // Its pieces are text, axis positions and the G word only (GridLine): 0 not known yet, 1 yes,
  // -1 no.
  int gridOnly = 0;
  WordCache lineEnd;
  GridPlan plan;
};

namespace {

struct Expansion {
  UsiContext* c;
  Text t;
  int* started;
  bool numbered;
  int extraLines = 0;
  FormatMemo* numberMemo = nullptr;  // the line number's format, for a compiled template

  void Real(const UsiWordFormat* f, double v) {
    const bool s = *started != 0;
    t.Write<kWordRoom>([&](char* out) { return WriteReal(out, f, v, s, nullptr); });
    *started = 1;
  }
  // A real with its format and flags only.
  void Bare(const UsiWordFormat* f, double v) {
    t.Write<kNumberRoom>([&](char* out) { return WriteBare(out, f, v, nullptr); });
    *started = 1;
  }
  void Int(const UsiWordFormat* f, int v) {
    const bool s = *started != 0;
    t.Write<kUsiWordSize + kNumberRoom>([&](char* out) { return WriteInt(out, f, v, s); });
    *started = 1;
  }
  void Plain(const char* format, double v) {
    t.Write<64>([&](char* out) {
      const int n = PrintNumber(out, 64, format, v);
      return n < 0 ? nullptr : out + n;
    });
    *started = 1;
  }
  void Word(const char* word) {
    t.Write<kUsiWordSize>([&](char* out) { return CopyWord(out, word); });
  }
  // A name or path of the framework (UTF-8), as the Windows-1252 bytes of the machine's text.
  void Raw(const char* s) {
    const char* p = s;
    while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
    if (*p)
      t.Put(qv::Utf8ToCp1252(s).c_str());
    else
      t.Put(s, static_cast<int>(p - s));
    *started = 1;
  }
  // Bytes as they stand (the tool record's texts are Windows-1252 already).
  void Bytes(const char* s) {
    t.Put(s);
    *started = 1;
  }

  // The start of a line: its number, or Nsz0 when it is not numbered; room kLineNumberRoom.
  char* WriteLinePrefix(char* out) {
    if (!numbered) return CopyWord(out, c->Nsz0);
    if (numberMemo) return WriteCounted(out, c->Nszf, c->blockNumber, numberMemo);
    const int n = PrintNumber(out, kLineNumberRoom, c->Nszf, c->blockNumber);
    return n < 0 ? nullptr : out + n;
  }
  bool LineStartedByPrefix() const { return numbered || c->Nsz0[0] != '\0'; }
  void LinePrefix() {
    t.Write<kLineNumberRoom>([&](char* out) { return WriteLinePrefix(out); });
    *started = LineStartedByPrefix();
  }

  // One escape after a backslash; gives the characters consumed after the backslash.
  int Escape(const char* p) {
    if (*p == '\0') return 0;
    if (*p >= '0' && *p <= '9') {
      int code = 0, k = 0;
      while (k < 3 && p[k] >= '0' && p[k] <= '9') code = code * 10 + (p[k++] - '0');
      t.Put(static_cast<char>(code % 256));
      *started = 1;
      return k;
    }
    char ch = *p;
    switch (ch) {
      case 'b': ch = '\b'; break;
      case 'f': ch = '\f'; break;
      case 'n': ch = '\n'; break;
      case 'r': ch = '\r'; break;
      case 't': ch = '\t'; break;
      default: break;
    }
    t.Put(ch);
    *started = 1;
    return 1;
  }

  void Do(Piece& q);
  char* WritePiece(char* out, Piece& q, bool started);
  char* WritePieces(char* out, const char* limit, UsiProgram* program, bool* started);
  int Program(const char* p);
  int Spindle(const char* p);
  int Tool(const char* p);
  void ColourName();
  int MWord(const char* p);
  void NewLine();
  void Run(const char* p);
};

double AxisPrinted(const UsiContext* c, int k) {
  if (k != c->moduloAxis || k > 1) return c->macPos[k];
  const double v = c->turnPos[k];
  if (v <= 2e-6 && c->rotDir == -1 && c->CylMinusModuloZeroIsValModulo) return -c->CylModulo;
  return c->rotDir == 1 ? v : -v;
}

// A piece of the compiled kinds other than text and a new line at `out`, the line started or
// not; room kWordRoom.
char* Expansion::WritePiece(char* out, Piece& q, bool started) {
  const int k = q.index;
  switch (q.kind) {
    case kPieceAxis: {
      // "x", "x0", "xd" with "!"; "z1", "z2", "z3" with "|".
      const UsiWordFormat* f = &c->axisFmt[k];
      switch (q.variant) {
        case kZP:
        case kDeepest:
        case kZG: {
          double v;
          if (q.variant == kDeepest) {
            v = c->deepZmac;
          } else {
            double z = q.variant == kZP ? c->ZP : c->ZG;  // ZP as the toolpath's length correction has it
            v = UsiToMachine(&z, c->XyzVTM[2], c->XyzMTI[2]);
          }
          return WriteBare(out, f, q.flag ? std::fabs(v) : v, &q.memo);
        }
        case kDelta:
          return !q.flag || c->macChanged[k] ? WriteReal(out, f, c->macDelta[k], started, &q.memo) : out;
        case kDifference:
          return WriteReal(out, f, c->macPos[k] - c->macDelta[k], started, &q.memo);
        default:
          return !q.flag || c->macChanged[k] ? WriteReal(out, f, AxisPrinted(c, k), started, &q.memo) : out;
      }
    }
    case kPieceCentre: {
      // "i", "i0", "j", "j0", "k", "k0", each with "!"; K is always 0.
      const UsiWordFormat* f = &c->ijkFmt[k];
      if (q.variant == kDelta) {
        const double delta = k < 2 ? c->arcDelta[k] : 0;
        return !q.flag || delta != 0 ? WriteReal(out, f, delta, started, &q.memo) : out;
      }
      const int changed = k < 2 ? c->arcChanged[k] : 0;
      return !q.flag || changed ? WriteReal(out, f, k < 2 ? c->arcMac[k] : 0, started, &q.memo) : out;
    }
    case kPieceRadius:
      return WriteReal(out, &c->rayFmt, (std::fabs(c->arcSweep) > M_PI ? -1 : 1) * c->arcRadius * c->RayVTM,
                       started, &q.memo);
    case kPieceAngle:
      switch (k) {
        case kStartAngle: return WriteReal(out, &c->angStartFmt, c->arcStartMac, started, &q.memo);
        case kEndAngle: return WriteReal(out, &c->angEndFmt, c->arcEndMac, started, &q.memo);
        case kCurvature:
          return WriteReal(out, &c->angCFmt, q.flag ? std::fabs(c->arcCurveMac) : c->arcCurveMac, started, &q.memo);
        default: return WriteReal(out, &c->angFmt, c->arcSweepMac, started, &q.memo);
      }
    case kPieceFeed:
      if (k < 5) {
        const double values[5] = {c->feedWorkMac, c->feedRampMac, c->feedPlungeMac, c->feedRapidMac,
                                  c->feedRapidZMac};
        return WriteReal(out, &c->feedFmt, values[k], started, &q.memo);
      }
      return WriteReal(out, &c->feedFmt, c->feedMac, started, &q.memo);
    case kPieceG:
      if (c->Gini < 0 || c->Gini > 3) return out;
      return CopyWord(out, started ? c->gNext[c->Gini] : c->gFirst[c->Gini]);
    default:
      return out;
  }
}

// One piece as the interpreter meets it.
void Expansion::Do(Piece& q) {
  switch (q.kind) {
    case kPieceNone:
      return;
    case kPieceText:
      t.Put(q.text, q.length);
      break;
    case kPieceNewLine:
      NewLine();
      return;
    default: {
      const bool s = *started != 0;
      t.Write<kWordRoom>([&](char* out) { return WritePiece(out, q, s); });
      break;
    }
  }
  *started = 1;
}

// The pieces of a compiled template at `out`, with room for all of them: the cursor after them,
// or null when a number did not fit its word or the line grew to `limit`. Every piece but a new
// line starts the line.
char* Expansion::WritePieces(char* out, const char* limit, UsiProgram* program, bool* started) {
  bool s = *started;
  for (Piece& q : program->pieces) {
    switch (q.kind) {
      case kPieceText:
        CopyShort(out, q.text, q.length);
        out += q.length;
        s = true;
        break;
      case kPieceNewLine:
        out = CopyWord(out, c->NszEnd);
        ++extraLines;
        if (numbered) UsiAdvanceNumbering(c);
        out = WriteLinePrefix(out);
        s = LineStartedByPrefix();
        break;
      default:
        out = WritePiece(out, q, s);
        s = true;
        break;
    }
    if (!out || out >= limit) {
      *started = s;
      return nullptr;
    }
  }
  *started = s;
  return out;
}

int Expansion::Program(const char* p) {
  char name[512];
  switch (p[1]) {
    case '0':
      Int(&c->progEndFmt, c->program);
      return 2;
    case '1':
      name[0] = '\0';
      CutraGetPcrFileName(c->pcr, name, sizeof name);
      Raw(name[0] ? name : "UNKNOWN INPUT");
      return 2;
    case '2':
    case '3': {
      const std::time_t now = std::time(nullptr);
      std::tm tm{};
      localtime_r(&now, &tm);
      if (p[1] == '2')
        std::snprintf(name, sizeof name, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
      else
        std::snprintf(name, sizeof name, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
      Raw(name);
      return 2;
    }
    case '4': {
      name[0] = '\0';
      if (c->pcr) CutraGetPcrFileName(c->pcr, name, sizeof name);
      struct stat st;
      if (!name[0] || (name[0] == '<' && name[1] == '<')) {
        Raw("NO INPUT = NO TIME");
      } else if (stat(name, &st) != 0) {
        t.Put("NO FILE INFO FOR ");
        Raw(name);
      } else {
        std::tm tm{};
        localtime_r(&st.st_mtime, &tm);
        char when[64];
        std::snprintf(when, sizeof when, "%02d/%02d/%04d AT %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                      tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
        Raw(when);
      }
      return 2;
    }
    case 'f':
    case 'g':
    case 'i': {
      if (!c->out || !c->outOpen) {
        Raw("NO OUTPUT");
        return 2;
      }
      name[0] = '\0';
      CutraGetOutNameMode(c->out, name, sizeof name);
      if (p[1] == 'f' || (name[0] == '<' && name[1] == '<')) {
        Raw(name);
        return 2;
      }
      char* base = const_cast<char*>(FileNamePart(name));
      if (p[1] == 'i') {
        char* dot = std::strrchr(base, '.');
        if (dot) *dot = '\0';
      }
      Raw(base);
      return 2;
    }
    case 'h':
      name[0] = '\0';
      CutraGetPcrFileName(c->pcr, name, sizeof name);
      Raw(FileNamePart(name));
      return 2;
    case 'n':
      if (c->pcr) CutraGetPcrName(c->pcr, c->pcrName, kUsiPcrNameSize);
      Raw(c->pcrName);
      return 2;
    case 'u':
      if (!c->job) {
        Raw("NO_DOSSIER");
      } else {
        CutraGetDossierOutName(c->job, name, 500);
        Raw(name);
      }
      return 2;
    case 'x':
    case 'y':
    case 'z': {
      const char which = p[2];
      if (which < '0' || which > '3') break;
      const UsiBox* boxes[4] = {&c->pcrBox, &c->layerBox, &c->jobBox, &c->materialBox};
      const UsiBox* b = boxes[which - '0'];
      const int k = p[1] - 'x';
      const double v = p[3] == 'M' ? b->mac[k + 3] : p[3] == 's' ? b->macSize[k] : b->mac[k];
      Bare(&c->boxFmt[k], v);
      return p[3] ? 4 : 3;
    }
    default:
      break;
  }
  Int(&c->progFmt, c->program);
  return 1;
}

// A "?" after the letter makes the variable depend on its switch; gives the characters taken.
int Query(const char* p, int on, bool* print) {
  *print = p[1] != '?' || on != 0;
  return p[1] == '?' ? 2 : 1;
}

int Expansion::Spindle(const char* p) {
  bool on = true;
  int used = Query(p, c->Sset, &on);
  const char m = p[used];
  const int set = c->toolSet ? 1 : 0;
  const bool stop = m == '0';
  if (m == '0' || m == '1') ++used;
  if (!on) return used;
  if (stop) {
    Word(*started ? c->sstopNext[set] : c->sstopFirst[set]);
    *started = 1;
  } else {
    Real(&c->spindleFmt[set], c->spindle);
  }
  return used;
}

// The pen number of a colour tool: its index plus the machine file's increment.
int PenNumber(const UsiContext* c) {
  const long long n = static_cast<long long>(c->colour) + c->TcIncr;
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The colour name, in the machine's code page, through the machine file's text format (checked
// at set-up: one "%s"). A name the format makes longer than an expansion fails it.
void Expansion::ColourName() {
  const char* name = c->colourName;
  std::string converted;
  for (const char* q = name; *q; ++q) {
    if (static_cast<unsigned char>(*q) >= 0x80) {
      converted = qv::Utf8ToCp1252(name);
      name = converted.c_str();
      break;
    }
  }
  char text[kUsiExpandSize];
  const int n = std::snprintf(text, sizeof text, c->Tsznf, name);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    t.ok = false;
    return;
  }
  if (n == 0) return;
  t.Put(text, n);
  *started = 1;
}

int Expansion::Tool(const char* p) {
  bool on = true;
  const int used = Query(p, c->Tset, &on);
  const char m = p[used];
  const bool colourTool = c->colour >= 0;
  char text[kToolTextSize];
  switch (m) {
    case 'n':
      if (on) {
        if (colourTool)
          Int(&c->colourFmt, PenNumber(c));
        else
          Int(&c->toolFmt, c->toolNumber);
      }
      return used + 1;
    case '0':
    case '1':
    case '2':
    case '3': {
      if (on) {
        int shape;
        double v[4];
        ToolShapeInfo(&c->tool, &shape, &v[0], &v[1], &v[2], &v[3]);
        Plain("%.3f", v[m - '0']);
      }
      return used + 1;
    }
    case 't':
      if (on) Plain("%.0f", c->tool.Type);
      return used + 1;
    case 'c':
      if (on) {
        if (colourTool)
          ColourName();
        else
          Raw(c->toolName);
      }
      return used + 1;
    case 's':
      if (on) Raw(c->toolName);
      return used + 1;
    case 'r':
      if (on) {
        ToolReference(&c->tool, text);
        Bytes(colourTool ? "NO REFERENCE" : text);
      }
      return used + 1;
    case 'p':
      if (on) {
        ToolSupplier(&c->tool, text);
        Bytes(colourTool ? "NO SUPPLIER" : text);
      }
      return used + 1;
    case 'x':
    case 'z': {
      const char d = p[used + 1];
      if (d == '\0') return used + 1;
      if (on && d >= '0' && d <= '9') {
        const int k = d - '0';
        if (m == 'x')
          Bare(&c->toolEchRFmt[k], ToolProfileB(&c->tool, k) * c->ToolEchRMul[k]);
        else
          Bare(&c->toolEchZFmt[k], ToolProfileA(&c->tool, k) * c->ToolEchZMul[k]);
      }
      return used + 2;
    }
    default:
      if (on) Int(&c->toolFmt, c->toolNumber);
      return used;
  }
}

int Expansion::MWord(const char* p) {
  if (p[1] == '1') {
    Plain(c->CutPressSzf, c->CutPress);
    return 2;
  }
  int used = 1;
  bool query = false;
  if (p[1] == '?') {
    query = true;
    ++used;
  }
  char* end = nullptr;
  const long v = std::strtol(p + used, &end, 10);
  int k = (end != p + used && v >= 0 && v < kUsiMWords) ? static_cast<int>(v) : 0;
  used = static_cast<int>(end - p);
  if (!query || c->Mset[k] == 1)
    Int(&c->mOn[k], k);
  else if (c->Mset[k] == 0)
    Int(&c->mOff[k], k);
  else
    *started = 1;
  return used;
}

void Expansion::NewLine() {
  Word(c->NszEnd);
  ++extraLines;
  if (numbered) UsiAdvanceNumbering(c);
  LinePrefix();
}

void Expansion::Run(const char* p) {
  while (*p && t.ok) {
    Piece piece;
    if (const int used = ReadPiece(p, &piece)) {
      Do(piece);
      p += used;
      continue;
    }
    switch (*p) {
      case '"': {
        ++p;
        while (*p && *p != '"') {
          if (*p == '\\') {
            ++p;
            p += Escape(p);
          } else {
            t.Put(*p++);
            *started = 1;
          }
        }
        if (*p == '"') ++p;
        continue;
      }
      case '\\':
        ++p;
        p += Escape(p);
        continue;
      case 'c': {
        double v = c->CylD1 / 2;
        int used = 1;
        if (p[1] >= '0' && p[1] <= '7') {
          const double values[8] = {c->CylD1 / 2, c->CylD1, c->CylP1, c->CylZ1,
                                    c->CylD2 / 2, c->CylD2, c->CylP2, c->CylZ2};
          v = values[p[1] - '0'];
          used = 2;
        }
        Bare(&c->cylVarFmt, v * c->CylVarMul);
        p += used;
        continue;
      }
      case 'd':
        if (p[1] == '?') {
          if (c->Tset) Int(&c->corrFmt, c->corrector);
          p += 2;
        } else {
          Int(&c->corrFmt, c->corrector);
          ++p;
        }
        continue;
      case 'h':
        if (p[1] == '?') {
          if (c->Hset) Real(&c->dwellFmt, c->dwell * c->Hmult);
          p += 2;
        } else {
          Real(&c->dwellFmt, c->dwell * c->Hmult);
          ++p;
        }
        continue;
      case 'm':
        p += MWord(p);
        continue;
      case 'p':
        p += Program(p);
        continue;
      case 's':
        p += Spindle(p);
        continue;
      case 't':
        p += Tool(p);
        continue;
      case '@':
        if (p[1]) {
          int k = p[1] - '0';
          if (k < 0) k = 0;
          if (k > 9) k = 9;
          Bare(&c->userFmt[k], c->userValue[k] * c->userMul[k]);
          p += 2;
        } else {
          ++p;
        }
        continue;
      default:  // ReadPiece takes every other character
        t.Put(*p++);
        *started = 1;
        continue;
    }
  }
}

int WriteFailed(UsiContext* c, const char* text) {
  UsiSay(c, 8, text, c->program, static_cast<int>(c->unitLines));
  return 0;
}

// Hands the block's bytes to the output (committed where they lie when the block is the output's
// room, then the next room taken); false when the output refused them.
bool PassOutput(UsiContext* c) {
  const int n = c->outLen;
  c->outLen = 0;
  if (!c->outWindow) return CutraWriteFileOut(c->out, c->outBuf, n) == 1;
  const bool ok = CutraCommitFileOut(c->out, n) == 1;
  UsiTakeOutputRoom(c);
  return ok;
}

// Hands bytes to the output: straight through for the test window, gathered in the context's
// buffer for a file or port; 0 when the output refused a write.
int Emit(UsiContext* c, const char* bytes, int n) {
  if (!c->outBuffered) return CutraWriteFileOut(c->out, bytes, n) == 1;
  if (c->outLen + n > kUsiOutBufferSize) {
    if (c->outLen > 0 && !PassOutput(c)) return 0;
    if (n > kUsiOutBufferSize) {
      const bool ok = CutraWriteFileOut(c->out, bytes, n) == 1;
      if (c->outWindow) UsiTakeOutputRoom(c);  // the output's bytes now end past the room lent
      return ok;
    }
  }
  std::memcpy(c->outBuf + c->outLen, bytes, static_cast<size_t>(n));
  c->outLen += n;
  return 1;
}

// At most 63 bytes of a text for message 8.
const char* Shown(const char* bytes, int length, char (&shown)[64]) {
  const int n = length < 63 ? length : 63;
  std::memcpy(shown, bytes, static_cast<size_t>(n));
  shown[n] = '\0';
  return shown;
}

// An expansion goes into the output buffer in place when the buffer has room for the most it can
// write (a file or port output): the bytes count once they are complete, so a failed expansion
// leaves nothing behind. Else it goes through a copy.
inline int Commit(UsiContext* c, bool inPlace, char* buf, int n, bool numbered, int extraLines) {
  if (inPlace)
    c->outLen += n;
  else if (!Emit(c, buf, n))
    return WriteFailed(c, buf);
  if (numbered) UsiAdvanceNumbering(c);
  c->unitLines += 1 + extraLines;
  c->unitBytes += n;
  return 1;
}

// One expansion of `text`, read as it comes.
int Expand(UsiContext* c, const char* text, bool numbered) {
  char local[kUsiExpandSize];
  const bool inPlace = c->outBuffered && c->outLen + kUsiExpandSize <= kUsiOutBufferSize;
  char* buf = inPlace ? c->outBuf + c->outLen : local;
  int pos = 0;
  buf[0] = '\0';
  Expansion e{c, Text{buf, kUsiExpandSize, &pos}, &c->lineStarted, numbered};
  c->lineStarted = 0;
  e.LinePrefix();
  const int prefix = pos;
  e.Run(text ? text : "");
  if (e.t.ok && pos == prefix && e.extraLines == 0) return 1;
  e.Word(c->NszEnd);
  if (!e.t.ok) return WriteFailed(c, text ? text : "");
  return Commit(c, inPlace, buf, pos, numbered, e.extraLines);
}

// One expansion of a compiled template: written without a check of its room piece by piece, the
// line's length checked after each piece as the text's capacity would check it.
[[gnu::noinline]] int ExpandProgram(UsiContext* c, UsiProgram* program, bool numbered) {
  if (program->whole) return Expand(c, program->text.c_str(), numbered);
  char local[kProgramRoom];
  const bool inPlace = c->outBuffered && c->outLen + program->room <= kUsiOutBufferSize;
  char* const buf = inPlace ? c->outBuf + c->outLen : local;
  const char* const limit = buf + kUsiExpandSize;
  int pos = 0;
  Expansion e{c, Text{buf, kUsiExpandSize, &pos}, &c->lineStarted, numbered};
  e.numberMemo = &program->number;
  bool started = e.LineStartedByPrefix();
  char* const prefix = e.WriteLinePrefix(buf);
  char* out = prefix ? e.WritePieces(prefix, limit, program, &started) : nullptr;
  c->lineStarted = started;
  if (out && out == prefix && e.extraLines == 0) return 1;
  if (out) out = CopyWord(out, c->NszEnd);
  if (!out || out >= limit) return WriteFailed(c, program->text.c_str());
  *out = '\0';
  return Commit(c, inPlace, buf, static_cast<int>(out - buf), numbered, e.extraLines);
}

// The first sixteen bytes of a word text when they hold its terminator, with its length.
bool Word16(const char* word, uint64_t out[2], int* length) {
  std::memcpy(out, word, 16);
  const void* end = std::memchr(word, '\0', 16);
  if (!end) return false;
  *length = static_cast<int>(static_cast<const char*>(end) - word);
  return true;
}

bool Same16(const char* word, const uint64_t w[2]) {
  uint64_t b[2];
  std::memcpy(b, word, 16);
  return ((b[0] ^ w[0]) | (b[1] ^ w[1])) == 0;
}

uint64_t First8(const char* text) {
  uint64_t b;
  std::memcpy(&b, text, 8);
  return b;
}

// The flattened plan, when every axis word of the plan is of three decimals without "!", at most
// one G word kind, and the fixed bytes between the numbers are short.
void MakeRunLine(const GridPlan& plan, GridRunLine* line) {
  *line = GridRunLine{};
  int at = 0;
  auto put = [&](const char* bytes, int n) {
    if (line->litLen[at] + n > GridRunLine::kLiteral) return false;
    std::memcpy(line->lit[at] + line->litLen[at], bytes, static_cast<size_t>(n));
    line->litLen[at] += n;
    return true;
  };
  for (const GridStep& st : plan.steps) {
    char word[16];
    if (st.kind == kPieceText) {
      if (!put(st.text, st.length)) return;
    } else if (st.kind == kPieceG) {
      if (line->gini >= 0 && line->gini != st.gini) return;
      line->gini = st.gini;
      std::memcpy(word, st.prefix, 16);
      if (!put(word, st.prefixLen)) return;
    } else {
      if (!st.three || st.flag || line->axes == GridRunLine::kMaxAxes) return;
      std::memcpy(word, st.prefix, 16);
      if (!put(word, st.prefixLen)) return;
      const int i = line->axes++;
      line->k[i] = st.k;
      line->bareKeepsPoint[i] = st.keepPoint == 1;
      line->keepZeros[i] = st.keepZeros;
      line->scale[i] = st.scale;
      at = line->axes;
      std::memcpy(word, st.suffix, 16);
      if (!put(word, st.suffixLen)) return;
    }
  }
  line->usable = true;
}

// The plan of the program's pieces for the context as it stands; false when some step has no
// shortcut (the general way then prints the line).
bool MakePlan(const UsiContext* c, const UsiProgram* program, bool numbered, GridPlan* plan) {
  plan->made = false;
  plan->steps.clear();
  plan->numbered = numbered;
  plan->lineStart = c->Nsz0[0];
  plan->moduloAxis = c->moduloAxis;
  if (!Word16(c->NszEnd, plan->lineEnd, &plan->lineEndLen)) return false;
  bool started = numbered || c->Nsz0[0] != '\0';
  for (const Piece& q : program->pieces) {
    GridStep st;
    st.kind = q.kind;
    st.firstWord = !started;
    if (q.kind == kPieceText) {
      st.text = q.text;
      st.length = q.length;
    } else if (q.kind == kPieceG) {
      st.gini = c->Gini;
      if (st.gini < 0 || st.gini > 3) return false;
      if (!Word16(started ? c->gNext[st.gini] : c->gFirst[st.gini], st.prefix, &st.prefixLen)) return false;
    } else {
      const int k = q.index;
      if (k == c->moduloAxis && k <= 1) return false;
      const UsiWordFormat* f = &c->axisFmt[k];
      st.k = static_cast<unsigned char>(k);
      st.flag = q.flag;
      if (!Word16(started ? f->next : f->first, st.prefix, &st.prefixLen)) return false;
      if (!Word16(f->suffix, st.suffix, &st.suffixLen)) return false;
      if (!std::memchr(f->format, '\0', 8) || !SplitPlain(f->format, &st.split)) return false;
      if (!FixedWordFormat(&st.split) || st.split.headLen + 32 > kNumberRoom - 2) return false;
      st.format = First8(f->format);
      st.keepPoint = f->keepPoint;
      st.keepZeros = f->keepZeros;
      st.mti = c->XyzMTI[k];
      st.scale = GridScale(st.split.prec, st.mti);
      if (!(st.scale > 0)) return false;
      st.three = kDigitWords && st.split.prec == 3 && st.split.headLen == 0;
    }
    plan->steps.push_back(st);
    started = true;
  }
  plan->made = true;
  MakeRunLine(*plan, &plan->runLine);
  return true;
}

// The line of the plan, when the plan holds and the numbers take their shortcut: the cursor after
// it (its line end not written), or null.
// Check: the words and settings of each step are compared with those the plan was made from
// (not within a run that already checked them).
template <bool check>
char* PlannedPieces(UsiContext* c, const GridPlan& plan, char* out, const char* limit, const double counts[3]) {
  if (plan.moduloAxis != c->moduloAxis) return nullptr;
  for (const GridStep& st : plan.steps) {
    switch (st.kind) {
      case kPieceText:
        CopyShort(out, st.text, st.length);
        out += st.length;
        break;
      case kPieceG: {
        if (c->Gini != st.gini || (check && !Same16(st.firstWord ? c->gFirst[st.gini] : c->gNext[st.gini], st.prefix)))
          return nullptr;
        std::memcpy(out, st.prefix, 16);
        out += st.prefixLen;
        break;
      }
      default: {
        const int k = st.k;
        if (st.flag && !c->macChanged[k]) break;
        const UsiWordFormat* f = &c->axisFmt[k];
        if (check && (!Same16(st.firstWord ? f->first : f->next, st.prefix) || !Same16(f->suffix, st.suffix) ||
                      First8(f->format) != st.format || f->keepPoint != st.keepPoint ||
                      f->keepZeros != st.keepZeros || c->XyzMTI[k] != st.mti))
          return nullptr;
        const double v = c->macPos[k];
        const double r = std::fabs(counts[k]) * st.scale;
        if (!(r < 1099511627776.0)) return nullptr;
        std::memcpy(out, st.prefix, 16);
        out += st.prefixLen;
        if (st.three && r < 1000000) {
          *out = '-';
          out += std::signbit(v) ? 1 : 0;
          int prec;
          out = ThreeDecimals(out, static_cast<uint32_t>(r), st.keepZeros, &prec);
          if (prec == 0 && st.keepPoint == 1) *out++ = '.';
        } else {
          out = FixedText(out, &st.split, static_cast<unsigned long long>(r), r, std::signbit(v), st.keepPoint,
                          st.keepZeros);
        }
        std::memcpy(out, st.suffix, 16);
        out += st.suffixLen;
        break;
      }
    }
    if (out >= limit) return nullptr;
  }
  return out;
}

// PlannedPieces within a run that checked the plan, by its flattened line: the same bytes, or null
// for a number without the shortcut (the caller then takes PlannedPieces).
// The flattened line's text from its numbers' rounded values r, signed by the machine positions.
inline char* RunLineText(const GridRunLine& line, char* out, const uint32_t* r, const double mac[3]) {
  std::memcpy(out, line.lit[0], GridRunLine::kLiteral);
  out += line.litLen[0];
  for (int i = 0; i < line.axes; ++i) {
    *out = '-';
    out += std::signbit(mac[line.k[i]]) ? 1 : 0;
    int prec;
    out = ThreeDecimals(out, r[i], line.keepZeros[i], &prec);
    if (prec == 0 && line.bareKeepsPoint[i]) *out++ = '.';
    std::memcpy(out, line.lit[i + 1], GridRunLine::kLiteral);
    out += line.litLen[i + 1];
  }
  return out;
}

inline char* RunLinePieces(const UsiContext* c, const GridRunLine& line, char* out, const double counts[3]) {
  uint32_t r[GridRunLine::kMaxAxes];
  for (int i = 0; i < line.axes; ++i) {
    const double scaled = std::fabs(counts[line.k[i]]) * line.scale[i];
    if (!(scaled < 1000000)) return nullptr;
    r[i] = static_cast<uint32_t>(scaled);
  }
  return RunLineText(line, out, r, c->macPos);
}

// ExpandProgram of a program of text, axis positions and the G word right after the axes were
// snapped, their grid counts given: the positions printed from the counts (GridNumber), the
// words' lengths kept (CopyWordKnown). Anything else, or anything out of the common way (no room
// in the output buffer, a format without the shortcut, the modulo axis, a line grown too long),
// goes the general way, the line written again from its start.
// GridLine's other way: the words' lengths kept, each number through its memo.
[[gnu::noinline]] int GridLineOther(UsiContext* c, UsiProgram* program, bool numbered, const double counts[3]) {
  char* const buf = c->outBuf + c->outLen;
  const char* const limit = buf + kUsiExpandSize;
  char* out;
  bool started;
  if (numbered) {
    out = WriteCounted(buf, c->Nszf, c->blockNumber, &program->number);
    started = true;
  } else {
    out = CopyWord(buf, c->Nsz0);
    started = c->Nsz0[0] != '\0';
  }
  if (!out) return ExpandProgram(c, program, numbered);
  char* const prefix = out;
  for (Piece& q : program->pieces) {
    switch (q.kind) {
      case kPieceText:
        CopyShort(out, q.text, q.length);
        out += q.length;
        break;
      case kPieceG:
        if (c->Gini >= 0 && c->Gini <= 3)
          out = CopyWordKnown(out, started ? c->gNext[c->Gini] : c->gFirst[c->Gini], &q.prefix);
        break;
      default: {
        const int k = q.index;
        if (k == c->moduloAxis && k <= 1) return ExpandProgram(c, program, numbered);
        if (q.flag && !c->macChanged[k]) break;
        const UsiWordFormat* f = &c->axisFmt[k];
        char* at = CopyWordKnown(out, started ? f->next : f->first, &q.prefix);
        at = GridNumber(at, f, c->macPos[k], counts[k], c->XyzMTI[k], &q.memo);
        if (!at) return ExpandProgram(c, program, numbered);
        out = CopyWordKnown(at, f->suffix, &q.suffix);
        break;
      }
    }
    started = true;
    if (out >= limit) return ExpandProgram(c, program, numbered);
  }
  c->lineStarted = started;
  if (out == prefix) return 1;  // nothing on the line: as ExpandProgram, no line at all
  out = CopyWordKnown(out, c->NszEnd, &program->lineEnd);
  if (out >= limit) return ExpandProgram(c, program, numbered);
  *out = '\0';
  return Commit(c, true, buf, static_cast<int>(out - buf), numbered, 0);
}

// The flattened line copies its fixed bytes a whole literal at a time: up to this many bytes past
// the most its program writes.
constexpr int kRunLineSlack = GridRunLine::kLiteral + 16;

int GridLine(UsiContext* c, UsiProgram* program, bool numbered, const double counts[3], unsigned run) {
  if (program->gridOnly == 0) {
    program->gridOnly = program->whole ? -1 : 1;
    for (const Piece& q : program->pieces)
      if (q.kind != kPieceText && q.kind != kPieceG && !(q.kind == kPieceAxis && q.variant == kAt))
        program->gridOnly = -1;
  }
  if (program->gridOnly < 0 || !c->outBuffered) return ExpandProgram(c, program, numbered);
  // A full buffer is written out here: the general way would write it too, a line later and at
  // many times the cost of each line up to then.
  if (c->outLen + program->room > kUsiOutBufferSize && !UsiFlushOutput(c)) return 0;
  char* const buf = c->outBuf + c->outLen;
  const char* const limit = buf + kUsiExpandSize;
  GridPlan& plan = program->plan;
  const bool checked = run != 0 && plan.made && plan.run == run;
  if (!checked &&
      (!plan.made || plan.numbered != numbered || plan.lineStart != c->Nsz0[0] || !Same16(c->NszEnd, plan.lineEnd)))
    MakePlan(c, program, numbered, &plan);
  if (plan.made) {
    char* const prefix = numbered ? WriteCounted(buf, c->Nszf, c->blockNumber, &program->number) : CopyWord(buf, c->Nsz0);
    char* out = nullptr;
    if (prefix && checked && plan.runLine.usable && plan.moduloAxis == c->moduloAxis &&
        (plan.runLine.gini < 0 || plan.runLine.gini == c->Gini) &&
        c->outLen + program->room + kRunLineSlack <= kUsiOutBufferSize)
      out = RunLinePieces(c, plan.runLine, prefix, counts);
    if (!out && prefix)
      out = checked ? PlannedPieces<false>(c, plan, prefix, limit, counts)
                    : PlannedPieces<true>(c, plan, prefix, limit, counts);
    plan.run = out ? run : 0;
    if (out) {
      c->lineStarted = !plan.steps.empty() || numbered || c->Nsz0[0] != '\0';
      if (out == prefix) return 1;  // nothing on the line: as ExpandProgram, no line at all
      std::memcpy(out, plan.lineEnd, 16);
      out += plan.lineEndLen;
      if (out < limit) {
        *out = '\0';
        return Commit(c, true, buf, static_cast<int>(out - buf), numbered, 0);
      }
    }
    plan.made = false;  // made again for the next line; this one goes the other way
  }
  return GridLineOther(c, program, numbered, counts);
}

// The flattened line of a batch of N axis words: RunLinePieces with the signs of the batch's
// machine positions, every number known to take the three-decimal shortcut. Its settings are kept
// here, where the line's stores cannot reach them, so that they stay in registers. An axis often
// stays on its number (the depth) or goes back and forth between two (the rows of a raster, a
// zigzag): each axis keeps the texts of its last two numbers, found by their rounded value and
// sign.
template <int N, bool Short>
struct BatchLine {
  // The bytes each literal copy moves: a whole literal, or 16 when every literal of the line is
  // that short (the common lines: " G1 X", " Y", " Z").
  static constexpr int kCopy = Short ? 16 : GridRunLine::kLiteral;
  int k[N], keepZeros[N], litLen[N + 1];
  bool bare[N];
  double scale[N];
  const char* lit[N + 1];
  // Per axis, the two numbers last written: key (rounded value, sign above it), text (eight bytes
  // at most) and length, and the slot the next new number takes (the one not used last). No
  // rounded value reaches the key of an empty slot.
  uint64_t key[N][2], text[N][2];
  int length[N][2], spare[N];
  explicit BatchLine(const GridRunLine& line) {
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i) {
      k[i] = line.k[i];
      keepZeros[i] = line.keepZeros[i];
      bare[i] = line.bareKeepsPoint[i];
      scale[i] = line.scale[i];
      key[i][0] = key[i][1] = ~uint64_t{0};
      text[i][0] = text[i][1] = 0;
      length[i][0] = length[i][1] = 0;
      spare[i] = 0;
    }
    for (int i = 0; i <= N; ++i) {
      litLen[i] = line.litLen[i];
      lit[i] = line.lit[i];
    }
  }
  char* Write(char* out, const double counts[3], const double mac[3]) {
    std::memcpy(out, lit[0], kCopy);
    out += litLen[0];
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i) {
      const uint32_t r = static_cast<uint32_t>(std::fabs(counts[k[i]]) * scale[i]);
      const bool negative = std::signbit(mac[k[i]]);
      const uint64_t wanted = r | static_cast<uint64_t>(negative) << 32;
      int slot = wanted == key[i][0] ? 0 : wanted == key[i][1] ? 1 : -1;
      uint64_t word;
      int n;
      if (slot < 0) {
        slot = spare[i];
        int prec;
        word = ThreeDecimalsWord(r, negative, keepZeros[i], bare[i], &n, &prec);
        key[i][slot] = wanted;
        text[i][slot] = word;
        length[i][slot] = n;
      } else {
        word = text[i][slot];
        n = length[i][slot];
      }
      spare[i] = slot ^ 1;
      std::memcpy(out, &word, 8);
      out += n;
      std::memcpy(out, lit[i + 1], kCopy);
      out += litLen[i + 1];
    }
    return out;
  }
};

}  // namespace

int UsiBatchReady(const UsiContext* c, const UsiProgram* program, unsigned run, double scales[3]) {
  const GridPlan& plan = program->plan;
  const GridRunLine& line = plan.runLine;
  const bool numbered = c->NwithBl == 1;
  if (run == 0 || program->gridOnly <= 0 || !c->outBuffered || !plan.made || plan.run != run || !line.usable ||
      line.axes == 0 || plan.numbered != numbered || plan.moduloAxis != c->moduloAxis ||
      (line.gini >= 0 && line.gini != c->Gini))
    return 0;
  // The line number always prints (a plain integer format: at most 19 bytes of text around 20
  // digits and a sign), and so does the line's start.
  const FormatMemo& memo = program->number;
  if (numbered ? !(memo.plain && memo.split.conv != 'f' && memo.Holds(c->Nszf)) : !std::memchr(c->Nsz0, '\0', 16))
    return 0;
  // The line's start, its fixed bytes and, for each number, a sign, three digits, the point and
  // three decimals.
  int most = (numbered ? kLineNumberRoom : kUsiWordSize) + line.litLen[0] + plan.lineEndLen;
  scales[0] = scales[1] = scales[2] = 0;
  for (int i = 0; i < line.axes; ++i) {
    scales[line.k[i]] = line.scale[i];
    most += 8 + line.litLen[i + 1];
  }
  return most;
}

namespace {

// WriteCountedCarry's step on a kept text's first eight bytes in a register: the run of nines
// ending at byte `last` becomes zeros and the digit before it, at `from` or after, counts up.
// False (the word as it was) when that byte is no digit below 9 (the number needs one digit more,
// or the head's text comes first).
inline bool CarryUp(uint64_t* word, int last, int from) {
  const uint64_t top = *word << (8 * (7 - last));  // byte `last` at the top
  const uint64_t z = top ^ 0x3939393939393939u;    // zero bytes where the nines are
  const int nines = z ? __builtin_clzll(z) >> 3 : 8;
  const int d = last - nines;
  if (nines == 0 || d < from) return false;
  const unsigned c = static_cast<unsigned char>(*word >> (8 * d));
  if (c < '0' || c >= '9') return false;
  const uint64_t nineBytes = (0x0909090909090909u >> (8 * (8 - nines))) << (8 * (d + 1));
  *word = *word - nineBytes + (uint64_t{1} << (8 * d));
  return true;
}

template <int N, bool Short>
int WriteBatch(UsiContext* c, UsiProgram* program, const double (*counts)[3], const double (*mac)[3], int n, bool wrap) {
  const GridPlan& plan = program->plan;
  BatchLine<N, Short> line(plan.runLine);
  const bool numbered = plan.numbered;
  FormatMemo& memo = program->number;
  const int need = program->room + kRunLineSlack;
  // The line number's kept text in three registers while it counts up by one at its last digit
  // below 9 (stored and read back at once, the kept text would make the next line wait); the memo
  // has it back before any other way of counting and at the end.
  uint64_t t0 = 0, t1 = 0, t2 = 0, add0 = 0, add1 = 0, add2 = 0;
  static_assert(kMemoText == 24, "the kept text is three words");
  int64_t value = 0;
  int length = 0, lastDigit = 0;
  unsigned digit = 0;  // the kept text's last digit while counting
  bool counting = false;
  int headLen = 0;
  auto fromMemo = [&] {
    uint64_t w[3];
    std::memcpy(w, memo.text, kMemoText);
    t0 = w[0];
    t1 = w[1];
    t2 = w[2];
    value = static_cast<int64_t>(memo.value);
    length = memo.length;
    lastDigit = length - memo.split.tailLen - 1;
    headLen = memo.split.headLen;
    counting = memo.length >= 0 && lastDigit >= memo.split.headLen && lastDigit < kMemoText && value >= 0;
    if (!counting) lastDigit = 0;
    digit = static_cast<unsigned char>(memo.text[lastDigit]);
    counting = counting && digit >= '0';
    const int word = lastDigit >> 3;
    const uint64_t one = uint64_t{1} << 8 * (lastDigit & 7);
    add0 = word == 0 ? one : 0;
    add1 = word == 1 ? one : 0;
    add2 = word == 2 ? one : 0;
  };
  auto toMemo = [&] {
    const uint64_t w[3] = {t0, t1, t2};
    std::memcpy(memo.text, w, kMemoText);
    memo.value = static_cast<uint64_t>(value);
  };
  if (numbered) fromMemo();
  uint64_t end[2];
  std::memcpy(end, plan.lineEnd, 16);
  const int endLen = plan.lineEndLen;
  char* outBuf = c->outBuf;
  int outLen = c->outLen, number = c->blockNumber, rep = c->blockRep;
  const int nrep = c->Nrep, nincr = c->Nincr, nmax = c->Nmax, nmin = c->Nmin;
  long long bytes = 0;
  int i = 0;
  for (; i < n; ++i) {
    if (outLen + need > kUsiOutBufferSize) {
      c->outLen = outLen;
      if (!UsiFlushOutput(c)) break;
      outLen = 0;
      outBuf = c->outBuf;  // the output's next room
    }
    char* const buf = outBuf + outLen;
    char* out;
    if (numbered) {
      if (counting && number == value + 1 && digit < '9') {
        t0 += add0;
        t1 += add1;
        t2 += add2;
        ++digit;
        std::memcpy(buf, &t0, 8);
        std::memcpy(buf + 8, &t1, 8);
        std::memcpy(buf + 16, &t2, 8);
        value = number;
        out = buf + length;
      } else if (counting && number == value + 1 && lastDigit < 8 && CarryUp(&t0, lastDigit, headLen)) {
        // A number ending in nines, its digits in the first word: counted up there too.
        digit = '0';
        std::memcpy(buf, &t0, 8);
        std::memcpy(buf + 8, &t1, 8);
        std::memcpy(buf + 16, &t2, 8);
        value = number;
        out = buf + length;
      } else {
        toMemo();
        out = WriteCounted(buf, c->Nszf, number, &memo);
        fromMemo();
      }
      if (++rep >= nrep) {
        number += nincr;
        rep = 0;
      }
    } else {
      out = CopyWord(buf, c->Nsz0);
    }
    if (wrap && number > nmax) {
      number = nmin;
      rep = 0;
    }
    out = line.Write(out, counts[i], mac[i]);
    std::memcpy(out, end, 16);
    out += endLen;
    *out = '\0';
    const int written = static_cast<int>(out - buf);
    outLen += written;
    bytes += written;
  }
  if (numbered) toMemo();
  c->outLen = outLen;
  c->blockNumber = number;
  c->blockRep = rep;
  c->unitLines += i;
  c->unitBytes += bytes;
  if (i) c->lineStarted = 1;
  return i == n ? n : -1;
}

}  // namespace

int UsiExpandBatchAt(UsiContext* c, UsiProgram* program, const double (*counts)[3], const double (*mac)[3], int n,
                     bool wrap) {
  const GridRunLine& line = program->plan.runLine;
  const int axes = line.axes < 1 ? 1 : line.axes > GridRunLine::kMaxAxes ? GridRunLine::kMaxAxes : line.axes;
  bool shortLiterals = true;
  for (int i = 0; i <= axes; ++i) shortLiterals = shortLiterals && line.litLen[i] <= 16;
  switch (axes * 2 + shortLiterals) {
    case 2: return WriteBatch<1, false>(c, program, counts, mac, n, wrap);
    case 3: return WriteBatch<1, true>(c, program, counts, mac, n, wrap);
    case 4: return WriteBatch<2, false>(c, program, counts, mac, n, wrap);
    case 5: return WriteBatch<2, true>(c, program, counts, mac, n, wrap);
    case 6: return WriteBatch<3, false>(c, program, counts, mac, n, wrap);
    case 7: return WriteBatch<3, true>(c, program, counts, mac, n, wrap);
    case 8: return WriteBatch<4, false>(c, program, counts, mac, n, wrap);
    default: return WriteBatch<4, true>(c, program, counts, mac, n, wrap);
  }
}

void UsiAdvanceNumbering(UsiContext* c) {
  if (++c->blockRep >= c->Nrep) {
    c->blockNumber += c->Nincr;
    c->blockRep = 0;
  }
}

int UsiExpand(UsiContext* c, const char* text) { return Expand(c, text, c->NwithBl == 1); }

int UsiExpandUnnumbered(UsiContext* c, const char* text) { return Expand(c, text, false); }

UsiProgram* UsiCompile(UsiContext* c, const char* text) {
  UsiProgram* program = new (std::nothrow) UsiProgram;
  if (!program) return nullptr;
  program->text = text ? text : "";
  // The line's start and end, then each piece.
  program->room = kLineNumberRoom + kUsiWordSize + 1;
  for (const char* p = program->text.c_str(); *p && program->room <= kProgramRoom;) {
    Piece piece;
    const int used = ReadPiece(p, &piece);
    if (!used) {
      program->whole = true;
      break;
    }
    switch (piece.kind) {
      case kPieceNone: break;
      case kPieceText: program->room += used; break;
      case kPieceNewLine: program->room += kUsiWordSize + kLineNumberRoom; break;
      default: program->room += kWordRoom; break;
    }
    Piece* last = program->pieces.empty() ? nullptr : &program->pieces.back();
    if (piece.kind == kPieceText && last && last->kind == kPieceText && last->text + last->length == p)
      last->length += used;  // one run of literal text
    else if (piece.kind != kPieceNone)
      program->pieces.push_back(piece);
    p += used;
  }
  if (program->room > kProgramRoom) program->whole = true;
  if (program->whole) program->pieces.clear();
  program->next = c->programs;
  c->programs = program;
  return program;
}

int UsiExpandProgram(UsiContext* c, UsiProgram* program) { return ExpandProgram(c, program, c->NwithBl == 1); }

int UsiExpandProgramAt(UsiContext* c, UsiProgram* program, const double counts[3], unsigned run) {
  return GridLine(c, program, c->NwithBl == 1, counts, run);
}

void UsiFreePrograms(UsiContext* c) {
  while (UsiProgram* program = c->programs) {
    c->programs = program->next;
    delete program;
  }
}

int UsiExpandLine(UsiContext* c, const char* line) {
  if (line && line[0] == 'n') return Expand(c, line + 1, c->NwithBl == 1);
  return Expand(c, line, false);
}

int UsiExpandBlock(UsiContext* c, int count, const char (*lines)[kUsiLineSize]) {
  for (int i = 0; i < count; ++i)
    if (!UsiExpandLine(c, lines[i])) return 0;
  return 1;
}

bool UsiLineOnlyChangesTool(const char* line) {
  if (!line) return false;
  const char* p = line[0] == 'n' ? line + 1 : line;
  bool tool = false;
  while (*p) {
    const char ch = *p++;
    if (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) continue;
    if (ch != 't' && ch != 'd') return false;
    if (*p == '?') ++p;
    // After the tool word, these make it another of the tool's values (name, shape, pen, ...).
    if (ch == 't' && *p && std::strchr("n0123tcsrpxz", *p)) return false;
    tool = tool || ch == 't';
  }
  return tool;
}

int UsiExpandBlockLine(UsiContext* c, int block, const char* line) {
  if (UsiLineOnlyChangesTool(line)) {
    if (block != kHeadCho && c->toolInOutput == c->toolNumber) return 1;
    c->toolInOutput = c->toolNumber;
  }
  return UsiExpandLine(c, line);
}

int UsiExpandBlockId(UsiContext* c, int block) {
  if (block < 0 || block >= kUsiBlockCount) return 1;
  const UsiBlock& b = c->block[block];
  const int n = b.count < 0 ? 0 : b.count > kUsiBlockLines ? kUsiBlockLines : b.count;
  return UsiExpandBlock(c, n, b.line);
}

int UsiExpandFormatted(UsiContext* c, const char* format, ...) {
  char line[kUsiFormattedSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n <= 0) return 1;
  if (n >= kUsiFormattedSize) return WriteFailed(c, line);
  return UsiExpandLine(c, line);
}

int UsiWriteRaw(UsiContext* c, const char* bytes, int length) {
  if (length <= 0) return 1;
  char shown[64];
  if (!Emit(c, bytes, length)) return WriteFailed(c, Shown(bytes, length, shown));
  c->unitLines += 1;
  c->unitBytes += length;
  return 1;
}

void UsiTakeOutputRoom(UsiContext* c) {
  int room = 0;
  char* const lent = c->outBuffered ? CutraFileOutWindow(c->out, kUsiOutBufferSize, &room) : nullptr;
  c->outWindow = lent && room >= kUsiOutBufferSize;
  c->outBuf = c->outWindow ? lent : c->outOwn;
}

void UsiReleaseOutputRoom(UsiContext* c) {
  c->outWindow = 0;
  c->outBuf = c->outOwn;
}

int UsiFlushOutput(UsiContext* c) {
  const int n = c->outLen;
  if (n <= 0) return 1;
  // The bytes stay where they are until the message below has shown them (a room lent by the
  // output belongs to it until the output is closed).
  const char* const bytes = c->outBuf;
  if (PassOutput(c)) return 1;
  char shown[64];
  return WriteFailed(c, Shown(bytes, n, shown));
}

int UsiFormatNumber(char* out, int capacity, const char* format, double value, int keepPoint, int keepZeros) {
  if (capacity < 2) return 0;
  char num[96];
  const int n = PrintReal(num, sizeof num, format, value, keepPoint, keepZeros);
  if (n < 0 || n >= capacity) return 0;
  std::memcpy(out, num, static_cast<size_t>(n) + 1);
  return n;
}

int UsiFormatReal(char* text, int capacity, int* pos, int* lineStarted, const UsiWordFormat* f, double value) {
  Expansion e{nullptr, Text{text, capacity, pos}, lineStarted, false};
  e.Real(f, value);
  return e.t.ok ? 1 : 0;
}

int UsiFormatInt(char* text, int capacity, int* pos, int* lineStarted, const UsiWordFormat* f, int value) {
  Expansion e{nullptr, Text{text, capacity, pos}, lineStarted, false};
  e.Int(f, value);
  return e.t.ok ? 1 : 0;
}

int UsiFormatText(char* text, int capacity, int* pos, int* lineStarted, const char* first, const char* next) {
  Text t{text, capacity, pos};
  t.Put(*lineStarted ? next : first);
  *lineStarted = 1;
  return t.ok ? 1 : 0;
}

void UsiSetArcValues(UsiContext* c, double radius, double sweep, double startAngle, double endAngle) {
  c->arcRadius = radius;
  c->arcSweep = sweep;
  if (!c->AEA) return;
  c->arcSweepMac = sweep * c->AngToMac;
  if (c->ArcAsomIsPos) c->arcSweepMac = std::fabs(c->arcSweepMac);
  c->arcStartMac = startAngle * std::fabs(c->AngToMac);
  c->arcEndMac = endAngle * std::fabs(c->AngToMac);
  double k = 0;
  if (sweep != 0 && std::fabs(sweep) < 2 * M_PI) k = (1 - std::cos(sweep / 2)) / std::sin(sweep / 2);
  c->arcCurveMac = UsiToMachine(&k, c->AngCurveToMac, c->AngCurveMacToIncr);
}
