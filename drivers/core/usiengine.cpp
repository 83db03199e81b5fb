// The template expansion engine.
#include "usiengine.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

#include "driverapi.h"
#include "usicore.h"
#include "usigeom.h"
#include "win/codepage.h"

namespace {

// Appends to a bounded text; once something did not fit, `ok` stays false and nothing more is
// added. The text is always terminated, but may hold zero bytes before `pos`.
struct Text {
  char* buf;
  int cap;
  int* pos;
  bool ok = true;

  void Put(char ch) {
    if (!ok || *pos + 1 >= cap) {
      ok = false;
      return;
    }
    buf[(*pos)++] = ch;
    buf[*pos] = '\0';
  }
  void Put(const char* s, int n) {
    if (!ok || n < 0 || *pos + n >= cap) {
      ok = false;
      return;
    }
    std::memcpy(buf + *pos, s, static_cast<size_t>(n));
    *pos += n;
    buf[*pos] = '\0';
  }
  // Prefixes and suffixes are a few characters: copied as they are read.
  void Put(const char* s) {
    if (!ok) return;
    int at = *pos;
    for (; *s; ++s) {
      if (at + 1 >= cap) {
        buf[*pos] = '\0';
        ok = false;
        return;
      }
      buf[at++] = *s;
    }
    *pos = at;
    buf[at] = '\0';
  }
};

// Copies a short text of known length (a number, the literal parts of a format, often empty)
// without a library call: eight bytes at a time while they last, then byte by byte.
inline void CopyShort(char* to, const char* from, int n) {
  for (; n >= 8; n -= 8, to += 8, from += 8) __builtin_memcpy(to, from, 8);
  switch (n) {
    case 7: to[6] = from[6]; [[fallthrough]];
    case 6: to[5] = from[5]; [[fallthrough]];
    case 5: to[4] = from[4]; [[fallthrough]];
    case 4: to[3] = from[3]; [[fallthrough]];
    case 3: to[2] = from[2]; [[fallthrough]];
    case 2: to[1] = from[1]; [[fallthrough]];
    case 1: to[0] = from[0]; [[fallthrough]];
    default: break;
  }
}

// The number rules of a word: a point appended when there is none and keepPoint is 1; trailing
// zeros after the point removed unless keepZeros is 1, and the bare point too unless keepPoint
// is 1. Only a point followed by digits to the end of the text counts (an exponent stays whole).
// The text is the `n` characters of s, terminated.
int NumberRules(char* s, int n, int keepPoint, int keepZeros) {
  const char* dot = nullptr;
  bool digitsToEnd = true;
  for (int i = n - 1; i >= 0; --i) {
    if (s[i] == '.') {
      dot = s + i;
      break;
    }
    if (s[i] < '0' || s[i] > '9') digitsToEnd = false;
  }
  if (!dot) {
    if (keepPoint == 1) {
      s[n++] = '.';
      s[n] = '\0';
    }
    return n;
  }
  if (!digitsToEnd || keepZeros == 1) return n;
  while (n > 0 && s[n - 1] == '0' && s + n - 1 > dot) s[--n] = '\0';
  if (s + n - 1 == dot && keepPoint != 1) s[--n] = '\0';
  return n;
}

// The common word formats print without printf, which is most of the engine's time: literal text,
// one plain conversion "%d", "%i", "%f" or "%.Nf" (N up to 9, no flags or width), literal text.
struct PlainFormat {
  const char* head;
  int headLen;
  const char* tail;
  int tailLen;
  char conv;
  int prec;
};

bool SplitPlain(const char* format, PlainFormat* p) {
  const char* pc = nullptr;
  const char* q = format;
  for (; *q; ++q) {
    if (*q != '%') continue;
    if (pc) return false;
    pc = q;
  }
  const char* end = q;
  if (!pc) return false;
  q = pc + 1;
  int prec = 6;
  if (*q == '.') {
    ++q;
    if (*q < '0' || *q > '9' || (q[1] >= '0' && q[1] <= '9')) return false;
    prec = *q++ - '0';
  }
  if (*q == 'd' || *q == 'i') {
    if (q != pc + 1) return false;
  } else if (*q != 'f') {
    return false;
  }
  *p = PlainFormat{format, static_cast<int>(pc - format), q + 1, static_cast<int>(end - (q + 1)), *q, prec};
  return true;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two last digits of v before `p`.
template <typename U>
char* PairBack(char* p, U v) {
  const unsigned k = static_cast<unsigned>(v % 100) * 2;
  p -= 2;
  p[0] = kPairs[k];
  p[1] = kPairs[k + 1];
  return p;
}

// Writes v backwards ending before `p`, with a point before its `prec` last digits (none when
// prec is 0) and at least one digit before the point; gives the first character written. Two
// digits a step: the chain of divisions is half as long.
template <typename U>
char* DigitsBack(char* p, U v, int prec) {
  int i = prec;
  for (; i >= 2; i -= 2, v /= 100) p = PairBack(p, v);
  if (i) {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  if (prec > 0) *--p = '.';
  for (; v >= 100; v /= 100) p = PairBack(p, v);
  if (v >= 10) return PairBack(p, v);
  *--p = static_cast<char>('0' + v);
  return p;
}

// The count of decimal digits of v (1 for 0).
template <typename U>
int DigitCount(U v) {
  int n = 1;
  for (; v >= 10000; v /= 10000) n += 4;
  if (v >= 100) {
    n += 2;
    v /= 100;
  }
  return v >= 10 ? n + 1 : n;
}

// v (with a sign when negative or -0) and its point, straight into `out`: the text printf gives
// once v is rounded to `prec` decimals and scaled by 10^prec. Most values fit 32 bits, whose
// arithmetic is cheaper.
int SignedDigits(char* out, unsigned long long v, bool negative, int prec) {
  const bool narrow = v <= 0xFFFFFFFFULL;
  const int digits = narrow ? DigitCount(static_cast<unsigned>(v)) : DigitCount(v);
  const int n = (negative ? 1 : 0) + (digits > prec ? digits : prec + 1) + (prec > 0 ? 1 : 0);
  char* const end = out + n;
  char* p = narrow ? DigitsBack(end, static_cast<unsigned>(v), prec) : DigitsBack(end, v, prec);
  if (negative) *--p = '-';
  return n;
}

// "%.Nf" of a value as printf gives it, or -1 where this shortcut cannot be sure (large values,
// values next to a rounding tie, not finite): printf does those.
// |v| rounded to `prec` decimals as printf rounds it, times 10^prec; false where this shortcut
// cannot be sure (large values, values next to a rounding tie, not finite).
bool RoundedFixed(double v, int prec, unsigned long long* r) {
  static constexpr double kPow10[10] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (!std::isfinite(v)) return false;
  const double s = std::fabs(v) * kPow10[prec];
  // Below 2^40 the product is within 2^-13 of the exact one, so only a fraction closer than
  // 2^-12 to one half could round otherwise.
  if (!(s < 1099511627776.0)) return false;
  const double whole = static_cast<double>(static_cast<long long>(s));  // s is not negative: floor
  const double frac = s - whole;
  if (std::fabs(frac - 0.5) < 1.0 / 4096) return false;
  *r = static_cast<unsigned long long>(whole) + (frac > 0.5 ? 1 : 0);
  return true;
}

int FixedDigits(char* out, double v, int prec) {
  unsigned long long r;
  return RoundedFixed(v, prec, &r) ? SignedDigits(out, r, std::signbit(v), prec) : -1;
}

// printf of one number (the format was checked at set-up) into out of `size` bytes, at most
// size - 2 characters (room for a point); gives the length, or -1 when it does not fit.
template <typename T>
int PrintNumber(char* out, int size, const char* format, T value) {
  PlainFormat p;
  if (SplitPlain(format, &p) && (p.conv == 'f') == std::is_floating_point_v<T>) {
    // Room for the longest number (sign, 20 digits, point): the digits go straight into out.
    const int tailLen = p.tailLen;
    if (p.headLen + 32 + tailLen <= size - 2) {
      char* const num = out + p.headLen;
      int n;
      if constexpr (std::is_floating_point_v<T>) {
        n = FixedDigits(num, value, p.prec);
      } else {
        n = SignedDigits(num, value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                        : static_cast<unsigned long long>(value),
                         value < 0, 0);
      }
      if (n >= 0) {
        CopyShort(out, p.head, p.headLen);
        CopyShort(num + n, p.tail, tailLen + 1);
        return p.headLen + n + tailLen;
      }
    }
  }
  const int n = std::snprintf(out, static_cast<size_t>(size - 1), format, value);
  if (n < 0 || n > size - 2) return -1;  // a number cut short would be a wrong number
  return n;
}

// printf of one real and the number rules.
int PrintReal(char* out, int size, const char* format, double value, int keepPoint, int keepZeros) {
  // The common word, "%.Nf" (N above 0) with nothing after the number: the number rules act on
  // the rounded digits themselves (trailing zeros of the decimals, then the bare point).
  PlainFormat p;
  unsigned long long r;
  if (SplitPlain(format, &p) && p.conv == 'f' && p.prec > 0 && p.tailLen == 0 && p.headLen + 32 <= size - 2 &&
      RoundedFixed(value, p.prec, &r)) {
    int prec = p.prec;
    if (keepZeros != 1)
      for (; prec > 0 && r % 10 == 0; --prec) r /= 10;
    CopyShort(out, p.head, p.headLen);
    int n = p.headLen + SignedDigits(out + p.headLen, r, std::signbit(value), prec);
    if (prec == 0 && keepPoint == 1) out[n++] = '.';
    out[n] = '\0';
    return n;
  }
  const int n = PrintNumber(out, size, format, value);
  return n < 0 ? -1 : NumberRules(out, n, keepPoint, keepZeros);
}

const char* Prefix(const UsiWordFormat* f, int lineStarted) { return lineStarted ? f->next : f->first; }

// Keeps name and extension of a path ("<<" names stay whole).
const char* FileNamePart(const char* path) {
  if (path[0] == '<' && path[1] == '<') return path;
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return base;
}

struct Expansion {
  UsiContext* c;
  Text t;
  int* started;
  bool numbered;
  int extraLines = 0;

  // A number printed by `print` into at most `size` bytes (terminated; -1 when it does not
  // fit): straight into the text when it has room for the largest, else through a copy.
  template <int size, class Print>
  void Number(const Print& print) {
    if (t.ok && *t.pos + size <= t.cap) {
      const int n = print(t.buf + *t.pos, size);
      if (n < 0) {
        t.buf[*t.pos] = '\0';
        t.ok = false;
        return;
      }
      *t.pos += n;
      return;
    }
    char num[size];
    t.Put(num, print(num, size));
  }
  void Real(const UsiWordFormat* f, double v) {
    t.Put(Prefix(f, *started));
    Number<96>([&](char* out, int size) { return PrintReal(out, size, f->format, v, f->keepPoint, f->keepZeros); });
    t.Put(f->suffix);
    *started = 1;
  }
  // A real with its format and flags only.
  void Bare(const UsiWordFormat* f, double v) {
    Number<96>([&](char* out, int size) { return PrintReal(out, size, f->format, v, f->keepPoint, f->keepZeros); });
    *started = 1;
  }
  void Int(const UsiWordFormat* f, int v) {
    t.Put(Prefix(f, *started));
    Number<96>([&](char* out, int size) { return PrintNumber(out, size, f->format, v); });
    *started = 1;
  }
  void Plain(const char* format, double v) {
    Number<64>([&](char* out, int size) { return PrintNumber(out, size, format, v); });
    *started = 1;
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

  void LinePrefix() {
    if (numbered) {
      Number<64>([&](char* out, int size) { return PrintNumber(out, size, c->Nszf, c->blockNumber); });
      *started = 1;
    } else {
      t.Put(c->Nsz0);
      *started = c->Nsz0[0] != '\0';
    }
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

  int Axis(const char* p, int k);
  int Centre(const char* p, int k);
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

// "x", "x0", "xd" with "!"; "z1", "z2", "z3" with "|".
int Expansion::Axis(const char* p, int k) {
  const UsiWordFormat* f = &c->axisFmt[k];
  if (k == 2 && p[1] >= '1' && p[1] <= '3') {
    double v;
    if (p[1] == '2') {
      v = c->deepZmac;
    } else {
      double z = p[1] == '1' ? c->ZP : c->ZG;  // ZP as the toolpath's length correction has it
      v = UsiToMachine(&z, c->XyzVTM[2], c->XyzMTI[2]);
    }
    const bool abs = p[2] == '|';
    Bare(f, abs ? std::fabs(v) : v);
    return abs ? 3 : 2;
  }
  if (p[1] == '0') {
    const bool bang = p[2] == '!';
    if (!bang || c->macChanged[k]) Real(f, c->macDelta[k]);
    *started = 1;
    return bang ? 3 : 2;
  }
  if (p[1] == 'd') {
    Real(f, c->macPos[k] - c->macDelta[k]);
    return p[2] == '!' ? 3 : 2;
  }
  const bool bang = p[1] == '!';
  if (!bang || c->macChanged[k]) Real(f, AxisPrinted(c, k));
  *started = 1;
  return bang ? 2 : 1;
}

// "i", "i0", "j", "j0", "k", "k0", each with "!"; K is always 0.
int Expansion::Centre(const char* p, int k) {
  const UsiWordFormat* f = &c->ijkFmt[k];
  const double value = k < 2 ? c->arcMac[k] : 0;
  const int changed = k < 2 ? c->arcChanged[k] : 0;
  const double delta = k < 2 ? c->arcDelta[k] : 0;
  int used = 1;
  if (p[1] == '0') {
    const bool bang = p[2] == '!';
    if (!bang || delta != 0) Real(f, delta);
    used = bang ? 3 : 2;
  } else {
    const bool bang = p[1] == '!';
    if (!bang || changed) Real(f, value);
    used = bang ? 2 : 1;
  }
  *started = 1;
  return used;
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
    t.Put(*started ? c->sstopNext[set] : c->sstopFirst[set]);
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
  t.Put(c->NszEnd);
  ++extraLines;
  if (numbered) UsiAdvanceNumbering(c);
  LinePrefix();
}

void Expansion::Run(const char* p) {
  while (*p && t.ok) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (ch > 'z') {
      t.Put(*p++);
      *started = 1;
      continue;
    }
    switch (ch) {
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
      case '^':
        ++p;
        continue;
      case 'x':
      case 'y':
      case 'z':
        p += Axis(p, ch - 'x');
        continue;
      case 'i':
      case 'j':
      case 'k':
        p += Centre(p, ch - 'i');
        continue;
      case 'r':
        Real(&c->rayFmt, (std::fabs(c->arcSweep) > M_PI ? -1 : 1) * c->arcRadius * c->RayVTM);
        ++p;
        continue;
      case 'a':
        if (p[1] == '0') {
          Real(&c->angStartFmt, c->arcStartMac);
          p += 2;
        } else if (p[1] == '1') {
          Real(&c->angEndFmt, c->arcEndMac);
          p += 2;
        } else if (p[1] == 'c') {
          const bool abs = p[2] == '|';
          Real(&c->angCFmt, abs ? std::fabs(c->arcCurveMac) : c->arcCurveMac);
          p += abs ? 3 : 2;
        } else {
          Real(&c->angFmt, c->arcSweepMac);
          ++p;
        }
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
      case 'f':
        if (p[1] >= '0' && p[1] <= '4') {
          const double values[5] = {c->feedWorkMac, c->feedRampMac, c->feedPlungeMac, c->feedRapidMac,
                                    c->feedRapidZMac};
          Real(&c->feedFmt, values[p[1] - '0']);
          p += 2;
        } else {
          Real(&c->feedFmt, c->feedMac);
          ++p;
        }
        continue;
      case 'g':
        if (c->Gini >= 0 && c->Gini <= 3) t.Put(*started ? c->gNext[c->Gini] : c->gFirst[c->Gini]);
        *started = 1;
        ++p;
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
      case 'n':
        NewLine();
        ++p;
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
      default:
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

// Hands bytes to the output: straight through for the test window, gathered in the context's
// buffer for a file or port; 0 when the output refused a write.
int Emit(UsiContext* c, const char* bytes, int n) {
  if (!c->outBuffered) return CutraWriteFileOut(c->out, bytes, n) == 1;
  if (c->outLen + n > kUsiOutBufferSize) {
    const int pending = c->outLen;
    c->outLen = 0;
    if (pending > 0 && CutraWriteFileOut(c->out, c->outBuf, pending) != 1) return 0;
    if (n > kUsiOutBufferSize) return CutraWriteFileOut(c->out, bytes, n) == 1;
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

int Expand(UsiContext* c, const char* text, bool numbered) {
  char local[kUsiExpandSize];
  // A file or port output with room for the largest expansion takes it in place: the bytes
  // count once they are complete, so a failed expansion leaves nothing behind.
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
  e.t.Put(c->NszEnd);
  if (!e.t.ok) return WriteFailed(c, text ? text : "");
  if (inPlace)
    c->outLen += pos;
  else if (!Emit(c, buf, pos))
    return WriteFailed(c, buf);
  if (numbered) UsiAdvanceNumbering(c);
  c->unitLines += 1 + e.extraLines;
  c->unitBytes += pos;
  return 1;
}

}  // namespace

void UsiAdvanceNumbering(UsiContext* c) {
  if (++c->blockRep >= c->Nrep) {
    c->blockNumber += c->Nincr;
    c->blockRep = 0;
  }
}

int UsiExpand(UsiContext* c, const char* text) { return Expand(c, text, c->NwithBl == 1); }

int UsiExpandUnnumbered(UsiContext* c, const char* text) { return Expand(c, text, false); }

int UsiExpandLine(UsiContext* c, const char* line) {
  if (line && line[0] == 'n') return Expand(c, line + 1, c->NwithBl == 1);
  return Expand(c, line, false);
}

int UsiExpandBlock(UsiContext* c, int count, const char (*lines)[kUsiLineSize]) {
  for (int i = 0; i < count; ++i)
    if (!UsiExpandLine(c, lines[i])) return 0;
  return 1;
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

int UsiFlushOutput(UsiContext* c) {
  const int n = c->outLen;
  if (n <= 0) return 1;
  c->outLen = 0;
  if (CutraWriteFileOut(c->out, c->outBuf, n) == 1) return 1;
  char shown[64];
  return WriteFailed(c, Shown(c->outBuf, n, shown));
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
