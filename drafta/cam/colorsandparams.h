// CColorsAndParams: the colour machining presets embedded in the work plate. The CAM bridge
// defines it; the work plate constructs, stores (inline, through its Serialize) and destroys it.
#pragma once

#include "afx/cobject.h"

class CColorsAndParams : public CObject {
 public:
  CColorsAndParams();
  ~CColorsAndParams() override;
  CColorsAndParams(const CColorsAndParams&) = delete;
  CColorsAndParams& operator=(const CColorsAndParams&) = delete;
  void Serialize(CArchive& ar) override;
};
