// The dial generator's settings file (CONFIG\CDRPARAM.DAT).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/docdial.h"
#include "objects/cadranfields.h"
#include "objects/cadrangen.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace {

constexpr int32_t kVersion = 100;
// Larger than any file the writer makes (four texts of at most kCadranMaxText bytes, as many
// tick records as pattern characters).
constexpr long kMaxFileSize = 8L * 1024 * 1024;

// ---- writing

class Out {
 public:
  void operator()(int32_t v) { I32(v); }
  void operator()(double v) { F64(v); }
  void operator()(const char* text) { Text(CadranTextToBytes(text)); }
  void I32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  void F64(double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  void Text(const std::string& text) {
    I32(static_cast<int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  std::vector<unsigned char> bytes;
};

// ---- reading

class In {
 public:
  explicit In(const std::vector<unsigned char>& b) : bytes(b) {}
  // The field walks of objects/cadranfields.h: a short read leaves ok false.
  void operator()(int32_t& v) { ok = I32(v) && ok; }
  void operator()(double& v) { ok = F64(v) && ok; }
  void operator()(char*& text) { ok = Text(text, false) && ok; }
  bool ok = true;
  bool I32(int32_t& v) {
    if (!Has(4)) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    v = static_cast<int32_t>(u);
    at += 4;
    return true;
  }
  bool F64(double& v) {
    if (!Has(8)) return false;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    std::memcpy(&v, &u, 8);
    at += 8;
    return true;
  }
  // A text of at most kCadranMaxText bytes into a new C-allocator block (null for count 0);
  // with `raw` its bytes stay as they are, else they are converted to UTF-8.
  bool Text(char*& out, bool raw, int32_t* count = nullptr) {
    int32_t n = 0;
    if (!I32(n) || n < 0 || n > kCadranMaxText || !Has(static_cast<size_t>(n))) return false;
    if (count) *count = n;
    std::string text(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    text.resize(std::strlen(text.c_str()));
    out = CadranDupText(raw ? text.c_str() : CadranTextFromBytes(text).c_str());
    return true;
  }
  bool Has(size_t n) const { return bytes.size() - at >= n; }

 private:
  const std::vector<unsigned char>& bytes;
  size_t at = 0;
};

// The fields after the tick records, texts among them.
template <class Block, class F>
void LabelFields(Block& r, F&& f) {
  f(r.reserved120);
  f(r.reserved128);
  f(r.labelBase);
  f(r.labelOrientation);
  f(r.labelAngle);
  f(r.fontName);
  f(r.countEachTick);
  f(r.numberLabels);
  f(r.labelStart);
  f(r.labelStep);
  f(r.decimals);
  f(r.trimZeros);
  f(r.legacyNumbering);
  f(r.reservedText);
  f(r.variableLabels);
  f(r.variableIndex);
  f(r.variableName);
  f(r.labelColour);
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Settings the wizard and the dial can use: kind, count and choices in their ranges, numbers
// finite. The writer only writes such settings, so anything else is damage.
bool Plausible(const CadranParam& r) {
  if (!InRange(r.kind, 0, 2) || !InRange(r.tickCount, 0, kCadranMaxGraduations) || !InRange(r.labelBase, 0, 2) ||
      !InRange(r.labelOrientation, 0, 2))
    return false;
  for (double v : {r.origin[0], r.origin[1], r.origin[2], r.lineAngle, r.radius, r.tickStep, r.length, r.startAngle,
                   r.offset, r.reserved120, r.reserved128, r.labelAngle, r.labelStart, r.labelStep})
    if (!std::isfinite(v)) return false;
  for (size_t i = 0, n = r.pattern ? std::strlen(r.pattern) : 0; i < n; ++i) {
    const CadranTick& t = r.ticks[i];
    if (!InRange(t.shape, 0, 3) || !InRange(t.alignment, 0, 3) || !std::isfinite(t.length) ||
        !std::isfinite(t.width) || !std::isfinite(t.labelHeight) || !std::isfinite(t.labelSpace))
      return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// The parts read, freed unless handed over.
struct Staged {
  CadranParam record{};
  ~Staged() { CadranParamRelease(record); }
};

}  // namespace

int CadranParamRead(const char* path, CadranParam* record) {
  if (!path || !record) return 0;
  std::vector<unsigned char> bytes;
  if (!ReadFileBytes(path, bytes)) return 0;
  In in(bytes);
  int32_t version = 0;
  if (!in.I32(version) || version != kVersion) return 0;

  // Read whole into a block of its own: the record changes only when everything was read.
  Staged staged;
  CadranParam& r = staged.record;
  int32_t n = 0;
  CadranFixedFields(r, in);
  if (!in.ok || !in.Text(r.pattern, true, &n)) return 0;
  if (n > 0) {
    if (!in.Has(static_cast<size_t>(n) * 56)) return 0;
    r.ticks = static_cast<CadranTick*>(std::calloc(static_cast<size_t>(n), sizeof(CadranTick)));
    if (!r.ticks) return 0;
    for (int32_t i = 0; i < n; ++i) CadranTickFields(r.ticks[i], true, in);
    if (!in.ok) return 0;
  } else {
    std::free(r.pattern);
    r.pattern = nullptr;
  }
  LabelFields(r, in);
  if (!in.ok) return 0;
  // A pattern cut short by a zero byte keeps its first records.
  if (r.pattern && !*r.pattern) {
    std::free(r.pattern);
    std::free(r.ticks);
    r.pattern = nullptr;
    r.ticks = nullptr;
  }
  if (!Plausible(r)) return 0;

  // The field at 152 is not in the file: the record keeps its own.
  r.fontNumber = record->fontNumber;
  CadranParamRelease(*record);
  *record = r;
  r = CadranParam{};
  return 1;
}

int CadranParamWrite(const char* path, const CadranParam* record) {
  if (!path || !record) return 0;
  const CadranParam& r = *record;
  Out o;
  o.I32(kVersion);
  CadranFixedFields(r, o);
  const std::string pattern = r.pattern ? r.pattern : "";
  o.Text(pattern);
  // One record per pattern character, zero ones when the block has no tick array, so that the
  // reader finds what the count announces.
  const CadranTick none{};
  for (size_t i = 0; i < pattern.size(); ++i) CadranTickFields(r.ticks ? r.ticks[i] : none, true, o);
  LabelFields(r, o);
  // The whole file is replaced: no bytes of an older, longer one stay behind.
  return qv::ReplaceFileContents(path, o.bytes.data(), o.bytes.size(), 0644) ? 1 : 0;
}

void CadranParamFree(CadranParam** record) {
  if (!record || !*record) return;
  CadranParamRelease(**record);
}

std::string DialSettingsPath() { return qv::ResolveInstallPath("CONFIG\\CDRPARAM.DAT"); }
