// CInfoVyq: whether a document is in the automatic text mode (its text laid into the material's
// working box by the "Automatic text" command) or in manual mode. It matters only while the
// program runs in the Dravenmark mode. The work plate holds one and stores it in place, after its
// machine record: one int32.
#pragma once

#include "afx/cobject.h"

class CInfoVyq : public CObject {
  DECLARE_SERIAL(CInfoVyq)

 public:
  // Automatic after construction.
  CInfoVyq();
  ~CInfoVyq() override;
  CInfoVyq(const CInfoVyq&) = delete;
  CInfoVyq& operator=(const CInfoVyq&) = delete;

  int GetAutomatic() const { return automatic; }
  void SetAutomatic(int value) { automatic = value; }
  void Serialize(CArchive& ar) override;

 private:
  int automatic = 1;  // 1 automatic text mode, 0 manual
};
