// The Fill area window's model file, its values and their rules, apart from the window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "relief/dialogs/fillareadlg.h"
#include "relief/grid/zmvectoriel.h"
#include "win/installroot.h"

namespace {

constexpr int32_t kHeightFileSignature = 230967;
// The 60 bytes are 4 for the signature, 48 for the six doubles and 8 for the two counts. The
// offsets in LoadReliefModel follow from this: doubles from 4, nx at 52, ny at 56, heights from
// 60.
constexpr size_t kHeightFileHeader = 60;

// Assembled from single bytes, so the result does not depend on the byte order of the machine: 37
// 86 03 00 (hex) gives 230967. Widening to unsigned first keeps a top byte of 80 hex or more from
// overflowing a signed shift.
int32_t FillReadInt(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Starts with p[7], the most significant byte, so p[0] ends up lowest. The bits are copied with
// memcpy because reading them through a cast pointer would break the aliasing rules.
double FillReadDouble(const unsigned char* p) {
  uint64_t bits = 0;
  for (int k = 7; k >= 0; --k) bits = bits << 8 | p[k];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

float FillReadFloat(const unsigned char* p) {
  const uint32_t bits = static_cast<uint32_t>(FillReadInt(p));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Lets every early return of LoadReliefModel close the file. A unique_ptr does not call its
// deleter on null, so a failed fopen never reaches fclose.
struct FillFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FillSettings& GetFillSettings() {
  static FillSettings settings;
  return settings;
}

ZmVectoriel* LoadReliefModel(const char* path) {
  if (!path || !*path) return nullptr;
  std::unique_ptr<std::FILE, FillFileCloser> file(std::fopen(qv::NativePath(path).c_str(), "rb"));
  if (!file) return nullptr;
  unsigned char header[kHeightFileHeader];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return nullptr;
  if (FillReadInt(header) != kHeightFileSignature) return nullptr;
  double e[6];
  for (int k = 0; k < 6; ++k) {
    e[k] = FillReadDouble(header + 4 + 8 * k);
    if (!std::isfinite(e[k])) return nullptr;
  }
  // Two finite ends can still lie too far apart: -1e308 and 1e308 give an infinite size, hence the
  // second check.
  const double sizeX = e[1] - e[0], sizeY = e[3] - e[2];
  if (!(sizeX > 0.0) || !(sizeY > 0.0) || !std::isfinite(sizeX) || !std::isfinite(sizeY)) return nullptr;
  const int32_t nx = FillReadInt(header + 52), ny = FillReadInt(header + 56);
  // Two nodes a side at least (the pitch divides by n - 1), and no more than a grid holds.
  if (nx < 2 || ny < 2 || !ZmGrid::CountsAllowed(nx, ny)) return nullptr;
  const long long count = static_cast<long long>(nx) * ny;
  // The file must hold every height it announces before anything is allocated for them.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  // ftell reports failure as -1. A grid of 100 by 50 needs at least 60 + 4 * 5000 = 20060 bytes; a
  // longer file is accepted and its tail ignored.
  const long length = std::ftell(file.get());
  if (length < 0 || static_cast<unsigned long long>(length) < kHeightFileHeader + 4ULL * count) return nullptr;
  if (std::fseek(file.get(), static_cast<long>(kHeightFileHeader), SEEK_SET) != 0) return nullptr;
  auto map = std::make_unique<ZmVectoriel>();
  if (!map->Init(nx, ny, sizeX, sizeY, e[0], e[2], e[4])) return nullptr;
  float* cells = map->GetCells();
  unsigned char buffer[4096];
  long long done = 0;
  while (done < count) {
    // A block holds 1024 heights and the last one takes the rest: 3000 heights are read as 1024,
    // 1024 and 952.
    const size_t want = static_cast<size_t>(std::min<long long>(count - done, sizeof buffer / 4));
    if (std::fread(buffer, 4, want, file.get()) != want) return nullptr;
    for (size_t k = 0; k < want; ++k) {
      // The comparison below is false for a NaN, which therefore takes the empty branch; turned
      // round to test for large values, it would let NaN through.
      const float z = FillReadFloat(buffer + 4 * k);
      // Heights past the empty value (and not numbers) are no heights: the map's box and every
      // combination treat such cells as empty.
      cells[done + static_cast<long long>(k)] = std::fabs(z) < ZmGrid::kEmpty ? z : ZmGrid::kEmpty;
    }
    done += static_cast<long long>(want);
  }
  return map.release();
}

std::string GetClipartPath(const std::string& name) { return qv::InstallRoot() + "/CLIPART/" + name; }

// ---- the values and their rules

FillAreaModel::FillAreaModel() = default;
// Defined here because the header merely declares ZmVectoriel, and unique_ptr needs the complete
// type to delete it.
FillAreaModel::~FillAreaModel() = default;

// The path is kept even when reading fails, which is why IsLoaded asks for a path and a model. The
// box is then left as it was, but HeightRange returns 0 without a model and so never shows the
// stale values.
bool FillAreaModel::Load(const std::string& path) {
  m_path = path;
  m_model.reset(path.empty() ? nullptr : LoadReliefModel(path.c_str()));
  if (m_model) ZmVectoriel::GetBoundingBox(*m_model, m_low, m_high);
  return m_model != nullptr;
}

double FillAreaModel::SizeX() const { return m_model ? m_model->GetExtentX() : 0.0; }
double FillAreaModel::SizeY() const { return m_model ? m_model->GetExtentY() : 0.0; }
double FillAreaModel::HeightRange() const { return m_model ? m_high[2] - m_low[2] : 0.0; }

// Zero no longer counts as unset: without a model, a width of -1 becomes 0 and later calls leave
// it alone unless default size is on.
void FillAreaModel::UpdateValues() {
  const bool loaded = IsLoaded();
  if (v.height < 0) v.height = loaded ? SizeY() : 0.0;
  if (v.width < 0) v.width = loaded ? SizeX() : 0.0;
  if (v.zMax < 0) v.zMax = loaded ? HeightRange() : 0.0;
  if (v.defaultSize && m_model) {
    v.width = SizeX();
    v.height = SizeY();
    v.zMax = HeightRange();
  }
}

FillAreaModel::Enabled FillAreaModel::GetEnabled() const {
  const bool loaded = IsLoaded();
  Enabled e;
  e.defaultSize = loaded && !v.fit;
  e.keepRatio = loaded && !v.defaultSize;
  e.sizes = loaded && !v.defaultSize && !v.fit;
  e.offsets = loaded;
  e.rotation = loaded;
  e.angle = loaded && v.rotation;
  return e;
}

// The model's extents are positive (the reader refuses others); a flat model has no height
// range, so nothing follows from or into its z max.
void FillAreaModel::WidthLeft(double old) {
  if (!m_model) return;
  if (v.width < 0) v.width = old >= 0 ? old : SizeX();
  if (v.keepRatio) {
    // For a model 200 by 100 with a height range of 10, a width of 50 gives height 25 and z max
    // 2.5.
    v.height = v.width * SizeY() / SizeX();
    v.zMax = HeightRange() * v.width / SizeX();
  }
}

void FillAreaModel::HeightLeft(double old) {
  if (!m_model) return;
  // Restored before the proportions are applied, so the other two follow the accepted height: -3
  // typed over 40 counts as 40.
  if (v.height < 0) v.height = old >= 0 ? old : SizeY();
  if (v.keepRatio) {
    v.width = v.height * SizeX() / SizeY();
    v.zMax = HeightRange() * v.height / SizeY();
  }
}

void FillAreaModel::ZMaxLeft(double old) {
  if (!m_model) return;
  if (v.zMax < 0) v.zMax = old >= 0 ? old : HeightRange();
  // Without the range test a flat model would divide by zero; its width and height stay as they
  // are. With the 200 by 100 by 10 model, a z max of 5 gives 100 by 50.
  if (v.keepRatio && HeightRange() > 0.0) {
    v.width = v.zMax * SizeX() / HeightRange();
    v.height = v.zMax * SizeY() / HeightRange();
  }
}

void FillAreaModel::OffsetLeft(double& offset, double old) const {
  if (!m_model) return;
  if (offset < 0) offset = old >= 0 ? old : 0.0;
}
