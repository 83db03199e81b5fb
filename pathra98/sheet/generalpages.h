// The general pages of the parameter sheet: the first page of the one-operation kinds, with the
// tool, the machining depth, the accuracy and the machining mode of the kind. Each writes what
// the user types straight into the record the sheet edits.
#pragma once

#include <string>

#include "sheet/pcrsheet.h"

// The note beside a depth the user types: how many passes the depth is cut in and how deep each
// is (the pass depth comes from the tool or the pass parameters), in the document's unit.
std::string PcrPassNote(double totalDepth, double passDepth);

// Dialog 450: plotting, engraving, contouring, 3D cutting and engraving, intaglio, finishing and
// the roughing, semi-roughing and finishing steps of a sequence.
class CGeneralPage : public CPcrToolPage, public CGeneralPageAccess {
 public:
  CGeneralPage();
  void SetExpertBoxShown(bool shown) override { m_expertBoxShown = shown; }
  void SetPictureMode(int mode) override { m_pictureMode = mode; }
  int GetPictureMode() const { return m_pictureMode; }

  CLengthValue m_depth;
  int m_useNewAlgo = 0;
  int m_expert = 0;
  bool m_newAlgoShown = false;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void OnFieldLeft(int id) override;

 private:
  int m_pictureMode = 0;
};

// Dialog 440: Relivo relief machining.
class CRelivoGeneralPage : public CPcrToolPage {
 public:
  CRelivoGeneralPage();
  int m_mode = 0;
  CAngleValue m_angle;
  CLengthValue m_passDepth;
  CLengthValue m_allowance;
  int m_eating = 0;
  int m_fromIntToExt = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void EnableForMode();

 protected:
  void OnFieldLeft(int id) override;
};

// Dialog 30773: laser on a Relivo relief.
class CRelivoLaserGeneralPage : public CPcrToolPage {
 public:
  CRelivoLaserGeneralPage();
  CAngleValue m_angle;
  CPercentValue m_allowance;
  CAngleValue m_repAngle;
  int m_repetitions = 0;
  int m_sliceMark = 0;
  int m_upToDown = 0;
  CLengthValue m_passDepth;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void OnFieldLeft(int id) override;
};

// Dialog 449: 2D milling.
class CMillingGeneralPage : public CPcrToolPage {
 public:
  CMillingGeneralPage();
  CLengthValue m_depth;
  int m_fill = 0;       // ModeRemplissage
  int m_machining = 0;  // ModeUsinage
  int m_sensor = 0;
  int m_entry = 0;
  int m_exit = 0;
  CAngleValue m_angle;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void EnableFill();

 protected:
  void OnFieldLeft(int id) override;
};

// Dialog 444: drilling.
class CDrillingGeneralPage : public CPcrToolPage {
 public:
  CDrillingGeneralPage();
  CLengthValue m_depth;
  int m_mode = 0;
  CLengthValue m_zClear;
  int m_dwell = 0;
  int m_alone = 0, m_start = 0, m_end = 0, m_startEnd = 0, m_braille = 0, m_highSpeed = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void OnFieldLeft(int id) override;

 private:
  void ApplyModeToPassPage();
  void KeepOneFilter();
};

// Dialog 448: sweeping.
class CSweepingGeneralPage : public CPcrToolPage {
 public:
  CSweepingGeneralPage();
  CLengthValue m_depth;
  int m_direction = 0;  // ModeAvalOppos
  int m_type = 0;       // TypeDeBalayage
  int m_breaking = 0;   // CasseAngle
  CAngleValue m_angle;
  int m_expert = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void OnFieldLeft(int id) override;
};

// Dialog 451: laser.
class CLaserGeneralPage : public CPcrToolPage {
 public:
  CLaserGeneralPage();
  int m_mode = 0;  // ModeGravure
  CAngleValue m_angle;
  CPercentValue m_stepover;
  CPercentValue m_gap;
  int m_shaving = 0;
  int m_tangential = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void EnableHatching();

 protected:
  void OnFieldLeft(int id) override;
};

// The depth-edit rule of edit 430 on a page with a machining depth: a positive depth is split
// over the passes, a negative one is refused, 0 gives one pass of 0; then the tool's limits.
void RunDepthEditRule(CPcrToolPage* page, CLengthValue& depth);
