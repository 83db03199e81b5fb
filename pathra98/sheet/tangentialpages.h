// The pages that edit what every parameter record carries whatever its kind: the tangential entry
// and exit into contours (expert mode), and the projection of the toolpath onto the surfaces or
// onto the relief of the document (a projected record).
#pragma once

#include <vector>

#include "sheet/pcrsheet.h"

// Dialog 131: the record's tangential linking switch and its entry/exit parameters. With the
// switch off only the switch itself can be changed.
class CTangentialPage : public CPcrPage {
 public:
  CTangentialPage();

  CLengthValue m_drillRadius;    // RayonPercage
  CLengthValue m_linkRadius;     // RayonRaccordement
  CLengthValue m_remaining;      // RestMatiere
  CLengthValue m_inOutLength;    // DistEntreSortie
  CLengthValue m_filter;         // FiltreeLim
  // EntreeTangente, SortieTangente, AvecResteMatiere, CtrlPercin, CtrlPercout, CtrlTotal.
  int m_flags[6] = {0, 0, 0, 0, 0, -1};
  double m_findSpeed = 0;        // VitRecherche
  int m_linking = 0;             // RaccordTgt

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  // Every control active with the switch on, only the switch with it off; nothing in inspection.
  void EnableForSwitch(bool on);
};

// Dialog 30801: projection onto the document's surfaces, from the top or from the bottom.
class CMappingPage : public CPcrPage {
 public:
  CMappingPage();
  ~CMappingPage() override;

  CLengthValue m_curveAccuracy;    // PrecisionCourbeProjetee
  CLengthValue m_surfaceAccuracy;  // PrecisionSurface
  int m_side = -1;                 // 0 from the top (Top 1), 1 from the bottom (Top 0)
  int m_fillHoles = 0;             // Stich

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The picture of the side (178 from the top, 1070 from the bottom; 0 for none).
  UINT ShownPicture() const { return m_shown; }

 protected:
  void OnFieldLeft(int id) override;

 private:
  void ShowSidePicture();
  std::vector<QImage> m_pictures;  // 178, 1070
  UINT m_shown = 0;
};

// Dialog 30810: projection onto the document's relief, with the accuracy of the projected curve.
class CCurveMappingPage : public CPcrPage {
 public:
  CCurveMappingPage();

  CLengthValue m_curveAccuracy;  // PrecisionCourbeProjetee

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void OnFieldLeft(int id) override;
};
