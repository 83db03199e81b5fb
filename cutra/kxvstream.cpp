// The record stream of a toolpath for drivers: the toolpath file's millimetres become metres in
// machine axes (offset, then matrix), arcs are exchanged or cut into chords as the matrix
// demands, a panel polygon clips the path, and files still being written are waited for.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <utility>

#include "geomclasses/poly2d.h"
#include "job.h"
#include "output.h"
#include "pathra98/engine/kxvfile.h"
#include "toolra/toolra.h"
#include "ui/msgbox.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

double PolarAngle(double dx, double dy) {
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// Bytes a record adds to the run's progress.
long RecordBytes(int type) {
  switch (type) {
    case KXV_START:
    case KXV_LINE:
    case KXV_OPEN_START:
    case KXV_VERTICAL:
      return 25;
    case KXV_ARC_CW:
    case KXV_ARC_CCW:
      return 49;
    case KXV_VALUE:
      return 9;
    default:
      return 0;
  }
}

// Chords made between two looks at the run (Escape) while a clip filter drops them all.
constexpr unsigned kChordsPerPoll = 4096;

// The longest arc a toolpath inside its header's box can hold, in metres. An arc inside a box of
// diagonal d is at most pi d long (a half turn spans its chord, a longer one its diameter); twice
// that, and 100 mm more, leave room for a box made from the records' points alone. A box that is
// not one (not finite, upside down, or the zeros of a header never given its box) bounds nothing.
double ArcLimit(const T_stKxvHeader& h) {
  const double dx = (h.xmax - h.xmin) / 1000.0, dy = (h.ymax - h.ymin) / 1000.0;
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx < 0 || dy < 0 || (dx == 0 && dy == 0)) return HUGE_VAL;
  return kTwoPi * (std::hypot(dx, dy) + 0.1);
}

// The matrix of no change, bit for bit (a -0 would change the sign of a zero).
bool IsIdentity(const CutraMatrix& matrix) {
  static const CutraMatrix kIdentity;
  return std::memcmp(matrix.m, kIdentity.m, sizeof kIdentity.m) == 0;
}

}  // namespace

struct Pcr::HeaderCopy {
  T_stKxvHeader h;
};

bool Pcr::ReadHeader(HeaderCopy* header) {
  if (m_file) {
    DropAhead();
    header->h = *kxv_header(m_file);
    const int fd = kxv_descriptor(m_file);
    const bool ok = kxv_read_header(fd, &header->h) == 0;
    // The file stays at its first record, as after Open.
    kxv_seek_data(m_file);
    return ok;
  }
  T_stKxvFile* f = kxv_open_readonly(m_filePath.c_str());
  if (!f) return false;
  header->h = *kxv_header(f);
  kxv_close(f);
  return true;
}

int Pcr::Open() {
  if (cutra::RunAborted()) return 0;
  DropAhead();
  if (m_file) {
    kxv_close(m_file);
    m_file = nullptr;
  }
  m_file = kxv_open_readonly(m_filePath.c_str());
  if (!m_file) return 0;
  if (kxv_seek_data(m_file) != 0) {
    kxv_close(m_file);
    m_file = nullptr;
    return 0;
  }
  m_arcState = 0;
  m_queue.clear();
  m_queueRead = 0;
  m_inside = 0;
  m_heldSet = m_heldDelivered = 0;
  m_arcLimit = ArcLimit(*kxv_header(m_file));
  m_chordsUnpolled = 0;
  cutra::RunNoteToolpath(this);
  return 1;
}

int Pcr::Close() {
  DropAhead();
  if (m_file) {
    kxv_close(m_file);
    m_file = nullptr;
  }
  return cutra::RunAborted() ? 0 : 1;
}

int Pcr::Rewind() {
  if (cutra::RunAborted()) return 0;
  DropAhead();
  m_arcState = 0;
  m_queue.clear();
  m_queueRead = 0;
  m_inside = 0;
  m_heldSet = m_heldDelivered = 0;
  if (!m_file) return 0;
  return kxv_seek_data(m_file) == 0 ? 1 : 0;
}

void Pcr::DeliverVertical(const CUTRADATAKXV& raw, CUTRADATAKXV* out) const {
  double x, y, z;
  out->code = kCutraVertical;
  out->x = raw.x;
  Transform(0, 0, raw.y / 1000.0, &x, &y, &z);
  out->y = z;
  Transform(0, 0, raw.z / 1000.0, &x, &y, &z);
  out->z = z;
  out->cx = out->cy = out->cz = 0;
}

bool Pcr::DeliverQueued(CUTRADATAKXV* out) {
  if (m_queueRead >= m_queue.size()) return false;
  const CUTRADATAKXV& q = m_queue[m_queueRead++];
  if ((q.code & 0xFF) == kCutraVertical) {
    DeliverVertical(q, out);
  } else {
    *out = q;
    Transform(q.x, q.y, q.z, &out->x, &out->y, &out->z);
  }
  if (m_queueRead >= m_queue.size()) {
    m_queue.clear();
    m_queueRead = 0;
  }
  return true;
}

void Pcr::Queue(const CUTRADATAKXV& record) { m_queue.push_back(record); }

void Pcr::QueueHeldMove() {
  if (m_heldSet && !m_heldDelivered) {
    Queue(m_held);
    m_heldDelivered = 1;
  }
}

// The signed sweep of the arc from the current point to its end: negative clockwise, a whole
// turn when the two points are one.
double Pcr::ArcSweep() const {
  const double* s = m_current;
  const double* e = m_arcEnd;
  const double* c = m_arcCentre;
  const bool clockwise = m_arcState == KXV_ARC_CW;
  if (s[0] == e[0] && s[1] == e[1]) return clockwise ? -kTwoPi : kTwoPi;
  double sweep = PolarAngle(e[0] - c[0], e[1] - c[1]) - PolarAngle(s[0] - c[0], s[1] - c[1]);
  if (sweep < 0) sweep += kTwoPi;
  if (clockwise) sweep -= kTwoPi;
  return sweep;
}

// A centre far outside the box makes an arc longer than the box can hold: such a record is
// damaged, and chording it would make millions of chords. Not a number fails too.
bool Pcr::ArcFitsBox(double sweep) const {
  const double radius = std::hypot(m_arcEnd[0] - m_arcCentre[0], m_arcEnd[1] - m_arcCentre[1]);
  return radius * std::fabs(sweep) <= m_arcLimit;
}

void Pcr::PrepareChords() {
  const double* s = m_current;
  const double* e = m_arcEnd;
  const double* c = m_arcCentre;
  m_radius = std::hypot(e[0] - c[0], e[1] - c[1]);
  const double a0 = PolarAngle(s[0] - c[0], s[1] - c[1]);
  const double sweep = ArcSweep();
  const double tol = m_chords.tolerance;
  int count;
  if (2 * tol >= m_radius) {
    count = 1;
  } else {
    const double chord = 2 * std::sqrt(std::fabs(tol * (2 * m_radius - tol)));
    double half = chord / 2;
    if (chord > m_chords.longest) half = m_chords.longest / 2;
    if (chord < m_chords.shortest) half = m_chords.shortest / 2;
    if (half > m_radius) {
      count = 1;
    } else {
      const double steps = std::ceil(std::fabs(sweep) / (2 * std::asin(half / m_radius)));
      // A chord that does not shorten the arc (zero or not a number) gives one line.
      count = steps >= 1 && steps < 1e7 ? static_cast<int>(steps) : 1;
    }
  }
  m_chordCount = count;
  m_chordIndex = 1;
  m_angleStep = sweep / count;
  m_angle = a0;
}

void Pcr::NextChordPoint(CUTRADATAKXV* raw) {
  raw->code = kCutraLine;
  raw->cx = raw->cy = raw->cz = 0;
  if (m_chordIndex < m_chordCount) {
    ++m_chordIndex;
    m_angle += m_angleStep;
    raw->x = m_arcCentre[0] + m_radius * std::cos(m_angle);
    raw->y = m_arcCentre[1] + m_radius * std::sin(m_angle);
    raw->z = m_arcEnd[2];
  } else {
    raw->x = m_arcEnd[0];
    raw->y = m_arcEnd[1];
    raw->z = m_arcEnd[2];
    m_arcState = 0;
    std::memcpy(m_current, m_arcEnd, sizeof m_current);
  }
}

bool Pcr::WaitForProducer(long position) {
  // The file is still being written: look again after a step, as long as it grows.
  DropAhead();
  const cutra::ProducerWait& wait = cutra::RunProducerWait();
  struct stat st;
  const int fd = kxv_descriptor(m_file);
  long size = fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
  for (int idle = 0;;) {
    if (kxv_seek(m_file, position, SEEK_SET) != position) return false;
    if (wait.stepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait.stepMs));
    cutra::RunRedraw();
    if (cutra::RunAborted()) return false;
    const long now = fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
    if (now != size) return true;
    T_stKxvHeader h = *kxv_header(m_file);
    if (kxv_read_header(fd, &h) != 0 || static_cast<unsigned char>(h.title[0]) != 1) {
      kxv_seek(m_file, position, SEEK_SET);
      return true;
    }
    if (++idle >= wait.idleSteps) {
      char text[600];
      std::snprintf(text, sizeof text, "The toolpath file %s is still marked as being written and no longer grows.",
                    m_filePath.c_str());
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
}

// The records next in the file's read-ahead decoded into m_ahead (none when the read-ahead holds
// no whole record: the file must be read).
inline void Pcr::DecodeAhead() {
  // As many as a driver takes at once (its record blocks).
  constexpr int kAhead = 256;
  if (!m_ahead) m_ahead.reset(new (std::nothrow) T_stKxvRecord[kAhead]);
  m_aheadNext = 0;
  m_aheadCount = m_ahead ? kxv_read_records(m_file, m_ahead.get(), kAhead) : 0;
}

// The next record of the file: one decoded ahead, decoding the next ones where the file's
// read-ahead holds them, else one read by itself into `own` (kxv_read_record's result; `before`
// is the position before that read). The record is used where it lies, not copied.
inline int Pcr::ReadRecord(const T_stKxvRecord** record, T_stKxvRecord* own, long* before) {
  if (m_aheadNext == m_aheadCount) {
    DecodeAhead();
    if (m_aheadCount == 0) {
      *before = kxv_tell(m_file);
      *record = own;
      return kxv_read_record(m_file, own);
    }
  }
  *record = &m_ahead[m_aheadNext++];
  return 1;
}

int Pcr::GetNextData(CUTRADATAKXV* record) {
  if (cutra::RunAborted() || !record) return 0;
  if (m_queueRead < m_queue.size() && DeliverQueued(record)) return 1;
  if (!m_file) return 0;
  for (;;) {
    if (m_clip) m_linearise = 1;
    CUTRADATAKXV raw{};  // the record before offset and matrix, for the clip filter
    if (m_arcState != 0 && m_linearise == 1) {
      // Chords that the clip filter drops come back here without a record read: the run is
      // looked at now and then so that Escape still stops a long arc.
      if (++m_chordsUnpolled >= kChordsPerPoll) {
        m_chordsUnpolled = 0;
        cutra::RunRedraw();
        if (cutra::RunAborted()) return 0;
      }
      NextChordPoint(&raw);
      *record = raw;
      Transform(raw.x, raw.y, raw.z, &record->x, &record->y, &record->z);
    } else {
      long position = 0;
      T_stKxvRecord own;
      const T_stKxvRecord* next = nullptr;
      const int got = ReadRecord(&next, &own, &position);
      const T_stKxvRecord& r = *next;
      if (got == -3) return 0;  // a record type drivers do not know ends the data
      if (got != 1) {
        T_stKxvHeader h = *kxv_header(m_file);
        const bool writing =
            kxv_read_header(kxv_descriptor(m_file), &h) == 0 && static_cast<unsigned char>(h.title[0]) == 1;
        if (writing && WaitForProducer(position)) continue;
        kxv_seek(m_file, position, SEEK_SET);
        cutra::RunRedraw();
        return 0;
      }
      *record = CUTRADATAKXV{};
      switch (r.type) {
        case KXV_START:
        case KXV_OPEN_START:
        case KXV_LINE:
          raw.code = r.type == KXV_LINE ? kCutraLine : kCutraStart;
          raw.x = r.v[0] / 1000.0;
          raw.y = r.v[1] / 1000.0;
          raw.z = r.v[2] / 1000.0;
          std::memcpy(m_current, &raw.x, sizeof m_current);
          record->code = raw.code;
          Transform(raw.x, raw.y, raw.z, &record->x, &record->y, &record->z);
          m_arcState = 0;
          break;
        case KXV_ARC_CW:
        case KXV_ARC_CCW:
          m_arcState = r.type;
          m_arcEnd[0] = r.v[0] / 1000.0;
          m_arcEnd[1] = r.v[1] / 1000.0;
          m_arcEnd[2] = r.v[2] / 1000.0;
          m_arcCentre[0] = r.v[3] / 1000.0;
          m_arcCentre[1] = r.v[4] / 1000.0;
          m_arcCentre[2] = r.v[5] / 1000.0;
          // A damaged arc is handed on as an arc without a centre, never chorded, so that the
          // driver refuses it as it refuses every damaged record.
          if (const bool damaged = !ArcFitsBox(ArcSweep()); m_linearise == 1 && !damaged) {
            PrepareChords();
            NextChordPoint(&raw);
            *record = raw;
            Transform(raw.x, raw.y, raw.z, &record->x, &record->y, &record->z);
          } else {
            int code = r.type;
            if (m_reverseArcs == 1) code = code == KXV_ARC_CW ? KXV_ARC_CCW : KXV_ARC_CW;
            record->code = code;
            std::memcpy(m_current, m_arcEnd, sizeof m_current);
            Transform(m_arcEnd[0], m_arcEnd[1], m_arcEnd[2], &record->x, &record->y, &record->z);
            if (damaged) {
              record->cx = record->cy = record->cz = std::numeric_limits<double>::quiet_NaN();
              m_arcState = 0;
            } else {
              Transform(m_arcCentre[0], m_arcCentre[1], m_arcCentre[2], &record->cx, &record->cy, &record->cz);
            }
            raw.code = code;
            std::memcpy(&raw.x, m_arcEnd, sizeof m_arcEnd);
          }
          break;
        case KXV_VALUE:
          raw.code = record->code = kCutraValue;
          raw.x = record->x = r.v[0];
          m_arcState = 0;
          break;
        case KXV_VERTICAL:
          raw.code = kCutraVertical;
          raw.x = r.v[0];
          raw.y = r.v[1];
          raw.z = r.v[2];
          DeliverVertical(raw, record);
          m_arcState = 0;
          break;
        case KXV_END:
          raw.code = record->code = kCutraEnd;
          m_arcState = 0;
          break;
        default:
          return 0;
      }
      cutra::RunStep(RecordBytes(r.type));
    }
    if (!m_clip) return 1;
    if (ClipRecord(raw, record)) return 1;
  }
}

// Starts and lines lying decoded in the read-ahead are given at once, as GetNextData gives them;
// anything else (an arc, a value, the queue of the clip filter, an arc being chorded, the end of
// the read-ahead) goes through GetNextData, one record. The progress steps of the run are made
// after the records are decoded; a run stopped at one of them takes back the ones after it.
int Pcr::GetNextRecords(CUTRADATAKXV* records, int max) {
  if (cutra::RunAborted()) return 0;
  const bool plain = m_file && m_queueRead >= m_queue.size() && !m_clip && !(m_arcState != 0 && m_linearise == 1);
  int n = 0;
  if (plain) {
    // The next records decoded here when none are left, not the first of them by GetNextData.
    if (m_aheadNext == m_aheadCount) DecodeAhead();
    const T_stKxvRecord* ahead = m_ahead.get();
    const int from = m_aheadNext;
    const int upTo = m_aheadCount - from < max ? m_aheadCount : from + max;
    // A coordinate that stays (often the depth), or goes back and forth between two values (the
    // rows of a raster, a zigzag), keeps the quotients of its last two values: the same operand,
    // the same bits.
    uint64_t kept[3] = {0, 0, 0}, before[3] = {0, 0, 0};
    double metres[3] = {0, 0, 0}, metresBefore[3] = {0, 0, 0};
    const bool plainFrame = m_offsetAxis != 0 && m_offsetAxis != 1 && IsIdentity(m_matrix);
    for (int i = from; i < upTo; ++i) {
      const T_stKxvRecord& r = ahead[i];
      if (r.type != KXV_LINE && r.type != KXV_START && r.type != KXV_OPEN_START) break;
      CUTRADATAKXV& out = records[n++];
      out = CUTRADATAKXV{};
      out.code = r.type == KXV_LINE ? kCutraLine : kCutraStart;
      for (int k = 0; k < 3; ++k) {
        uint64_t bits;
        std::memcpy(&bits, &r.v[k], sizeof bits);
        if (bits != kept[k]) {
          std::swap(kept[k], before[k]);
          std::swap(metres[k], metresBefore[k]);
          if (bits != kept[k]) {
            kept[k] = bits;
            metres[k] = r.v[k] / 1000.0;
          }
        }
      }
      // Without an offset and with the matrix of no change, the product of finite values is each
      // value itself, a zero made +0 (the sum with the zeros of the matrix).
      if (plainFrame && (metres[0] - metres[0]) + (metres[1] - metres[1]) + (metres[2] - metres[2]) == 0) {
        out.x = metres[0] + 0.0;
        out.y = metres[1] + 0.0;
        out.z = metres[2] + 0.0;
      } else {
        Transform(metres[0], metres[1], metres[2], &out.x, &out.y, &out.z);
      }
    }
    if (n > 0) {
      const int made = cutra::RunSteps(n, RecordBytes(KXV_LINE));
      n = made;
      m_aheadNext = from + n;
      m_arcState = 0;
      const T_stKxvRecord& last = ahead[from + n - 1];
      m_current[0] = last.v[0] / 1000.0;
      m_current[1] = last.v[1] / 1000.0;
      m_current[2] = last.v[2] / 1000.0;
      return n;
    }
  }
  return GetNextData(records);
}

int Pcr::ClipRecord(const CUTRADATAKXV& raw, CUTRADATAKXV* out) {
  const int k = raw.code & 0xFF;
  if (k == kCutraVertical) {
    m_held = raw;
    m_heldSet = 1;
    m_heldDelivered = 0;
    return 0;
  }
  if (k != kCutraStart && k != kCutraLine) return 1;  // delivered as formed
  // Only records with a point move the remembered point: a value record between two lines must
  // not become the start of the next segment.
  const double prev[3] = {m_previous[0], m_previous[1], m_previous[2]};
  m_previous[0] = raw.x;
  m_previous[1] = raw.y;
  m_previous[2] = raw.z;
  if (k == kCutraStart) {
    if (m_clip->IsInside(CVect2D(raw.x, raw.y))) {
      m_inside = 1;
      QueueHeldMove();
      Queue(raw);
      return DeliverQueued(out) ? 1 : 0;
    }
    m_inside = 0;
    return 0;
  }
  PolyCrossing* crossings = m_crossings.get();
  int found = 0;
  const CVect2D a(prev[0], prev[1]), b(raw.x, raw.y);
  auto at = [&](double t, CUTRADATAKXV* r) {
    r->x = prev[0] + (raw.x - prev[0]) * t;
    r->y = prev[1] + (raw.y - prev[1]) * t;
    r->z = prev[2] + (raw.z - prev[2]) * t;
  };
  if (m_clip->IntersectSegment(a, b, m_crossingsSize, &found, crossings) && found > 0) {
    double tPrev = 0;
    for (int i = 0; i < found; ++i) {
      const double t = crossings[i].t;
      CUTRADATAKXV mid{}, cross{};
      at((tPrev + t) / 2, &mid);
      at(t, &cross);
      QueueHeldMove();
      if (!m_clip->IsInside(CVect2D(mid.x, mid.y))) {
        cross.code = kCutraStart;
        m_inside = 1;
      } else {
        cross.code = kCutraLine;
        m_inside = 0;
      }
      Queue(cross);
      tPrev = t;
    }
    CUTRADATAKXV mid{};
    at((tPrev + 1) / 2, &mid);
    if (m_clip->IsInside(CVect2D(mid.x, mid.y))) {
      QueueHeldMove();
      CUTRADATAKXV end = raw;
      end.code = kCutraLine;
      Queue(end);
      m_inside = 1;
    } else {
      m_inside = 0;
    }
    return DeliverQueued(out) ? 1 : 0;
  }
  if (m_inside == 1) {
    QueueHeldMove();
    Queue(raw);
    return DeliverQueued(out) ? 1 : 0;
  }
  return 0;
}

int Pcr::GetMinMax(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) {
  HeaderCopy header;
  if (!ReadHeader(&header)) return 0;
  const T_stKxvHeader& h = header.h;
  double lo[3] = {h.xmin / 1000.0, h.ymin / 1000.0, h.zmin / 1000.0};
  double hi[3] = {h.xmax / 1000.0, h.ymax / 1000.0, h.zmax / 1000.0};
  if (m_clip) {
    double bx0, by0, bx1, by1;
    m_clip->GetBox(&bx0, &by0, &bx1, &by1);
    lo[0] = std::max(lo[0], bx0);
    lo[1] = std::max(lo[1], by0);
    hi[0] = std::min(hi[0], bx1);
    hi[1] = std::min(hi[1], by1);
    if (lo[0] > hi[0] || lo[1] > hi[1]) {
      if (xmin) *xmin = lo[0];
      if (ymin) *ymin = lo[1];
      if (zmin) *zmin = 1.0;
      if (xmax) *xmax = hi[0];
      if (ymax) *ymax = hi[1];
      if (zmax) *zmax = -1.0;
      return 1;
    }
  }
  double a[3], b[3];
  Transform(lo[0], lo[1], lo[2], &a[0], &a[1], &a[2]);
  Transform(hi[0], hi[1], hi[2], &b[0], &b[1], &b[2]);
  CutraStoreCorners(a, b, xmin, ymin, zmin, xmax, ymax, zmax);
  return 1;
}

int Pcr::GetToolName(char* buffer, int size) {
  HeaderCopy header;
  int number = 0;
  if (ReadHeader(&header) && (header.h.flags & 1)) number = header.h.toolIndex;
  char name[512];
  std::snprintf(name, sizeof name, "PCR-TOOL-NUMBER %d", number);
  char known[512];
  if (OutilGetName(number, known, static_cast<int32_t>(sizeof known))) std::snprintf(name, sizeof name, "%s", known);
  const int length = static_cast<int>(std::strlen(name));
  if (buffer && size > 0) {
    const int n = std::min(length, size - 1);
    std::memcpy(buffer, name, static_cast<size_t>(n));
    buffer[n] = '\0';
  }
  return length;
}

int Pcr::GetInfosUsinage(double* depth, double* value2, double* value3, double* angle, int* count, int* flags,
                         int* mode) {
  HeaderCopy header;
  if (!ReadHeader(&header) || header.h.flags != 1) return 0;
  const T_stKxvHeader& h = header.h;
  if (mode) *mode = h.mode;
  if (depth) *depth = h.depth / 1000.0;
  if (value2) *value2 = h.radialAllowance / 1000.0;
  if (value3) *value3 = h.secondValue / 1000.0;
  if (angle) *angle = h.angle * 3.141592653589793 / 180.0;
  if (count) *count = h.trajectoryCount;
  if (flags) *flags = h.machiningWord;
  return 1;
}

int Pcr::GetColor() {
  HeaderCopy header;
  if (!ReadHeader(&header)) return -1;
  char title[KXV_TITLE_SIZE + 1];
  std::memcpy(title, header.h.title, KXV_TITLE_SIZE);
  title[KXV_TITLE_SIZE] = '\0';
  const char* found = std::strstr(title, "COLOR");
  if (!found) return -1;
  return static_cast<int>(std::strtol(found + 5, nullptr, 10));
}
