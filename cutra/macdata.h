// The machining settings record that the machining dialog keeps with the drawing (MacDataRecord):
// a fixed binary record of 162928 bytes, little-endian, handed to the main program as an opaque
// block (MacSetData) and read back at every load of a machine file (MacGetData).
//
// In memory the record is an ordinary value (MacDataRecord); the byte layout exists only in
// StoreMacDataRecord/ParseMacDataRecord.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "afx/cstring.h"

struct MachineSettings;

inline constexpr int kMacDataRecordSize = 162928;
inline constexpr int kMacDataRecordVersion = 3;
inline constexpr int kMacToolSlots = 10;

// The cut lines of a long plate or the panel outlines made by the last splitting: at most 100
// polylines of at most 100 points. On disk: count, 4 zero bytes, then 100 entries of 1608 bytes
// (point count, 4 zero bytes, 100 points x, y).
inline constexpr int kMaxCutLines = 100;
inline constexpr int kMaxCutLinePoints = 100;
inline constexpr int kCutLineTableBytes = 160808;

struct CutLinePoint {
  double x = 0.0;
  double y = 0.0;
};

struct CutLineEntry {
  int count = 0;  // 0..kMaxCutLinePoints
  CutLinePoint points[kMaxCutLinePoints];
};

struct CutLineTable {
  int count = 0;  // 0..kMaxCutLines
  CutLineEntry lines[kMaxCutLines];
};

// Writes the table's bytes (kCutLineTableBytes) at `out`; counts are limited to their ranges.
void WriteCutLineTable(const CutLineTable& table, unsigned char* out);
// Reads a table; false (table unchanged) when a count lies outside its range or a point is not a
// finite number.
bool ReadCutLineTable(const unsigned char* in, size_t size, CutLineTable& table);

struct MacDataRecord {
  int Version = kMacDataRecordVersion;
  int TyUs = 0;
  int TyZp = 0;
  double Zi = 0, Zd = 0, Zf = 0, Zp = 0, Zg = 0;
  double Htab[3] = {0, 0, 0};
  int Hset = 0;
  int Hcur = 0;
  int Spindle = 0, Coolant = 0, ToolChange = 0, Aux40 = 0, Aux42 = 0, Aux44 = 0;
  int PositionCalage = 0;
  int MirroringXY = 0;
  int Rotate90XY = 0;
  // Machine-wide slices (zero after a per-colour save).
  int GnbSlice = 0;
  double GprofZ[4] = {0, 0, 0, 0};
  double GFzVal[3] = {0, 0, 0};
  int GFzI[4] = {0, 0, 0, 0};
  double GFxyVal[3] = {0, 0, 0};
  int GFxyI[4] = {0, 0, 0, 0};
  int CuttingForMatrix = 0;
  // Per tool slot (zero after a per-colour save; never read back).
  int SlotNbSlice[kMacToolSlots] = {};
  double SlotProfZ[kMacToolSlots][4] = {};
  double SlotFzVal[kMacToolSlots][3] = {};
  int SlotFzI[kMacToolSlots][4] = {};
  double SlotFxyVal[kMacToolSlots][3] = {};
  int SlotFxyI[kMacToolSlots][4] = {};
  int SlotHcur[kMacToolSlots][4] = {};
  CString CylName;  // name of the cylinder in use; its first 60 bytes are stored
  double VyqCylDcur = 0;
  double SlotDelay[kMacToolSlots][3] = {};
  double SlotSurfPos[kMacToolSlots] = {};
  int SlotAuxS[kMacToolSlots] = {};
  int SlotAuxC[kMacToolSlots] = {};
  int SlotAux0[kMacToolSlots] = {};
  int SlotAux1[kMacToolSlots] = {};
  CutLineTable Outlines;
};

// The record's 162928 bytes (size and version 3 in front).
std::vector<unsigned char> StoreMacDataRecord(const MacDataRecord& record);
// Reads a record from `size` bytes. Accepted: more than 10 bytes; a version of 1 or more; a size
// field that is the byte count given (an older, shorter record) or, for a full 162928 bytes, at
// least that; every count, choice and switch within its range and every real finite. Bytes the
// record does not hold read as zero. False, and `record` unchanged, otherwise.
bool ParseMacDataRecord(const unsigned char* data, size_t size, MacDataRecord& record);

// Saving (after the machine file's keys were written): the record built from the settings
// (`record` already holds the per-slot values written by the slice writers) goes to the current
// document with MacSetData, then the machine's name, driver and size (0, 0, 0, |SIZEX|, |SIZEY|,
// |SIZEZ|) with MacSetMacName, MacSetMacDrv, MacSetMacDim.
void StoreDocumentMacData(const MachineSettings& settings, MacDataRecord& record, const CutLineTable& outlines);

// Loading: the current document's record, when it holds a valid one, replaces the settings it
// carries (version 1: Z levels, dwell, switches, reference point, orientation and - when the save
// wrote them - the machine-wide slices; version 2 and later also the cylinder in use and its
// diameter) and the outline table. Returns false, with nothing changed, when the document holds
// no record or a damaged one.
bool ApplyDocumentMacData(MachineSettings& settings, CutLineTable& outlines);
// The same from given bytes (what ApplyDocumentMacData reads from the document).
bool ApplyMacDataBytes(const unsigned char* data, size_t size, MachineSettings& settings, CutLineTable& outlines);
