// The pages of a sequence (roughing, semi-roughing and finishing with three tools): the sequence
// page, on which the user picks the tool of each step and sets the options of the whole sequence,
// and one pass-parameter page per step that has a tool. Both write what the user types straight
// into the sequence record the sheet edits (the step pages into its steps).
#pragma once

#include "sheet/pcrsheet.h"

// Dialog 452.
class CSequencePage : public CPcrAccuracyPage {
 public:
  CSequencePage();

  CLengthValue m_overlapRough, m_overlapFinish;
  CAngleValue m_angleRough, m_angleSemiRough;
  int m_roughMode = -1, m_semiRoughMode = -1;
  int m_calculAuto = 0;
  int m_stepHasTool[3] = {0, 0, 0};

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Fills the tool list from the record's steps and puts their pages on the tab strip.
  void FillList();
  // The tool database dialog for step `step` (the focused item when -1).
  void ChooseStepTool(int step = -1);

 protected:
  void OnFieldLeft(int id) override;

 private:
  void SetItem(int step, const BdOTool* tool);
  void EnableAllowances();
  void EnableOkForTools();
};

// A copy of a template that its page captions itself (a step page's tab shows the step's tool). A
// base of the page, so that the copy exists before the page is built on it.
struct PcrCaptionedTemplate {
  explicit PcrCaptionedTemplate(const qv::ui::DialogTemplate& source) : m_ownTemplate(source) {}
  qv::ui::DialogTemplate m_ownTemplate;
  std::string m_ownCaption;
};

// Dialog 453: the depths and the stepover of one step; ten objects in the sheet.
class CSequenceStepPage : private PcrCaptionedTemplate, public CPcrPage, public CSequenceStepPageAccess {
 public:
  CSequenceStepPage();

  void SetStep(int stepIndex, int controlMask, const CString& tabTitle, const CString& stepName) override;
  int GetStepIndex() const { return m_stepIndex; }
  int GetControlMask() const { return m_mask; }
  const CString& GetStepName() const { return m_stepName; }
  // The step record this page edits (null when the record has no such step).
  C1OPSParamPcr* Step() const;

  CLengthValue m_depth, m_passDepth, m_width, m_surface;
  CPercentValue m_percent;
  int m_passes = 1;
  int m_skipExternal = 0;
  CString m_toolName;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;

  // The tool chosen on the sequence page for this step: the stepover from its standard pass width
  // and the depth rule.
  void ReceiveTool(const BdOTool& tool);
  // The depth rule of the tool pages on the step, depth adjustment always on (message 665 for a
  // tool that cuts). `typed`: after a depth the user typed; after a tool choice (false) the
  // message is for a depth typed before it.
  void StepDepthRule(bool typed = true);

 protected:
  void OnFieldLeft(int id) override;

 private:
  int m_stepIndex = 0;
  int m_mask = 0;
  CString m_stepName;
};
