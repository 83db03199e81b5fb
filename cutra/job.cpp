// Job, layer and toolpath objects: the tree a driver walks, its matrices and panels.
#include "job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geomclasses/poly2d.h"
#include "output.h"
#include "pathra98/engine/kxvfile.h"
#include "runlog.h"
#include "ui/msgbox.h"

// Keeps the tree in which a Job owns its Lay objects and a Lay owns its Pcr objects, raw pointers
// freed by the owner's destructor. Matrices and panels are copied down into the children that
// exist at the time of the call, so layers and toolpaths have to be added before they are set.
// Once the run is aborted, layer lookups and selected-toolpath lookups report nothing, which ends
// a driver's loops, while the all-toolpath lookups still answer. The functions at the end fill a
// job from file lists and work out the number and names of its outputs.
void CutraStoreCorners(const double* a, const double* b, double* xmin, double* ymin, double* zmin, double* xmax,
                       double* ymax, double* zmax) {
  if (xmin) *xmin = std::min(a[0], b[0]);
  if (ymin) *ymin = std::min(a[1], b[1]);
  if (zmin) *zmin = std::min(a[2], b[2]);
  if (xmax) *xmax = std::max(a[0], b[0]);
  if (ymax) *ymax = std::max(a[1], b[1]);
  if (zmax) *zmax = std::max(a[2], b[2]);
}

// ---- Pcr ----------------------------------------------------------------------------------------

Pcr::Pcr(const char* filePath, const char* name, int selected)
    : m_filePath(filePath ? filePath : ""), m_name(name ? name : ""), m_selected(selected) {
  m_queue.reserve(1000);
}

// The owner is expected to have closed the stream; one still open is reported, then closed here so
// that its handle does not leak.
Pcr::~Pcr() {
  if (m_file) {
    AfxMessageBox("Pcr ~Pcr File Open");
    kxv_close(m_file);
    m_file = nullptr;
  }
}

void Pcr::SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force) {
  std::memcpy(m_matrix.m, m12, sizeof m_matrix.m);
  m_chords.tolerance = tolerance;
  m_chords.shortest = shortest;
  m_chords.longest = longest;
  const double* m = m_matrix.m;
  // A negative determinant of the X/Y part means the matrix mirrors, which swaps clockwise and
  // counter-clockwise: m[0] = -1 with m[5] = 1 gives -1, so arcs are reversed.
  m_reverseArcs = m[0] * m[5] - m[4] * m[1] < 0 ? 1 : 0;
  // Compares the squared lengths of the images of the X and Y axes. Scales of 2 in X and 1 in Y
  // give 1 against 4, so a circle would become an ellipse and arcs must be cut into chords.
  m_linearise = (m[1] * m[1] + m[5] * m[5] != m[0] * m[0] + m[4] * m[4]) || force ? 1 : 0;
}

void Pcr::SetClip(int axis, double offset, int n, const CVect2D* points) {
  if (!m_clip) m_clip = std::make_unique<CPoly2D>();
  const int count = n > 0 && points ? n : 0;
  // A straight segment crosses each side at most once: one place per side keeps every crossing.
  if (!m_crossings || m_crossingsSize < count) {
    // The array only grows: 1200 points allocate 1200 places, and a later polygon of 4 points goes
    // on using them.
    m_crossingsSize = std::max(count, 1000);
    m_crossings = std::make_unique<PolyCrossing[]>(static_cast<size_t>(m_crossingsSize));
  }
  m_clip->SetPoints(count, points);
  m_offsetAxis = axis;
  m_offset = offset;
}

void Pcr::ResetClip() { m_clip.reset(); }

int Pcr::IsEmpty() {
  // The box starts inverted (minimum 1, maximum -1), so a GetMinMax that stores nothing leaves it
  // inverted and the toolpath counts as empty.
  double b[6] = {1.0, 1.0, 1.0, -1.0, -1.0, -1.0};
  GetMinMax(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  if (b[0] > b[3] || b[1] > b[4] || b[2] > b[5]) return 1;
  if (!Open()) return 1;
  CUTRADATAKXV record;
  // A valid box is not enough: one record must really come out of the stream, which is opened and
  // closed here for that test.
  const int got = GetNextData(&record);
  Close();
  return got ? 0 : 1;
}

// Reads through a handle of its own, leaving m_file and its position alone. A first title byte of
// 1 marks a file still being written. With the 396-byte header, a file of 1000 bytes gives 604 and
// one of 300 gives 0.
long Pcr::GetDataSize() const {
  T_stKxvFile* f = kxv_open_readonly(m_filePath.c_str());
  if (!f) return 0;
  const bool writing = static_cast<unsigned char>(kxv_header(f)->title[0]) == 1;
  struct stat st;
  const long length = fstat(kxv_descriptor(f), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  kxv_close(f);
  if (writing) return -1;
  // A file shorter than a full header counts nothing rather than a negative amount.
  return length > KXV_HEADER_SIZE ? length - KXV_HEADER_SIZE : 0;
}

// ---- Lay ----------------------------------------------------------------------------------------

Lay::~Lay() {
  for (Pcr* p : m_pcrs) delete p;
}

Pcr* Lay::AddPcr(const char* filePath, const char* name, int selected) {
  m_pcrs.push_back(new Pcr(filePath, name, selected));
  return m_pcrs.back();
}

int Lay::GetNbPcrSel() const {
  if (cutra::RunAborted()) return 0;
  int n = 0;
  for (const Pcr* p : m_pcrs)
    if (p->IsSelected()) ++n;
  return n;
}

Pcr* Lay::GetPcrSel(int k) const {
  if (cutra::RunAborted() || k < 0) return nullptr;
  // k drops only at selected toolpaths, because && skips the decrement for the others. With
  // selection flags 0, 1, 1 and k = 1, the second toolpath lowers k to 0 and the third is
  // returned.
  for (Pcr* p : m_pcrs)
    if (p->IsSelected() && k-- == 0) return p;
  return nullptr;
}

Pcr* Lay::GetPcrAll(int i) const {
  return i >= 0 && i < static_cast<int>(m_pcrs.size()) ? m_pcrs[static_cast<size_t>(i)] : nullptr;
}

void Lay::SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force) {
  std::memcpy(m_matrix.m, m12, sizeof m_matrix.m);
  for (Pcr* p : m_pcrs) p->SetMatrix(m12, tolerance, shortest, longest, force);
}

void Lay::SetPanel(int axis, double offset, int n, const CVect2D* points) {
  // A null array must become a count of zero before the pointer arithmetic in assign. The panel is
  // then set but has no points.
  if (n < 0 || !points) n = 0;
  m_panel.assign(points, points + n);
  m_panelSet = 1;
  m_offsetAxis = axis;
  m_offset = offset;
  for (Pcr* p : m_pcrs) p->SetClip(axis, offset, n, m_panel.data());
}

void Lay::ResetPanel() {
  m_panelSet = 0;
  m_panel.clear();
  m_offsetAxis = 0;
  m_offset = 0;
  for (Pcr* p : m_pcrs) p->ResetClip();
}

// Turns the panel offset into machine axes. It is a displacement, so the matrix translation is
// left out. A quarter turn (m[1] = -1, m[4] = 1, m[0] = m[5] = 0) with an offset of 2 along X
// gives x = 0 and y = 2, reported as axis 1, amount 2. Y is reported whenever it is not zero.
int Lay::GetOffset(int* axis, double* amount) const {
  if (!m_panelSet) return 0;
  const double vx = m_offsetAxis == 0 ? m_offset : 0.0;
  const double vy = m_offsetAxis == 1 ? m_offset : 0.0;
  const double* m = m_matrix.m;
  const double x = m[0] * vx + m[1] * vy;
  const double y = m[4] * vx + m[5] * vy;
  if (y == 0.0) {
    if (axis) *axis = 0;
    if (amount) *amount = x;
  } else {
    if (axis) *axis = 1;
    if (amount) *amount = y;
  }
  return 1;
}

// ---- Job ----------------------------------------------------------------------------------------

Job::Job() = default;

Job::~Job() {
  for (Lay* l : m_lays) delete l;
  delete m_output;
}

void Job::SetName(const char* name) { m_name = name ? name : ""; }

void Job::SetMaterial(const double* six) { std::memcpy(m_material, six, sizeof m_material); }

void Job::GetPosOfMaterial(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax,
                           double* zmax) const {
  const double* v = m_material;
  double a[3], b[3];
  // Sizes may be negative, hence the min and max: origin 0.5 with size -0.2 spans 0.3 to 0.5. Z
  // runs down from the top by the thickness. The corners are sorted again after the matrix, since
  // a mirror or quarter turn can exchange low and high.
  m_matrix.Apply(std::min(v[0], v[0] + v[3]), std::min(v[1], v[1] + v[4]), v[2] - v[5], &a[0], &a[1], &a[2]);
  m_matrix.Apply(std::max(v[0], v[0] + v[3]), std::max(v[1], v[1] + v[4]), v[2], &b[0], &b[1], &b[2]);
  CutraStoreCorners(a, b, xmin, ymin, zmin, xmax, ymax, zmax);
}

Lay* Job::AddLay() {
  m_lays.push_back(new Lay);
  return m_lays.back();
}

Pcr* Job::AddPcr(const char* filePath, const char* name, int selected) {
  return m_lays.empty() ? nullptr : m_lays.back()->AddPcr(filePath, name, selected);
}

int Job::GetNbLay() const { return cutra::RunAborted() ? 0 : static_cast<int>(m_lays.size()); }

Lay* Job::GetLay(int index) const {
  if (cutra::RunAborted() || index < 0 || index >= static_cast<int>(m_lays.size())) return nullptr;
  return m_lays[static_cast<size_t>(index)];
}

int Job::GetPcrTotal() const {
  int n = 0;
  for (const Lay* l : m_lays) n += l->GetNbPcrAll();
  return n;
}

// Numbers toolpaths across layers, selected or not. With layers of 3 and 2 toolpaths, index 4
// becomes 1 after the first layer and gives the second toolpath of the second. Neither this nor
// GetPcrTotal depends on the abort state.
Pcr* Job::GetPcrAt(int index) const {
  if (index < 0) return nullptr;
  for (const Lay* l : m_lays) {
    if (index < l->GetNbPcrAll()) return l->GetPcrAll(index);
    index -= l->GetNbPcrAll();
  }
  return nullptr;
}

void Job::SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force) {
  std::memcpy(m_matrix.m, m12, sizeof m_matrix.m);
  m_chords.tolerance = tolerance;
  m_chords.shortest = shortest;
  m_chords.longest = longest;
  for (Lay* l : m_lays) l->SetMatrix(m12, tolerance, shortest, longest, force);
}

// Only selected toolpaths count. With none, the outputs keep 1e100 as minima and -1e100 as maxima,
// so callers must test for an inverted box; the return value is the number of layers, not a sign
// of success.
int Job::GetMinMax(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) const {
  double lo[3] = {1e100, 1e100, 1e100}, hi[3] = {-1e100, -1e100, -1e100};
  for (const Lay* l : m_lays)
    for (int i = 0; i < l->GetNbPcrAll(); ++i) {
      Pcr* p = l->GetPcrAll(i);
      if (!p->IsSelected()) continue;
      // Fresh inverted bounds per toolpath: one that stores nothing leaves the totals unchanged.
      double a[3] = {1e100, 1e100, 1e100}, b[3] = {-1e100, -1e100, -1e100};
      p->GetMinMax(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2]);
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], a[k]);
        hi[k] = std::max(hi[k], b[k]);
      }
    }
  if (xmin) *xmin = lo[0];
  if (ymin) *ymin = lo[1];
  if (zmin) *zmin = lo[2];
  if (xmax) *xmax = hi[0];
  if (ymax) *ymax = hi[1];
  if (zmax) *zmax = hi[2];
  return static_cast<int>(m_lays.size());
}

int Job::UsesColor9() const {
  for (const Lay* l : m_lays)
    for (int i = 0; i < l->GetNbPcrAll(); ++i) {
      Pcr* p = l->GetPcrAll(i);
      if (p->IsSelected() && p->GetColor() == 9) return 1;
    }
  return 0;
}

FileOut* Job::NewFileOutTest(CEdit* edit) {
  // The previous channel is destroyed here, so pointers obtained earlier from GetFileOut become
  // invalid; the other two NewFileOut functions do the same.
  delete m_output;
  m_output = new FileOut;
  m_output->SetTest(edit);
  return m_output;
}

FileOut* Job::NewFileOutFile(const char* base, int firstNumber, int nameIsFormat) {
  delete m_output;
  m_output = new FileOut;
  m_output->SetFile(base, firstNumber, nameIsFormat);
  return m_output;
}

FileOut* Job::NewFileOutPort(const char* machineName, int portKind, const char* portName,
                             const qv::SerialSettings* serial) {
  delete m_output;
  m_output = new FileOut;
  // The job name is passed as it stands now, so SetName has to come before this call.
  m_output->SetPort(m_name.c_str(), machineName, portKind, portName, serial);
  return m_output;
}

void Job::AddMsg(const char* text) {
  m_log += kCutraMsgPrefix;
  m_log += text ? text : "";
}

void Job::AddErr(const char* text) {
  m_log += kCutraErrPrefix;
  m_log += text ? text : "";
}

// Layers with 2, 0 and 3 selected toolpaths give 5 outputs for grouping 0, 2 for grouping 1 and 1
// for grouping 2. An aborted run gives 0, as GetNbLay then does.
int JobOutputCount(const Job& job, int grouping) {
  int toolpaths = 0, layers = 0;
  for (int l = 0; l < job.GetNbLay(); ++l) {
    const int n = job.GetLay(l)->GetNbPcrSel();
    toolpaths += n;
    layers += n > 0 ? 1 : 0;
  }
  if (grouping == 1) return layers;
  if (grouping == 2) return toolpaths > 0 ? 1 : 0;
  return toolpaths;
}

std::string JobOutputUnitName(const Job& job, int grouping) {
  const Pcr* current = cutra::RunCurrentToolpath();
  if (!current) return std::string();
  for (int l = 0; l < job.GetNbLay(); ++l) {
    const Lay* lay = job.GetLay(l);
    for (int i = 0; i < lay->GetNbPcrAll(); ++i) {
      const Pcr* pcr = lay->GetPcrAll(i);
      // Matched by address, since names may repeat. The layer number counts layers without a
      // selection too, so the third layer is "layer3" even when the second has nothing selected.
      if (pcr != current) continue;
      if (grouping == 1) return "layer" + std::to_string(l + 1);
      return grouping == 2 ? std::string() : pcr->GetName();
    }
  }
  return std::string();
}

void JobAddFiles(Job& job, int n, char* const* paths, char* const* names, const int* layers) {
  if (!paths || n <= 0) return;
  bool first = true;
  int last = 0;
  for (int i = 0; i < n; ++i) {
    if (!paths[i]) continue;
    const int layer = layers ? layers[i] : 0;
    // Compared with the previous file only: layer numbers 1, 1, 2, 1 make three layers. The first
    // accepted file always opens one, since AddPcr needs a layer to append to; skipped entries
    // leave the comparison untouched.
    if (first || layer != last) job.AddLay();
    first = false;
    last = layer;
    job.AddPcr(paths[i], names && names[i] ? names[i] : "", 1);
  }
}
