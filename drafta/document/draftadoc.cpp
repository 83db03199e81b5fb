// CDraftaDoc: construction, contents, views and layers, selection queries, prompt.
#include "document/draftadoc.h"

#include <algorithm>
#include <set>
#include <string>

#include "afx/carchive.h"
#include "cam/camwindows.h"
#include "curves/courbe.h"
#include "document/crashrecovery.h"
#include "document/docservices.h"
#include "document/textstyles.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/draftaapicurrent.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/dialog.h"
#include "ui/stringtable.h"
#include "win/profile.h"

IMPLEMENT_DYNCREATE(CDraftaDoc, CDocument)

int LastDocumentMode = CDraftaDoc::kNoModeYet;
CDraftaDoc* ActiveTextDocument = nullptr;

// One table of hooks for the whole program, made on the first call. A hook may be unset, so
// callers in this file test it before they call it.
DocumentServices& DocServices() {
  static DocumentServices services;
  return services;
}

const char* DocString(unsigned id, const char* fallback) {
  // The texts live as long as the program (a set: its elements never move). A text that changed
  // with the language is a new element; the old one stays valid for whoever still holds it.
  static std::set<std::pair<unsigned, std::string>> found;
  // FindString fills this string. When it finds nothing, the caller gets its own fallback pointer
  // back and nothing is stored.
  std::string text;
  if (!qv::ui::FindString(id, text)) return fallback;
  // emplace inserts only a pair not yet in the set and otherwise gives the element already there,
  // so asking again for the same id and text returns the same pointer.
  return found.emplace(id, std::move(text)).first->second.c_str();
}

namespace {

// Marks a snapped or picked point that has not been set yet.
const CVect3D kUndefinedPoint(1e101, 1e101, 1e101);

// The profile is read again on each call, so a changed level takes effect when the next undo
// manager is made; without an entry the level is 3.
int UndoLevelFromProfile() { return static_cast<int>(qv::GetProfileInt("Options", "UndoLevel", 3)); }

}  // namespace

CDraftaDoc::CDraftaDoc()
    : m_ptSnap1(kUndefinedPoint), m_ptSnap2(kUndefinedPoint), m_ptSnap3(kUndefinedPoint), m_ptPicked(kUndefinedPoint) {
  const int level = UndoLevelFromProfile();
  // The root comes first: the undo manager is built on it, and its variables table becomes the
  // program's current one.
  m_pTravail = new CTravail;
  m_pUndo = new CUndoStack(m_pTravail, this, level);
  CVariable::SetCurrent(m_pTravail->GetVariables());
  LoadTextBarStyles();
  MapShellCommands();
  MapEditingCommands();
  MapGeneralCommands();
  MapGeometryCommands();
  MapDuplicationCommands();
  MapStructureCommands();
  MapDialCommands();
  MapTextCommands();
  MapPointCommands();
  MapSurfaceCommands();
  MapReliefCommands();
  MapMarkerCommands();
  MapShapeToolCommands();
  MapNodeToolCommands();
  MapSolidToolCommands();
  MapExchangeCommands();
  MapCamMachiningCommands();
  MapCamWindowCommands();
  MapReliefWorkCommands();
}

// Takes the document down in dependency order: outside users of it first, then the undo manager,
// then the root they both refer to. LastDocumentMode keeps the mode beyond the object's life.
CDraftaDoc::~CDraftaDoc() {
  ForgetCurrentDocument(this);
  LastDocumentMode = m_nMode;
  delete m_pSymbol;
  delete m_pRichEdit;
  m_pRichEdit = nullptr;
  delete m_pRichFrame;
  m_pRichFrame = nullptr;
  if (auto hook = DocServices().destroyColorDialog) hook();
  ForgetToolPathDocument(this);
  ForgetColourPresetsOf(this);
  if (m_nMode == kModeRelief)
    if (auto hook = DocServices().closeReliefViewer) hook();
  crash::State& protection = crash::GetState();
  // Only the document the crash protection works for owns the crash copy: a document that never
  // armed it (a helper document, a test) leaves the user's copy alone.
  const bool protectedHere = protection.document == this;
  // Tested once, beforehand, because clearing protection.document here would make the same test
  // fail further down. The pointers are cleared before the root goes, so the crash protection
  // never holds a deleted tree.
  if (protectedHere) {
    protection.document = nullptr;
    protection.root = nullptr;
  }
  delete m_pUndo;
  m_pUndo = nullptr;
  // Another document may have made its own table current in the meantime, and that one is left in
  // place. The test needs the root, so it comes before the deletion.
  if (CVariable::GetCurrent() == m_pTravail->GetVariables()) CVariable::SetCurrent(nullptr);
  delete m_pTravail;
  m_pTravail = nullptr;
  delete m_pImportZone;
  m_pImportZone = nullptr;
  if (protectedHere) {
    crash::StopTimer();
    // A clean end leaves no crash copy behind.
    DeleteCrashCopy();
  }
  if (ActiveTextDocument == this) ActiveTextDocument = nullptr;
}

void CDraftaDoc::RebuildUndo() {
  delete m_pUndo;
  m_pUndo = nullptr;
  m_pUndo = new CUndoStack(m_pTravail, this, UndoLevelFromProfile());
}

// Everything that refers to the old tree is dropped or redirected here. The undo manager goes
// before the old root, and m_pTravail already names the new root when the old one is deleted. root
// must not be null, as its variables table is read at once. The selection is lost, since the undo
// manager holds it.
void CDraftaDoc::ReplaceRoot(CTravail* root) {
  ForgetToolPathDocument(this);
  ForgetColourPresetsOf(this);
  delete m_pUndo;
  m_pUndo = nullptr;
  CTravail* old = m_pTravail;
  m_pTravail = root;
  delete old;
  CVariable::SetCurrent(m_pTravail->GetVariables());
  crash::State& protection = crash::GetState();
  if (protection.document == this) protection.root = m_pTravail;
  // These pointers are not owned and may lead into the deleted tree, so they are cleared rather
  // than deleted.
  m_pPickedCurve = nullptr;
  m_selPoints.RemoveAll();
  m_pEditedRelief = nullptr;
  m_pReturnRelief = nullptr;
  RebuildUndo();
}

void CDraftaDoc::DeleteContents() { ReplaceRoot(new CTravail); }

void CDraftaDoc::SetModifiedFlag(BOOL modified) {
  // A false value clears the auto-save flag as well, so auto-save has nothing to write until the
  // next change.
  m_bChangedSinceAutoSave = modified;
  CDocument::SetModifiedFlag(modified);
}

// ---- views and layers

CView* CDraftaDoc::GetActiveView() const {
  auto hook = DocServices().activeView;
  return hook ? hook() : nullptr;
}

CCalque* CDraftaDoc::GetCurrentLayer() const {
  CView* view = GetActiveView();
  auto hook = DocServices().getCurrentLayer;
  return view && hook ? hook(view) : nullptr;
}

void CDraftaDoc::SetCurrentLayer(CCalque* layer) {
  CView* view = GetActiveView();
  auto hook = DocServices().setCurrentLayer;
  if (view && hook) hook(view, layer);
}

int CDraftaDoc::IsCurrentLayerEditable() const {
  CView* view = GetActiveView();
  auto hook = DocServices().isCurrentLayerEditable;
  return view && hook ? hook(view) : 0;
}

// The new number is one more than the highest in use, plus offset. With layers 1 and 4 and offset
// 0, n becomes 4 and the layer is number 5. With no layer at all n stays 1, which gives 2. Gaps
// are not filled. A larger offset lets a caller number several layers before any of them is in the
// drawing.
CCalque* CDraftaDoc::CreateLayer(int offset) {
  int n = 1;
  for (int i = 0, count = m_pTravail->GetChildCount(); i < count; ++i) {
    CObDrafta* child = m_pTravail->GetChild(i);
    if (child && child->IsKindOf(RUNTIME_CLASS(CCalque))) n = std::max(n, static_cast<CCalque*>(child)->GetNumber());
  }
  const int number = n + offset + 1;
  auto* layer = new CCalque;
  CString name;
  name.Format("%s %d", DocString(33173, "Layer"), number);
  layer->SetName(name);
  layer->SetLocked(0);
  layer->SetVisible(1);
  layer->SetNumber(number);
  return layer;
}

// The step's label is the string number 16001. Note that hidden is the inverse of the layer's
// visible flag.
int CDraftaDoc::AddNewLayer(int locked, int hidden) {
  CCalque* layer = CreateLayer(0);
  layer->SetLocked(locked);
  layer->SetVisible(!hidden);
  m_pUndo->BeginStep(16001);
  m_pUndo->AddAppend(m_pTravail, layer);
  m_pUndo->EndStep(0);
  return 1;
}

// ---- selection queries

CSelectionList* CDraftaDoc::GetSelection() const { return &m_pUndo->GetSelection(); }

int CDraftaDoc::HasSelection() const { return !GetSelection()->IsEmpty(); }

int CDraftaDoc::GetSelectionCount() const { return static_cast<int>(GetSelection()->GetCount()); }

// The end may lie before the start when the selection was extended backwards, hence the absolute
// value.
int CDraftaDoc::GetTextSelectionLength() const {
  return m_nMode == kModeText ? std::abs(m_nTextEnd - m_nTextStart) : 0;
}

namespace {

// From the single selected entry, down through objects of one child each: the first child that
// is not a group answers when it is of the wanted kind.
CObDrafta* SingleChildOfKind(CSelectionList* selection, bool (*wanted)(CObDrafta*)) {
  // The selected entry itself is never tested, only what lies below it. Selection, group, group,
  // curve finds the curve; a level with no child or with two or more ends the search with null.
  if (selection->GetCount() != 1) return nullptr;
  CObject* head = selection->GetHead();
  if (!head || !head->IsKindOf(RUNTIME_CLASS(CObDrafta))) return nullptr;
  CObDrafta* current = static_cast<CObDrafta*>(head);
  while (current->GetChildCount() == 1) {
    CObDrafta* child = current->GetChild(0);
    if (!child) return nullptr;
    // Tested before the group check, so a wanted child is returned even though it is not a group.
    if (wanted(child)) return child;
    if (!child->IsKindOf(RUNTIME_CLASS(CZone))) return nullptr;
    current = child;
  }
  return nullptr;
}

bool IsCurve(CObDrafta* ob) { return ob->IsKindOf(RUNTIME_CLASS(CCourbe)); }
bool IsParagraph(CObDrafta* ob) { return IsForeignKind(ob, ForeignKind::kParagraph); }

}  // namespace

CCourbe* CDraftaDoc::GetSelectedCurve() const {
  if (m_nMode != kModeObjects && m_nMode != kModeRelief) return nullptr;
  return static_cast<CCourbe*>(SingleChildOfKind(GetSelection(), IsCurve));
}

CParagraphe* CDraftaDoc::GetSelectedParagraph() const {
  if (m_nMode != kModeObjects) return nullptr;
  // reinterpret_cast does not adjust the pointer, so this relies on the CObDrafta part lying at
  // the very start of a CParagraphe.
  return reinterpret_cast<CParagraphe*>(SingleChildOfKind(GetSelection(), IsParagraph));
}

// Looks at the direct children only: a nested group is accepted without a look inside. An empty
// selection, or an entry without children, gives 1, so callers that need something selected must
// check that separately.
int CDraftaDoc::IsSelectionOfCurves() const {
  if (m_nMode != kModeObjects && m_nMode != kModeRelief) return 0;
  CSelectionList* selection = GetSelection();
  for (POSITION pos = selection->GetHeadPosition(); pos;) {
    CObject* entry = selection->GetNext(pos);
    if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CObDrafta))) return 0;
    CObDrafta* group = static_cast<CObDrafta*>(entry);
    for (int i = 0, n = group->GetChildCount(); i < n; ++i) {
      CObDrafta* child = group->GetChild(i);
      if (!child || !(child->IsKindOf(RUNTIME_CLASS(CCourbe)) || child->IsKindOf(RUNTIME_CLASS(CZone)))) return 0;
    }
  }
  return 1;
}

// ---- prompt

void CDraftaDoc::SetPrompt(const char* text) {
  // A null text reaches the hook as an empty string, so the hook never receives null from here.
  if (auto hook = DocServices().setPrompt) hook(text ? text : "");
}

void CDraftaDoc::SetPromptString(const CString& text) { SetPrompt(text); }
