// The generation driver of the Relivo sequence kind (15): a relief machined in up to ten steps,
// each with its own tool and mode ("Slice", "Track", "Slice and track", "Finition"), each step
// writing its own toolpath file through the relief machining engine. The relief is its only input
// (the geometry file is not read); the stock grid the first step fills is carried from step to
// step. Lengths of the record, its tools and the engine are the document's metres.
//
// The driver registers itself for kind 15 when the library loads.
#pragma once

#include <string>
#include <vector>

#include "engine/modules/rilvanengine.h"
#include "generation/pathragenerate.h"

class BdOTool;
class C1OPRilvanParamPcr;
class CGammeRilvanParamPcr;
class CVbitmap;

// What the engine's steps are built from: one tool description and one parameter set per step,
// in step order, and the allowance of the whole sequence.
class CRilvanSequence {
 public:
  void Add(const ZmToolDesc& tool, const CRilvanStep& step);
  int GetCount() const { return static_cast<int>(m_steps.size()); }
  // The descriptions name their tool from storage of the sequence's own.
  ZmToolDesc GetTool(int i) const;
  const CRilvanStep& GetStep(int i) const { return m_steps[static_cast<size_t>(i)]; }

  int allowanceOn = 0;
  double allowance = 0.0;

 private:
  std::vector<ZmToolDesc> m_tools;
  std::vector<std::string> m_names;
  std::vector<CRilvanStep> m_steps;
};

// Every step of the record (at most ten) into the first free numbered name of `outputBase` at
// the moment it starts; results[i] becomes 1 for a step that listed its file (the others are left
// as they were). A failed step beeps, lists nothing and leaves no file; a step that wrote no
// trajectory is left out silently, its file removed. True when at least one step listed a file.
// False without a relief (message), without steps, when a step has no tool (message, nothing
// computed), when no name was free (message), or when Escape stopped a step: the stopped step's
// file goes and no later step runs.
bool GenerateRilvanSequence(CParamPcr* record, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                            CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view,
                            CD3toD2* projection);
// The steps over an engine set up on the relief (GenerateRilvanSequence's part after the
// progress dialog opened). As above; the display and the dialog are the caller's.
bool ComputeRilvanSequence(CGammeRilvanParamPcr* record, const CString& outputBase, CRilvanEngine& engine,
                           CVbitmap* relief, const CRilvanSequence& sequence, CStringArray& produced,
                           CPcrToolArray& tools, int* results);

// The tool description and the step parameters of a step, from its tool and step record.
ZmToolDesc RilvanToolDesc(const BdOTool& tool);
CRilvanStep RilvanStepOf(const C1OPRilvanParamPcr& step);

// Installs the driver for kind 15.
void PcrRegisterRelivoSequenceDriver();
