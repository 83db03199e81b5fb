/*
 * Writes a height grid as a fixed header followed by its raw cells, and reads it back after
 * checking the header against the data's length. The path versions only add file access to the
 * versions that work on memory.
 */
#include "heightmapfile.h"

#include <cmath>
#include <vector>

#include "relief/grid/zmvectoriel.h"
#include "shadrabytes.h"

void WriteHeightMapFile(const ZmVectoriel& map, ShadraByteWriter& out) {
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  const float* cells = map.GetCells();
  const size_t count = cells ? static_cast<size_t>(nx) * static_cast<size_t>(ny) : 0;
  // The heights are those of the defined nodes (0 and 0 when none is).
  double low = 0, high = 0;
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    const float z = cells[i];
    // The negated comparison also skips NaN, for which any comparison is false. Skipped cells are
    // still written with the others; they only stay out of the lowest and highest height.
    if (z == ZmVectoriel::kEmpty || !(std::fabs(z) < 1e30f)) continue;
    if (!any || z < low) low = z;
    if (!any || z > high) high = z;
    any = true;
  }
  out.Int32(kHeightMapFileSignature);
  out.Double(map.GetOriginX());
  out.Double(map.GetOriginX() + map.GetExtentX());
  out.Double(map.GetOriginY());
  out.Double(map.GetOriginY() + map.GetExtentY());
  out.Double(low);
  out.Double(high);
  // A map without cells is written as 0 by 0, which ReadHeightMapFile refuses.
  out.Int32(count ? nx : 0);
  out.Int32(count ? ny : 0);
  if (count) out.Bytes(cells, count * sizeof(float));
}

bool WriteHeightMapFile(const ZmVectoriel& map, const std::string& path) {
  ShadraByteWriter out;
  WriteHeightMapFile(map, out);
  return ShadraWriteFile(path, out.Data());
}

bool ReadHeightMapFile(ZmVectoriel& map, const unsigned char* data, size_t size) {
  ShadraByteReader in(data, size);
  if (in.Int32() != kHeightMapFileSignature) return false;
  const double x0 = in.Double(), x1 = in.Double(), y0 = in.Double(), y1 = in.Double();
  const double z0 = in.Double();
  // The highest height is read only to move on to the node counts.
  in.Double();
  const int32_t nx = in.Int32(), ny = in.Int32();
  if (in.Failed() || nx < 2 || ny < 2 || nx > 65535 || ny > 65535) return false;
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  // Tested before the cells are allocated, so a false count in the header cannot ask for more
  // memory than the data justifies.
  if (in.Remaining() != count * sizeof(float)) return false;
  const double sizeX = x1 - x0, sizeY = y1 - y0;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(z0) || !std::isfinite(sizeX) ||
      !std::isfinite(sizeY) || !(sizeX > 0) || !(sizeY > 0))
    return false;
  std::vector<float> cells(count);
  if (!in.Bytes(cells.data(), count * sizeof(float))) return false;
  // Built apart and assigned last, so a failing Init leaves the caller's map unchanged.
  ZmVectoriel read;
  if (!read.Init(nx, ny, sizeX, sizeY, x0, y0, z0, cells.data())) return false;
  map = read;
  return true;
}

bool ReadHeightMapFile(ZmVectoriel& map, const std::string& path) {
  std::vector<unsigned char> data;
  return ShadraReadFile(path, data) && ReadHeightMapFile(map, data.data(), data.size());
}
