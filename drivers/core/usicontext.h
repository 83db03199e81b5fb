// The state of one driver run.
//
// Every machine driver carries the same core: it reads the machine file into a UsiContext, walks
// the job's layers and toolpaths through the framework's driver interface, prepares tools, feeds,
// Z levels and the machine geometry, and calls its family's operations at fixed points (UsiFamily
// below). One context exists per call of UsiExporte; nothing of it survives the call.
//
// Settings fields carry the names of their machine-file keys (section "Principal"). Lengths are
// metres, angles radians; a machine value is a length snapped to the machine grid (usigeom.h).
// Results of every operation: 1 success, 0 failure (the failing step wrote one message).
#pragma once
#include <cstdint>

#include "toutil.h"

class Job;
class Lay;
class Pcr;
class FileOut;
struct UsiContext;
struct UsiTemplates;  // the template family's table (motion templates and options)
struct UsiProgram;    // a compiled template (usiengine.h)

// Text capacities, terminator included.
inline constexpr int kUsiLineSize = 128;      // a template line
inline constexpr int kUsiWordSize = 20;       // a prefix, suffix or short text of a word format
inline constexpr int kUsiFormatSize = 40;     // a printf format of a word
inline constexpr int kUsiNameSize = 128;      // tool, colour and toolpath-file names
inline constexpr int kUsiPcrNameSize = 64;    // toolpath name (messages)
inline constexpr int kUsiMessageSize = 512;   // one formatted message
inline constexpr int kUsiExpandSize = 1024;   // one expansion (all its lines)
inline constexpr int kUsiFormattedSize = 256; // one UsiExpandFormatted line
inline constexpr int kUsiMWords = 50;
inline constexpr int kUsiToolValues = 10;     // tool profile values tx0..tx9, tz0..tz9
inline constexpr int kUsiUserValues = 10;     // user values @0..@9
inline constexpr int kUsiToolLz = 33;         // ToolLz0..ToolLz32
inline constexpr double kUsiEmptyBoxMin = 1e100;
inline constexpr int kUsiOutBufferSize = 1 << 16;  // bytes gathered before a write to a file or port

// The way one value is printed by the engine: first prefix (nothing on the line yet), next
// prefix, printf format, suffix, keep-point and keep-zeros flags.
struct UsiWordFormat {
  char first[kUsiWordSize];
  char next[kUsiWordSize];
  char format[kUsiFormatSize];
  char suffix[kUsiWordSize];
  int keepPoint;
  int keepZeros;
};

// A bounding box as six doubles: minimum x, y, z, then maximum x, y, z; with its size, its copy
// snapped to the machine grid and that copy's size.
struct UsiBox {
  double box[6];
  double size[3];
  double mac[6];
  double macSize[3];
};

// A block template: a count and its lines (lines beyond the count are empty).
inline constexpr int kUsiBlockLines = 20;
struct UsiBlock {
  int count;
  char line[kUsiBlockLines][kUsiLineSize];
};

// The fourteen blocks, in the order the template family reads them.
enum UsiBlockId : int {
  kHeadTot, kHeadTotLay, kHeadTotPcr, kEndTotPcr, kEndTotLay, kEndTot, kHeadLay, kHeadLayPcr,
  kEndLayPcr, kEndLay, kHeadPcr, kEndPcr, kHeadCho, kEndCho, kUsiBlockCount
};

// The operations a family supplies; a null entry succeeds without doing anything (and a null
// initTables allocates nothing).
struct UsiFamily {
  // Called by UsiInit after the core's defaults: allocate the template table or the extension
  // record and put the family's defaults into the context.
  void (*initTables)(UsiContext*);
  // The last step of UsiReadSettings: the family's own keys. 0 gives message 51.
  int (*setup)(UsiContext*, const char* machineFile, const char* section);
  // Completion after the output preparation and after each toolpath set-up.
  int (*afterPrepare)(UsiContext*);
  int (*afterToolSetup)(UsiContext*);
  // TyUs 2
  int (*jobHeader)(UsiContext*);
  int (*jobTrailer)(UsiContext*);
  int (*jobLayerHeader)(UsiContext*);
  int (*jobLayerTrailer)(UsiContext*);
  int (*jobToolpathHeader)(UsiContext*);
  int (*jobToolpathTrailer)(UsiContext*);
  // TyUs 1
  int (*layerHeader)(UsiContext*);
  int (*layerTrailer)(UsiContext*);
  int (*layerToolpathHeader)(UsiContext*);
  int (*layerToolpathTrailer)(UsiContext*);
  // TyUs 0
  int (*toolpathHeader)(UsiContext*);
  int (*toolpathTrailer)(UsiContext*);
  // every grouping
  int (*toolpathBody)(UsiContext*);
  // After the run with its result (1 written whole): files of the family's own take their names
  // or go; 0 fails the run. May be null.
  int (*finish)(UsiContext*, int result) = nullptr;
};

struct UsiContext {
  const UsiFamily* family;
  const char* machineFile;
  const char* section;

  // ---- family storage, freed by UsiCleanup
  UsiTemplates* templates;
  void (*freeTemplates)(UsiTemplates*);
  void* ext;               // a format driver's own settings and state
  void (*freeExt)(void*);
  UsiProgram* programs;    // compiled templates (UsiCompile)

  // ---- core settings
  int WithMessage;
  int TyDri;
  int TyUs;
  int TyCut;
  int TyMul;
  int TypeAxe;
  int CylAxe;              // 0: cylinder along X, Y wrapped; else along Y, X wrapped
  int CylInv;
  double CylP1, CylD1, CylZ1, CylP2, CylD2, CylZ2;
  int CylDir;
  double CylDirDmin;
  int CylDirInter;
  int CylAxeCart;
  int MatAxeNo;
  double MatAxeA[3], MatAxeB[3], MatAxeC[3];
  double CylModulo;
  int CylMinusModuloZeroIsValModulo;
  double AF, AVM, AVMA;
  int MASTERVTA, VTA, VTH;
  int TyZp;
  double ZP, ZD, ZF, ZI, ZG;
  int CleaningZ;
  int ZaWithZg;
  int WithCtrlZlevel;
  double XyzIni[3];
  int XyzIniW[3];
  double XyzUp[3];
  int XyzUpW[3];
  double XyzTch[3];
  double XyzOff[3];
  double CutPress;
  char CutPressSzf[kUsiWordSize];
  int StayXyAtEnd, StayXyAtCho, StayXyzAtEnd;
  int Mset[kUsiMWords];
  UsiWordFormat mOn[kUsiMWords];   // Msz0%d, Msz1%d, Mszf%d
  UsiWordFormat mOff[kUsiMWords];  // MszN0%d, MszN1%d, MszNf%d
  int Sset, Tset, Hset;
  double Hmult, Hval;
  UsiWordFormat dwellFmt;          // Hsz0, Hsz1, Hszf, Hsze, Havp, Hav0
  int UseFfromColor, UseTempoFromColor;
  double ToolEchZMul[kUsiToolValues], ToolEchRMul[kUsiToolValues];
  UsiWordFormat toolEchZFmt[kUsiToolValues], toolEchRFmt[kUsiToolValues];  // format and flags only
  UsiWordFormat boxFmt[3];         // Boxszf, Boxavp, Boxav0 per axis
  double AngCurveToMac, AngCurveMacToIncr;
  UsiWordFormat angCFmt;           // AngCsz0, AngCsz1, AngCszf, AngCsze, AngCavp, AngCav0
  double CylVarMul;
  UsiWordFormat cylVarFmt;         // CylVarSzf, CylVarAvp, CylVarAv0
  // user values of "@": value, multiplier, format and flags (VarAv09 is keepZeros of entry 9)
  double userValue[kUsiUserValues], userMul[kUsiUserValues];
  UsiWordFormat userFmt[kUsiUserValues];

  // ---- settings of the family's setup that the core and the engine use
  UsiBlock block[kUsiBlockCount];
  int Pmin, Pincr, Nmin, Nmax, Nincr, Nrep, NwithBl;
  char Nsz0[kUsiWordSize], Nszf[kUsiWordSize], NszEnd[kUsiWordSize];
  int Nnbbmax, Nnbbctrl, Nnbomax, Nnboctrl;
  int Lusictrl, LusiByNc;
  UsiWordFormat progFmt, progEndFmt;
  double Sini, Smin, Smax, StoMac, SmMin;
  double Smin1, Smax1, StoMac1, SmMin1;
  int ScalcAuto;
  UsiWordFormat spindleFmt[2];               // per tool-number set
  char sstopFirst[2][kUsiWordSize], sstopNext[2][kUsiWordSize];
  int Tmin, Tmax, Tmin1, Tmax1, Dmin, Dmax;
  UsiWordFormat toolFmt, corrFmt;
  // "tn" and "tc" of a toolpath with a colour tool: the pen number (colour index + TcIncr) with
  // Tcsz0, Tcsz1 and Tcszf, and the colour name through the text format Tsznf.
  UsiWordFormat colourFmt;
  int TcIncr;
  char Tsznf[kUsiFormatSize];
  double ToolLz[kUsiToolLz];
  double Fini, Fmin, Fmax, Frmin, Frmax, Fzmin, Fzmax, Fzrmin, Fzrmax, FtoMac, FZtoMac, Fegal;
  int FcalcAuto, Ftmodal, Favr, Frmodal, Fwith;
  UsiWordFormat feedFmt;
  int Gini;
  char gFirst[4][kUsiWordSize], gNext[4][kUsiWordSize];  // G words of the four motion kinds (19 characters)
  double XyzVTM[3], XyzMTI[3];
  double DimMachine[6];
  int XyzTm, XyzRm;
  UsiWordFormat axisFmt[3];
  double IjkVTM[3], IjkMTI[3];
  UsiWordFormat ijkFmt[3];
  double RayMin, RayMax, RcurvMin, RayVTM, AsomMin, AngToMac;
  int AEA, ArcAsomIsPos;
  UsiWordFormat rayFmt, angFmt, angStartFmt, angEndFmt;

  // ---- run state
  Job* job;
  int layerCount, layerIndex;
  Lay* layer;
  int pcrCount, pcrIndex, pcrNumber;
  FileOut* out;
  int outOpen;
  int freshOutput;         // set by UsiOpenOutput, consumed by the motion writer's first move
  int toolInOutput;        // the tool the current output last changed to; -1 when none (UsiOpenOutput)
  int previewOnly;         // the output is the test window: the run wears no tool
  // The tools' records as they were before this run wore them (a UsiToolsBefore of UsiRun's): a
  // run that stops writes no program, and its tools get them back.
  struct UsiToolsBefore* toolsBefore;
  Pcr* pcr;
  int pcrOpen;
  char pcrName[kUsiPcrNameSize];
  int firstLayer, lastLayer, firstInLayer, lastInLayer, firstInJob, lastInJob;
  int unitHead, unitTail;
  int nonEmptyLayers;
  int layersDone;          // non-empty layers met so far in the layer loop
  int recordFailed;        // a record of the current toolpath could not be used (messages 21-23)
  UsiBox jobBox, materialBox, layerBox, pcrBox;

  // ---- derived settings (UsiPrepare)
  int cylinder;            // cylinder (wrapped drawing) mode on
  int cone;                // the cylinder is a cone
  int circular;            // circular-axis mode (CylDir 1)
  int wrapAxis;            // wrapped axis: 1 (Y) when CylAxe is 0, else 0 (X); -1 without TypeAxe 2
  int cylAxis;             // cylinder axis: 0 (X) when CylAxe is 0, else 1 (Y)
  int rotaryAxis;          // axis skipped by the limit check, -1 none
  int moduloAxis;          // axis printed modulo CylModulo, -1 none
  int matrix;              // working-frame matrix on
  int offset;              // XyzOff is nonzero
  int blockLimit;          // block-number limit check (Nmin < Nmax), set by the template family
  double resolution[3];
  double startPos[3], endPos[3], tchPos[3];
  double ZPmac, ZFmac;     // machine values of ZP and of the deepest Z

  // ---- numbering and counts (engine)
  int program;             // program number
  int blockNumber, blockRep;
  long long unitLines, unitBytes, jobLines, jobBytes;
  int lineStarted;         // something is on the current line of the expansion

  // ---- tool state
  char toolName[kUsiNameSize], prevToolName[kUsiNameSize];
  TOutil tool;
  int colour;              // colour-tool index, negative: none
  char colourName[kUsiNameSize];
  int slot, toolNumber, corrector, toolSet;
  double slotLife, slotUsed, remaining;
  double lz;               // length correction in force (0 when none)
  int lzOn;
  double passDepth, effRadius;
  double spindle, spindleMac;
  double feedWork, feedRamp, feedPlunge, feedRapid, feedRapidZ;
  double feedWorkMac, feedRampMac, feedPlungeMac, feedRapidMac, feedRapidZMac;
  double dwell;
  double deepZ, deepZmac, ZDmac, passMac;
  double cutLength, rapidLength, jobCutLength, jobRapidLength;
  double feedMinMac, feedMaxMac;

  // ---- motion state (the family's writer keeps it up to date)
  double feed, feedMac;    // feed last chosen
  double last[3];          // last position sent
  double sliceTop, sliceBottom;
  int cleaningPass;

  // ---- geometry state
  int code;                // code of the last record (-1 outside the known list)
  double cur[3], curCentre[3];
  double frame[16], frameInv[16];
  double scale[3], ijkScale[3];
  double macPos[3], macDelta[3];
  int macChanged[3];
  double lastWritten[3];
  double arcMac[2], arcDelta[2];
  int arcChanged[2];
  double zSlope, rSlope, workDiameter, workRadius, localRadius;
  double circAngle, circLastRaw;
  int turns, rotDir;
  double turnPos[3];       // position within one turn per axis (machine units)

  // ---- arc values printed by the engine (UsiSetArcValues)
  double arcRadius, arcSweep;
  double arcSweepMac, arcStartMac, arcEndMac, arcCurveMac;

  // ---- output buffer: the bytes for a file or port output are written in blocks
  // (UsiFlushOutput, UsiCloseOutput); the test window takes every line as it comes. The block
  // (kUsiOutBufferSize bytes) is the output's own room where it lends one (CutraFileOutWindow: a
  // file written by its writer thread, whose buffers then take the lines as they are composed),
  // else outOwn.
  int outBuffered;
  int outLen;
  int outWindow;  // outBuf is the output's room
  char* outBuf = outOwn;
  char outOwn[kUsiOutBufferSize];
};
