// Reader and writer of the machine settings of a machine file.
#include "machfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "macdata.h"
#include "machlist.h"
#include "macslice.h"
#include "shell/unitvalues.h"
#include "win/numbers.h"

namespace {

// A multi-value key: its text (or the default text when absent) parsed over the values, which
// keep what they held where the text gives nothing.
void GetDoubles(const CString& file, const char* key, const char* defaultText, double* values, int count) {
  // An empty default text makes an absent key a no-op, so values preset by the caller survive;
  // STDPOINT_k depends on that to keep its table corner. A short list such as "5" changes only the
  // first value.
  const CString text = MacGetString(file, key, defaultText);
  MacParseDoubles(text, values, count);
}

// Takes whatever integers the text holds without a range check; the caller must bring codes back
// into range afterwards, as is done for GFzI and GFxyI.
void GetInts(const CString& file, const char* key, const char* defaultText, int* values, int count) {
  const CString text = MacGetString(file, key, defaultText);
  MacParseInts(text, values, count);
}

// The values become one comma list with six decimals each, so a length in metres is stored to the
// micrometre and anything finer is lost at the first save.
void SetDoubles(const CString& file, const char* key, const double* values, int count) {
  MacSetString(file, key, MacFormatDoubles(values, count));
}

void SetInts(const CString& file, const char* key, const int* values, int count) {
  MacSetString(file, key, MacFormatInts(values, count));
}

// Replaces a bad code instead of moving it to the nearest limit: PORT 7 becomes 0, not 2. Use it
// for choices, where the nearest code would mean something unrelated; counts and indexes are
// clamped instead.
int InRange(int v, int lo, int hi, int fallback) { return v < lo || v > hi ? fallback : v; }

// The string resource is preferred; the built-in English text stands in when the resource is
// absent or empty, so cylinder entry 0 is never nameless.
CString OnPlateName() {
  CString name;
  if (!name.LoadString(57365) || name.IsEmpty()) name = "On plate";
  return name;
}

}  // namespace

// The accepted letters all take one integer argument, which is what the caller supplies when it
// numbers an output name. "_%02d.ISO" passes; a format with "%s" must not, since it would read the
// number as a pointer.
bool IsNumberFormat(const char* format) { return IsSingleConversionFormat(format, "diuxXo"); }

// Derives UserPointShown from UserPoint, StdPoint[4] and UserRefRel, so all three must be set
// before the call, and it must be called again when one of them changes. UserPoint itself is left
// alone, because that is what the file stores.
void ComputeShownUserPoints(MachineSettings& s) {
  for (int k = 0; k < 6; ++k)
    for (int a = 0; a < 3; ++a) s.UserPointShown[k][a] = s.UserPoint[k][a];
  // With 0 the plain copy made above is already the result: shown and stored coordinates are the
  // same.
  if (s.UserRefRel == 0) return;
  // UserRefRel is a bit set: any value but 0 makes the points relative, and bits 2, 4 and 8 also
  // flip X, Y and Z. With 3, a stored X of 0.30 and a standard X of 0.10 are shown as -0.20.
  const double sign[3] = {(s.UserRefRel & 2) ? -1.0 : 1.0, (s.UserRefRel & 4) ? -1.0 : 1.0,
                          (s.UserRefRel & 8) ? -1.0 : 1.0};
  for (int k = 0; k < 6; ++k)
    for (int a = 0; a < 3; ++a) s.UserPointShown[k][a] = (s.UserPoint[k][a] - s.StdPoint[4][a]) * sign[a];
}

// Needs the cylinder table and VyqCylNo filled in first. With the default limits 0.002 to 0.1, a
// diameter of 0.25 becomes 0.1 and one of 0.001 becomes 0.002. The index is clamped here as well,
// because a caller may have changed VyqCylNo since loading.
void LimitCylinderDiameter(MachineSettings& s) {
  const MachineCylinder& c = s.Cylinders[std::clamp(s.VyqCylNo, 0, kMaxCylinders)];
  if (s.VyqCylDcur > c.Dmax) s.VyqCylDcur = c.Dmax;
  else if (s.VyqCylDcur < c.Dmin) s.VyqCylDcur = c.Dmin;
}

// Minimum and maximum are taken per axis, so a DIMMACHINE whose two corners are given in the
// opposite order yields the same points. For the default table from -1 to 1, corner 3 is (1, 1, 0)
// and code 5 is (0, 0, 0).
void TableCornerPoint(const double dim[6], int corner, double out[3]) {
  const double x0 = std::min(dim[0], dim[3]), x1 = std::max(dim[0], dim[3]);
  const double y0 = std::min(dim[1], dim[4]), y1 = std::max(dim[1], dim[4]);
  const double z0 = std::min(dim[2], dim[5]), z1 = std::max(dim[2], dim[5]);
  // Height 0 is used when the table's Z range contains it, otherwise the nearest end of the range:
  // -1 to 1 gives 0, while 0.1 to 0.5 gives 0.1.
  out[2] = std::clamp(0.0, z0, z1);
  switch (corner) {
    case 1: out[0] = x0, out[1] = y0; break;
    case 2: out[0] = x1, out[1] = y0; break;
    case 3: out[0] = x1, out[1] = y1; break;
    case 4: out[0] = x0, out[1] = y1; break;
    case 5: out[0] = (x0 + x1) / 2, out[1] = (y0 + y1) / 2; break;
    // Z is reset too, overriding the clamped height set above, so code 0 is the exact origin even
    // when that lies outside the table.
    default: out[0] = out[1] = out[2] = 0.0; break;
  }
}

// The order of reading matters: DIMMACHINE comes before the sizes and standard points, TyDri
// before the default positions, VyqCylNb before VyqCylNo, and the points before their shown form.
// Each field read is overwritten, so a settings object can be reused for another machine; ExtName
// is not read and keeps the caller's value.
void LoadMachineSettings(const CString& f, MachineSettings& s) {
  // 1. machine and output
  s.NomMachine = MacGetString(f, "NomMachine", "");
  s.DLL = MacGetString(f, "DLL", "");
  s.PORT = InRange(MacGetInt(f, "PORT", 0), 0, 2, 0);
  GetDoubles(f, "DIMMACHINE", "-1.0,-1.0,-1.0,1.0,1.0,1.0", s.DimMachine, 6);
  // The sizes follow from DIMMACHINE only when their own keys are absent: -1 to 1 gives 2.0. The
  // absolute value keeps a size positive when the corners are swapped.
  s.SizeX = MacGetDouble(f, "SIZEX", std::fabs(s.DimMachine[3] - s.DimMachine[0]));
  s.SizeY = MacGetDouble(f, "SIZEY", std::fabs(s.DimMachine[4] - s.DimMachine[1]));
  s.SizeZ = MacGetDouble(f, "SIZEZ", std::fabs(s.DimMachine[5] - s.DimMachine[2]));
  s.WithCtrlZlevel = MacGetInt(f, "WithCtrlZlevel", 0);
  s.TypeAxe = InRange(MacGetInt(f, "TypeAxe", 0), 0, 7, 0);
  s.CylDir = MacGetInt(f, "CylDir", 0);
  s.TyDri = MacGetInt(f, "TyDri", 0);
  s.CylAxe = MacGetInt(f, "CylAxe", 0);
  s.POINT3D = MacGetInt(f, "POINT3D", 0);
  s.Menu2D = MacGetInt(f, "Menu2D", 0);
  s.Menu2DGlobal = MacGetInt(f, "Menu2DGlobal", 0);
  s.SENDTO = InRange(MacGetInt(f, "SENDTO", 0), 0, 2, 0);
  s.NUMSTART = MacGetInt(f, "NUMSTART", 0);
  s.ExtIsFixed = MacGetInt(f, "ExtIsFixed", 0);
  s.PATH_CHANGE = MacGetInt(f, "PATH_CHANGE", 0);
  // When PATH_CHANGE is 0 the path is emptied, so a path left from a previously loaded machine
  // cannot linger.
  s.PathFileOut = s.PATH_CHANGE != 0 ? MacGetString(f, "PATH_FILE_OUT", "") : CString();
  // ExtEnd of the file counts only for a fixed extension; otherwise the built-in numbered form is
  // used and the key is ignored.
  if (s.ExtIsFixed != 0) {
    s.ExtEnd = MacGetString(f, "ExtEnd", "_%02d.ISO");
    // The extension becomes a format for the file number: only one integer conversion is taken.
    if (!IsNumberFormat(s.ExtEnd)) s.ExtEnd = "_%02d.ISO";
  } else {
    s.ExtEnd = ".U%02d";
  }
  s.PortDescr = MacGetString(f, "PORTDESCR", "");
  s.VTA = MacGetInt(f, "VTA", 0);
  s.AF = MacGetDouble(f, "AF", 1e-05);
  s.AVM = MacGetDouble(f, "AVM", 5e-05);
  s.AVMA = MacGetDouble(f, "AVMA", 1.0);
  // A machine file without the positions or the Z levels gets the drivers' own defaults, not
  // zeros: the dialog writes what it read back into the file, and the driver would then cut and
  // move between contours at the plate's surface.
  const char* positions = s.TyDri == 1 || s.TyDri == 2 ? "0.0,0.0,0.01" : "0.0,0.0,0.02";
  // The third number is the height in metres: 10 mm above the plate for TyDri 1 and 2, 20 mm for
  // the others. The same default serves all three positions.
  GetDoubles(f, "XyzIni", positions, s.XyzIni, 3);
  GetDoubles(f, "XyzUp", positions, s.XyzUp, 3);
  GetDoubles(f, "XyzTch", positions, s.XyzTch, 3);

  // 2. vinyl and specifications
  s.VinylPressure = MacGetDouble(f, "CutPress", 0.0);
  // CutPress is read twice, as a real and as a level, because its meaning depends on the machine
  // kind. A value of 85 gives VinylPressure 85 and PressureLevel 0; on saving, TyDri decides which
  // of the two goes back.
  s.PressureLevel = InRange(MacGetInt(f, "CutPress", 0), 0, 9, 0);
  s.PageFeed = MacGetDouble(f, "PageFeed", 0.0);
  s.NewOrigine = MacGetInt(f, "NewOrigine", 0);
  s.CutLength = InRange(MacGetInt(f, "CutLength", 0), 0, 9, 0);
  s.ContMode = InRange(MacGetInt(f, "ContMode", 0), 0, 1, 0);
  s.CutSpeed = InRange(MacGetInt(f, "CutSpeed", 0), 0, 9, 0);

  // 3. panel
  ReadMachinePanel(f, s.Panel);

  // 4. cylinder, circular machining, points
  s.CylInv = MacGetInt(f, "CylInv", 0);
  s.CylP1 = MacGetDouble(f, "CylP1", 0.0);
  s.CylP2 = MacGetDouble(f, "CylP2", 0.0);
  s.CylD1 = MacGetDouble(f, "CylD1", 0.057);
  s.CylD2 = MacGetDouble(f, "CylD2", 0.057);
  s.CylZ1 = MacGetDouble(f, "CylZ1", 0.0);
  s.CylZ2 = MacGetDouble(f, "CylZ2", 0.0);
  GetDoubles(f, "MatAxeA", "0.0,0.0,0.0", s.MatAxeA, 3);
  GetDoubles(f, "MatAxeB", "0.0,0.0,0.0", s.MatAxeB, 3);
  GetDoubles(f, "MatAxeC", "0.0,0.0,0.0", s.MatAxeC, 3);
  s.CylDirInter = MacGetInt(f, "CylDirInter", 0);
  for (int k = 0; k < 6; ++k) {
    // The corner is put in first and the key parsed over it with an empty default, so a missing
    // STDPOINT_k leaves the corner in place. The index is also the corner code: StdPoint[4], the
    // base of relative user points, starts at the upper left corner and StdPoint[0] at the origin.
    TableCornerPoint(s.DimMachine, k, s.StdPoint[k]);
    // The zeros must be set before parsing, since an absent USERPOINT_k writes nothing and would
    // keep the point of the machine loaded before.
    std::fill(s.UserPoint[k], s.UserPoint[k] + 3, 0.0);
    GetDoubles(f, qv::FormatC("STDPOINT_%d", k).c_str(), "", s.StdPoint[k], 3);
    GetDoubles(f, qv::FormatC("USERPOINT_%d", k).c_str(), "", s.UserPoint[k], 3);
  }

  // 5. cylinders
  s.VyqCylNb = std::clamp(MacGetInt(f, "VyqCylNb", 0), 0, kMaxCylinders);
  // The upper limit is the count just read, so a selection beyond the listed cylinders falls on
  // the last one: number 5 with 3 cylinders becomes 3, and with none it becomes 0, the plate
  // entry.
  s.VyqCylNo = std::clamp(MacGetInt(f, "VyqCylNo", 0), 0, s.VyqCylNb);
  s.Cylinders[0] = MachineCylinder{OnPlateName(), 0.1, 0.002, 0};
  // Entries past VyqCylNb are refilled as well, otherwise they would still show the cylinders of a
  // previously loaded machine.
  for (int k = 1; k <= kMaxCylinders; ++k) s.Cylinders[k] = MachineCylinder{qv::FormatC("TC Id%d", k), 0.1, 0.002, 0};
  // Keys carry a three-digit number starting at 1, such as "001_VyqCylDmax"; entry 0 has no keys
  // in the file.
  for (int k = 1; k <= s.VyqCylNb; ++k) {
    MachineCylinder& c = s.Cylinders[k];
    c.Name = MacGetString(f, qv::FormatC("%03d_VyqCylName", k).c_str(), "");
    c.Dmax = MacGetDouble(f, qv::FormatC("%03d_VyqCylDmax", k).c_str(), 0.1);
    c.Dmin = MacGetDouble(f, qv::FormatC("%03d_VyqCylDmin", k).c_str(), 0.002);
    c.Axis = MacGetInt(f, qv::FormatC("%03d_VyqCylAxis", k).c_str(), 0);
  }
  s.VyqCylDcur = MacGetDouble(f, "VyqCylDcur", 0.05);
  // Must follow the cylinder table and VyqCylNo, whose limits it applies to the diameter just
  // read.
  LimitCylinderDiameter(s);
  s.VyqWithTch = MacGetInt(f, "VyqWithTch", 0);

  // 6. machining parameters and orientation
  s.TyUs = InRange(MacGetInt(f, "TyUs", 0), 0, 2, 0);
  s.TyZp = InRange(MacGetInt(f, "TyZp", 0), 0, 2, 0);
  s.Zi = MacGetDouble(f, "Zi", 0.0);
  s.Zd = MacGetDouble(f, "Zd", kDriverZd);
  s.Zf = MacGetDouble(f, "Zf", kDriverZf);
  s.Zg = MacGetDouble(f, "Zg", kDriverZg);
  s.Zp = MacGetDouble(f, "Zp", kDriverZp);
  s.PositionCalage = InRange(MacGetInt(f, "POSITION_CALAGE", 0), 0, 11, 0);
  // Two keys are folded into one choice from 0 to 7: mirroring 2 with rotation gives 6.
  // SaveMachineSettings splits it again, so both sides must change together.
  const int mirror = std::clamp(MacGetInt(f, "MIRRORING_XY", 0), 0, 3);
  s.Orientation = mirror + (MacGetInt(f, "ROTATE_90XY", 0) != 0 ? 4 : 0);

  // 7. machine-wide slices
  s.GnbSlice = std::clamp(MacGetInt(f, "GnbSlice", 0), 0, 4);
  GetDoubles(f, "GprofZ", "0.001,0.002,0.003,0.004", s.GprofZ, 4);
  GetDoubles(f, "GFzVal", "0.24,0.54,2.10", s.GFzVal, 3);
  GetInts(f, "GFzI", "1,1,1,1", s.GFzI, 4);
  GetDoubles(f, "GFxyVal", "0.24,1.08,2.10", s.GFxyVal, 3);
  GetInts(f, "GFxyI", "1,1,1,1", s.GFxyI, 4);
  // The list parser accepts any integer, so each entry is checked on its own: "0,5,2,1" becomes 0,
  // 1, 2, 1.
  for (int i = 0; i < 4; ++i) {
    s.GFzI[i] = InRange(s.GFzI[i], 0, 2, 1);
    s.GFxyI[i] = InRange(s.GFxyI[i], 0, 2, 1);
  }
  s.CuttingForMatrix = MacGetInt(f, "CuttingForMatrix", 0);

  // 8. dwell and switches
  const int hset = MacGetInt(f, "Hset", 0);
  const int hcur = MacGetInt(f, "Hcur", 0);
  // Hcur counts from -1 and the level from 0: Hset 1 with Hcur 1 gives level 2. Hset 0, or an Hcur
  // outside -1 to 2, gives no dwell.
  s.DwellLevel = hset != 0 && hcur >= -1 && hcur <= 2 ? hcur + 1 : 0;
  GetDoubles(f, "Htab", "0.00,0.045,0.080", s.Htab, 3);
  s.Sset = MacGetInt(f, "Sset", 0);
  s.Tset = MacGetInt(f, "Tset", 0);
  s.Mset8 = MacGetInt(f, "Mset8", 0);
  s.Mset40 = MacGetInt(f, "Mset40", 0);
  s.Mset42 = MacGetInt(f, "Mset42", 0);
  s.Mset44 = MacGetInt(f, "Mset44", 0);

  // 9. user points as shown
  s.UserRefRel = MacGetInt(f, "UserRefRel", 0);
  // Comes last because it needs the standard points, the user points and UserRefRel together.
  ComputeShownUserPoints(s);
}

// Writes only what the dialog may change; the description of the machine, such as DIMMACHINE,
// TyDri and the cylinder table, is read but not written. Where `r` is given, it receives the same
// values as the file in the same step, so a new key carried by the record has to be added in both
// places.
void SaveMachineSettings(const CString& f, const MachineSettings& s, bool usesColor9, MacDataRecord* r) {
  // 1, 2. output
  MacSetInt(f, "SENDTO", s.SENDTO);
  MacSetInt(f, "NUMSTART", s.NUMSTART);
  MacSetString(f, "PORTDESCR", s.PortDescr);
  // Narrower than the reading, which takes the path for any PATH_CHANGE but 0: with the value 1
  // the path is used as found and never rewritten.
  if (s.PATH_CHANGE == 2) MacSetString(f, "PATH_FILE_OUT", s.PathFileOut);
  // Without a fixed extension ExtEnd holds the built-in ".U%02d", which must not replace the text
  // stored in the file.
  if (s.ExtIsFixed != 0) {
    MacSetString(f, "ExtName", s.ExtName);
    MacSetString(f, "ExtEnd", s.ExtEnd);
  }
  // 3. chords and positions
  MacSetInt(f, "VTA", s.VTA);
  SetDoubles(f, "XyzIni", s.XyzIni, 3);
  SetDoubles(f, "XyzUp", s.XyzUp, 3);
  SetDoubles(f, "XyzTch", s.XyzTch, 3);
  // 4. vinyl and specifications: one key holds the pressure of the machine's own kind, so that a
  // vinyl pressure is not replaced by the pressure level of the Specifications dialog (and the reverse).
  if (s.TyDri == 2) MacSetDouble(f, "CutPress", s.VinylPressure);
  MacSetDouble(f, "PageFeed", s.PageFeed);
  MacSetInt(f, "NewOrigine", s.NewOrigine);
  // This condition is the exact opposite of the one for the vinyl pressure, so CutPress is written
  // once per save.
  if (s.TyDri != 2) MacSetInt(f, "CutPress", s.PressureLevel);
  MacSetInt(f, "CutLength", s.CutLength);
  MacSetInt(f, "CutSpeed", s.CutSpeed);
  MacSetInt(f, "ContMode", s.ContMode);
  // 5. panel
  WriteMachinePanel(f, s.Panel);
  // 6. cylinder and circular machining
  MacSetInt(f, "CylInv", s.CylInv);
  MacSetDouble(f, "CylP1", s.CylP1);
  MacSetDouble(f, "CylP2", s.CylP2);
  MacSetDouble(f, "CylD1", s.CylD1);
  MacSetDouble(f, "CylD2", s.CylD2);
  MacSetDouble(f, "CylZ1", s.CylZ1);
  MacSetDouble(f, "CylZ2", s.CylZ2);
  SetDoubles(f, "MatAxeA", s.MatAxeA, 3);
  SetDoubles(f, "MatAxeB", s.MatAxeB, 3);
  SetDoubles(f, "MatAxeC", s.MatAxeC, 3);
  MacSetInt(f, "CylDirInter", s.CylDirInter);
  // 7. points
  for (int k = 0; k < 6; ++k) SetDoubles(f, qv::FormatC("STDPOINT_%d", k).c_str(), s.StdPoint[k], 3);
  // The stored machine coordinates are saved, not UserPointShown. A point edited in its shown form
  // has to be converted back into UserPoint before saving.
  for (int k = 0; k < 6; ++k) SetDoubles(f, qv::FormatC("USERPOINT_%d", k).c_str(), s.UserPoint[k], 3);
  // 8. machining parameters
  MacSetInt(f, "TyUs", s.TyUs);
  MacSetInt(f, "TyZp", s.TyZp);
  MacSetDouble(f, "Zi", s.Zi);
  MacSetDouble(f, "Zd", s.Zd);
  MacSetDouble(f, "Zf", s.Zf);
  MacSetDouble(f, "Zp", s.Zp);
  MacSetDouble(f, "Zg", s.Zg);
  MacSetInt(f, "POSITION_CALAGE", s.PositionCalage);
  // 9. orientation
  const int mirror = s.Orientation >= 4 ? s.Orientation - 4 : s.Orientation;
  // Undoes the sum made on loading: 6 gives mirroring 2 and rotation 1, 3 gives mirroring 3 and
  // rotation 0.
  const int rotate = s.Orientation >= 4 ? 1 : 0;
  MacSetInt(f, "MIRRORING_XY", mirror);
  MacSetInt(f, "ROTATE_90XY", rotate);
  if (r) {
    r->TyUs = s.TyUs;
    r->TyZp = s.TyZp;
    r->Zi = s.Zi;
    r->Zd = s.Zd;
    r->Zf = s.Zf;
    r->Zp = s.Zp;
    r->Zg = s.Zg;
    r->PositionCalage = s.PositionCalage;
    r->MirroringXY = mirror;
    r->Rotate90XY = rotate;
  }
  // 10. slices
  if (s.Menu2DGlobal != 0) {
    // Reached only when Menu2DGlobal is not 0; otherwise these keys and the matching fields of the
    // record keep what they held.
    MacSetInt(f, "GnbSlice", s.GnbSlice);
    SetDoubles(f, "GprofZ", s.GprofZ, 4);
    SetInts(f, "GFzI", s.GFzI, 4);
    SetInts(f, "GFxyI", s.GFxyI, 4);
    SetDoubles(f, "GFzVal", s.GFzVal, 3);
    SetDoubles(f, "GFxyVal", s.GFxyVal, 3);
    MacSetInt(f, "CuttingForMatrix", s.CuttingForMatrix);
    if (r) {
      r->GnbSlice = s.GnbSlice;
      std::copy(s.GprofZ, s.GprofZ + 4, r->GprofZ);
      std::copy(s.GFzVal, s.GFzVal + 3, r->GFzVal);
      std::copy(s.GFzI, s.GFzI + 4, r->GFzI);
      std::copy(s.GFxyVal, s.GFxyVal + 3, r->GFxyVal);
      std::copy(s.GFxyI, s.GFxyI + 4, r->GFxyI);
      r->CuttingForMatrix = s.CuttingForMatrix;
    }
  }
  WriteSliceKeys(f, s, usesColor9, r);
  // 11. cylinder in use
  MacSetDouble(f, "VyqCylDcur", s.VyqCylDcur);
  // Only the selection and its diameter are saved; the names and limits of the cylinders stay as
  // the file has them.
  MacSetInt(f, "VyqCylNo", s.VyqCylNo);
  if (r) {
    // The record carries the cylinder's name, not its number. The clamp keeps the array index
    // valid whatever VyqCylNo the caller left.
    r->CylName = s.Cylinders[std::clamp(s.VyqCylNo, 0, kMaxCylinders)].Name;
    r->VyqCylDcur = s.VyqCylDcur;
  }
  // 12. dwell
  const bool dwell = s.DwellLevel >= 1 && s.DwellLevel <= 3;
  // The inverse of the reading: level 2 is written as Hset 1 and Hcur 1, while no dwell is written
  // as 0 and -1, which reads back as level 0.
  MacSetInt(f, "Hset", dwell ? 1 : 0);
  MacSetInt(f, "Hcur", dwell ? s.DwellLevel - 1 : -1);
  SetDoubles(f, "Htab", s.Htab, 3);
  // 13. switches, again under the numbers the drivers look them up by
  MacSetInt(f, "Sset", s.Sset);
  // Each switch is repeated under further keys with the same value. LoadMachineSettings reads only
  // Sset, Tset, Mset8, Mset40, Mset42 and Mset44, so a hand edit of a copy such as Mset3 is
  // overwritten by the next save.
  MacSetInt(f, "Mset3", s.Sset);
  MacSetInt(f, "Mset5", s.Sset);
  MacSetInt(f, "Tset", s.Tset);
  MacSetInt(f, "Mset6", s.Tset);
  MacSetInt(f, "Mset8", s.Mset8);
  MacSetInt(f, "Mset9", s.Mset8);
  MacSetInt(f, "Mset40", s.Mset40);
  MacSetInt(f, "Mset41", s.Mset40);
  MacSetInt(f, "Mset42", s.Mset42);
  MacSetInt(f, "Mset43", s.Mset42);
  MacSetInt(f, "Mset44", s.Mset44);
  MacSetInt(f, "Mset45", s.Mset44);
  if (r) {
    r->Hset = dwell ? 1 : 0;
    r->Hcur = dwell ? s.DwellLevel - 1 : -1;
    std::copy(s.Htab, s.Htab + 3, r->Htab);
    r->Spindle = s.Sset;
    r->Coolant = s.Mset8;
    r->ToolChange = s.Tset;
    r->Aux40 = s.Mset40;
    r->Aux42 = s.Mset42;
    r->Aux44 = s.Mset44;
  }
}
