// The wizard's values: loading a block, the tick pattern and counts, the block built at Finish.
#include "dialrastate.h"

#include "gxscalar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// Turns a dial parameter block into the values the wizard's pages edit, and those values back into
// a newly allocated block. Load takes the kind count, one record per kind and the tick counts from
// the block's pattern; the tick pages then derive the spaces, which TickCount and PatternLength
// also read. On the way out BuildPattern has to run before BuildBlock, which copies the stored
// pattern as it stands and lays down one tick record per character. CopyBlock puts a deep copy of
// one block over another that may already hold texts. Block memory comes from malloc or calloc, so
// free releases it.
constexpr double kTurn = 2.0 * std::numbers::pi;
// Beyond this many turns an angle is first reduced by the remainder.
constexpr double kFarAngle = 4096.0 * kTurn;
// Every loop over turns stops after this many steps, whatever the maths tolerance is set to.
constexpr int kMaxTurnSteps = 8192;

// Counts saturate here: far above the tick limit, far below the int64 range.
constexpr int64_t kSaturated = INT64_MAX / 4;

// The division tests for overflow before multiplying: when a is at most kSaturated / b, the
// product cannot pass kSaturated. Returning early for a factor of 0 also keeps b from being a zero
// divisor.
int64_t Mul(int64_t a, int64_t b) {
  if (a <= 0 || b <= 0) return 0;
  return a > kSaturated / b ? kSaturated : a * b;
}
// Callers pass operands no larger than kSaturated, a quarter of INT64_MAX, so the plain sum cannot
// overflow before it is capped.
int64_t Add(int64_t a, int64_t b) { return std::min(kSaturated, a + b); }
// A repetition count: below 1 repeats nothing.
int64_t Repeats(UINT count) { return count >= 1 ? static_cast<int64_t>(count) - 1 : 0; }

// Null comes back both for a null text and when malloc fails; a caller that must tell them apart
// compares with its source pointer, as CopyBlock does.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

void Append(std::string& out, char c, int64_t count) { out.append(static_cast<size_t>(count), c); }

}  // namespace

double DialraSubtractTurns(double a, bool tolerant) {
  if (!std::isfinite(a)) return 0.0;
  if (a > kFarAngle) a = std::fmod(a, kTurn);
  for (int i = 0; i < kMaxTurnSteps && (tolerant ? GxIsGeq(a, kTurn) : a > kTurn); ++i) a -= kTurn;
  return a;
}

double DialraAddTurns(double a) {
  if (!std::isfinite(a)) return 0.0;
  // std::fmod keeps the sign of its dividend, so the remainder is still above -2π and one addition
  // in the loop is enough. An angle nearer to zero skips this: -1.0 becomes about 5.283 through
  // the loop alone.
  if (a < -kFarAngle) a = std::fmod(a, kTurn);
  for (int i = 0; i < kMaxTurnSteps && a < 0; ++i) a += kTurn;
  return a;
}

CadranTick DialraDefaultTick(int kind) {
  CadranTick t{};
  t.kindIndex = kind;
  t.shape = 0;
  t.alignment = 0;
  t.length = 0.01;
  t.width = 0.005;
  t.labelled = 0;
  t.labelHeight = 0.01;
  t.labelSpace = 0.005;
  return t;
}

DialraState::DialraState() {
  for (int k = 0; k < 4; ++k) tickKinds[k] = DialraDefaultTick(k);
}

// The closed flag alone does not decide: a linear dial with closed set still counts as open, with
// a tick at both ends.
bool DialraState::PathClosed() const { return closed != 0 && (edit || basic.shape == 1); }

// Sets only the ticks of the tick pages, not their spaces, and leaves edit to the caller. Values
// the block cannot give stay as the object held them.
void DialraState::Load(const CadranParam& b) {
  hostData = b.hostData;
  closed = b.closed;
  basic.shape = b.kind;

  basic.originX = b.origin[0];
  basic.originY = b.origin[1];
  basic.lineAngle = b.lineAngle;
  basic.radius = b.radius;
  basic.length = b.length;
  basic.startAngle = b.startAngle;
  // Arc length over radius is the swept angle, hence the test for a zero radius. Radius 0.05,
  // length 0.1 and start 5 give 2 + 5 = 7, brought back to about 0.717; a full circle ends where
  // it starts.
  if (basic.shape == 1 && !GxIsZero(b.radius))
    basic.endAngle = DialraSubtractTurns(b.length / b.radius + b.startAngle, true);

  basic.offsetOn = b.offsetOn == 1 ? 1 : 0;
  basic.offset = b.offset;

  size_t length = 0;
  // Without a pattern, length stays 0, and both the tick records and the page counts below are
  // skipped.
  if (b.pattern) {
    pattern = b.pattern;
    length = pattern.size();
  }

  // The kinds present; characters other than "0" to "3" are skipped.
  int counts[4] = {0, 0, 0, 0};
  for (char c : pattern)
    if (c >= '0' && c <= '3') ++counts[c - '0'];
  int kinds = 0;
  for (int n : counts) kinds += n > 0 ? 1 : 0;
  general.kindCount = kinds > 0 ? kinds : 1;

  // Each kind's record is the block's record at the kind's first position.
  general.labelsOn = 0;
  // The block must hold one tick record per pattern character, since a position in the pattern is
  // used directly as an index into ticks.
  if (length > 0 && b.ticks) {
    bool met[4] = {false, false, false, false};
    int current = -1;
    for (size_t i = 0; i < length; ++i) {
      const char c = pattern[i];
      if (c >= '0' && c <= '3') {
        const int k = c - '0';
        if (!met[k]) {
          met[k] = true;
          tickKinds[k] = b.ticks[i];
          tickKinds[k].kindIndex = k;
          current = k;
        }
      }
      // Has to come before the break below, or the kind met last would never be asked whether it
      // carries labels.
      if (general.labelsOn == 0 && current >= 0) general.labelsOn = tickKinds[current].labelled != 0 ? 1 : 0;
      bool all = true;
      for (int k = 0; k < general.kindCount; ++k) all = all && met[k];
      if (all) break;
    }
  }

  general.keepCurves = b.keepCurves;
  general.tickColour = b.tickColour;
  general.invert = b.directNumbering == 0 ? 1 : 0;

  labels.countEachTick = b.countEachTick;
  // Numbers win when both flags are set. When neither is, labelSource keeps its default 0, and
  // BuildBlock then writes a numbered block.
  if (b.numberLabels == 0 && b.variableLabels != 0) {
    labels.labelSource = 1;
    labels.variableIndex = b.variableIndex;
    labels.variableName = b.variableName ? b.variableName : "";
  }
  if (b.numberLabels != 0) {
    labels.labelSource = 0;
    labels.labelStart = b.labelStart;
    labels.labelStep = b.labelStep;
    labels.decimals = static_cast<UINT>(b.decimals);
    labels.trimZeros = b.trimZeros;
  }
  labels.labelAngle = b.labelAngle;
  labels.fontNumber = b.fontNumber;
  labels.fontName = b.fontName ? b.fontName : "";
  labels.labelOrientation = b.labelOrientation;
  labels.labelBase = b.labelBase;
  labels.labelColour = b.labelColour;

  if (length > 0) {
    const int64_t count = std::max<int64_t>(b.tickCount, 0);
    const int64_t l = static_cast<int64_t>(length);
    // An open path ends on one more main tick than it has main spaces; a closed one does not. With
    // the pattern "01111", 61 ticks on an open path give 61 / 5 + 1 = 13 main ticks, and 60 on a
    // closed one give 60 / 5 = 12.
    int64_t t1 = length == 1 ? count : count / l + 1;
    if ((basic.shape == 1 || basic.shape == 2) && closed != 0) t1 = count / l;
    tickPages[0].ticks = static_cast<UINT>(t1);

    // Each divisor is the number of next-larger spaces inside one main space. For "03231323" the
    // counts are 1, 2 and 4, so the third kind has 2 / (1 + 1) = 1 tick per space and the fourth 4
    // / (1 + 1 + 2) = 1.
    const int64_t c1 = counts[1], c2 = counts[2], c3 = counts[3];
    if (general.kindCount >= 2) tickPages[1].ticks = static_cast<UINT>(c1);
    if (general.kindCount >= 3) tickPages[2].ticks = static_cast<UINT>(c2 / (c1 + 1));
    if (general.kindCount == 4) tickPages[3].ticks = static_cast<UINT>(c3 / (c1 + 1 + c2));
  }
}

// Reads both ticks and spaces, so the two must agree on each page. Twelve main spaces on a closed
// path with 5 inner spaces (4 ticks) give 12 + 4 * 12 = 60.
int64_t DialraState::TickCount() const {
  const int kinds = std::clamp(general.kindCount, 1, 4);
  int64_t total = tickPages[0].ticks;
  int64_t spaces = 1;  // spaces of the previous kind along the whole dial
  for (int k = 1; k < kinds; ++k) {
    spaces = Mul(spaces, tickPages[k - 1].spaces);
    total = Add(total, Mul(tickPages[k].ticks, spaces));
  }
  return total;
}

// Must yield exactly the number of characters BuildPattern writes. With four kinds and two spaces
// on each inner page, h is 1 * 2 + 1 = 3 and the result 1 + 1 * 4 + 3 = 8, the length of
// "03231323".
int64_t DialraState::PatternLength() const {
  const DialraTickValues* t = tickPages;
  switch (std::clamp(general.kindCount, 1, 4)) {
    case 1: return 1;
    case 2: return Add(1, t[1].ticks);
    case 3: return Add(Add(1, Mul(Repeats(t[1].spaces), Add(t[2].ticks, 1))), t[2].ticks);
    default: {
      const int64_t h = Add(Mul(Repeats(t[2].spaces), Add(t[3].ticks, 1)), t[3].ticks);
      return Add(Add(1, Mul(Repeats(t[1].spaces), Add(h, 1))), h);
    }
  }
}

bool DialraState::FitsLimits() const {
  return TickCount() <= kDialraMaxTicks && PatternLength() <= kDialraMaxTicks;
}

bool DialraState::BuildPattern() {
  // Cleared before the limit is tested, so that a refusal cannot leave an earlier pattern behind.
  pattern.clear();
  const int64_t length = PatternLength();
  if (length > kDialraMaxTicks) return false;
  pattern.reserve(static_cast<size_t>(length));
  const DialraTickValues* t = tickPages;
  pattern += '0';
  switch (std::clamp(general.kindCount, 1, 4)) {
    case 1: break;
    case 2: Append(pattern, '1', t[1].ticks); break;
    case 3:
      for (int64_t i = 0; i < Repeats(t[1].spaces); ++i) {
        Append(pattern, '2', t[2].ticks);
        pattern += '1';
      }
      Append(pattern, '2', t[2].ticks);
      break;
    default: {
      // h holds what lies inside one space of the second kind, such as "323", and is repeated
      // between the '1' characters. No '1' follows the last copy, because the next main tick
      // closes that space.
      std::string h;
      for (int64_t i = 0; i < Repeats(t[2].spaces); ++i) {
        Append(h, '3', t[3].ticks);
        h += '2';
      }
      Append(h, '3', t[3].ticks);
      for (int64_t i = 0; i < Repeats(t[1].spaces); ++i) {
        pattern += h;
        pattern += '1';
      }
      pattern += h;
      break;
    }
  }
  return true;
}

CadranParam* DialraState::BuildBlock() const {
  // Zeroed memory makes the unset pointers null, so FreeBlock can take the block however far the
  // filling got.
  auto* b = static_cast<CadranParam*>(std::calloc(1, sizeof(CadranParam)));
  if (!b) return nullptr;

  b->kind = edit ? 2 : basic.shape;
  b->hostData = hostData;
  b->closed = closed;
  b->origin[0] = basic.originX;
  b->origin[1] = basic.originY;
  b->origin[2] = 0.0;
  b->lineAngle = basic.lineAngle;
  b->radius = basic.radius;
  b->length = basic.length;
  b->startAngle = basic.startAngle;
  b->offset = basic.offset;
  b->offsetOn = basic.offsetOn != 0 ? 1 : 0;

  b->keepCurves = general.keepCurves;
  b->tickColour = general.tickColour;
  b->directNumbering = general.invert == 0 ? 1 : 0;

  const int64_t n = std::min<int64_t>(TickCount(), INT32_MAX);
  b->tickCount = static_cast<int32_t>(n);
  // n ticks on an open path have n - 1 gaps, on a closed one n. Two ticks over 0.05 give a step of
  // 0.05; 24 around a closed 0.5 give 0.5 / 24. A single tick on an open path leaves the step at
  // 0.
  if (b->kind == 0 || b->closed == 0) {
    if (n > 1) b->tickStep = b->length / static_cast<double>(n - 1);
  } else if (n > 0) {
    b->tickStep = b->length / static_cast<double>(n);
  }

  bool ok = true;
  b->pattern = CopyText(pattern.c_str());
  ok = ok && b->pattern;
  if (ok && !pattern.empty()) {
    b->ticks = static_cast<CadranTick*>(std::malloc(pattern.size() * sizeof(CadranTick)));
    ok = b->ticks != nullptr;
    for (size_t i = 0; ok && i < pattern.size(); ++i) {
      const char c = pattern[i];
      // A character outside '0' to '3' takes the record of the first kind.
      b->ticks[i] = tickKinds[c >= '0' && c <= '3' ? c - '0' : 0];
    }
  }

  b->labelBase = labels.labelBase;
  b->labelOrientation = labels.labelOrientation;
  b->labelAngle = labels.labelAngle;
  b->countEachTick = labels.countEachTick;
  b->fontNumber = labels.fontNumber;
  b->labelColour = labels.labelColour;
  b->fontName = CopyText(labels.fontName.c_str());
  ok = ok && b->fontName;

  if (labels.labelSource == 0) {
    b->numberLabels = 1;
    b->variableLabels = 0;
    b->legacyNumbering = 0;
    b->labelStart = labels.labelStart;
    b->labelStep = labels.labelStep;
    b->decimals = static_cast<int32_t>(labels.decimals);
    b->trimZeros = labels.trimZeros;
  } else {
    b->variableLabels = 1;
    b->numberLabels = 0;
    b->legacyNumbering = 0;
    b->variableIndex = labels.variableIndex;
    b->variableName = CopyText(labels.variableName.c_str());
    ok = ok && b->variableName;
  }

  if (!ok) {
    FreeBlock(b);
    return nullptr;
  }
  return b;
}

// The five pointers must be null or name separate heap blocks, as each is freed without
// comparison.
void FreeBlock(CadranParam* block) {
  if (!block) return;
  std::free(block->pattern);
  std::free(block->ticks);
  std::free(block->fontName);
  std::free(block->reservedText);
  std::free(block->variableName);
  std::free(block);
}

bool CopyBlock(CadranParam& target, const CadranParam& source) {
  // Every copy is made before target changes, so that running out of memory leaves it as it was.
  char* pattern = CopyText(source.pattern);
  char* fontName = CopyText(source.fontName);
  char* reservedText = CopyText(source.reservedText);
  char* variableName = CopyText(source.variableName);
  CadranTick* ticks = nullptr;
  // The pattern's length is the only measure of the tick array, so ticks without a pattern are not
  // copied and target ends with none.
  const size_t count = source.pattern && source.ticks ? std::strlen(source.pattern) : 0;
  if (count > 0) {
    ticks = static_cast<CadranTick*>(std::malloc(count * sizeof(CadranTick)));
    if (ticks) std::memcpy(ticks, source.ticks, count * sizeof(CadranTick));
  }
  if ((source.pattern && !pattern) || (source.fontName && !fontName) || (source.reservedText && !reservedText) ||
      (source.variableName && !variableName) || (count > 0 && !ticks)) {
    std::free(pattern);
    std::free(fontName);
    std::free(reservedText);
    std::free(variableName);
    std::free(ticks);
    return false;
  }

  // What target held goes; a heap block it names twice is freed once.
  void* held[5] = {target.pattern, target.ticks, target.fontName, target.reservedText, target.variableName};
  for (int i = 0; i < 5; ++i) {
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || held[j] == held[i];
    if (!seen) std::free(held[i]);
  }

  // The struct assignment below overwrites the whole of target, including these two values and the
  // pointers. They are saved first, and the pointers are set afterwards so that target does not
  // share the source's memory.
  const int32_t reserved76 = target.reserved76;
  const int32_t reserved108 = target.reserved108;
  target = source;
  target.reserved76 = reserved76;
  target.reserved108 = reserved108;
  target.variableIndex = 0;
  target.pattern = pattern;
  target.ticks = ticks;
  target.fontName = fontName;
  target.reservedText = reservedText;
  target.variableName = variableName;
  return true;
}
