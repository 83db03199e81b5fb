// The pages of vinyl cutting with a knife: the general page chooses the kind of cutter (plotting,
// driven or floating), the advanced page holds the corner parameters of the driven and floating
// cutters and the treatment of open contours. Both write what the user types straight into the
// record the sheet edits.
#pragma once

#include <QtGui/QImage>

#include "sheet/pcrsheet.h"

// Dialog 30799.
class CCutterGeneralPage : public CPcrToolPage {
 public:
  CCutterGeneralPage();

  CLengthValue m_depth;
  int m_modeCutter = 0, m_tgtIO = 0, m_roundedIntAng = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // The picture of the kind of cutter chosen.
  void CutterPicture();

 protected:
  void OnFieldLeft(int id) override;

 private:
  QImage m_pictures[3];  // plotting, driven cutter, floating cutter
};

// Dialog 30800.
class CCutterAdvancedPage : public CPcrPage {
 public:
  CCutterAdvancedPage();

  CAngleValue m_minAngle, m_maxAngle;
  CLengthValue m_minLength, m_ioLength, m_transitionRadius;
  int m_openMode = -1;
  int m_checkInter = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  // What the kind of cutter of the general page uses, and the picture of the open-contour choice.
  void EnableForCutter();

 protected:
  void OnFieldLeft(int id) override;

 private:
  QImage m_pictures[5];  // normal, driven like, arcs on exterior, inner, all angles
};
