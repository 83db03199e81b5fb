// The pass-parameter page (dialog 130): surface height, machining depth, depth per pass and number
// of passes, allowance, stepover, the limit on offset contours, skipping the outer contour and the
// 2D projection mode of a one-operation record. A control mask chosen by the sheet decides which
// groups of controls the kind shows.
#pragma once

#include "sheet/pcrsheet.h"

class CPassPage : public CPcrPage, public CPassPageAccess {
 public:
  // Bits of the control mask.
  enum : int {
    kSurface = 1,      // surface height
    kDepths = 2,       // depth per pass, number of passes, machining depth
    kAllowance = 4,
    kStepover = 8,
    kContourLimit = 16,
    kSkipExternal = 32,
    kMode2D = 64,
  };

  CPassPage();

  int GetControlMask() const override { return m_mask; }
  void SetControlMask(int mask) override { m_mask = mask; }
  void SetLaserPictures(int on) override { m_laserPictures = on; }

  CLengthValue m_surface, m_depth, m_passDepth, m_allowance, m_width, m_zRespect;
  CPercentValue m_percent;
  int m_passes = 1;
  int m_limit = 0;
  int m_maxContours = 0;
  int m_skipExternal = 0;
  int m_respectMode = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Which groups show now (the mask and a tool).
  bool GroupShown(int bit) const;
  // Limits the depths to the record's tool; message 665 when a value changed.
  void PassPageDepthRule();

 protected:
  void OnFieldLeft(int id) override;

 private:
  void EnableZRespect();
  int m_mask = 0;
  int m_laserPictures = 0;
};
