// Per-tool slice keys of a machine file.
#include "macslice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "macdata.h"
#include "machfile.h"
#include "machlist.h"
#include "shell/draftaapi.h"
#include "win/numbers.h"

namespace {

std::string SlotKey(int slot, const char* name) { return qv::FormatC("%03d_%s", slot, name); }

int32_t ReadI32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

double ReadF64(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The keys of one slot in the order of the machine-wide form.
struct SlotValues {
  int nbSlice = 0;
  double profZ[4] = {};
  double fzVal[3] = {};
  int fzI[4] = {};
  double fxyVal[3] = {};
  int fxyI[4] = {};
  int hcur[4] = {};
  double delay[3] = {};
  double surfPos = 0.0;
  int auxS = 0, auxC = 0, aux0 = 0, aux1 = 0;
};

void WriteSlot(const CString& f, int slot, const SlotValues& v, MacDataRecord* r) {
  MacSetInt(f, SlotKey(slot, "GnbSlice").c_str(), v.nbSlice);
  MacSetString(f, SlotKey(slot, "GprofZ").c_str(), MacFormatDoubles(v.profZ, 4));
  MacSetString(f, SlotKey(slot, "GFzVal").c_str(), MacFormatDoubles(v.fzVal, 3));
  MacSetString(f, SlotKey(slot, "GFzI").c_str(), MacFormatInts(v.fzI, 4));
  MacSetString(f, SlotKey(slot, "GFxyVal").c_str(), MacFormatDoubles(v.fxyVal, 3));
  MacSetString(f, SlotKey(slot, "GFxyI").c_str(), MacFormatInts(v.fxyI, 4));
  MacSetString(f, SlotKey(slot, "Hcur").c_str(), MacFormatInts(v.hcur, 4));
  MacSetString(f, SlotKey(slot, "DelayVal").c_str(), MacFormatDoubles(v.delay, 3));
  MacSetDouble(f, SlotKey(slot, "SurfPos").c_str(), v.surfPos);
  MacSetInt(f, SlotKey(slot, "AuxS").c_str(), v.auxS);
  MacSetInt(f, SlotKey(slot, "AuxC").c_str(), v.auxC);
  MacSetInt(f, SlotKey(slot, "Aux0").c_str(), v.aux0);
  MacSetInt(f, SlotKey(slot, "Aux1").c_str(), v.aux1);
  if (!r || slot < 0 || slot >= kMacToolSlots) return;
  r->SlotNbSlice[slot] = v.nbSlice;
  std::copy(v.profZ, v.profZ + 4, r->SlotProfZ[slot]);
  std::copy(v.fzVal, v.fzVal + 3, r->SlotFzVal[slot]);
  std::copy(v.fzI, v.fzI + 4, r->SlotFzI[slot]);
  std::copy(v.fxyVal, v.fxyVal + 3, r->SlotFxyVal[slot]);
  std::copy(v.fxyI, v.fxyI + 4, r->SlotFxyI[slot]);
  std::copy(v.hcur, v.hcur + 4, r->SlotHcur[slot]);
  std::copy(v.delay, v.delay + 3, r->SlotDelay[slot]);
  r->SlotSurfPos[slot] = v.surfPos;
  r->SlotAuxS[slot] = v.auxS;
  r->SlotAuxC[slot] = v.auxC;
  r->SlotAux0[slot] = v.aux0;
  r->SlotAux1[slot] = v.aux1;
}

// What every slot of the machine-wide form shares: feeds, dwell, switches.
SlotValues MachineWide(const MachineSettings& s) {
  SlotValues v;
  std::copy(s.GprofZ, s.GprofZ + 4, v.profZ);
  std::copy(s.GFzVal, s.GFzVal + 3, v.fzVal);
  std::copy(s.GFzI, s.GFzI + 4, v.fzI);
  std::copy(s.GFxyVal, s.GFxyVal + 3, v.fxyVal);
  std::copy(s.GFxyI, s.GFxyI + 4, v.fxyI);
  const int hcur = s.DwellLevel >= 1 && s.DwellLevel <= 3 ? s.DwellLevel - 1 : -1;
  std::fill(v.hcur, v.hcur + 4, hcur);
  std::copy(s.Htab, s.Htab + 3, v.delay);
  v.surfPos = 0.0;
  v.auxS = s.Sset;
  v.auxC = s.Mset8;
  v.aux0 = s.Mset42;
  v.aux1 = s.Mset44;
  return v;
}

}  // namespace

void WriteToolSlots(const CString& f, const MachineSettings& s, MacDataRecord* r, int first, int end, int sliceCount) {
  SlotValues v = MachineWide(s);
  v.nbSlice = sliceCount;
  for (int slot = std::max(first, 0); slot < end && slot < kMacToolSlots; ++slot) WriteSlot(f, slot, v, r);
}

void WriteCuttingSlot(const CString& f, const MachineSettings& s, MacDataRecord* r, int slot, int lastSlice) {
  const int i = std::clamp(lastSlice, 0, 3);
  SlotValues v = MachineWide(s);
  v.nbSlice = 1;
  std::fill(v.profZ, v.profZ + 4, s.GprofZ[i]);
  std::fill(v.fzI, v.fzI + 4, s.GFzI[i]);
  std::fill(v.fxyI, v.fxyI + 4, s.GFxyI[i]);
  WriteSlot(f, slot, v, r);
}

void WriteColourToolSlot(const CString& f, int slot) {
  const int size = ColorToolGetData(static_cast<short>(slot), 0, nullptr);
  if (size <= 0) return;
  std::vector<unsigned char> block(static_cast<size_t>(size));
  const int got = ColorToolGetData(static_cast<short>(slot), size, block.data());
  if (got < 584) return;
  const unsigned char* b = block.data();
  if (ReadI32(b + 4) != 1) return;
  const int count = ReadI32(b + 476);
  if (count < 0) return;
  const int taken = std::min(count, 4);
  if (static_cast<size_t>(got) < 584u + 24u * static_cast<size_t>(taken)) return;
  SlotValues v;
  v.nbSlice = count;
  for (int i = 0; i < 3; ++i) {
    v.fxyVal[i] = ReadF64(b + 480 + 8 * i);
    v.fzVal[i] = ReadF64(b + 504 + 8 * i);
    v.delay[i] = ReadF64(b + 536 + 8 * i);
  }
  v.surfPos = ReadF64(b + 560);
  v.auxS = ReadI32(b + 568);
  v.auxC = ReadI32(b + 572);
  v.aux0 = ReadI32(b + 576);
  v.aux1 = ReadI32(b + 580);
  for (int i = 0; i < 4; ++i) {
    if (i < taken) {
      const unsigned char* e = b + 584 + 24 * i;
      v.profZ[i] = ReadF64(e);
      v.fxyI[i] = ReadI32(e + 8);
      v.fzI[i] = ReadI32(e + 12);
      v.hcur[i] = ReadI32(e + 16) - 1;
    } else {
      v.profZ[i] = 0.0;
      v.fxyI[i] = v.fzI[i] = 0;
      v.hcur[i] = -1;
    }
  }
  // The per-colour form writes its keys in its own order.
  MacSetInt(f, SlotKey(slot, "GnbSlice").c_str(), v.nbSlice);
  MacSetString(f, SlotKey(slot, "GFzVal").c_str(), MacFormatDoubles(v.fzVal, 3));
  MacSetString(f, SlotKey(slot, "GFxyVal").c_str(), MacFormatDoubles(v.fxyVal, 3));
  MacSetString(f, SlotKey(slot, "DelayVal").c_str(), MacFormatDoubles(v.delay, 3));
  MacSetDouble(f, SlotKey(slot, "SurfPos").c_str(), v.surfPos);
  MacSetInt(f, SlotKey(slot, "AuxS").c_str(), v.auxS);
  MacSetInt(f, SlotKey(slot, "AuxC").c_str(), v.auxC);
  MacSetInt(f, SlotKey(slot, "Aux0").c_str(), v.aux0);
  MacSetInt(f, SlotKey(slot, "Aux1").c_str(), v.aux1);
  MacSetString(f, SlotKey(slot, "GprofZ").c_str(), MacFormatDoubles(v.profZ, 4));
  MacSetString(f, SlotKey(slot, "Hcur").c_str(), MacFormatInts(v.hcur, 4));
  MacSetString(f, SlotKey(slot, "GFzI").c_str(), MacFormatInts(v.fzI, 4));
  MacSetString(f, SlotKey(slot, "GFxyI").c_str(), MacFormatInts(v.fxyI, 4));
}

void WriteSliceKeys(const CString& f, const MachineSettings& s, bool usesColor9, MacDataRecord* r) {
  if (s.Menu2DGlobal != 0) {
    const int n = std::clamp(s.GnbSlice, 0, 4);
    if (n > 1 && s.CuttingForMatrix != 0 && usesColor9) {
      WriteToolSlots(f, s, r, 0, 9, n - 1);
      WriteCuttingSlot(f, s, r, 9, n - 1);
    } else {
      WriteToolSlots(f, s, r, 0, 10, n);
    }
  } else {
    for (int slot = 0; slot < kMacToolSlots; ++slot) WriteColourToolSlot(f, slot);
  }
}
