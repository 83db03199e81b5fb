// The laser pages of the parameter sheet beyond the laser general page: how the laser orders and
// groups its hatching and where the beam runs along the outline (laser kind), and the depths,
// slices and antialiasing of the laser engraving kind. Each writes what the user types straight
// into the record the sheet edits.
#pragma once

#include <vector>

#include "sheet/pcrsheet.h"

// Dialog 195: area and frontier optimisation of the laser kind, after its general page.
class CLaserOptimisationPage : public CPcrPage {
 public:
  CLaserOptimisationPage();
  ~CLaserOptimisationPage() override;

  CLengthValue m_dx;
  CLengthValue m_dy;
  CPercentValue m_gap;     // Gap_Optimi
  int m_area = -1;         // AreaOptimization
  int m_switch = -1;       // SwitchOnOff
  int m_onTheAxe = -1;     // OnTheAxe

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // What the processing mode of the general page and the choices here leave to set; the picture
  // of the frontier choice.
  void EnableOptimisation();
  // The picture shown for the frontier choice (149, 998 or 999; 0 for none).
  UINT ShownPicture() const { return m_shown; }

 protected:
  void OnFieldLeft(int id) override;

 private:
  std::vector<QImage> m_pictures;  // 149 beam centre on the curve, 998 outline enlarged, 999 reduced
  UINT m_shown = 0;
};

// Dialog 30803: the first page of the laser engraving kind; its activation is the tool page's.
class CLaserEngraveGeneralPage : public CPcrToolPage {
 public:
  CLaserEngraveGeneralPage();

  CPercentValue m_overlap;    // SurepRatio
  CLengthValue m_passDepth;   // HauteurPasse
  CLengthValue m_depth;       // HauteurTotale
  CLengthValue m_surface;     // ZSurf
  CAngleValue m_profile;      // AngleProfil
  int m_upToDown = 0;         // Haut_Bas
  int m_marker = 0;           // Marker
  int m_switch = -1;          // SwitchOnOff

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  void OnFieldLeft(int id) override;
};

// Dialog 30806: slice angles, repetitions, stepovers and antialiasing of every slice but the last
// and of the last one, and the optimisation of the laser engraving kind.
class CLaserEngraveAdvancedPage : public CPcrPage {
 public:
  CLaserEngraveAdvancedPage();

  CAngleValue m_baseAngle, m_lastBaseAngle;
  CAngleValue m_repAngle, m_lastRepAngle;
  int m_repetitions = 0, m_lastRepetitions = 0;
  CPercentValue m_stepover, m_lastStepover;
  int m_antialias = 0, m_lastAntialias = 0;
  CPercentValue m_antialiasOverlap, m_lastAntialiasOverlap;
  int m_mode = -1;  // ModeOptimisation
  CLengthValue m_distX, m_distY;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void EnableDeltas();

 protected:
  void OnFieldLeft(int id) override;

 private:
  void StepoverFloor();
};
