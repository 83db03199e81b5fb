// The machine file: one installed machine ("MAC#<slot>.MAH" in CONFIG, a copy of a POSTPRO
// template) and the machining settings last used with it. An ini file with three sections:
// Principal (machine, driver, port and every machining setting), PANEL (macpanel.h) and
// AUTOMATION (the program launched after a run).
//
// MachineSettings holds every value the machining dialog reads from the file; LoadMachineSettings
// and SaveMachineSettings are the reader and the writer behind CMachiningDlg::LoadMachineFile and
// CMachiningDlg::SaveMachineFile. A key the writer does not save is never touched, so the
// template's own keys (those only drivers read) stay as they are. Lengths are metres, feeds metres
// per minute, dwell times seconds.
#pragma once
#include "afx/cstring.h"
#include "macpanel.h"

struct MacDataRecord;

inline constexpr const char kMacPrincipal[] = "Principal";
inline constexpr const char kMacAutomation[] = "AUTOMATION";

// The Z levels a machine file without them gets, the machine drivers' own: cutting starts at the
// plate's surface and may go down to its final depth, the tool moves between contours above it.
inline constexpr double kDriverZd = 0.0;
inline constexpr double kDriverZf = -0.1;
inline constexpr double kDriverZp = 0.002;
inline constexpr double kDriverZg = 0.001;

// The standard point a machine file without it has: the table's corner of that code (1 lower
// left, 2 lower right, 3 upper right, 4 upper left, 5 centre; `dim` is DIMMACHINE) at the height
// 0 (the plate's surface), so that the plate placed on it lies on the table; other codes the
// origin.
void TableCornerPoint(const double dim[6], int corner, double out[3]);

// Entry 0 is the built-in "On plate"; entries 1 to 8 the machine's cylinders.
inline constexpr int kMaxCylinders = 8;

struct MachineCylinder {
  CString Name;
  double Dmax = 0.1;
  double Dmin = 0.002;
  int Axis = 0;
};

struct MachineSettings {
  // machine and output
  CString NomMachine;
  CString DLL;
  int PORT = 0;                 // 0 none, 1 spooler, 2 file
  double DimMachine[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};  // min x, y, z, max x, y, z
  double SizeX = 2.0, SizeY = 2.0, SizeZ = 2.0;
  int WithCtrlZlevel = 0;
  int TypeAxe = 0;
  int CylDir = 0;
  int TyDri = 0;
  int CylAxe = 0;
  int POINT3D = 0;
  int Menu2D = 0;
  int Menu2DGlobal = 0;
  int SENDTO = 0;               // 0 test window, 1 port, 2 file
  int NUMSTART = 0;
  int ExtIsFixed = 0;
  int PATH_CHANGE = 0;
  // PATH_FILE_OUT as read; before a save with PATH_CHANGE 2 the caller puts the current output
  // file path here.
  CString PathFileOut;
  CString ExtName;              // saved when ExtIsFixed is not 0 (set by the caller)
  CString ExtEnd = ".U%02d";    // a format with exactly one integer conversion
  CString PortDescr;
  int VTA = 0;
  double AF = 1e-05, AVM = 5e-05, AVMA = 1.0;
  double XyzIni[3] = {0, 0, 0};
  double XyzUp[3] = {0, 0, 0};
  double XyzTch[3] = {0, 0, 0};

  // vinyl and cutting specifications
  double VinylPressure = 0.0;   // CutPress as a real (vinyl cutters, TyDri 2)
  int PressureLevel = 0;        // CutPress as a level 0..9 (other machines)
  double PageFeed = 0.0;
  int NewOrigine = 0;
  int CutLength = 0;
  int ContMode = 0;
  int CutSpeed = 0;

  MachinePanel Panel;

  // cylinder, circular machining, reference points
  int CylInv = 0;
  double CylP1 = 0, CylP2 = 0;
  double CylD1 = 0.057, CylD2 = 0.057;
  double CylZ1 = 0, CylZ2 = 0;
  double MatAxeA[3] = {0, 0, 0};
  double MatAxeB[3] = {0, 0, 0};
  double MatAxeC[3] = {0, 0, 0};
  int CylDirInter = 0;
  double StdPoint[6][3] = {};
  double UserPoint[6][3] = {};       // as stored (machine coordinates)
  double UserPointShown[6][3] = {};  // as shown (relative to standard point 4 when UserRefRel)
  int UserRefRel = 0;
  int VyqCylNb = 0;
  int VyqCylNo = 0;
  MachineCylinder Cylinders[kMaxCylinders + 1];
  double VyqCylDcur = 0.05;
  int VyqWithTch = 0;

  // machining parameters, orientation, slices
  int TyUs = 0;
  int TyZp = 0;
  double Zi = 0, Zd = 0, Zf = 0, Zg = 0, Zp = 0;
  int PositionCalage = 0;       // reference point choice 0..11
  int Orientation = 0;          // MIRRORING_XY + 4 when ROTATE_90XY
  int GnbSlice = 0;
  double GprofZ[4] = {0.001, 0.002, 0.003, 0.004};
  double GFzVal[3] = {0.24, 0.54, 2.10};
  int GFzI[4] = {1, 1, 1, 1};
  double GFxyVal[3] = {0.24, 1.08, 2.10};
  int GFxyI[4] = {1, 1, 1, 1};
  int CuttingForMatrix = 0;
  int DwellLevel = 0;           // 0 no dwell, 1..3 dwell time 1..3 (Hset/Hcur)
  double Htab[3] = {0.00, 0.045, 0.080};
  int Sset = 0;                 // spindle
  int Tset = 0;                 // tool change
  int Mset8 = 0;                // coolant
  int Mset40 = 0, Mset42 = 0, Mset44 = 0;
};

// True when `format` holds exactly one integer conversion (flags, width and precision allowed,
// "%%" as a literal) and no other conversion: the only formats a machine file may give for
// numbered output names.
bool IsNumberFormat(const char* format);

// Reads the whole file into `settings` in the machining dialog's order (steps 1 to 9; the
// document's record is applied by ApplyDocumentMacData, macdata.h). Missing keys read as the
// defaults above, values outside their ranges are brought back as the format says.
void LoadMachineSettings(const CString& file, MachineSettings& settings);

// Writes the saved keys (steps 1 to 13), the PANEL keys when the machine has an automatic axis and
// the per-tool slots (macslice.h). `usesColor9`: the job has a selected toolpath of colour 9.
// The values the record carries are copied into `record` (may be null); it is not handed to the
// document here (StoreDocumentMacData).
void SaveMachineSettings(const CString& file, const MachineSettings& settings, bool usesColor9,
                         MacDataRecord* record);

// The user points as shown from the stored ones (step 9 of the reading).
void ComputeShownUserPoints(MachineSettings& settings);
// Limits VyqCylDcur to the diameters of cylinder VyqCylNo.
void LimitCylinderDiameter(MachineSettings& settings);
