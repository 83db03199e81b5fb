// The general page of cutting 2D: the tool, the cutting depth, inner or outer cutting, the cutting
// module's own tangential input and output (in place of the sheet's tangential entry/exit page),
// rounded corners, an added offset and the holding links left uncut along the contour. It writes
// what the user types straight into the record the sheet edits.
#pragma once

#include "sheet/pcrsheet.h"

// Dialog 30809.
class CCuttingGeneralPage : public CPcrToolPage {
 public:
  CCuttingGeneralPage();

  CLengthValue m_depth, m_roundedAngles, m_addedOffset, m_length, m_height, m_distanceLinks;
  int m_automaticRA = 0, m_internal = 0, m_tgtIO = 0, m_addLinks = 0;
  // "Nesting on external" stays on the page: the record's NestingExternal keeps its stored value.
  int m_nestingExternal = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // With "Fit for tool" and a tool, the corners are rounded to the tool's radius at the depth.
  void CornerFit();
  // The module's own tangential input and output, or the sheet's tangential entry/exit page.
  void TangentialChoice();
  void EnableLinks();

 protected:
  void OnFieldLeft(int id) override;
};
