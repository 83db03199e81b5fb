// The pages of a Relivo sequence: the sequence page, on which the user builds the ordered list of
// step tools (at most ten) and sets the allowance and approach of the whole sequence, and one
// pass-parameter page per step (also shown alone for a step record). Both write what the user
// types straight into the record the sheet edits.
#pragma once

#include "sheet/pcrsheet.h"
#include "sheet/sequencepages.h"

class C1OPRilvanParamPcr;
class CGammeRilvanParamPcr;

// The modes the steps take after a step is added or removed: track alone; slice and track then
// finishing; slice, track(s) and finishing for three to five steps; other counts unchanged.
void RelivoAutoModes(CGammeRilvanParamPcr& record);
// Whether no step reaches farther past the relief's edge than an earlier step let it: a step's
// active overflows (group 0 unless it only tracks, group 1 when it tracks) may not exceed the
// largest active overflow of the steps before it, when there is one.
bool RelivoOverflowOrderValid(const CGammeRilvanParamPcr& record);
// The sheet's step pages for the record's first `count` steps, titled with their tools.
void SetRelivoStepPages(CPcrPropertySheet& sheet, int count);

// Dialog 455.
class CRelivoSequencePage : public CPcrAccuracyPage {
 public:
  CRelivoSequencePage();

  CLengthValue m_allowance, m_approach;
  int m_isAllowance = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  void AddStep();
  void ChangeStep();
  void RemoveStep();
  // The sheet's OK button: at least one step, and the overflows in order.
  void OkRule();

 protected:
  void OnFieldLeft(int id) override;

 private:
  CGammeRilvanParamPcr* Sequence() const;
  void FillList();
  void SetItem(int i, const BdOTool& tool);
  // The tool database dialog; false when cancelled or the tool is thinner than the relief's
  // resolution (message 517).
  bool PickTool(BdOTool& tool, const char* start);
  void EnableButtons();
};

// Dialog 457: the slice and track passes of one step; ten objects in the sheet.
class CRelivoStepPage : private PcrCaptionedTemplate, public CPcrPage, public CSequenceStepPageAccess {
 public:
  CRelivoStepPage();

  void SetStep(int stepIndex, int controlMask, const CString& tabTitle, const CString& stepName) override;
  int GetStepIndex() const { return m_stepIndex; }
  // The step record: the sheet's record when it is a step itself, else its step.
  C1OPRilvanParamPcr* Step() const;

  int m_mode = 0;
  int m_checkOverflow[2] = {0, 0};
  CLengthValue m_overflow[2], m_depth[2], m_width[2];
  CPercentValue m_percent[2];
  CString m_toolName;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  void EnableByMode();

 protected:
  void OnFieldLeft(int id) override;

 private:
  void WidthRule(int group);
  void StepOkRule();
  int m_stepIndex = 0;
};
