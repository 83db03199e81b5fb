// CInfoVyq: the record of the automatic text mode, embedded in the work plate: the paragraph
// that drives the mode. The text subsystem defines it; the work plate constructs, stores (inline,
// through its Serialize) and destroys it.
#pragma once

#include "afx/cobject.h"

class CInfoVyq : public CObject {
 public:
  CInfoVyq();
  ~CInfoVyq() override;
  CInfoVyq(const CInfoVyq&) = delete;
  CInfoVyq& operator=(const CInfoVyq&) = delete;
  void Serialize(CArchive& ar) override;
};
