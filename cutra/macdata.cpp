// The machining settings record kept with the drawing.
#include "macdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "machfile.h"
#include "shell/draftaapi.h"
#include "win/codepage.h"

namespace {

constexpr size_t kCylNameOffset = 1568;
constexpr size_t kCylNameBytes = 64;
// Four bytes less than the field, so a stored name is always followed by a zero.
constexpr size_t kCylNameStored = 60;
constexpr size_t kOutlineOffset = 2120;
// An entry is a count of 4 bytes, 4 bytes left zero and 16 bytes a point, so 1608 holds 100
// points.
constexpr size_t kEntryBytes = 1608;

// Puts numbers down lowest byte first whatever the host's byte order: 2120 (0x848) becomes 48 08
// 00 00. Nothing is checked against a size, so the caller's buffer must reach past the last offset
// written.
class Writer {
 public:
  explicit Writer(unsigned char* base) : m_base(base) {}
  void I32(size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) m_base[at + i] = static_cast<unsigned char>(u >> (8 * i));
  }
  void F64(size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) m_base[at + i] = static_cast<unsigned char>(u >> (8 * i));
  }
  void I32s(size_t at, const int* v, int n) {
    for (int i = 0; i < n; ++i) I32(at + 4 * i, v[i]);
  }
  void F64s(size_t at, const double* v, int n) {
    for (int i = 0; i < n; ++i) F64(at + 8 * i, v[i]);
  }

 private:
  unsigned char* m_base;
};

// Reads from the bytes given; what lies past their end reads as zero.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
  int32_t I32(size_t at) const {
    uint32_t u = 0;
    // From the highest byte down, the reverse of Writer's order.
    for (int i = 3; i >= 0; --i) u = u << 8 | Byte(at + i);
    return static_cast<int32_t>(u);
  }
  double F64(size_t at) const {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | Byte(at + i);
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
  }
  void I32s(size_t at, int* v, int n) const {
    for (int i = 0; i < n; ++i) v[i] = I32(at + 4 * i);
  }
  void F64s(size_t at, double* v, int n) const {
    for (int i = 0; i < n; ++i) v[i] = F64(at + 8 * i);
  }
  // The one bounds check, through which the other reads pass. With a size of 0 the pointer is not
  // touched and may be null, which ParseMacDataRecord uses for a record without outlines.
  unsigned char Byte(size_t at) const { return at < m_size ? m_data[at] : 0; }

 private:
  const unsigned char* m_data;
  size_t m_size;
};

bool AllFinite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// Both limits are allowed values.
bool InRange(const int* v, int n, int lo, int hi) {
  for (int i = 0; i < n; ++i)
    if (v[i] < lo || v[i] > hi) return false;
  return true;
}

// The cylinder name as stored: Windows-1252 where it fits, cut to 60 bytes.
void StoreName(const CString& name, unsigned char* out) {
  std::string bytes;
  const bool singleByte = qv::Utf8ToCp1252Exact(name.Utf8(), bytes);
  if (!singleByte) bytes = name.Utf8();
  size_t n = std::min(bytes.size(), kCylNameStored);
  if (!singleByte && bytes.size() > n)
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  // No closing zero is written; the field must be zero already, as in StoreMacDataRecord's fresh
  // buffer.
  std::memcpy(out, bytes.data(), n);
}

CString ReadName(const Reader& in) {
  std::string bytes;
  for (size_t i = 0; i < kCylNameBytes; ++i) {
    const unsigned char c = in.Byte(kCylNameOffset + i);
    if (c == 0) break;
    bytes += static_cast<char>(c);
  }
  // The record does not say which encoding was stored, so the bytes are tried as UTF-8 first.
  // Plain ASCII reads the same either way.
  return CString(qv::IsValidUtf8(bytes) ? bytes : qv::Cp1252ToUtf8(bytes));
}

}  // namespace

// Every entry and point is written, used or not, so the offsets do not depend on the counts. The
// counts are clamped to limits that ReadCutLineTable accepts, and the clearing leaves the gaps
// between fields zero.
void WriteCutLineTable(const CutLineTable& table, unsigned char* out) {
  std::memset(out, 0, kCutLineTableBytes);
  Writer w(out);
  const int count = std::clamp(table.count, 0, kMaxCutLines);
  w.I32(0, count);
  for (int e = 0; e < kMaxCutLines; ++e) {
    const CutLineEntry& line = table.lines[e];
    const size_t at = 8 + kEntryBytes * e;
    w.I32(at, std::clamp(line.count, 0, kMaxCutLinePoints));
    for (int p = 0; p < kMaxCutLinePoints; ++p) {
      w.F64(at + 8 + 16 * p, line.points[p].x);
      w.F64(at + 16 + 16 * p, line.points[p].y);
    }
  }
}

// Reads into a table of its own and copies it at the end, so `table` is unchanged when false is
// returned. A size of 0 gives a count of 0 and succeeds with an empty table.
bool ReadCutLineTable(const unsigned char* in, size_t size, CutLineTable& table) {
  const Reader r(in, size);
  const int count = r.I32(0);
  if (count < 0 || count > kMaxCutLines) return false;
  auto read = std::make_unique<CutLineTable>();
  read->count = count;
  for (int e = 0; e < kMaxCutLines; ++e) {
    CutLineEntry& line = read->lines[e];
    const size_t at = 8 + kEntryBytes * e;
    line.count = r.I32(at);
    if (line.count < 0 || line.count > kMaxCutLinePoints) {
      // Entries past the count carry nothing: a stray value there is not an error.
      if (e < count) return false;
      line.count = 0;
    }
    for (int p = 0; p < kMaxCutLinePoints; ++p) {
      line.points[p].x = r.F64(at + 8 + 16 * p);
      line.points[p].y = r.F64(at + 16 + 16 * p);
      // Only points in use must be finite; the rest are read as they stand.
      if (e < count && p < line.count && !(std::isfinite(line.points[p].x) && std::isfinite(line.points[p].y)))
        return false;
    }
  }
  table = *read;
  return true;
}

// The offsets here and in ParseMacDataRecord are one layout and must change together. The size and
// version written are the current constants; r.Version is not used.
std::vector<unsigned char> StoreMacDataRecord(const MacDataRecord& r) {
  std::vector<unsigned char> bytes(kMacDataRecordSize, 0);
  Writer w(bytes.data());
  w.I32(0, kMacDataRecordSize);
  w.I32(4, kMacDataRecordVersion);
  w.I32(8, r.TyUs);
  w.I32(12, r.TyZp);
  w.F64(16, r.Zi);
  w.F64(24, r.Zd);
  w.F64(32, r.Zf);
  w.F64(40, r.Zp);
  w.F64(48, r.Zg);
  w.F64s(56, r.Htab, 3);
  w.I32(80, r.Hset);
  w.I32(84, r.Hcur);
  w.I32(88, r.Spindle);
  w.I32(92, r.Coolant);
  w.I32(96, r.ToolChange);
  w.I32(100, r.Aux40);
  w.I32(104, r.Aux42);
  w.I32(108, r.Aux44);
  w.I32(112, r.PositionCalage);
  w.I32(116, r.MirroringXY);
  w.I32(120, r.Rotate90XY);
  w.I32(124, r.GnbSlice);
  w.F64s(128, r.GprofZ, 4);
  w.F64s(160, r.GFzVal, 3);
  w.I32s(184, r.GFzI, 4);
  w.F64s(200, r.GFxyVal, 3);
  w.I32s(224, r.GFxyI, 4);
  w.I32(240, r.CuttingForMatrix);
  w.I32s(244, r.SlotNbSlice, kMacToolSlots);
  // Each field is a block running over all slots, not one block per slot: SlotFzVal of slot 3
  // starts at 608 + 24 * 3 = 680. With 10 slots each block ends where the next begins, for example
  // 288 + 32 * 10 = 608, so more slots would overlap.
  for (int s = 0; s < kMacToolSlots; ++s) {
    w.F64s(288 + 32 * s, r.SlotProfZ[s], 4);
    w.F64s(608 + 24 * s, r.SlotFzVal[s], 3);
    w.I32s(848 + 16 * s, r.SlotFzI[s], 4);
    w.F64s(1008 + 24 * s, r.SlotFxyVal[s], 3);
    w.I32s(1248 + 16 * s, r.SlotFxyI[s], 4);
    w.I32s(1408 + 16 * s, r.SlotHcur[s], 4);
    w.F64s(1640 + 24 * s, r.SlotDelay[s], 3);
  }
  StoreName(r.CylName, bytes.data() + kCylNameOffset);
  w.F64(1632, r.VyqCylDcur);
  w.F64s(1880, r.SlotSurfPos, kMacToolSlots);
  w.I32s(1960, r.SlotAuxS, kMacToolSlots);
  w.I32s(2000, r.SlotAuxC, kMacToolSlots);
  w.I32s(2040, r.SlotAux0, kMacToolSlots);
  w.I32s(2080, r.SlotAux1, kMacToolSlots);
  WriteCutLineTable(r.Outlines, bytes.data() + kOutlineOffset);
  return bytes;
}

// Builds the record aside and assigns it last, so `out` is unchanged on failure. A short record is
// accepted if it declares its true length; fields past its end are zero.
bool ParseMacDataRecord(const unsigned char* data, size_t size, MacDataRecord& out) {
  if (!data || size <= 10) return false;
  const Reader in(data, size);
  const int64_t declared = in.I32(0);
  const bool whole = size >= static_cast<size_t>(kMacDataRecordSize);
  // The second form lets through a longer record of which only the first kMacDataRecordSize bytes
  // were fetched, as ApplyDocumentMacData does: its declared size is then above `size`. The 64-bit
  // type keeps a negative declared size from matching.
  if (!(declared == static_cast<int64_t>(size) || (whole && declared >= kMacDataRecordSize))) return false;
  auto r = std::make_unique<MacDataRecord>();
  r->Version = in.I32(4);
  if (r->Version < 1) return false;
  r->TyUs = in.I32(8);
  r->TyZp = in.I32(12);
  r->Zi = in.F64(16);
  r->Zd = in.F64(24);
  r->Zf = in.F64(32);
  r->Zp = in.F64(40);
  r->Zg = in.F64(48);
  in.F64s(56, r->Htab, 3);
  r->Hset = in.I32(80);
  r->Hcur = in.I32(84);
  r->Spindle = in.I32(88);
  r->Coolant = in.I32(92);
  r->ToolChange = in.I32(96);
  r->Aux40 = in.I32(100);
  r->Aux42 = in.I32(104);
  r->Aux44 = in.I32(108);
  r->PositionCalage = in.I32(112);
  r->MirroringXY = in.I32(116);
  r->Rotate90XY = in.I32(120);
  r->GnbSlice = in.I32(124);
  in.F64s(128, r->GprofZ, 4);
  in.F64s(160, r->GFzVal, 3);
  in.I32s(184, r->GFzI, 4);
  in.F64s(200, r->GFxyVal, 3);
  in.I32s(224, r->GFxyI, 4);
  r->CuttingForMatrix = in.I32(240);
  in.I32s(244, r->SlotNbSlice, kMacToolSlots);
  for (int s = 0; s < kMacToolSlots; ++s) {
    in.F64s(288 + 32 * s, r->SlotProfZ[s], 4);
    in.F64s(608 + 24 * s, r->SlotFzVal[s], 3);
    in.I32s(848 + 16 * s, r->SlotFzI[s], 4);
    in.F64s(1008 + 24 * s, r->SlotFxyVal[s], 3);
    in.I32s(1248 + 16 * s, r->SlotFxyI[s], 4);
    in.I32s(1408 + 16 * s, r->SlotHcur[s], 4);
    in.F64s(1640 + 24 * s, r->SlotDelay[s], 3);
  }
  r->CylName = ReadName(in);
  r->VyqCylDcur = in.F64(1632);
  in.F64s(1880, r->SlotSurfPos, kMacToolSlots);
  in.I32s(1960, r->SlotAuxS, kMacToolSlots);
  in.I32s(2000, r->SlotAuxC, kMacToolSlots);
  in.I32s(2040, r->SlotAux0, kMacToolSlots);
  in.I32s(2080, r->SlotAux1, kMacToolSlots);

  // What is read back must be usable as it stands.
  const double reals[] = {r->Zi, r->Zd, r->Zf, r->Zp, r->Zg, r->VyqCylDcur};
  // These are the reals that ApplyMacDataBytes copies into the settings.
  if (!AllFinite(reals, 6) || !AllFinite(r->Htab, 3) || !AllFinite(r->GprofZ, 4) || !AllFinite(r->GFzVal, 3) ||
      !AllFinite(r->GFxyVal, 3))
    return false;
  if (r->TyUs < 0 || r->TyUs > 2 || r->TyZp < 0 || r->TyZp > 2) return false;
  if (r->PositionCalage < 0 || r->PositionCalage > 11) return false;
  if (r->GnbSlice < 0 || r->GnbSlice > 4 || !InRange(r->GFzI, 4, 0, 2) || !InRange(r->GFxyI, 4, 0, 2)) {
    // A per-colour save leaves every machine-wide slice field zero; anything else must be usable.
    return false;
  }
  // A record that stops at or before the outlines gets a null pointer with size 0, which reads as
  // an empty table.
  const size_t tableBytes = size > kOutlineOffset ? size - kOutlineOffset : 0;
  if (!ReadCutLineTable(tableBytes ? data + kOutlineOffset : nullptr, tableBytes, r->Outlines)) return false;
  out = *r;
  return true;
}

// Nothing in `s` or `outlines` changes unless the whole record parses. After that the version
// decides: the cylinder is taken from version 2 on, the outlines from any.
bool ApplyMacDataBytes(const unsigned char* data, size_t size, MachineSettings& s, CutLineTable& outlines) {
  auto r = std::make_unique<MacDataRecord>();
  if (!ParseMacDataRecord(data, size, *r)) return false;
  if (r->Version >= 1) {
    s.TyUs = r->TyUs;
    s.TyZp = r->TyZp;
    s.Zi = r->Zi;
    s.Zd = r->Zd;
    s.Zf = r->Zf;
    s.Zg = r->Zg;
    s.Zp = r->Zp;
    std::copy(r->Htab, r->Htab + 3, s.Htab);
    // Moves -1..2 up to 0..3, so an Hcur of 1 gives level 2. An unset Hset or an Hcur out of range
    // gives 0.
    s.DwellLevel = r->Hset != 0 && r->Hcur >= -1 && r->Hcur <= 2 ? r->Hcur + 1 : 0;
    s.Sset = r->Spindle;
    s.Mset8 = r->Coolant;
    s.Tset = r->ToolChange;
    s.Mset40 = r->Aux40;
    s.Mset42 = r->Aux42;
    s.Mset44 = r->Aux44;
    s.PositionCalage = r->PositionCalage;
    // Mirroring takes 0 to 3 and the quarter turn adds 4, so the result is 0 to 7: mirroring 2
    // with the turn gives 6.
    s.Orientation = std::clamp(r->MirroringXY, 0, 3) + (r->Rotate90XY != 0 ? 4 : 0);
    // A save in the per-colour form wrote no machine-wide slices (all zero): the machine file's
    // slices stay rather than a slice count and feeds of zero.
    if (r->GnbSlice > 0) {
      s.GnbSlice = r->GnbSlice;
      std::copy(r->GprofZ, r->GprofZ + 4, s.GprofZ);
      std::copy(r->GFzVal, r->GFzVal + 3, s.GFzVal);
      std::copy(r->GFzI, r->GFzI + 4, s.GFzI);
      std::copy(r->GFxyVal, r->GFxyVal + 3, s.GFxyVal);
      std::copy(r->GFxyI, r->GFxyI + 4, s.GFxyI);
      s.CuttingForMatrix = r->CuttingForMatrix;
    }
  }
  if (r->Version >= 2) {
    // The record holds the cylinder's name, not its number, so the number is looked up in the
    // current list. The first equal name wins, and 0 stays when there is none. The loop includes
    // index kMaxCylinders.
    s.VyqCylNo = 0;
    for (int k = 0; k <= s.VyqCylNb && k <= kMaxCylinders; ++k) {
      if (s.Cylinders[k].Name.Utf8() == r->CylName.Utf8()) {
        s.VyqCylNo = k;
        break;
      }
    }
    s.VyqCylDcur = r->VyqCylDcur;
    // After the record's diameter is in place, so that the limit applies to it.
    LimitCylinderDiameter(s);
  }
  outlines = r->Outlines;
  return true;
}

bool ApplyDocumentMacData(MachineSettings& s, CutLineTable& outlines) {
  std::vector<unsigned char> bytes(kMacDataRecordSize, 0);
  const int n = MacGetData(kMacDataRecordSize, bytes.data());
  // The same lower limit as in ParseMacDataRecord; it also keeps a negative result from the cast
  // to size_t below.
  if (n <= 10) return false;
  // The result is held to the buffer's size, as a larger one would have the parser read past its
  // end.
  return ApplyMacDataBytes(bytes.data(), static_cast<size_t>(std::min(n, kMacDataRecordSize)), s, outlines);
}

// Overwrites the outlines in the caller's `r`; its other fields must be filled beforehand, as they
// are stored as they stand. From `s` come only the machine's name, driver and dimensions, which
// are set apart from the record.
void StoreDocumentMacData(const MachineSettings& s, MacDataRecord& r, const CutLineTable& outlines) {
  r.Outlines = outlines;
  std::vector<unsigned char> bytes = StoreMacDataRecord(r);
  MacSetData(static_cast<long>(bytes.size()), bytes.data());
  MacSetMacName(s.NomMachine);
  MacSetMacDrv(s.DLL);
  const double zero = 0.0;
  // The sizes can carry a sign; the box handed on starts at zero and takes their magnitudes, so
  // -1.2 gives 1.2.
  const double sx = std::fabs(s.SizeX), sy = std::fabs(s.SizeY), sz = std::fabs(s.SizeZ);
  MacSetMacDim(zero, zero, zero, sx, sy, sz);
}
