// The template expansion engine: the pieces of a template, the interpreter and compiled
// templates, word printing. The lines of a compiled template printed from grid counts and their
// batches are in usiengine_grid.cpp, the output and the line and block entries in
// usiengine_output.cpp; the parts they share in usiengine_detail.h, the bounded text and the
// writers at a cursor in usiengine_writers.h.
#include "usiengine.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "driverapi.h"
#include "usicore.h"
#include "usiengine_detail.h"
#include "usigeom.h"
#include "win/codepage.h"

using namespace usi_engine_detail;

namespace {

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
  // Characters above 'z', bytes of 0x80 and more included, have left as text already. What follows
  // tells the variable letters from literal characters.
  switch (ch) {
    case '"': case '\\': case 'c': case 'd': case 'h': case 'm': case 'p': case 's': case 't': case '@':
      // Nothing has been written to q here, so a caller has to test for 0 before it uses the
      // piece.
      return 0;
    case '^':
      // The mark takes its character and prints nothing, which lets it part a letter from what
      // follows: "x0" is one piece, the delta, while "x^0" is the X word and then the text 0.
      q->kind = kPieceNone;
      return 1;
    case 'x':
    case 'y':
    case 'z':
      q->kind = kPieceAxis;
      q->index = static_cast<unsigned char>(ch - 'x');
      // The variants for 1, 2 and 3 are counted up from kZP, so those three enumerators must stay
      // consecutive. p[2] is read only once p[1] is known not to be the terminator.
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
      // With the mark the word is printed only when the axis changed. The mark is part of the
      // piece, so "x!" takes two characters and the mark never reaches the output.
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
      // Index 5 stands for the bare letter. WritePiece tests for an index below 5 before it looks
      // into its table of five feeds.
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
      // Literal text comes out one character at a time; UsiCompile joins neighbours into one
      // piece.
      q->length = 1;
      return 1;
  }
}

}  // namespace

namespace {

// The state of one expansion: the text with its cursor, and the started flag that picks a word's
// first or next form. UsiFormatReal and UsiFormatInt build one with a null context, so Real and
// Int must never touch c.
struct Expansion {
  UsiContext* c;
  Text t;
  int* started;
  bool numbered;
  // Counts the lines begun inside the template. Commit is given the number, and an expansion that
  // has any is not taken for an empty one.
  int extraLines = 0;
  FormatMemo* numberMemo = nullptr;  // the line number's format, for a compiled template

  void Real(const UsiWordFormat* f, double v) {
    // The flag is read before the write because it chooses the prefix of this word; it is set only
    // afterwards, for the next one.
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
      // A negative result means the number could not be printed in the 64 bytes; it is passed on
      // as a null cursor.
      const int n = PrintNumber(out, 64, format, v);
      return n < 0 ? nullptr : out + n;
    });
    *started = 1;
  }
  void Word(const char* word) {
    // Unlike the other printing helpers this leaves the started flag alone, since it also writes
    // line ends. A caller that prints a word of the line sets the flag itself.
    t.Write<kUsiWordSize>([&](char* out) { return CopyWord(out, word); });
  }
  // A name or path of the framework (UTF-8), as the Windows-1252 bytes of the machine's text.
  void Raw(const char* s) {
    // Finds the first byte outside ASCII. Plain ASCII is the same in both encodings and goes out
    // without building a converted string; p then already marks its length.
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
    // Converting these a second time would garble every byte above 0x7F.
    t.Put(s);
    *started = 1;
  }

  // The start of a line: its number, or Nsz0 when it is not numbered; room kLineNumberRoom.
  char* WriteLinePrefix(char* out) {
    // A line without a number still gets Nsz0, which may be empty. LineStartedByPrefix has to make
    // the same distinction, or the first word would get the wrong prefix.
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
    // A backslash at the very end consumes nothing, which keeps the caller on the terminator
    // instead of past it.
    if (*p == '\0') return 0;
    if (*p >= '0' && *p <= '9') {
      // Up to three digits are read as a decimal code, not octal: "\065" gives 65, the letter A,
      // and in "\0651" the last 1 remains as text.
      int code = 0, k = 0;
      while (k < 3 && p[k] >= '0' && p[k] <= '9') code = code * 10 + (p[k++] - '0');
      // Codes above 255 wrap: 300 gives 44, a comma. Code 0 puts a real zero byte into the text,
      // so its length must come from the cursor and never from strlen.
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
      // Any other character stands for itself, which is how a quote or a backslash is written
      // literally.
      default: break;
    }
    t.Put(ch);
    *started = 1;
    return 1;
  }

  void Do(Piece& q);
  char* WritePiece(char* out, Piece& q, bool started);
  char* WritePieces(char* out, const char* limit, UsiProgram* program, bool* started);
  // Program, Spindle, Tool and MWord are called with p on the variable's letter and give the
  // characters consumed, that letter included. Run moves on by that amount, even when nothing was
  // printed.
  int Program(const char* p);
  int Spindle(const char* p);
  int Tool(const char* p);
  void ColourName();
  int MWord(const char* p);
  void NewLine();
  void Run(const char* p);
};

double AxisPrinted(const UsiContext* c, int k) {
  // Only the modulo axis, and only as one of the first two axes, is printed from its turn
  // position; the others print their machine position.
  if (k != c->moduloAxis || k > 1) return c->macPos[k];
  const double v = c->turnPos[k];
  // At zero a negative rotation cannot be shown by a sign, so with this setting a whole negative
  // turn is printed: with a modulo of 360, a position of 0 gives -360, while 90 gives -90. The
  // tolerance catches positions that rounding left just above zero.
  if (v <= 2e-6 && c->rotDir == -1 && c->CylMinusModuloZeroIsValModulo) return -c->CylModulo;
  return c->rotDir == 1 ? v : -v;
}

// A piece of the compiled kinds other than text and a new line at `out`, the line started or
// not; room kWordRoom.
char* Expansion::WritePiece(char* out, Piece& q, bool started) {
  // Each case gives the cursor after its word, the same cursor when there is nothing to print, or
  // null when the number did not fit. A caller must therefore not take an unmoved cursor for a
  // failure.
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
            // A local copy, because the conversion takes its value by address; the context's depth
            // stays as it is.
            double z = q.variant == kZP ? c->ZP : c->ZG;  // ZP as the toolpath's length correction has it
            v = UsiToMachine(&z, c->XyzVTM[2], c->XyzMTI[2]);
          }
          // Depths are printed without prefix or suffix, and here the flag asks for the absolute
          // value, not for a test of change.
          return WriteBare(out, f, q.flag ? std::fabs(v) : v, &q.memo);
        }
        case kDelta:
          return !q.flag || c->macChanged[k] ? WriteReal(out, f, c->macDelta[k], started, &q.memo) : out;
        case kDifference:
          // The position before the move: at 12 after a delta of 2 this prints 10.
          return WriteReal(out, f, c->macPos[k] - c->macDelta[k], started, &q.memo);
        default:
          return !q.flag || c->macChanged[k] ? WriteReal(out, f, AxisPrinted(c, k), started, &q.memo) : out;
      }
    }
    case kPieceCentre: {
      // "i", "i0", "j", "j0", "k", "k0", each with "!"; K is always 0.
      const UsiWordFormat* f = &c->ijkFmt[k];
      if (q.variant == kDelta) {
        // The arc arrays are read only for the first two axes. K has a delta of 0 and no change,
        // so "k!" and "k0!" print nothing.
        const double delta = k < 2 ? c->arcDelta[k] : 0;
        return !q.flag || delta != 0 ? WriteReal(out, f, delta, started, &q.memo) : out;
      }
      const int changed = k < 2 ? c->arcChanged[k] : 0;
      return !q.flag || changed ? WriteReal(out, f, k < 2 ? c->arcMac[k] : 0, started, &q.memo) : out;
    }
    case kPieceRadius:
      // An arc of more than half a turn is told from the shorter one of the same radius by a
      // negative sign: radius 5 with a sweep of 3/2 pi prints -5 when RayVTM is 1.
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
      // A motion kind outside the four G words prints nothing.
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
      // Returns before the flag is set below, because the new line's prefix has just decided
      // whether that line is started.
      return;
    default: {
      const bool s = *started != 0;
      // A word held back by its mark still counts as starting the line. WritePieces does the same,
      // so both ways of expanding a template choose the same prefixes.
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
        // No check of room is needed before the copy: the buffer holds program->room bytes, which
        // UsiCompile summed from the largest size of each piece.
        CopyShort(out, q.text, q.length);
        out += q.length;
        s = true;
        break;
      case kPieceNewLine:
        out = CopyWord(out, c->NszEnd);
        ++extraLines;
        // The number advances between the line end and the next prefix, so the new line carries
        // the following number. NewLine keeps the same order.
        if (numbered) UsiAdvanceNumbering(c);
        out = WriteLinePrefix(out);
        s = LineStartedByPrefix();
        break;
      default:
        out = WritePiece(out, q, s);
        s = true;
        break;
    }
    // The null test must come before the next piece, which would write at that cursor. The length
    // test makes a long line fail even though the buffer itself may have more room.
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
      // A name that starts with "<<" is treated as no file, so it has no time to look up.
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
      // A name starting with "<<" is printed whole for all three letters, since it is not split as
      // a path.
      if (p[1] == 'f' || (name[0] == '<' && name[1] == '<')) {
        Raw(name);
        return 2;
      }
      // The cast is sound because the result points into name, a local array that may be written.
      char* base = const_cast<char*>(FileNamePart(name));
      if (p[1] == 'i') {
        // Only the last extension is cut: "part.v2.nc" becomes "part.v2".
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
      // Without a pcr the name already held in the context is printed.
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
      // Without a box digit this is no box variable. The fallback at the end then prints the
      // program number and takes only the p, so the axis letter is read next as a word of its own.
      if (which < '0' || which > '3') break;
      const UsiBox* boxes[4] = {&c->pcrBox, &c->layerBox, &c->jobBox, &c->materialBox};
      const UsiBox* b = boxes[which - '0'];
      const int k = p[1] - 'x';
      // M takes the second half of the box's six values, s its size and anything else the first
      // half. A character after the digit is consumed whichever of these it selects.
      const double v = p[3] == 'M' ? b->mac[k + 3] : p[3] == 's' ? b->macSize[k] : b->mac[k];
      Bare(&c->boxFmt[k], v);
      return p[3] ? 4 : 3;
    }
    default:
      break;
  }
  // Reached when no known letter follows: a bare p is the program number, and the next character
  // is left for Run.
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
  // The digit is consumed before the switch is tested, so a variable that is switched off leaves
  // no stray digit in the line.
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
  // The sum is made in 64 bits, where it cannot overflow, and then held within the range of int.
  const long long n = static_cast<long long>(c->colour) + c->TcIncr;
  return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// The colour name, in the machine's code page, through the machine file's text format (checked
// at set-up: one "%s"). A name the format makes longer than an expansion fails it.
void Expansion::ColourName() {
  const char* name = c->colourName;
  // Declared outside the loop because name may point into it until the format has been applied
  // below.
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
  // snprintf gives the length it wanted, so a value of the buffer's size or more means the text
  // was cut. Clearing ok stops Run and makes the whole expansion fail.
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    t.ok = false;
    return;
  }
  // An empty result leaves the line unstarted, so the next word still gets its first form.
  if (n == 0) return;
  t.Put(text, n);
  *started = 1;
}

int Expansion::Tool(const char* p) {
  bool on = true;
  const int used = Query(p, c->Tset, &on);
  const char m = p[used];
  // A colour index of 0 or more marks a colour tool, which replaces the tool's number, name,
  // reference and supplier in the cases below.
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
        // The digit of the variable picks one of the four shape values in the order they are
        // returned.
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
      // At the end of the template only the letter is taken; taking two characters would step over
      // the terminator.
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
      // The character after a bare t is not consumed, since it belongs to the next piece.
      return used;
  }
}

int Expansion::MWord(const char* p) {
  // Matched before any number is read, so "m1" is the pressure value; M word 1 is reached as "m01"
  // or "m?1".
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
  // No digits, or a number outside the table, gives M word 0, which keeps the index in range. The
  // digits are consumed all the same, because the length below comes from where strtol stopped.
  int k = (end != p + used && v >= 0 && v < kUsiMWords) ? static_cast<int>(v) : 0;
  used = static_cast<int>(end - p);
  // Without "?" the on word is printed whatever the state. With it, 1 prints the on word, 0 the
  // off word, and another state prints nothing but still marks the line as started.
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
  // The loop ends at the first write that fails; the caller then sees ok cleared and discards the
  // text.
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
        // Between quotes letters are plain text, but escapes still work, so "\"" can hold a quote.
        // A missing closing quote lets the text run to the end of the template.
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
        // A bare c means the same as "c0", half of CylD1.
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
          // The two characters are consumed whether or not the word is printed; otherwise the "?"
          // would come out as text.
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
          // Any character after the sign is consumed and brought into the range 0 to 9: "@3" is
          // user value 3, and "@A" is user value 9.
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

}  // namespace

namespace usi_engine_detail {

// One expansion of `text`, read as it comes.
int Expand(UsiContext* c, const char* text, bool numbered) {
  char local[kUsiExpandSize];
  // With room for a full expansion the line is composed directly behind the bytes waiting in the
  // output buffer, which saves a copy. outLen is not moved here, so a failed line does not become
  // part of the output.
  const bool inPlace = c->outBuffered && c->outLen + kUsiExpandSize <= kUsiOutBufferSize;
  char* buf = inPlace ? c->outBuf + c->outLen : local;
  int pos = 0;
  buf[0] = '\0';
  Expansion e{c, Text{buf, kUsiExpandSize, &pos}, &c->lineStarted, numbered};
  // Cleared before the prefix is written, as every expansion begins a line of its own.
  c->lineStarted = 0;
  e.LinePrefix();
  const int prefix = pos;
  e.Run(text ? text : "");
  // When nothing followed the prefix, the line is dropped before Commit and counts as a success. A
  // template whose variables are all switched off therefore leaves no line holding just a number.
  if (e.t.ok && pos == prefix && e.extraLines == 0) return 1;
  // The line end is added before ok is tested, so a line that has no room for its end fails too.
  e.Word(c->NszEnd);
  if (!e.t.ok) return WriteFailed(c, text ? text : "");
  return Commit(c, inPlace, buf, pos, numbered, e.extraLines);
}

// One expansion of a compiled template: written without a check of its room piece by piece, the
// line's length checked after each piece as the text's capacity would check it.
[[gnu::noinline]] int ExpandProgram(UsiContext* c, UsiProgram* program, bool numbered) {
  // Such a program has no pieces, only its text, which is interpreted afresh.
  if (program->whole) return Expand(c, program->text.c_str(), numbered);
  char local[kProgramRoom];
  // The bound is the program's own worst case, not the usual expansion size, because the pieces
  // are written without a check beforehand.
  const bool inPlace = c->outBuffered && c->outLen + program->room <= kUsiOutBufferSize;
  char* const buf = inPlace ? c->outBuf + c->outLen : local;
  // The limit is the interpreter's capacity, so a template fails at the same length whichever way
  // it is expanded.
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
  // This also catches the line end passing the limit. An equal cursor fails as well, since the
  // terminator needs one more byte.
  if (!out || out >= limit) return WriteFailed(c, program->text.c_str());
  *out = '\0';
  return Commit(c, inPlace, buf, static_cast<int>(out - buf), numbered, e.extraLines);
}

}  // namespace usi_engine_detail

int UsiExpand(UsiContext* c, const char* text) { return Expand(c, text, c->NwithBl == 1); }

int UsiExpandUnnumbered(UsiContext* c, const char* text) { return Expand(c, text, false); }

UsiProgram* UsiCompile(UsiContext* c, const char* text) {
  UsiProgram* program = new (std::nothrow) UsiProgram;
  if (!program) return nullptr;
  // The text is copied first because the pieces point into this string; it must not be changed
  // afterwards.
  program->text = text ? text : "";
  // The line's start and end, then each piece.
  program->room = kLineNumberRoom + kUsiWordSize + 1;
  // Adds up the most each piece can write and stops as soon as the sum exceeds what
  // ExpandProgram's local buffer holds.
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
      // Matches what WritePieces writes for a new line: an end word and a line prefix.
      case kPieceNewLine: program->room += kUsiWordSize + kLineNumberRoom; break;
      default: program->room += kWordRoom; break;
    }
    Piece* last = program->pieces.empty() ? nullptr : &program->pieces.back();
    // Text joins the last piece only when it follows directly in the template: "M6" becomes one
    // piece of length 2, while "M^6" stays two, as the mark lies between them.
    if (piece.kind == kPieceText && last && last->kind == kPieceText && last->text + last->length == p)
      last->length += used;  // one run of literal text
    else if (piece.kind != kPieceNone)
      program->pieces.push_back(piece);
    p += used;
  }
  // A template that could outgrow the local buffer is interpreted instead, where every write is
  // checked.
  if (program->room > kProgramRoom) program->whole = true;
  if (program->whole) program->pieces.clear();
  // The program is linked into the context's list, which owns it; UsiFreePrograms deletes it from
  // there, so a caller must not.
  program->next = c->programs;
  c->programs = program;
  return program;
}

int UsiExpandProgram(UsiContext* c, UsiProgram* program) { return ExpandProgram(c, program, c->NwithBl == 1); }

void UsiFreePrograms(UsiContext* c) {
  while (UsiProgram* program = c->programs) {
    // The head moves on before the delete, because the link is part of the object being freed.
    c->programs = program->next;
    delete program;
  }
}

int UsiFormatNumber(char* out, int capacity, const char* format, double value, int keepPoint, int keepZeros) {
  if (capacity < 2) return 0;
  char num[96];
  const int n = PrintReal(num, sizeof num, format, value, keepPoint, keepZeros);
  // A number that does not fit gives 0 and leaves out untouched, never a shortened value. The copy
  // below includes the terminator.
  if (n < 0 || n >= capacity) return 0;
  std::memcpy(out, num, static_cast<size_t>(n) + 1);
  return n;
}

int UsiFormatReal(char* text, int capacity, int* pos, int* lineStarted, const UsiWordFormat* f, double value) {
  // The null context is allowed only because Real prints from its arguments alone.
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
  // The flag is set below even when the text did not fit, so the result has to be tested.
  t.Put(*lineStarted ? next : first);
  *lineStarted = 1;
  return t.ok ? 1 : 0;
}

void UsiSetArcValues(UsiContext* c, double radius, double sweep, double startAngle, double endAngle) {
  c->arcRadius = radius;
  c->arcSweep = sweep;
  // Radius and sweep are stored first because "r" needs them in any case. Without AEA the machine
  // angles keep their earlier values.
  if (!c->AEA) return;
  c->arcSweepMac = sweep * c->AngToMac;
  if (c->ArcAsomIsPos) c->arcSweepMac = std::fabs(c->arcSweepMac);
  // The start and end angles use the factor without its sign, so a negative factor reverses the
  // sweep alone.
  c->arcStartMac = startAngle * std::fabs(c->AngToMac);
  c->arcEndMac = endAngle * std::fabs(c->AngToMac);
  double k = 0;
  // This equals the tangent of a quarter of the sweep: half a turn gives 1, a quarter turn about
  // 0.414. A zero sweep or a full turn would divide by a sine of zero, so those, and anything
  // longer, keep 0.
  if (sweep != 0 && std::fabs(sweep) < 2 * M_PI) k = (1 - std::cos(sweep / 2)) / std::sin(sweep / 2);
  c->arcCurveMac = UsiToMachine(&k, c->AngCurveToMac, c->AngCurveMacToIncr);
}
