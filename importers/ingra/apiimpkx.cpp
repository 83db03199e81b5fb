// CApiImpKx: the module-wide tables of one build (containers, layers, structures), the material,
// the report and the progress services.
#include "apiimpkx.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "dlgpourcent.h"
#include "importentry.h"
#include "ingrastate.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

namespace ingra {

// The function-local static is built on the first call and shared by every CApiImpKx object of the
// module, so creating or destroying one object empties the tables another is using.
BuildState& Build() {
  static BuildState state;
  return state;
}

// Kind 1 is a layer, kind 2 a collection. A deleted container keeps its slot with a null object,
// so indices already handed out never shift; this check is what tells a dead slot, a wrong kind or
// an out-of-range index from a usable one.
bool LiveContainer(long i, int kind) {
  const BuildState& b = Build();
  return i >= 0 && i < static_cast<long>(b.containers.size()) && b.containers[i].object &&
         b.containers[i].kind == kind;
}

namespace {

// Forgets (marks deleted) every collection whose zone lies inside `object`, at any depth.
void ForgetCollectionsInside(CObDrafta* object) {
  BuildState& b = Build();
  for (ContainerEntry& e : b.containers) {
    if (e.kind != 2 || !e.object) continue;
    // The walk starts at the parent, so the entry of `object` itself is not touched: the caller
    // clears that one and its counter.
    for (CObDrafta* up = e.object->GetParent(); up; up = up->GetParent())
      if (up == object) {
        e.object = nullptr;
        --b.liveCollections;
        // Checked after the entry is cleared, because the active collection may be the one just
        // forgotten.
        if (b.activeCollection >= 0 && !b.containers[b.activeCollection].object) b.activeCollection = -1;
        break;
      }
  }
}

// The object leaves its container, then goes with everything inside it; the structures built
// inside it forget their objects.
void DestroyContained(CObDrafta* object) {
  // This has to come before the delete, since it climbs the parent links of objects about to
  // vanish. It starts at the structure's own object, so a structure whose object is the deleted
  // one is cleared too.
  for (StructureEntry& s : Build().structures)
    for (CObDrafta* up = s.object; up; up = up->GetParent())
      if (up == object) {
        s.object = nullptr;
        break;
      }
  if (auto* parent = dynamic_cast<CObDraftaCtn*>(object->GetParent())) {
    for (int k = 0; k < parent->GetChildCount(); ++k)
      if (parent->GetChild(k) == object) {
        parent->RemoveChild(k);
        break;
      }
  }
  delete object;
}

// Only the bookkeeping goes: objects already placed in the drawing stay there. The work, the file
// name and the report settings are not touched and outlive a Reset.
void ClearTables() {
  BuildState& b = Build();
  b.containers.clear();
  b.layers.clear();
  b.structures.clear();
  b.liveLayers = b.liveCollections = 0;
  b.activeLayer = b.activeCollection = b.activeStructure = -1;
  b.curve = nullptr;
  b.curveCollection = -1;
  b.lastEnd[0] = b.lastEnd[1] = b.lastEnd[2] = 0;
  b.drawing = nullptr;
  b.joining = false;
}

}  // namespace
}  // namespace ingra

using ingra::Build;
using ingra::BuildState;

CApiImpKx::CApiImpKx() {
  BuildState& b = Build();
  b.fileName[0] = 0;
  b.reportName = "rapport.txt";
  b.reportEnabled = false;
  Reset();
}

// What was built stays in the drawing; DeleteAll is the call that takes it out.
CApiImpKx::~CApiImpKx() { Reset(); }

void CApiImpKx::SetWork(CTravail* work) { Build().work = work; }
CTravail* CApiImpKx::GetWork() { return Build().work; }

long CApiImpKx::Reset() {
  ingra::ClearTables();
  return 1;
}

long CApiImpKx::DeleteAll() {
  BuildState& b = Build();
  // Layers deleted earlier left -1 in this list, which LiveContainer refuses. The tables are
  // cleared only after the loop, as it still reads them.
  for (long index : b.layers)
    if (ingra::LiveContainer(index, 1)) ingra::DestroyContained(b.containers[index].object);
  ingra::ClearTables();
  return 1;
}

char* CApiImpKx::GetFileName() { return Build().fileName; }

// A null path keeps the previous name, a longer one is cut to the buffer, and the result is null
// in every case.
char* CApiImpKx::SetFileName(char* path) {
  if (path) std::snprintf(Build().fileName, sizeof Build().fileName, "%s", path);
  return nullptr;
}

long CApiImpKx::NewCalques() {
  BuildState& b = Build();
  if (!b.work) return -1;
  // Layers and collections share one numbering, the position in `containers`. A layer, two
  // collections and another layer get 0, 1, 2 and 3, and the second layer is named "Import 3".
  const long index = static_cast<long>(b.containers.size());
  auto* layer = new CCalque;
  char name[32];
  std::snprintf(name, sizeof name, "Import %ld", index);
  layer->SetName(name);
  b.work->AddChild(layer);
  b.containers.push_back({1, layer});
  b.layers.push_back(index);
  ++b.liveLayers;
  b.activeLayer = index;
  return index;
}

long CApiImpKx::SetCalqueName(long i, const char* name) {
  if (!ingra::LiveContainer(i, 1) || !name || !*name) return -1;
  static_cast<CCalque*>(Build().containers[i].object)->SetName(CString(name));
  return 1;
}

long CApiImpKx::ActiveCalques(long i) {
  BuildState& b = Build();
  // The shortcut needs no liveness check because deleting the active layer resets it to -1; the
  // test on `i` keeps -1 from matching "none active".
  if (i == b.activeLayer && i >= 0) return i;
  if (!ingra::LiveContainer(i, 1)) return -1;
  b.activeLayer = i;
  return i;
}

// Returns 0 for an index never handed out, -1 for a dead entry or a collection, 1 when deleted.
// The tables are put in order first, while the parent links can still be followed, and the objects
// are destroyed last.
long CApiImpKx::DeleteCalques(long i) {
  BuildState& b = Build();
  if (i < 0 || i >= static_cast<long>(b.containers.size())) return 0;
  if (!ingra::LiveContainer(i, 1)) return -1;
  CObDrafta* layer = b.containers[i].object;
  ingra::ForgetCollectionsInside(layer);
  b.containers[i].object = nullptr;
  for (long& slot : b.layers)
    if (slot == i) slot = -1;
  if (b.activeLayer == i) b.activeLayer = -1;
  --b.liveLayers;
  if (b.curve && b.curveCollection >= 0 && !b.containers[b.curveCollection].object) {
    b.curve = nullptr;
    b.drawing = nullptr;
  }
  ingra::DestroyContained(layer);
  return 1;
}

// Pass -1 to start, then each result to get the next, until -1. With layers 0, 3 and 5 of which 3
// was deleted, the list holds 0, -1, 5 and the calls give 0, 5, -1. A deleted index cannot
// continue the walk, so fetch the next layer before deleting the current one.
long CApiImpKx::EnumCalque(long i) {
  BuildState& b = Build();
  size_t from = 0;
  if (i != -1) {
    if (!ingra::LiveContainer(i, 1)) return -1;
    size_t k = 0;
    while (k < b.layers.size() && b.layers[k] != i) ++k;
    from = k + 1;
  }
  for (size_t k = from; k < b.layers.size(); ++k)
    if (b.layers[k] >= 0 && ingra::LiveContainer(b.layers[k], 1)) return b.layers[k];
  return -1;
}

long CApiImpKx::GetNbCalques() { return Build().liveLayers; }
long CApiImpKx::GetIndexCalquesActive() { return Build().activeLayer; }

// The parent may be a layer or another collection, so collections nest. The new one becomes
// active, and structures created from then on are recorded under it.
long CApiImpKx::NewCollection(long parent) {
  BuildState& b = Build();
  if (!ingra::LiveContainer(parent, 1) && !ingra::LiveContainer(parent, 2)) return -1;
  auto* zone = new CZone;
  b.containers[parent].object->AddChild(zone);
  const long index = static_cast<long>(b.containers.size());
  b.containers.push_back({2, zone});
  ++b.liveCollections;
  b.activeCollection = index;
  return index;
}

long CApiImpKx::ActiveCollection(long i) {
  BuildState& b = Build();
  if (i == b.activeCollection && i >= 0) return i;
  if (!ingra::LiveContainer(i, 2)) return -1;
  b.activeCollection = i;
  return i;
}

long CApiImpKx::DeleteCollection(long i) {
  BuildState& b = Build();
  if (i < 0 || i >= static_cast<long>(b.containers.size())) return 0;
  if (!ingra::LiveContainer(i, 2)) return -1;
  CObDrafta* zone = b.containers[i].object;
  // Marks the nested collections only; the zone's own entry is cleared just below.
  ingra::ForgetCollectionsInside(zone);
  b.containers[i].object = nullptr;
  if (b.activeCollection == i) b.activeCollection = -1;
  --b.liveCollections;
  // A curve drawn inside goes with it.
  if (b.curve && (b.curveCollection < 0 || !b.containers[b.curveCollection].object)) {
    b.curve = nullptr;
    b.drawing = nullptr;
  }
  ingra::DestroyContained(zone);
  return 1;
}

long CApiImpKx::GetNbCollection() { return Build().liveCollections; }

// Finds the parent by comparing object pointers: the answer is a layer's index for a top
// collection, a collection's for a nested one, and -1 when the parent has no entry.
long CApiImpKx::CollectionGetIndexPere(long i) {
  BuildState& b = Build();
  if (!ingra::LiveContainer(i, 2)) return -1;
  CObDrafta* parent = b.containers[i].object->GetParent();
  for (size_t k = 0; k < b.containers.size(); ++k)
    if (parent && b.containers[k].object == parent) return static_cast<long>(k);
  return -1;
}

long CApiImpKx::GetIndexCollectionActive() { return Build().activeCollection; }

// Only records the entry, with no drawing object yet. An unlisted type returns -1 and leaves the
// active structure as it was.
long CApiImpKx::NewStructure(long type, long raw) {
  static const long kTypes[] = {2, 4, 8, 16, 17, 18, 19, 21, 32, 38, 39, 41, 48, 49, 50, 51};
  bool known = false;
  for (long t : kTypes) known = known || t == type;
  if (!known) return -1;
  BuildState& b = Build();
  ingra::StructureEntry e;
  e.type = type;
  e.raw = raw != 0;
  e.collection = b.activeCollection;
  b.structures.push_back(std::move(e));
  b.activeStructure = static_cast<long>(b.structures.size()) - 1;
  return b.activeStructure;
}

// Counts entries, including those whose object has since been destroyed.
long CApiImpKx::GetNbStructure() { return static_cast<long>(Build().structures.size()); }
long CApiImpKx::GetIndexStructureActive() { return Build().activeStructure; }

long CApiImpKx::SetMaterial(tag_Material* m) {
  CTravail* work = Build().work;
  CSupport* support = work ? work->GetSupport() : nullptr;
  if (!support || !m) return 0;
  support->SetDimensions(m->x, m->y, m->z, m->width, m->height, m->thickness);
  return 1;
}

long CApiImpKx::GetMaterial(tag_Material& m) {
  CTravail* work = Build().work;
  CSupport* support = work ? work->GetSupport() : nullptr;
  if (!support) return 0;
  support->GetDimensions(&m.x, &m.y, &m.z, &m.width, &m.height, &m.thickness);
  return 1;
}

long CApiImpKx::SetMargin(tag_Margin* m) {
  CTravail* work = Build().work;
  CSupport* support = work ? work->GetSupport() : nullptr;
  if (!support || !m) return 0;
  support->SetMarginsX(m->left, m->right);
  support->SetMarginsY(m->bottom, m->top);
  support->SetMarginsZ(m->firstDepth, m->secondDepth);
  return 1;
}

long CApiImpKx::GetMargin(tag_Margin& m) {
  CTravail* work = Build().work;
  CSupport* support = work ? work->GetSupport() : nullptr;
  if (!support) return 0;
  support->GetMarginsX(&m.left, &m.right);
  support->GetMarginsY(&m.bottom, &m.top);
  support->GetMarginsZ(&m.firstDepth, &m.secondDepth);
  return 1;
}

// EcritMessage adds this to each message it shows. The tests cut the report's path out of it by
// the wording and the final full stop, so both must stay.
std::string ingra::ReportNote() {
  const BuildState& b = Build();
  return b.reportEnabled ? "\n\nThe import report is " + b.reportName + "." : std::string();
}

// Takes the path as it is without creating the file, which EcritRapport does on its first write;
// null turns the report off.
void CApiImpKx::UseReport(const char* path) {
  BuildState& b = Build();
  b.reportName = path ? path : "";
  b.reportEnabled = path != nullptr;
}

char* CApiImpKx::SetRapportFileName(char* name) {
  BuildState& b = Build();
  if (name) {
    // A new file only: a report never replaces a file of the user's.
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0600);
    // When the file exists or cannot be created, the previous name and state stay, and the
    // returned name is that previous one.
    if (fd >= 0) {
      ::close(fd);
      b.reportName = name;
      b.reportEnabled = true;
    }
  }
  return b.reportName.data();
}

char* CApiImpKx::GetRapportFileName() {
  BuildState& b = Build();
  return b.reportEnabled ? b.reportName.data() : nullptr;
}

// Returns the bytes written, 0 for null text, and -1 when the report is off or the writing fails.
long CApiImpKx::EcritRapport(char* text) {
  BuildState& b = Build();
  if (!b.reportEnabled) return -1;
  if (!text) return 0;
  FILE* file = std::fopen(b.reportName.c_str(), "ab");
  if (!file) return -1;
  const size_t length = std::strlen(text);
  const bool written = std::fwrite(text, 1, length, file) == length;
  // Buffered text may reach the disk only at the close, so a failed close counts as a failed
  // write.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? static_cast<long>(length) : -1;
}

long CApiImpKx::EcritMessage(char* text, char* caption) {
  CWnd* owner = Build().messageOwner;
  const std::string shown = std::string(text ? text : "") + ingra::ReportNote();
  return qv::ui::MessageBox(owner ? owner->GetWidget() : nullptr, shown.c_str(), caption, MB_OK);
}

void CApiImpKx::SetPourcentage(int percent) { importers::ImportProgress(percent); }

int CApiImpKx::IsUserStop() {
  CDlgPourcent* dialog = importers::CurrentImportDialog();
  // With no dialog the answer is 1, so a loop polling this would stop on its first pass.
  return dialog ? dialog->cancelled : 1;
}
