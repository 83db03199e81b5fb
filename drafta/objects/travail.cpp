#include "objects/travail.h"

#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "cam/colorsandparams.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/grille.h"
#include "objects/loadedschema.h"
#include "objects/obdraftareedit.h"
#include "objects/pathnames.h"
#include "objects/pcrdossier.h"
#include "objects/planrepere.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/zone.h"
#include "text/infovyq.h"

IMPLEMENT_SERIAL(CTravail, CObDraftaCtn, VERSIONABLE_SCHEMA | 4)

namespace {

constexpr UINT kCurrentSchema = 4;

// Depth-first search of a toolpath tree for a container of that exact name, the root first.
CToolPathCtn* FindToolPathContainer(CToolPathCtn* ctn, const CString& name) {
  if (ctn->GetName() == name) return ctn;
  for (POSITION pos = ctn->GetFirstChildPosition(); pos;) {
    CObDrafta* child = ctn->GetNextChild(pos);
    if (!child->IsKindOf(RUNTIME_CLASS(CToolPathCtn))) continue;
    if (CToolPathCtn* found = FindToolPathContainer(static_cast<CToolPathCtn*>(child), name)) return found;
  }
  return nullptr;
}

// Takes the given children out of a container and deletes them, in one pass over the list (the
// others keep their order): removing them one by one, each found by its index, would cost the
// length of the list for every one of them.
void DeleteChildren(CObDraftaCtn* ctn, const std::vector<CObDrafta*>& gone) {
  if (gone.empty()) return;
  const std::unordered_set<const CObDrafta*> out(gone.begin(), gone.end());
  std::vector<CObDrafta*> kept;
  kept.reserve(static_cast<size_t>(ctn->GetChildCount()));
  for (POSITION pos = ctn->GetFirstChildPosition(); pos;) {
    CObDrafta* c = ctn->GetNextChild(pos);
    if (!out.count(c)) kept.push_back(c);
  }
  ctn->RemoveAllChildren();
  for (CObDrafta* c : kept) ctn->AddChild(c);
  for (CObDrafta* c : gone) {
    c->SetParent(nullptr);
    delete c;
  }
}

}  // namespace

CTravail::CTravail()
    : m_support(nullptr),
      m_guides(nullptr),
      m_grid(nullptr),
      m_toolpaths(nullptr),
      m_toolpathWindowBuilt(false),
      m_reserved(0),
      m_matrixCounter(0) {
  auto support = std::make_unique<CSupport>();
  auto guides = std::make_unique<CPlanRepere>();
  auto grid = std::make_unique<CGrille>();
  auto toolpaths = std::make_unique<CToolPathCtn>();
  m_infoVyq = std::make_unique<CInfoVyq>();
  m_colorsAndParams = std::make_unique<CColorsAndParams>();
  m_support = support.release();
  m_guides = guides.release();
  m_grid = grid.release();
  m_toolpaths = toolpaths.release();
  m_support->SetParent(this);
  m_guides->SetParent(this);
  m_grid->SetParent(this);
}

CTravail::CTravail(const CTravail& other)
    : CObDraftaCtn(other),
      m_support(nullptr),
      m_guides(nullptr),
      m_grid(nullptr),
      m_toolpaths(nullptr),
      m_toolpathWindowBuilt(other.m_toolpathWindowBuilt),
      m_reserved(other.m_reserved),
      m_matrixCounter(other.m_matrixCounter) {
  std::unique_ptr<CObDrafta> support(other.m_support->Clone());
  std::unique_ptr<CObDrafta> guides(other.m_guides->Clone());
  std::unique_ptr<CObDrafta> grid(other.m_grid->Clone());
  std::unique_ptr<CObDrafta> toolpaths(other.m_toolpaths->Clone());
  m_infoVyq = std::make_unique<CInfoVyq>();
  m_colorsAndParams = std::make_unique<CColorsAndParams>();
  // The drawing's machine goes with the copy: a default record would be the installation's.
  m_infoMac.CopyFrom(other.m_infoMac);
  m_support = static_cast<CSupport*>(support.release());
  m_guides = static_cast<CPlanRepere*>(guides.release());
  m_grid = static_cast<CGrille*>(grid.release());
  m_toolpaths = static_cast<CToolPathCtn*>(toolpaths.release());
  m_support->SetParent(this);
  m_guides->SetParent(this);
  m_grid->SetParent(this);
}

CTravail::~CTravail() {
  delete m_support;
  delete m_guides;
  delete m_grid;
  delete m_toolpaths;
}

CObDrafta* CTravail::GetFixedChild(int i) {
  switch (i) {
    case 1:
      return m_support;
    case 2:
      return m_guides;
    case 3:
      return m_grid;
    default:
      return nullptr;
  }
}

void CTravail::SetFixedChild(int i, CObDrafta* child) {
  // The plate stores its fixed children inline and reads them back by their class: a slot left
  // empty or given another class could be neither stored nor read.
  if (!child) return;
  if (i == 1 && child->IsKindOf(RUNTIME_CLASS(CSupport))) m_support = static_cast<CSupport*>(child);
  if (i == 2 && child->IsKindOf(RUNTIME_CLASS(CPlanRepere))) m_guides = static_cast<CPlanRepere*>(child);
  if (i == 3 && child->IsKindOf(RUNTIME_CLASS(CGrille))) m_grid = static_cast<CGrille*>(child);
}

double CTravail::GetSurfaceZ() { return m_support->GetSurfaceZ(); }

void CTravail::UpdateBox() {
  GetLayersBox(m_box);
  m_box.Union(m_box, *m_support->GetBoxPtr());
  SetFlags(0);
}

void CTravail::GetLayersBox(CCube3D& out) {
  out.SetEmpty();
  for (POSITION pos = GetFirstChildPosition(); pos;) out.Union(out, *GetNextChild(pos)->GetBoxPtr());
}

int CTravail::IsOutsideMaterial() {
  for (POSITION pos = GetFirstChildPosition(); pos;)
    if (!m_support->ContainsBox(GetNextChild(pos)->GetBoxPtr())) return 1;
  return 0;
}

int CTravail::NextMatrixNumber() { return static_cast<int>(++m_matrixCounter); }

int CTravail::ReleaseMatrixNumber() {
  if (m_matrixCounter > 0) --m_matrixCounter;
  return static_cast<int>(m_matrixCounter);
}

CString CTravail::SideFilePath(const CString& documentPath) {
  const CString folder = PathFolder(documentPath);
  std::string name = static_cast<const char*>(PathBaseName(documentPath));
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return folder + CString(name.c_str()) + ".3";
}

void CTravail::Serialize(CArchive& ar) {
  m_reserved = 0;
  // Each document is read with its own schemas.
  ResetLoadedSchemas();
  UINT schema = kCurrentSchema;
  if (ar.IsLoading()) {
    // Asked first: the fixed children read inline below must not take the plate's schema.
    schema = ar.GetObjectSchema();
    if (schema == 0xFFFFFFFFu) schema = kCurrentSchema;  // read inline, not as an object record
    if (schema < 1 || schema > kCurrentSchema) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
  CObDraftaCtn::Serialize(ar);
  if (ar.IsLoading()) {
    // Only layers are put in the plate's list, and everything that reads a plate walks its
    // list children as layers: anything else is damage. The children read stay the plate's.
    for (POSITION pos = GetFirstChildPosition(); pos;)
      if (!GetNextChild(pos)->IsKindOf(RUNTIME_CLASS(CCalque)))
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  }
  m_variables.Serialize(ar);
  CVariable::SetCurrent(&m_variables);

  bool ended = false;  // an older document ended inside the records
  bool inSideFile = false;  // set while the side file is read
  CString importedSide;     // the side file the toolpaths came from
  try {
    m_colorTools.Serialize(ar);
    m_infoMac.Serialize(ar);
    m_infoVyq->Serialize(ar);
    SerializeToolPaths(ar, inSideFile, importedSide);
    m_colorsAndParams->Serialize(ar);
  } catch (CArchiveException* e) {
    // Documents of older schemas may end inside these records; the records not read keep
    // their defaults. Any other failure, any failure in a current document, and the end of a
    // side file (which is not the end of the document) is damage and reaches the caller.
    if (ar.IsStoring() || schema >= kCurrentSchema || e->m_cause != CArchiveException::endOfFile || inSideFile)
      throw;
    e->Delete();
    ended = true;  // nothing follows the end of the data
  }

  if (ar.IsStoring()) {
    ar << m_reserved;
    ar << static_cast<DWORD>(m_matrixCounter);
    return;
  }
  if (schema >= 3 && !ended) {
    int reserved = 0;
    ar >> reserved;  // always 0 in memory
  }
  if (schema >= 4 && !ended) {
    DWORD counter = 0;
    ar >> counter;
    m_matrixCounter = counter;
  }
  for (POSITION pos = GetFirstChildPosition(); pos;) {
    CObDrafta* layer = GetNextChild(pos);
    for (POSITION p = static_cast<CObDraftaCtn*>(layer)->GetFirstChildPosition(); p;) {
      CObDrafta* ob = static_cast<CObDraftaCtn*>(layer)->GetNextChild(p);
      ConvertSurfaces(ob);
      ExpandMatrices(ob);
    }
  }
  // The converted toolpaths live only in memory until the document is saved: the side file is
  // kept under another name instead of being deleted, so that nothing is lost when the document
  // is not saved, and it is not read a second time. That happens only once the whole plate has
  // been read: a load that fails leaves the side file where it was, for the next attempt.
  if (!importedSide.IsEmpty()) std::rename(importedSide, importedSide + ".bak");
}

void CTravail::SerializeToolPaths(CArchive& ar, bool& inSideFile, CString& importedSide) {
  if (ar.IsLoading() && !ar.m_strFileName.IsEmpty()) {
    const CString side = SideFilePath(ar.m_strFileName);
    inSideFile = true;
    const bool imported = ImportSideFile(side);
    inSideFile = false;
    if (imported) {
      importedSide = side;
      return;
    }
  }
  m_toolpaths->Serialize(ar);
}

bool CTravail::ImportSideFile(const CString& sidePath) {
  CFile file;
  if (!file.Open(sidePath, CFile::modeRead | CFile::shareDenyWrite)) return false;  // no side file: not an error
  {
    CArchive side(&file, CArchive::load, 4096);
    side.m_strFileName = sidePath;
    CDossierBidon dossier;
    dossier.SetPath(sidePath);
    dossier.Serialize(side);
    side.Close();

    m_toolpaths->SetParams("[-]", true, nullptr);
    for (int g = 0; g < dossier.GetCount(); ++g) {
      char name[32];
      std::snprintf(name, sizeof name, " ( %d ) ", g + 1);
      CToolPathCtn* group = FindToolPathContainer(m_toolpaths, name);
      if (!group) {
        auto made = std::make_unique<CToolPathCtn>();
        made->SetParams(name, false, nullptr);
        group = made.get();
        m_toolpaths->AddChild(made.release());
      }
      for (int j = 0; j < CDossierBidon::kFurther; ++j) {
        const CPcrOutilBidon* record = dossier.GetRecord(g, j);
        if (!record) break;
        BdOTool tool;
        tool.Assign(record->GetToolName(), &record->GetTool());
        auto toolpath = std::make_unique<CToolPath>();
        toolpath->SetParams(PathBaseName(record->GetFile()), record->GetText2(), tool, false, nullptr);
        group->AddChild(toolpath.release());
      }
    }
    m_toolpaths->RefreshBox();
  }
  file.Close();
  return true;
}

void CTravail::ConvertSurfaces(CObDrafta* ob) {
  if (!ob->IsKindOf(RUNTIME_CLASS(CZone))) return;
  CZone* group = static_cast<CZone*>(ob);
  const ForeignObjectHooks& hooks = GetForeignObjectHooks(ForeignKind::kSurface);
  std::vector<CObDrafta*> converted;
  std::vector<CObDrafta*> made;
  for (POSITION pos = group->GetFirstChildPosition(); pos;) {
    CObDrafta* c = group->GetNextChild(pos);
    if (c->IsKindOf(RUNTIME_CLASS(CZone))) {
      ConvertSurfaces(c);
    } else if (IsForeignKind(c, ForeignKind::kSurface) && hooks.convertToSolid) {
      // A surface whose conversion fails stays as it is.
      if (CObDrafta* solid = hooks.convertToSolid(c)) {
        made.push_back(solid);
        converted.push_back(c);
      }
    }
  }
  for (CObDrafta* solid : made) {
    solid->SetFlags(1);
    group->AddChild(solid);
    ++ConvertedSurfaceCount();
  }
  DeleteChildren(group, converted);
  if (!converted.empty()) group->RefreshBox();
}

void CTravail::ExpandMatrices(CObDrafta* ob) {
  CObDraftaCtn* o = dynamic_cast<CObDraftaCtn*>(ob);
  if (!o) {
    ob->RefreshBox();
    return;
  }
  std::vector<CObDrafta*> children;
  for (POSITION pos = o->GetFirstChildPosition(); pos;) children.push_back(o->GetNextChild(pos));
  const ForeignObjectHooks& hooks = GetForeignObjectHooks(ForeignKind::kMatrix);
  std::vector<CObDrafta*> expanded;
  for (CObDrafta* c : children) {
    if (c->IsKindOf(RUNTIME_CLASS(CZone))) {
      ExpandMatrices(c);
      continue;
    }
    if (!IsForeignKind(c, ForeignKind::kMatrix) || !c->IsKindOf(RUNTIME_CLASS(CObDraftareedit))) continue;
    CObDraftareedit* matrix = static_cast<CObDraftareedit*>(c);
    CObDrafta* generated = matrix->GetGenerated();
    if (hooks.isComplete && hooks.isComplete(c) && generated && generated->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) {
      // The generated objects pass to o alone.
      CObDraftaCtn* group = static_cast<CObDraftaCtn*>(generated);
      std::vector<CObDrafta*> moved;
      for (POSITION pos = group->GetFirstChildPosition(); pos;) moved.push_back(group->GetNextChild(pos));
      group->RemoveAllChildren();
      for (CObDrafta* m : moved) o->AddChild(m);
    } else if (matrix->Regenerate() && (generated = matrix->GetGenerated()) &&
               generated->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) {
      CObDraftaCtn* group = static_cast<CObDraftaCtn*>(generated);
      for (POSITION pos = group->GetFirstChildPosition(); pos;) o->AddChild(group->GetNextChild(pos)->Clone());
    } else {
      continue;  // nothing to put in its place: the object stays
    }
    expanded.push_back(c);
  }
  DeleteChildren(o, expanded);
  o->RefreshBox();
}
