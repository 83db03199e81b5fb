// Single-operation records: one tool, one operation. C1OPSParamPcr adds the pass parameters and
// the tool to the base record; kinds 0, 2, 6, 8, 9, 10, 12 and 13 use it unchanged, the classes
// below append the parameters of one kind each, after its members, in this order (the order of
// their stored form too, except where a class says otherwise).
#pragma once

#include "records/pcrrecord.h"

// Overrides of a class of this family (the runtime class comes with DECLARE_DYNCREATE).
#define QV_PCR_RECORD_OPERATIONS(cls)                                                    \
 public:                                                                                \
  ~cls() override = default;                                                            \
  void Serialize(CArchive& ar) override;                                                \
  void CopyFrom(const CParamPcr& other) override;                                       \
  CParamPcr* Clone() const override;                                                    \
  void ProfileIO(bool save, const CString& section, const CString& prefix) override;

class C1OPSParamPcr : public CParamPcr {
  DECLARE_DYNCREATE(C1OPSParamPcr)
  QV_PCR_RECORD_OPERATIONS(C1OPSParamPcr)

 public:
  C1OPSParamPcr() = default;
  int GetNumberOfSubStruct() const override { return 1; }
  // The record's one tool whatever the step.
  void GetTool(BdOTool& tool, int step) const override;
  void SetTool(int step, const BdOTool& tool) override;

  CPcrPasses& GetPasses() { return m_passes; }
  const CPcrPasses& GetPasses() const { return m_passes; }
  BdOTool& GetToolRef() { return m_tool; }
  const BdOTool& GetToolRef() const { return m_tool; }

  CPcrPasses m_passes;
  BdOTool m_tool;
};

// Kind 14, Relivo relief machining.
class CMRilvanParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CMRilvanParamPcr)
  QV_PCR_RECORD_OPERATIONS(CMRilvanParamPcr)

 public:
  CMRilvanParamPcr() = default;
  int ModePcr = 0;          // 0 sweeping, 1 spiralling
  double Angle = 0;         // sweeping angle
  double ProfPasse = 0.001; // depth of one pass
  double AllowanceZ = 0;    // allowance in Z
  int FromIntToExt = 1;     // spiral from the inside outwards (1) or the outside inwards (0)
  int Eating = 1;           // 0 climb, 1 conventional milling
};

// Kind 19, laser on a Relivo relief.
class CMRilvanParamPcrLaser : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CMRilvanParamPcrLaser)
  QV_PCR_RECORD_OPERATIONS(CMRilvanParamPcrLaser)

 public:
  CMRilvanParamPcrLaser() = default;
  double Angle = 0;
  double AllowanceZ = 0;
  double Adelta = 1.0471975511965976;  // 60 degrees
  int NBRepInSlice = 3;
  int MulFic = 0;
  int Hb = 0;
};

// Kind 4, milling 2D. Stored and profiled in the order ModeUsinage, ModeRemplissage, Entry,
// Exit, Sensor, Angle.
class CMil2dParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CMil2dParamPcr)
  QV_PCR_RECORD_OPERATIONS(CMil2dParamPcr)

 public:
  CMil2dParamPcr() = default;
  int ModeUsinage = 0;      // 0 island fill, 1 hatch fill
  int ModeRemplissage = 0;  // 0 centre line, 1 2D on the surface, 2 2D on the bottom
  int Sensor = 0;           // hatch fill is offered only while it is off
  int Entry = 0;            // tangential entry
  int Exit = 0;             // tangential exit
  double Angle = 0;         // hatching angle
};

// Kind 1, drilling.
class CBoringParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CBoringParamPcr)
  QV_PCR_RECORD_OPERATIONS(CBoringParamPcr)

 public:
  CBoringParamPcr() = default;
  int ModePercage = 0;  // 0 spot drill, 1 multi-steps with Z up, 2 without Z up
  double ZClear = 0;    // Z up position
  int Alone = 0;        // drill the markers
  int Start = 0;        // the start points of contours
  int End = 0;          // the end points
  int StartEnd = 0;     // start and end points
  int Braille = 0;      // Braille dots
  int Dwell = 0;        // dwell at the bottom
  int HighSpeed = 0;    // Z up in fast speed
};

// Kind 3, cutting 2D.
class CCutting2DParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CCutting2DParamPcr)
  QV_PCR_RECORD_OPERATIONS(CCutting2DParamPcr)

 public:
  CCutting2DParamPcr() = default;
  int Internal = 0;
  int Tgt_IO = 0;
  int AutomaticRA = 0;
  int NestingExternal = 0;
  double RoundedAngles = 0.001;
  double AddedOffset = 0;
  int AddLinks = 0;
  double Length = 0;
  double Height = 0;
  double DistanceLinks = 0;
};

// Kind 5, sweeping.
class CSweepingParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CSweepingParamPcr)
  QV_PCR_RECORD_OPERATIONS(CSweepingParamPcr)

 public:
  CSweepingParamPcr() = default;
  int ModeAvalOppos = 0;   // 0 forward and back, 1 climb, 2 conventional
  int TypeDeBalayage = 0;  // 0 by area, 1 island jumping
  int CasseAngle = 0;      // angle breaking: 0 without, 1 after, 2 before
  double Angle = 0;        // sweeping angle
};

// Kind 7, laser.
class CLaserParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CLaserParamPcr)
  QV_PCR_RECORD_OPERATIONS(CLaserParamPcr)

 public:
  CLaserParamPcr() = default;
  int ModeGravure = 0;       // 0 plotting, 1 area clearance
  double Angle = 0;          // hatching angle
  double Stepover = 0;       // fraction of the beam
  int Shaving = 0;           // trace the region's contour after hatching
  int Tangential = 0;        // tangential entry and exit
  double Gap = 0;            // shaving gap
  int AreaOptimization = 0;
  int SwitchOnOff = 0;       // beam switching
  double Dx = 0;
  double Dy = 0;
  int OnTheAxe = 0;          // beam centre on the curve
  double Gap_Optimi = 0;     // optimisation gap
};

// Kind 18, laser engraving. 0N_ members hold the values of every slice but the last, L_ those
// of the last slice (the leading digit is spelt N0_ in the member names).
class CLaserParamPcr3D : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CLaserParamPcr3D)
  QV_PCR_RECORD_OPERATIONS(CLaserParamPcr3D)

 public:
  CLaserParamPcr3D() = default;
  double SurepRatio = 0;
  double AngleProfil = 2.6179938779914944;  // 150 degrees
  int Haut_Bas = 0;
  int Marker = 0;
  double N0_BaseAngle = 0;
  double L_BaseAngle = 0;
  double N0_RepAngle = 1.0471975511965976;  // 60 degrees
  double L_RepAngle = 1.0471975511965976;
  int N0_NbRep = 3;
  int L_NbRep = 3;
  double N0_Stepover = 1.0;
  double L_Stepover = 1.0;
  int N0_Antialias = 1;
  int L_Antialias = 1;
  double N0_Orantialias = 0.1;
  double L_Orantialias = 0.1;
  int ModeOptimisation = 0;
  double DistX = 0;
  double DistY = 0;
  int SwitchOnOff = 0;
};

// Kind 17, vinyl (drag knife). Every way of handing out such a record loads it from the profile
// or an archive first; construction sets zeros.
class CCutterParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(CCutterParamPcr)
  QV_PCR_RECORD_OPERATIONS(CCutterParamPcr)

 public:
  CCutterParamPcr() = default;
  int ModeCutter = 0;            // plotting, driven cutter or floating cutter
  double MinAngle = 0;           // minimum side angle
  double MaxAngle = 0;           // maximum side angle
  double MinLength = 0;          // minimum length of sides
  double InputOuput_Length = 0;  // input and output length
  double TransitionRadius = 0;
  int ModeGestionOuvert = 0;     // handling of open contours
  int RoundedIntAng = 0;         // rounded internal angles
  int CheckInter = 0;            // check intersections
  int TgtIO = 0;                 // tangential input and output
};
