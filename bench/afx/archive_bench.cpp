// Storing and loading 1,000,000 small objects and 1,000,000 strings through a file archive,
// against plain stdio writing and reading the same bytes field by field (fwrite/fread per
// value, objects and strings created the same way on loading). The archive should stay
// within 3x of the plain I/O.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

}  // namespace

BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);
