// TEST-ONLY stand-ins; see teststandins.h.
#include "teststandins.h"

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "kxvfile.h"

// ---- file-in-use test

FileInUseLog& FileInUse() {
  static FileInUseLog log;
  return log;
}

bool RecordingFileInUseTest(CString& path) {
  FileInUse().asked.push_back(path.Utf8());
  return FileInUse().answer;
}

// ---- toolpath files

KxvRecordDesc Rec(unsigned char type, std::initializer_list<double> v, int tag) {
  // The values start at zero, so Rec(1, {5, 7}) gives 5, 7, 0, 0, 0, 0.
  KxvRecordDesc r{type, {0, 0, 0, 0, 0, 0}, tag};
  int i = 0;
  // The index is not checked against the array, so a list may hold at most six values.
  for (double d : v) r.v[i++] = d;
  return r;
}

bool WriteToolpathFile(const std::string& path, const KxvFileDesc& desc) {
  T_stKxvFile* f = kxv_create(path.c_str());
  if (!f) return false;
  T_stKxvHeader* h = kxv_header(f);
  h->flags = 1;
  h->xmin = desc.xmin;
  h->xmax = desc.xmax;
  h->ymin = desc.ymin;
  h->ymax = desc.ymax;
  h->zmin = desc.zmin;
  h->zmax = desc.zmax;
  // The header field has 16 bits, so the shape number must fit in them.
  h->toolIndex = static_cast<int16_t>(desc.toolShape);
  h->toolRadius = desc.toolRadius;
  h->halfAngle = desc.halfAngle;
  h->tipWidth = desc.tipWidth;
  h->depth = desc.depth;
  // Saved once the last field is filled in, and before the first record is written.
  bool ok = kxv_save_header(f) == 0;
  for (const KxvRecordDesc& s : desc.records) {
    T_stKxvRecord r{};
    r.type = s.type;
    for (int i = 0; i < 6; ++i) r.v[i] = s.v[i];
    r.tag = s.tag;
    // After a failure the short circuit skips the remaining writes, but the loop still runs out so
    // that the file is closed below.
    ok = ok && kxv_write_record(f, &r) == 0;
  }
  kxv_close(f);
  return ok;
}
