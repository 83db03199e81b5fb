// Storing and loading 1,000,000 small objects and 1,000,000 strings through a file archive,
// against two anchors that write and read the same bytes:
// - plain stdio field by field (fwrite/fread per value);
// - one buffered transfer, the anchor at its best: the whole byte stream built in a buffer kept
//   between runs and written with one call; on loading the file read with one call and parsed
//   from memory. Objects and strings are created the same way as the archive creates them.
// BM_StoreRatio and BM_LoadRatio time the archive and the buffered anchor alternately in one
// run and print the medians and the median of the paired ratios (archive / buffered, below 1:
// the archive is faster). Goal: storing within 1.5x of the buffered write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "win/tempfile.h"

class CBenchItem : public CObject {
  DECLARE_SERIAL(CBenchItem)

 public:
  CBenchItem() = default;
  CBenchItem(int a, double b, WORD c) : a(a), b(b), c(c) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << a << b << c;
    else
      ar >> a >> b >> c;
  }
  int a = 0;
  double b = 0;
  WORD c = 0;
};
IMPLEMENT_SERIAL(CBenchItem, CObject, 1)

namespace {

constexpr int kCount = 1000000;

struct Data {
  CObList items;
  CStringArray strings;
  std::string path;
  Data() {
    for (int i = 0; i < kCount; ++i) items.AddTail(new CBenchItem(i, i * 0.5, static_cast<WORD>(i)));
    strings.SetSize(kCount);
    for (int i = 0; i < kCount; ++i) strings[i].Format("name %d", i);
    int fd = -1;
    path = qv::CreatePrivateTempFile("qvafxbench", &fd);
    if (fd >= 0) ::close(fd);
  }
  ~Data() {
    FreeItems(items);
    ::unlink(path.c_str());
  }
  static void FreeItems(CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
};

Data& GetData() {
  static Data data;
  return data;
}

void ArchiveStore(const Data& d, const char* path) {
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  const_cast<CObList&>(d.items).Serialize(ar);
  const_cast<CStringArray&>(d.strings).Serialize(ar);
  ar.Close();
  file.Close();
}

void BM_ArchiveStore(benchmark::State& state) {
  Data& d = GetData();
  for (auto _ : state) ArchiveStore(d, d.path.c_str());
}

void BM_ArchiveLoad(benchmark::State& state) {
  Data& d = GetData();
  for (auto _ : state) {
    CObList items;
    CStringArray strings;
    {
      CFile file(d.path.c_str(), CFile::modeRead);
      CArchive ar(&file, CArchive::load);
      items.Serialize(ar);
      strings.Serialize(ar);
    }
    state.PauseTiming();
    if (items.GetCount() != kCount || strings.GetSize() != kCount) state.SkipWithError("wrong count");
    Data::FreeItems(items);
    state.ResumeTiming();
  }
}

// The same bytes, one fwrite per value.
template <class T>
void Put(FILE* f, T v) {
  std::fwrite(&v, sizeof v, 1, f);
}

void PlainStore(const Data& d, const char* path) {
  {
    FILE* f = std::fopen(path, "wb");
    Put<WORD>(f, 0xFFFF);
    Put<DWORD>(f, kCount);
    bool first = true;
    for (POSITION pos = d.items.GetHeadPosition(); pos;) {
      const CBenchItem* item = static_cast<const CBenchItem*>(d.items.GetNext(pos));
      if (first) {
        Put<WORD>(f, 0xFFFF);
        Put<WORD>(f, 1);
        Put<WORD>(f, 10);
        std::fwrite("CBenchItem", 1, 10, f);
        first = false;
      } else {
        Put<WORD>(f, 0x8001);
      }
      Put(f, item->a);
      Put(f, item->b);
      Put(f, item->c);
    }
    Put<WORD>(f, 0xFFFF);
    Put<DWORD>(f, kCount);
    for (int i = 0; i < kCount; ++i) {
      const CString& s = d.strings[i];
      Put<BYTE>(f, static_cast<BYTE>(s.GetLength()));
      std::fwrite(static_cast<const char*>(s), 1, static_cast<size_t>(s.GetLength()), f);
    }
    std::fclose(f);
  }
}

std::string FileBytes(const char* path) {
  std::string bytes;
  FILE* f = std::fopen(path, "rb");
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

void BM_PlainStore(benchmark::State& state) {
  Data& d = GetData();
  for (auto _ : state) PlainStore(d, d.path.c_str());
  // The comparison holds only if both write the same bytes.
  const std::string plain = FileBytes(d.path.c_str());
  ArchiveStore(d, d.path.c_str());
  if (FileBytes(d.path.c_str()) != plain) state.SkipWithError("the plain writer differs from the archive");
}

template <class T>
T Get(FILE* f) {
  T v{};
  if (std::fread(&v, sizeof v, 1, f) != 1) std::abort();
  return v;
}

void BM_PlainLoad(benchmark::State& state) {
  Data& d = GetData();
  for (auto _ : state) {
    CObList items;
    CStringArray strings;
    FILE* f = std::fopen(d.path.c_str(), "rb");
    Get<WORD>(f);
    const DWORD n = Get<DWORD>(f);
    for (DWORD i = 0; i < n; ++i) {
      if (Get<WORD>(f) == 0xFFFF) {
        Get<WORD>(f);
        char name[16];
        const WORD len = Get<WORD>(f);
        if (std::fread(name, 1, len, f) != len) std::abort();
      }
      CBenchItem* item = new CBenchItem;
      item->a = Get<int>(f);
      item->b = Get<double>(f);
      item->c = Get<WORD>(f);
      items.AddTail(item);
    }
    Get<WORD>(f);
    const DWORD m = Get<DWORD>(f);
    for (DWORD i = 0; i < m; ++i) {
      const BYTE len = Get<BYTE>(f);
      char text[256];
      if (std::fread(text, 1, len, f) != len) std::abort();
      strings.Add(CString(text, len));
    }
    std::fclose(f);
    state.PauseTiming();
    Data::FreeItems(items);
    state.ResumeTiming();
  }
}

// ---- one buffered transfer ----

// A buffer kept between runs, so that its pages are already mapped: the anchor at its best.
std::string& AnchorBuffer() {
  static std::string buffer;
  return buffer;
}

template <class T>
char* PutMem(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
  return p + sizeof v;
}

void BufferedStore(const Data& d, const char* path) {
  std::string& buf = AnchorBuffer();
  // Room for list and array counts, one class record, each object's tag and fields, each
  // string's one-byte length and text (every name here is shorter than 255 bytes).
  static const size_t bound = [&] {
    size_t n = 32 + static_cast<size_t>(kCount) * (2 + 4 + 8 + 2);
    for (int i = 0; i < kCount; ++i) n += 1 + static_cast<size_t>(d.strings[i].GetLength());
    return n;
  }();
  if (buf.size() < bound) buf.resize(bound);
  char* p = buf.data();
  p = PutMem<WORD>(p, 0xFFFF);
  p = PutMem<DWORD>(p, kCount);
  bool first = true;
  for (POSITION pos = d.items.GetHeadPosition(); pos;) {
    const CBenchItem* item = static_cast<const CBenchItem*>(d.items.GetNext(pos));
    if (first) {
      p = PutMem<WORD>(p, 0xFFFF);
      p = PutMem<WORD>(p, 1);
      p = PutMem<WORD>(p, 10);
      std::memcpy(p, "CBenchItem", 10);
      p += 10;
      first = false;
    } else {
      p = PutMem<WORD>(p, 0x8001);
    }
    p = PutMem(p, item->a);
    p = PutMem(p, item->b);
    p = PutMem(p, item->c);
  }
  p = PutMem<WORD>(p, 0xFFFF);
  p = PutMem<DWORD>(p, kCount);
  for (int i = 0; i < kCount; ++i) {
    const std::string& s = d.strings[i].Utf8();
    *p++ = static_cast<char>(s.size());
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  FILE* f = std::fopen(path, "wb");
  std::fwrite(buf.data(), 1, static_cast<size_t>(p - buf.data()), f);
  std::fclose(f);
}

template <class T>
T GetMem(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

void BufferedLoad(const char* path, CObList& items, CStringArray& strings) {
  std::string& buf = AnchorBuffer();
  FILE* f = std::fopen(path, "rb");
  std::fseek(f, 0, SEEK_END);
  const size_t size = static_cast<size_t>(std::ftell(f));
  std::fseek(f, 0, SEEK_SET);
  if (buf.size() < size) buf.resize(size);
  if (std::fread(buf.data(), 1, size, f) != size) std::abort();
  std::fclose(f);
  const char* p = buf.data();
  GetMem<WORD>(p);
  const DWORD n = GetMem<DWORD>(p);
  for (DWORD i = 0; i < n; ++i) {
    if (GetMem<WORD>(p) == 0xFFFF) {
      GetMem<WORD>(p);
      p += GetMem<WORD>(p);
    }
    CBenchItem* item = new CBenchItem;
    item->a = GetMem<int>(p);
    item->b = GetMem<double>(p);
    item->c = GetMem<WORD>(p);
    items.AddTail(item);
  }
  GetMem<WORD>(p);
  const DWORD m = GetMem<DWORD>(p);
  strings.SetSize(0, static_cast<int>(m));
  for (DWORD i = 0; i < m; ++i) {
    const BYTE len = GetMem<BYTE>(p);
    strings.Add(CString(p, len));
    p += len;
  }
}

void ArchiveLoad(const char* path, CObList& items, CStringArray& strings) {
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  items.Serialize(ar);
  strings.Serialize(ar);
}

void BM_BufferedStore(benchmark::State& state) {
  Data& d = GetData();
  for (auto _ : state) BufferedStore(d, d.path.c_str());
  const std::string buffered = FileBytes(d.path.c_str());
  ArchiveStore(d, d.path.c_str());
  if (FileBytes(d.path.c_str()) != buffered) state.SkipWithError("the buffered writer differs from the archive");
}

void BM_BufferedLoad(benchmark::State& state) {
  Data& d = GetData();
  ArchiveStore(d, d.path.c_str());
  for (auto _ : state) {
    CObList items;
    CStringArray strings;
    BufferedLoad(d.path.c_str(), items, strings);
    state.PauseTiming();
    Data::FreeItems(items);
    state.ResumeTiming();
  }
}

// Wall-clock and CPU time of one call. The CPU time of the thread leaves out the time spent
// waiting for the disk or for the core (other jobs run on the machine): both sides write and
// read the same bytes, so that waiting belongs to neither.
struct Timing {
  double wall = 0, cpu = 0;
};

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

template <class F>
Timing Time(F f) {
  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = ThreadCpuMs();
  f();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count(),
          ThreadCpuMs() - cpu0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// Medians of both sides and the median of the paired ratios (archive / buffered), wall and CPU.
void ReportRatio(benchmark::State& state, const char* what, const std::vector<Timing>& ours,
                 const std::vector<Timing>& theirs) {
  std::vector<double> ow, oc, tw, tc, rw, rc;
  for (size_t i = 0; i < ours.size(); ++i) {
    ow.push_back(ours[i].wall);
    oc.push_back(ours[i].cpu);
    tw.push_back(theirs[i].wall);
    tc.push_back(theirs[i].cpu);
    rw.push_back(ours[i].wall / theirs[i].wall);
    rc.push_back(ours[i].cpu / theirs[i].cpu);
  }
  state.counters["archive_ms"] = Median(ow);
  state.counters["buffered_ms"] = Median(tw);
  state.counters["ratio"] = Median(rw);
  state.counters["archive_cpu"] = Median(oc);
  state.counters["buffered_cpu"] = Median(tc);
  state.counters["cpu_ratio"] = Median(rc);
  std::printf("%s: archive / buffered = %.2f (wall, %.1f / %.1f ms), %.2f (CPU, %.1f / %.1f ms)\n",
              what, Median(rw), Median(ow), Median(tw), Median(rc), Median(oc), Median(tc));
}

// Archive store and buffered store alternately; the two files must hold the same bytes.
void BM_StoreRatio(benchmark::State& state) {
  Data& d = GetData();
  std::vector<Timing> ours, theirs;
  for (auto _ : state) {
    theirs.push_back(Time([&] { BufferedStore(d, d.path.c_str()); }));
    ours.push_back(Time([&] { ArchiveStore(d, d.path.c_str()); }));
  }
  const std::string archived = FileBytes(d.path.c_str());
  BufferedStore(d, d.path.c_str());
  if (FileBytes(d.path.c_str()) != archived) state.SkipWithError("the buffered writer differs from the archive");
  ReportRatio(state, "store", ours, theirs);
}

// True when the loaded objects and strings are those of the data.
bool SameAsData(const Data& d, const CObList& items, const CStringArray& strings) {
  if (items.GetCount() != kCount || strings.GetSize() != kCount) return false;
  for (int i = 0; i < kCount; ++i)
    if (strings[i] != d.strings[i]) return false;
  for (POSITION pa = items.GetHeadPosition(), pb = d.items.GetHeadPosition(); pa && pb;) {
    const auto* x = static_cast<const CBenchItem*>(items.GetNext(pa));
    const auto* y = static_cast<const CBenchItem*>(d.items.GetNext(pb));
    if (x->a != y->a || x->b != y->b || x->c != y->c) return false;
  }
  return true;
}

// Archive load and buffered load alternately; both must give the objects and strings stored.
// Each side's objects are freed before the other side runs, so that both find the heap alike.
void BM_LoadRatio(benchmark::State& state) {
  Data& d = GetData();
  ArchiveStore(d, d.path.c_str());
  std::vector<Timing> ours, theirs;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      CObList items;
      CStringArray strings;
      if (side == 0)
        theirs.push_back(Time([&] { BufferedLoad(d.path.c_str(), items, strings); }));
      else
        ours.push_back(Time([&] { ArchiveLoad(d.path.c_str(), items, strings); }));
      state.PauseTiming();
      if (!SameAsData(d, items, strings)) state.SkipWithError("a reader gives other objects than those stored");
      Data::FreeItems(items);
      state.ResumeTiming();
    }
  }
  ReportRatio(state, "load", ours, theirs);
}

}  // namespace

BENCHMARK(BM_StoreRatio)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatio)->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);
