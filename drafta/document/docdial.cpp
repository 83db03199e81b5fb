// The dial generator command: the plug-in's loading, the block prepared for its wizard, and the
// dial built from the finished block.
#include "document/docdial.h"

#include <memory>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "dialra/cadranparam.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/cadran.h"
#include "objects/cadrangen.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/installservices.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "text/namedstyles.h"
#include "text/txtattrstyle.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace {

constexpr UINT kCreateDialStep = 16118;  // ":Create dial"
constexpr const char* kDialraModule = "DIALRA.DLL";
// The wizard's greeting, which it does not read.
constexpr const char* kGreeting = "Quilvar";

// The dial's fonts join the font table of a document being saved.
struct DialFontMarker {
  DialFontMarker() {
    SetFontMarker("CObCadran", [](CObDrafta* ob) { static_cast<CObCadran*>(ob)->MarkUsedFonts(); });
  }
};
const DialFontMarker g_dialFontMarker;

CObDrafta* SingleSelected(CDraftaDoc& doc) {
  CSelectionList* selection = doc.GetSelection();
  if (!selection || selection->GetCount() != 1) return nullptr;
  CObject* entry = selection->GetHead();
  return entry && entry->IsKindOf(RUNTIME_CLASS(CObDrafta)) ? static_cast<CObDrafta*>(entry) : nullptr;
}

// The colour list of the wizard: each colour of the document's colour-to-tool table with its
// index as text.
struct ColourList {
  explicit ColourList(CDraftaDoc& doc) {
    CColorTool* table = doc.GetTravail() ? doc.GetTravail()->GetColorTools() : nullptr;
    const int count = table ? table->GetCount() : 0;
    texts.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) texts.push_back(std::to_string(i));
    for (int i = 0; i < count; ++i)
      entries.push_back({static_cast<uint32_t>(table->GetRefColor(static_cast<int16_t>(i))), texts[i].c_str()});
  }
  std::vector<std::string> texts;
  std::vector<CadranColour> entries;
};

// The variable names offered for labels: the document's, or the single name "CADRAN1".
struct NameList {
  explicit NameList(CDraftaDoc& doc) {
    CVariable* table = doc.GetTravail() ? doc.GetTravail()->GetVariables() : nullptr;
    const int count = table ? table->GetNbVariables() : 0;
    for (int i = 0; i < count; ++i) {
      CString name;
      names.push_back(table->GetName(i, name)->Utf8());
    }
    if (names.empty()) {
      CString name;
      name.Format("CADRAN%d", 1);
      names.push_back(name.Utf8());
    }
    for (const std::string& name : names) pointers.push_back(name.c_str());
  }
  std::vector<std::string> names;
  std::vector<const char*> pointers;
};

// The owner of the block's heap parts for the length of the command.
struct BlockOwner {
  CadranParam block{};
  ~BlockOwner() {
    CadranParam* record = &block;
    CadranParamFree(&record);
  }
};

}  // namespace

DialTarget::~DialTarget() { delete copy; }

int PrepareDialBlock(CDraftaDoc& doc, CadranParam& block, DialTarget& target) {
  delete target.copy;
  target.copy = nullptr;
  target.mode = DialTarget::kRefused;
  target.selected = nullptr;
  target.curve = nullptr;
  target.edited = nullptr;
  CSelectionList* selection = doc.GetSelection();
  if (!selection || selection->IsEmpty()) {
    if (block.kind == 2) block.kind = 0;
    target.mode = DialTarget::kFree;
    return 1;
  }
  CObDrafta* selected = SingleSelected(doc);
  CObDrafta* first = selected ? selected->GetChild(0) : nullptr;
  if (!first) return 0;
  if (first->IsKindOf(RUNTIME_CLASS(CCourbe))) {
    auto* curve = static_cast<CCourbe*>(first);
    CContour* contour = curve->GetContour(0);
    if (!contour) return 0;
    block.kind = 2;
    block.closed = curve->IsClosed() ? 1 : 0;
    block.length = contour->GetLength();
    target.mode = DialTarget::kCurve;
    target.selected = selected;
    target.curve = curve;
    return 1;
  }
  if (first->IsKindOf(RUNTIME_CLASS(CObCadran))) {
    auto* dial = static_cast<CObCadran*>(first);
    auto copy = std::make_unique<CObCadran>(*dial);
    // A dial without a block has nothing to edit.
    if (!copy->GetParams()) return 0;
    target.mode = DialTarget::kEdit;
    target.selected = selected;
    target.edited = dial;
    target.copy = copy.release();
    return 1;
  }
  return 0;
}

CObCadran* FinishDial(CDraftaDoc& doc, CadranParam& block, DialTarget& target, int colourCount,
                      const CadranColour* colours) {
  if (target.mode == DialTarget::kRefused) return nullptr;
  CUndoStack* undo = doc.GetUndoStack();
  CCalque* layer = doc.GetCurrentLayer();
  // Where the dial goes: in place of the curve's object, of the edited dial, or into the layer.
  CObDrafta* container = nullptr;
  if (target.mode == DialTarget::kCurve) container = target.selected ? target.selected->GetParent() : nullptr;
  if (target.mode == DialTarget::kEdit) container = target.selected;
  if (target.mode == DialTarget::kFree) container = layer;
  if (!undo || !container) return nullptr;

  if (DocServices().beginWaitCursor) DocServices().beginWaitCursor();
  CadranParamWrite(DialSettingsPath().c_str(), &block);
  if (block.legacyNumbering) {
    block.legacyNumbering = 0;
    block.numberLabels = 1;
  }

  auto dial = std::make_unique<CObCadran>();
  dial->SetParams(&block);
  if (target.mode == DialTarget::kCurve) {
    dial->SetBaseCurve(static_cast<CCourbe*>(target.curve->Clone()));
  } else if (target.mode == DialTarget::kEdit && target.copy) {
    // The edited dial's base curve is taken over from its copy.
    dial->SetBaseCurve(target.copy->GetBaseCurve());
    target.copy->SetBaseCurve(nullptr);
  }
  if (block.variableLabels && doc.GetTravail()) dial->SetVariables(doc.GetTravail()->GetVariables());
  if (block.variableName && *block.variableName) dial->SetVariableName(block.variableName);
  // The tick colour colours the labels too unless they have a colour of their own; an index
  // outside the list is ignored.
  COLORREF tick = dial->GetTickColor(), label = dial->GetLabelColor();
  auto valid = [&](int index) { return colours && index >= 0 && index < colourCount; };
  if (valid(block.tickColour)) tick = label = colours[block.tickColour].colour;
  if (valid(block.labelColour)) label = colours[block.labelColour].colour;
  dial->SetColors(tick, label);
  if (target.mode != DialTarget::kFree) {
    // The stored fields of the "Default" style over the style's defaults.
    CTxtAttrStyle stored, style;
    if (TextStyleLoad("Default", &stored)) style.Apply(stored);
    dial->SetTextStyle(style);
  }
  dial->Regenerate();
  dial->SetFlags(1);
  delete target.copy;
  target.copy = nullptr;

  CObCadran* made = dial.get();
  undo->BeginStep(kCreateDialStep);
  if (target.mode == DialTarget::kEdit) {
    undo->AddReplace(container, target.edited, dial.release());
  } else {
    auto* group = new CZone;
    group->AddChild(dial.release());
    group->SetFlags(1);
    if (target.mode == DialTarget::kCurve) {
      undo->AddReplace(container, target.selected, group);
    } else {
      group->SetParent(layer);
      undo->AddAppend(layer, group);
    }
  }
  undo->EndStep(0);
  if (DocServices().endWaitCursor) DocServices().endWaitCursor();
  return made;
}

CObCadran* RunDialWizard(CDraftaDoc& doc, DoCadranProc wizard) {
  if (!wizard) return nullptr;
  BlockOwner owner;
  CadranParamRead(DialSettingsPath().c_str(), &owner.block);
  DialTarget target;
  if (!PrepareDialBlock(doc, owner.block, target)) return nullptr;
  CadranParam& block = target.mode == DialTarget::kEdit ? *target.copy->GetParams() : owner.block;

  const ColourList colours(doc);
  const NameList names(doc);
  CMainFrame* frame = GetMainFrame();
  void* parent = frame ? static_cast<void*>(frame->GetWidget()) : nullptr;
  const int result =
      wizard(parent, kGreeting, GetCurrentUnit(), &block, static_cast<int32_t>(colours.entries.size()),
             colours.entries.data(), static_cast<int32_t>(names.pointers.size()), names.pointers.data(), 0);
  if (result != kCadranFinish) return nullptr;
  return FinishDial(doc, block, target, static_cast<int>(colours.entries.size()), colours.entries.data());
}

void CDraftaDoc::RunDialGenerator() {
  HMODULE library = LoadLibrary(kDialraModule);
  if (!library) {
    AfxMessageBox("Dialra.DLL Not Found!", MB_ICONEXCLAMATION);
    return;
  }
  auto greet = reinterpret_cast<BonjourCadranProc>(GetProcAddress(library, "BonjourCadran"));
  if (!greet) {
    FreeLibrary(library);
    AfxMessageBox("Proc Bonjour not find.", MB_ICONEXCLAMATION);
    return;
  }
  greet(GetTotalPathLngDRAFTA);
  if (auto wizard = reinterpret_cast<DoCadranProc>(GetProcAddress(library, "_DoCadran@36"))) RunDialWizard(*this, wizard);
  FreeLibrary(library);
}

void CDraftaDoc::MapDialCommands() {
  MapCommand(ID_RULER_DIALER, [this] { RunDialGenerator(); });
  MapUpdate(ID_RULER_DIALER, [](CCmdUI* ui) { ui->Enable(TRUE); });
}
