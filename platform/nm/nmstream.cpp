// The stored form of solids: a head with tag, version, length and checksum, then the body.
#include "nm/nmstream.h"

#include <BinTools.hxx>
#include <TopoDS_Shape.hxx>
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "nm/iwbrep.h"
#include "nm/nmimpl.h"

namespace {
// Load accepts exactly this number, so raising it makes every solid stored under the old one
// unreadable.
constexpr std::uint32_t kVersion = 1;
// Largest body a reader accepts (bytes).
constexpr std::uint64_t kMaxBody = std::uint64_t(1) << 31;
constexpr long kColourAttribute = 100;

// The reflected CRC-32, with all ones as start value and final xor; no bytes at all give 0. The
// table holds the eight shift steps for each byte value, so the last loop takes a byte at a time.
std::uint32_t Crc32(const unsigned char* p, std::size_t n) {
  static std::uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Low byte first whatever the machine's own order, as the shifts work on values: PutU(out, 0x0102,
// 4) appends 02 01 00 00.
void PutU(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
std::uint64_t GetU(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
void PutD(std::string& out, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, 8);
  PutU(out, v, 8);
}
double GetD(const unsigned char* p) {
  const std::uint64_t v = GetU(p, 8);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
}  // namespace

// The body is built whole in memory first, because the head before it carries its length and
// checksum. After IW_ERR_STREAM the stream may hold part of a solid.
IwStatus NmAlgLoadSave::Save(const IwBrep& brep, NmStream& stream) {
  std::string body;
  PutD(body, brep.GetTolerance());
  const auto* colour = dynamic_cast<const IwVector3dAttribute*>(brep.FindAttribute(kColourAttribute));
  body.push_back(colour ? 1 : 0);
  // Three doubles are written with or without a colour, which keeps the shape length at byte 33 (8
  // + 1 + 24) and the shape at byte 41, where Load looks for them.
  for (int i = 0; i < 3; ++i) PutD(body, colour ? colour->GetVector()[i] : 0.0);
  std::string shapeBytes;
  const TopoDS_Shape& shape = nm::ShapeOf(const_cast<IwBrep&>(brep));
  if (!shape.IsNull()) {
    try {
      std::ostringstream os(std::ios::binary);
      BinTools::Write(shape, os);
      if (!os) return IW_ERR_KERNEL;
      shapeBytes = os.str();
    } catch (const Standard_Failure&) {
      return IW_ERR_KERNEL;
    }
  }
  // A solid without a shape is stored with length 0, and Load turns that back into a null shape.
  PutU(body, shapeBytes.size(), 8);
  body += shapeBytes;

  std::string head(kTag, 4);
  PutU(head, kVersion, 4);
  PutU(head, body.size(), 8);
  PutU(head, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()), 4);
  if (!stream.Write(head.data(), unsigned(head.size()))) return IW_ERR_STREAM;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t n = std::min<std::size_t>(body.size() - at, 1u << 20);
    if (!stream.Write(body.data() + at, unsigned(n))) return IW_ERR_STREAM;
    at += n;
  }
  return IW_SUCCESS;
}

IwStatus NmAlgLoadSave::Load(IwBrep& brep, NmStream& stream) {
  unsigned char head[kHeadSize];
  if (!stream.Read(head, 4)) return IW_ERR_STREAM;
  if (std::memcmp(head, kTag, 4) != 0) return IW_ERR_FOREIGN_FORMAT;
  if (!stream.Read(head + 4, kHeadSize - 4)) return IW_ERR_STREAM;
  if (GetU(head + 4, 4) != kVersion) return IW_ERR_FORMAT;
  const std::uint64_t length = GetU(head + 8, 8);
  const std::uint32_t crc = std::uint32_t(GetU(head + 16, 4));
  // 41 bytes is a body whose shape length is 0; the fixed offsets and the subtraction of 41 below
  // rely on this lower bound.
  if (length > kMaxBody || length < 8 + 1 + 24 + 8) return IW_ERR_FORMAT;
  // Read in pieces, so that a false length on a short stream fails before it allocates much.
  std::string body;
  while (body.size() < length) {
    const std::size_t n = std::min<std::size_t>(std::size_t(length) - body.size(), 1u << 20);
    const std::size_t at = body.size();
    body.resize(at + n);
    if (!stream.Read(&body[at], unsigned(n))) return IW_ERR_STREAM;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(body.data());
  if (Crc32(b, body.size()) != crc) return IW_ERR_FORMAT;
  const double tolerance = GetD(b);
  const int hasColour = b[8];
  // The negated comparison also refuses NaN, which compares false with everything; infinity passes
  // it and is caught by isfinite.
  if (hasColour > 1 || !(tolerance >= 0) || !std::isfinite(tolerance)) return IW_ERR_FORMAT;
  const IwVector3d colour(GetD(b + 9), GetD(b + 17), GetD(b + 25));
  const std::uint64_t shapeLen = GetU(b + 33, 8);
  if (shapeLen != body.size() - 41) return IW_ERR_FORMAT;
  TopoDS_Shape shape;
  if (shapeLen) {
    try {
      std::istringstream is(body.substr(41), std::ios::binary);
      BinTools::Read(shape, is);
      if (shape.IsNull()) return IW_ERR_FORMAT;
    } catch (const Standard_Failure&) {
      return IW_ERR_FORMAT;
    } catch (const std::exception&) {
      return IW_ERR_FORMAT;
    }
  }
  // Every check is behind, so brep changes only from here on and each failure return above leaves
  // it as it was. ShapeChanged comes last, when the new shape is in place.
  nm::ShapeOf(brep) = shape;
  brep.SetTolerance(tolerance);
  if (hasColour)
    brep.AddAttribute(new IwVector3dAttribute(kColourAttribute, colour));
  else
    brep.RemoveAttribute(kColourAttribute);
  nm::ShapeChanged(brep);
  return IW_SUCCESS;
}
