// Sequence records: kinds that machine one selection in several steps, each with its own tool
// and pass parameters. The steps are single-operation records of the step kinds 117 to 121,
// embedded in the sequence record (never freed on their own; a pointer from GetSubStruct lives
// as long as the sequence).
//
// Steps by index: 0 to 2 of a sequence or a combo die are roughing, semi-roughing and finishing,
// 3 of a combo die is its embossing step; 0 to 9 of a Relivo sequence in machining order.
// Indexes outside those ranges are refused (null, no change, an empty tool).
#pragma once

#include "afx/collections.h"
#include "records/oneoprecords.h"

// Trims leading and trailing blanks in place.
void TrimSpaces(CString& text);

// A step of a sequence (kinds 117, 118, 119): no members of its own. Its clone is a plain
// C1OPSParamPcr with the same values, kind included.
class C1OPGamParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(C1OPGamParamPcr)
  QV_PCR_RECORD_OPERATIONS(C1OPGamParamPcr)

 public:
  C1OPGamParamPcr() = default;
  bool IsSubStruct() const override { return true; }
};

// The embossing step of a combo die (kind 120).
class C1OPFerParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(C1OPFerParamPcr)
  QV_PCR_RECORD_OPERATIONS(C1OPFerParamPcr)

 public:
  C1OPFerParamPcr() = default;
  bool IsSubStruct() const override { return true; }

  double Angle1 = 0;       // vertical angle
  double Angle2 = 0;       // horizontal angle
  double BorderWidth = 0;
  double TotalLength = 0;
  int EvideCtr = 0;        // clear the inside with successive inward offsets
  int Intaglio = 0;        // 0 normal, 1 intaglio
  int CheckGammeAuto = 0;  // use the automatic sequence
};

// A step of a Relivo sequence (kind 121); two passes, keys of pass i prefixed "Pcr_<i>".
class C1OPRilvanParamPcr : public C1OPSParamPcr {
  DECLARE_DYNCREATE(C1OPRilvanParamPcr)
  QV_PCR_RECORD_OPERATIONS(C1OPRilvanParamPcr)

 public:
  C1OPRilvanParamPcr() = default;
  bool IsSubStruct() const override { return true; }

  int Mode = 0;  // path type: 0 slice, 1 track, 2 slice and track, 3 finishing
  int CheckOverflow[2] = {1, 1};
  double Overflow[2] = {0, 0};
  double Prof[2] = {0.01, 0.01};       // depth
  double Larg[2] = {0, 0};             // width
  double LargPercent[2] = {0.5, 0.5};  // width as a fraction of the standard pass width
};

// Kind 11: roughing, semi-roughing, finishing.
class CGammeParamPcr : public CParamPcr {
  DECLARE_DYNCREATE(CGammeParamPcr)
  QV_PCR_RECORD_OPERATIONS(CGammeParamPcr)

 public:
  static constexpr int kSteps = 3;

  CGammeParamPcr() = default;
  void ClearFiles() override { m_files.RemoveAll(); }
  void AddFile(int step, const CString& file) override;
  bool IsGamme() const override { return true; }
  int GetNumberOfSubStruct() const override { return NbTool; }
  void GetTool(BdOTool& tool, int step) const override;
  void SetTool(int step, const BdOTool& tool) override;
  CParamPcr* GetSubStruct(int step) override;

  // Kind and name of step i (0 to 2).
  void SetStep(int i, int kind, const CString& name);

  int NbTool = 0;  // number of configured steps
  C1OPGamParamPcr m_steps[kSteps];
  double OverlapRough = 0;   // allowance of the roughing step
  double OverlapFinish = 0;  // allowance of the finishing step
  CStringArray m_files;      // files produced for this record
  int RoughContour = 0;      // roughing by 0 contouring, 1 sweeping
  double AngleRough = 0;
  int SemiRoughContour = 0;  // semi-roughing by 0 contouring, 1 sweeping
  double AngleSemiRough = 0;
  int CalculAuto = 0;        // compute the allowances automatically

 protected:
  // The step of an index (3 is the embossing step of a combo die); null out of range.
  const C1OPSParamPcr* StepAt(int i) const;
  C1OPSParamPcr* StepAt(int i) { return const_cast<C1OPSParamPcr*>(static_cast<const CGammeParamPcr*>(this)->StepAt(i)); }
  // The sequence part of the profile, keys after `prefix`.
  void SequenceProfileIO(bool save, const CString& section, const CString& prefix);
};

// Kind 16, the combo die: the three steps of a sequence and an embossing step (index 3).
class CFerGaufParamPcr : public CGammeParamPcr {
  DECLARE_DYNCREATE(CFerGaufParamPcr)
  QV_PCR_RECORD_OPERATIONS(CFerGaufParamPcr)

 public:
  CFerGaufParamPcr() = default;
  int GetNumberOfSubStruct() const override { return 4; }
  // Kind and name of step i (0 to 3).
  void SetStep(int i, int kind, const CString& name);
  // The i-th entry of the file list (empty out of range).
  virtual void GetFile(CString& file, int i) const;

  C1OPFerParamPcr m_embossing;
};

// Kind 15, the Relivo sequence: up to ten steps.
class CGammeRilvanParamPcr : public CParamPcr {
  DECLARE_DYNCREATE(CGammeRilvanParamPcr)
  QV_PCR_RECORD_OPERATIONS(CGammeRilvanParamPcr)

 public:
  static constexpr int kSteps = 10;

  CGammeRilvanParamPcr() = default;
  bool IsGamme() const override { return true; }
  int GetNumberOfSubStruct() const override { return NbTool; }
  void GetTool(BdOTool& tool, int step) const override;
  void SetTool(int step, const BdOTool& tool) override;
  CParamPcr* GetSubStruct(int step) override;

  // Kind and name of step i (0 to 9).
  void SetStep(int i, int kind, const CString& name);
  // Step i takes the tool, NbTool grows to cover it, and its two passes take widths, depth and
  // overflow from the tool (widths no narrower than minimumWidth).
  void SetStepTool(int i, const BdOTool& tool, double minimumWidth);
  // Steps after i move down by one; NbTool decreases.
  void RemoveStep(int i);

  int NbTool = 0;  // steps in use, 0 to 10
  C1OPRilvanParamPcr m_steps[kSteps];
  int IsAllowance = 0;
  double Allowance = 0;
  double ZApproach = 0;  // approach height
};
