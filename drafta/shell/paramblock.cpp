// The global parameter block and its file ZOV.DAT.
#include "shell/paramblock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "text/namedstyles.h"
#include "win/installroot.h"
#include "win/tempfile.h"

ParameterBlock g_ParameterBlock;

namespace {

// Little-endian encoding of the image's numbers, whatever the machine's byte order.
template <typename U>
void PutLE(unsigned char* p, U v) {
  for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
template <typename U>
U GetLE(const unsigned char* p) {
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(p[i]) << (8 * i);
  return v;
}
void PutU32(unsigned char* p, uint32_t v) { PutLE(p, v); }
uint32_t GetU32(const unsigned char* p) { return GetLE<uint32_t>(p); }
void PutU64(unsigned char* p, uint64_t v) { PutLE(p, v); }
uint64_t GetU64(const unsigned char* p) { return GetLE<uint64_t>(p); }

bool Fits(size_t offset, size_t size) {
  return size <= ParameterBlock::kPersistentSize && offset <= ParameterBlock::kPersistentSize - size;
}

// The start-up values that are not 0, by owner group (see the offset map in
// docs/modules/shell.md). Whole numbers are int32, the others doubles.
struct IntDefault {
  size_t offset;
  int32_t value;
};
struct DoubleDefault {
  size_t offset;
  double value;
};

constexpr double kPi = std::numbers::pi;

constexpr IntDefault kIntDefaults[] = {
    // shape commands, Boolean operations, import options
    {80, 3}, {84, 3},
    // duplication commands and relief texturing
    {116, 2}, {120, 2}, {124, 2}, {128, 1}, {132, 1}, {136, 1}, {140, 1}, {168, 10}, {172, 1},
    {216, 10}, {220, 5}, {224, 1},
    // import options of the plug-in imports
    {264, 1},
    // ruled surfaces and surfaces of revolution
    {296, 12},
    // print options of the view
    {392, 100}, {396, 100},
    // text commands, point editing, relief, variables window
    {904, -1}, {960, 1}, {964, 1},
    // picture size of a document command, in pixels
    {1016, 640}, {1020, 480},
    // relief textures
    {1120, 140474}, {1128, 5000}, {1332, 140474},
    // relief commands and their dialogs
    {1344, -1}, {1352, -1}, {1360, -1}, {1368, 50}, {1372, 50}, {1392, 12},
    // page grid of the duplication commands
    {2928, 6},
    // accurate positioning: "Relative move"
    {61224, 1},
};

constexpr DoubleDefault kDoubleDefaults[] = {
    // Boolean tolerance
    {88, 0.001},
    // duplication and relief texturing
    {184, 0.003}, {192, 0.002}, {200, 0.001},
    // import options of the plug-in imports
    {248, 1.5}, {256, 0.005}, {272, 0.005}, {288, 1.0},
    // ruled surfaces and surfaces of revolution
    {304, 3.0}, {312, kPi / 6}, {328, -kPi / 2}, {336, kPi / 2},
    // measurement, point editing, print scale
    {344, 5e-05}, {352, 0.0001}, {360, 0.0001}, {376, 0.0001}, {408, 1.0}, {432, 0.01},
    // relief and CAM commands
    {464, kPi / 4}, {472, 2.0}, {488, 0.005}, {544, 0.0001}, {552, 0.0001},
    // node editing tools, shape commands
    {672, 0.003}, {680, 0.003},
    // text commands, point editing, relief, variables window
    {736, 0.01}, {744, 0.02}, {792, 0.01}, {800, 0.006}, {808, 0.004}, {816, 0.002}, {824, 0.001},
    {880, 1e-05}, {888, 1e-05}, {1008, 0.001},
    // picture size of a document command, in metres
    {1024, 0.064}, {1032, 0.048},
    // relief textures: wave angles in degrees
    {1208, 45.0}, {1216, 45.0}, {1224, 45.0}, {1232, 30.0}, {1240, 135.0}, {1248, 135.0}, {1256, 135.0},
    {1264, 14.0},
    // an A4 page, in metres
    {2912, 0.21}, {2920, 0.297},
    // offset of curves: the distance
    {61200, 0.001},
};

}  // namespace

ParameterBlock::ParameterBlock() { std::memset(m_image, 0, sizeof m_image); }

ParameterBlock::~ParameterBlock() = default;

void ParameterBlock::SetDefaults() {
  std::memset(m_image, 0, sizeof m_image);
  for (const IntDefault& d : kIntDefaults) SetInt(d.offset, d.value);
  for (const DoubleDefault& d : kDoubleDefaults) SetDouble(d.offset, d.value);
  for (CVect3D& p : points) p = CVect3D(0, 0, 0);
  for (int i = 0; i < 6; ++i) order[i] = static_cast<unsigned char>(i + 1);
  std::memset(textScratch, 0, sizeof textScratch);
}

void ParameterBlock::LoadTextStyles() {
  for (CTxtAttrStyle& style : textStyles) {
    TextStyleLoad("Default", &style);
    style.para.flags.lineSpacingMode = 1;
  }
}

int32_t ParameterBlock::GetInt(size_t offset) const {
  return Fits(offset, 4) ? static_cast<int32_t>(GetU32(m_image + offset)) : 0;
}

void ParameterBlock::SetInt(size_t offset, int32_t value) {
  if (Fits(offset, 4)) PutU32(m_image + offset, static_cast<uint32_t>(value));
}

double ParameterBlock::GetDouble(size_t offset) const {
  if (!Fits(offset, 8)) return 0.0;
  const uint64_t bits = GetU64(m_image + offset);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ParameterBlock::SetDouble(size_t offset, double value) {
  if (!Fits(offset, 8)) return;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU64(m_image + offset, bits);
}

CVect3D ParameterBlock::GetPoint(size_t offset) const {
  if (!Fits(offset, kPointSlotSize)) return CVect3D(0, 0, 0);
  return CVect3D(GetDouble(offset + 8), GetDouble(offset + 16), GetDouble(offset + 24));
}

void ParameterBlock::SetPoint(size_t offset, const CVect3D& point) {
  if (!Fits(offset, kPointSlotSize)) return;
  std::memset(m_image + offset, 0, 8);
  SetDouble(offset + 8, point.x);
  SetDouble(offset + 16, point.y);
  SetDouble(offset + 24, point.z);
}

std::string ParameterBlock::GetText(size_t offset, size_t size) const {
  if (size == 0 || !Fits(offset, size)) return std::string();
  const char* p = reinterpret_cast<const char*>(m_image + offset);
  return std::string(p, strnlen(p, size));
}

void ParameterBlock::SetText(size_t offset, size_t size, const std::string& text) {
  if (size == 0 || !Fits(offset, size)) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memset(m_image + offset, 0, size);
  std::memcpy(m_image + offset, text.data(), n);
}

void ParameterBlock::SetImage(const unsigned char* bytes) { std::memcpy(m_image, bytes, sizeof m_image); }

// ---- ZOV.DAT

namespace {

// Reads the whole file if it is a regular file of at most `limit` bytes.
bool ReadSmallFile(const std::string& path, std::vector<unsigned char>& bytes, size_t limit) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st;
  bool ok = ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= limit;
  if (ok) {
    bytes.resize(limit + 1);  // one more, to see a file that grew meanwhile
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    ok = !std::ferror(f) && bytes.size() <= limit;
  }
  std::fclose(f);
  return ok;
}

}  // namespace

bool ReadParameterBlock(const char* path, ParameterBlock& block) {
  if (!path || !*path) return false;
  std::vector<unsigned char> bytes;
  if (!ReadSmallFile(qv::NativePath(path), bytes, ParameterBlock::kFileSize)) return false;
  return ParseParameterBlockFile(bytes.data(), bytes.size(), block);
}

bool ParseParameterBlockFile(const unsigned char* data, size_t size, ParameterBlock& block) {
  // Only a whole image of this block's size is taken: a shorter or longer one, or one whose
  // length field says otherwise, comes from a damaged file or another release, and half an
  // image would mix its values with the defaults.
  if (!data || size != ParameterBlock::kFileSize) return false;
  if (static_cast<int32_t>(GetU32(data)) != ParameterBlock::kFileSignature) return false;
  if (GetU32(data + 4) != ParameterBlock::kPersistentSize) return false;
  block.SetImage(data + 8);
  return true;
}

bool WriteParameterBlock(const char* path, const ParameterBlock& block) {
  if (!path || !*path) return false;
  std::vector<unsigned char> bytes(ParameterBlock::kFileSize);
  PutU32(bytes.data(), static_cast<uint32_t>(ParameterBlock::kFileSignature));
  PutU32(bytes.data() + 4, static_cast<uint32_t>(ParameterBlock::kPersistentSize));
  std::memcpy(bytes.data() + 8, block.Image(), ParameterBlock::kPersistentSize);
  // A new file is owner-only (0600), as the program has always created it.
  return qv::ReplaceFileContents(qv::NativePath(path), bytes.data(), bytes.size(), 0600);
}

std::string ParameterBlockPath() { return qv::ResolveInstallPath("CONFIG\\ZOV.DAT"); }

void StartParameterBlock() {
  g_ParameterBlock.SetDefaults();
  g_ParameterBlock.LoadTextStyles();
  ReadParameterBlock(ParameterBlockPath().c_str());
}

void SaveParameterBlock() { WriteParameterBlock(ParameterBlockPath().c_str()); }
