// The machining dialog's copy of a machine's settings: every value of the machine file that the
// dialog reads or writes (section Principal, section PANEL and the automation box of section
// AUTOMATION), under the names of their keys. The machine-file reader fills it and the writer
// stores it back; the values a reader does not find keep the defaults given here, which are those
// of the reader. Lengths are metres, feeds metres per minute, dwell times seconds.
#pragma once
#include <string>

struct MachiningSettings {
  // ---- machine and output
  std::string NomMachine;
  std::string DLL;
  int PORT = 0;  // 0 none, 1 spooler, 2 file port
  double DIMMACHINE[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};  // minimum x, y, z, maximum x, y, z
  double SIZEX = 2.0, SIZEY = 2.0, SIZEZ = 2.0;
  int WithCtrlZlevel = 0;
  int TypeAxe = 0;
  int CylDir = 0;
  int TyDri = 0;
  int CylAxe = 0;
  int POINT3D = 0;
  int Menu2D = 0;
  int Menu2DGlobal = 0;
  int SENDTO = 0;  // 0 test window, 1 port, 2 file
  int NUMSTART = 0;
  int ExtIsFixed = 0;
  int PATH_CHANGE = 0;
  std::string PATH_FILE_OUT;
  std::string ExtName;
  std::string ExtEnd = ".U%02d";
  std::string PORTDESCR;
  int VTA = 0;
  double AF = 1e-05, AVM = 5e-05, AVMA = 1.0;
  double XyzIni[3] = {0, 0, 0};
  double XyzUp[3] = {0, 0, 0};
  double XyzTch[3] = {0, 0, 0};

  // ---- vinyl and cutting specifications
  double VinylPress = 0.0;  // CutPress read as a real
  int CutPress = 0;         // CutPress read as the pressure level 0 to 9
  double PageFeed = 0.0;
  int NewOrigine = 0;
  int CutLength = 0;
  int ContMode = 0;
  int CutSpeed = 0;

  // ---- section PANEL
  int XyAutomatAxis = -1;
  int AxeCyl = -1;
  double Hz = 0.162, WinX = 0.05, WinY = 0.05, WinZ = 0.00162, Radius = 0.05;
  double SignX = 1.0, SignY = 1.0, SignA = 1.0;
  int FieldNb = 0;
  int FieldCur = 0;
  static constexpr int kMaxFields = 20;
  double Field[kMaxFields][4] = {};    // field Z, panel X size, panel Y size, panel Z size
  double CurWin[3][2] = {};            // XY_, CY_, XC_ current sizes: X then Y
  double Offset = 0.0;

  // ---- cylinder, circular machining, reference points
  int CylInv = 0;
  double CylP1 = 0, CylP2 = 0, CylD1 = 0.057, CylD2 = 0.057, CylZ1 = 0, CylZ2 = 0;
  double MatAxeA[3] = {0, 0, 0}, MatAxeB[3] = {0, 0, 0}, MatAxeC[3] = {0, 0, 0};
  int CylDirInter = 0;
  double STDPOINT[6][3] = {};
  double USERPOINT[6][3] = {};  // as stored in the file
  double UserShown[6][3] = {};  // as shown: relative to standard point 4 when UserRefRel says so
  int UserRefRel = 0;
  static constexpr int kMaxCylinders = 8;
  int VyqCylNb = 0;
  int VyqCylNo = 0;
  std::string CylName[kMaxCylinders + 1];  // entry 0 is the plate itself
  double CylDmax[kMaxCylinders + 1] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  double CylDmin[kMaxCylinders + 1] = {0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002, 0.002};
  int CylAxis[kMaxCylinders + 1] = {};
  double VyqCylDcur = 0.05;
  int VyqWithTch = 0;

  // ---- machining parameters, orientation, slices, dwell, switches
  int TyUs = 0;
  int TyZp = 0;
  double Zi = 0, Zd = 0, Zf = 0, Zg = 0, Zp = 0;
  int POSITION_CALAGE = 0;
  int Orientation = 0;  // MIRRORING_XY, plus 4 when ROTATE_90XY
  int GnbSlice = 0;
  double GprofZ[4] = {0.001, 0.002, 0.003, 0.004};
  double GFzVal[3] = {0.24, 0.54, 2.10};
  int GFzI[4] = {1, 1, 1, 1};
  double GFxyVal[3] = {0.24, 1.08, 2.10};
  int GFxyI[4] = {1, 1, 1, 1};
  int CuttingForMatrix = 0;
  int Hcur = 0;  // the dwell level 0 to 3 (Hset and Hcur of the file)
  double Htab[3] = {0.0, 0.045, 0.080};
  int Sset = 0, Tset = 0, Mset8 = 0, Mset40 = 0, Mset42 = 0, Mset44 = 0;

  // ---- section AUTOMATION, as far as the dialog shows it
  int WithMenu = 0;
  std::string Menu = "External Launch";
  int Exec = 0;
};

// The long-plate cut lines, or the panel outlines, made by the last splitting of the job; kept by
// the machining dialog with its settings and stored with the drawing's machining settings.
struct CutLineTable {
  static constexpr int kMaxLines = 100;
  static constexpr int kMaxPoints = 100;
  struct Line {
    int count = 0;
    double pt[kMaxPoints][2] = {};
  };
  int count = 0;
  Line line[kMaxLines];
};
