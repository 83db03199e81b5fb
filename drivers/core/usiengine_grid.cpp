// The template expansion engine's lines printed from grid counts: a compiled template of text,
// axis positions and the G word, planned once for the words and settings as they stand and
// flattened for the lines of a run, and the batches of such lines. The hot path of the motion
// lines: the plan, the line and batch writers and the writers they inline stay in this file.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "usiengine.h"
#include "usiengine_detail.h"

using namespace usi_engine_detail;

namespace {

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

int UsiExpandProgramAt(UsiContext* c, UsiProgram* program, const double counts[3], unsigned run) {
  return GridLine(c, program, c->NwithBl == 1, counts, run);
}
