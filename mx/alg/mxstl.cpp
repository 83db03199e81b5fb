#include "alg/mxstl.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "alg/mxpath.h"

namespace {
const char kHeader[] = "Tarvelin generated SLA File";

struct File {
  FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
  bool close() {
    const bool ok = f && std::fclose(f) == 0;
    f = nullptr;
    return ok;
  }
};

void putF32(unsigned char* b, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  b[0] = uint8_t(u);
  b[1] = uint8_t(u >> 8);
  b[2] = uint8_t(u >> 16);
  b[3] = uint8_t(u >> 24);
}
float getF32(const unsigned char* b) {
  const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

// "%.6g" of a value first rounded to single precision.
char* putNumber(char* p, char* end, double v) {
  return std::to_chars(p, end, double(float(v)), std::chars_format::general, 6).ptr;
}
}  // namespace

// ---------------------------------------------------------------- writing

bool MxWriteStl(const MxPstMesh& mesh, const char* path, bool binary, MxCbAbort abort, MxCbProgress progress) {
  File file;
  file.f = std::fopen(path, "wb");
  if (!file.f) return false;
  std::setvbuf(file.f, nullptr, _IOFBF, 1 << 20);
  auto fail = [&]() {
    file.close();
    std::remove(path);
    return false;
  };
  const long nbFace = mesh.GetNbFace();
  bool ok = true;
  if (binary) {
    unsigned char head[84] = {};
    std::memcpy(head, kHeader, sizeof(kHeader) - 1);
    const uint32_t n = uint32_t(nbFace);
    for (int i = 0; i < 4; ++i) head[80 + i] = uint8_t(n >> (8 * i));
    ok = std::fwrite(head, 84, 1, file.f) == 1;
  } else {
    ok = std::fprintf(file.f, "%80s\r\n", "SOLID Tarvelin generated SLA File") > 0;
  }
  if (abort && abort()) return fail();
  if (progress) progress(0.0f);
  long count = 0;
  char line[512];
  for (auto it = mesh.GetIterFace(); ok && !it.End(); ++it) {
    const GxVector3& a = (*it)->v[0]->coo;
    const GxVector3& b = (*it)->v[1]->coo;
    const GxVector3& c = (*it)->v[2]->coo;
    GxVector3 n = GxCross(b - a, c - a);
    const double len = n.Length();
    // A triangle without area gets the zero normal.
    n = len > 0.0 ? n / len : GxVector3(0, 0, 0);
    if (binary) {
      unsigned char rec[50];
      const GxVector3* v[4] = {&n, &a, &b, &c};
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) putF32(rec + 12 * k + 4 * i, float((*v[k])[i]));
      rec[48] = rec[49] = 0;
      ok = std::fwrite(rec, 50, 1, file.f) == 1;
    } else {
      char* p = line;
      char* end = line + sizeof(line);
      auto text = [&](const char* s) {
        const size_t l = std::strlen(s);
        std::memcpy(p, s, l);
        p += l;
      };
      auto triple = [&](const GxVector3& v) {
        for (int i = 0; i < 3; ++i) {
          *p++ = ' ';
          p = putNumber(p, end, v[i]);
        }
        text("\r\n");
      };
      text(" FACET NORMAL");
      triple(n);
      text("  OUTER LOOP\r\n");
      for (const GxVector3* v : {&a, &b, &c}) {
        text("   VERTEX");
        triple(*v);
      }
      text("  ENDLOOP\r\n ENDFACET\r\n");
      ok = std::fwrite(line, size_t(p - line), 1, file.f) == 1;
    }
    ++count;
    if (count % 100 == 0) {
      if (abort && abort()) return fail();
      if (progress) progress(float(count) / float(nbFace));
    }
  }
  if (ok && !binary) ok = std::fputs("ENDSOLID\r\n", file.f) >= 0;
  if (!file.close() || !ok) {
    std::remove(path);
    return false;
  }
  return true;
}

bool MxWriteStl(const MxPstMesh& mesh, const unsigned short* path, bool binary, MxCbAbort abort,
                MxCbProgress progress) {
  return MxWriteStl(mesh, mxUtf16Path(path).c_str(), binary, abort, progress);
}

// ---------------------------------------------------------------- reading

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whitespace-separated tokens of a text file, read through a large buffer.
class Tokens {
public:
  explicit Tokens(FILE* f) : file(f), buf(1 << 20) {}
  // The next token, or false at the end of the file. The view lasts until the next call.
  bool next(std::string_view& tok) {
    for (;;) {
      while (pos < len && isSpace(buf[pos])) ++pos;
      if (pos < len) break;
      if (!refill()) return false;
    }
    size_t start = pos;
    for (;;) {
      while (pos < len && !isSpace(buf[pos])) ++pos;
      if (pos < len || eof) break;
      // The token runs to the end of the buffer: move it to the front and read on.
      const size_t keep = pos - start;
      if (keep >= buf.size() / 2) buf.resize(buf.size() * 2);
      std::memmove(buf.data(), buf.data() + start, keep);
      consumed += start;
      start = 0;
      len = keep;
      pos = keep;
      const size_t n = std::fread(buf.data() + len, 1, buf.size() - len, file);
      if (n == 0) eof = true;
      len += n;
    }
    tok = std::string_view(buf.data() + start, pos - start);
    return true;
  }
  // Skips the rest of the current line.
  void skipLine() {
    for (;;) {
      while (pos < len && buf[pos] != '\n') ++pos;
      if (pos < len) {
        ++pos;
        return;
      }
      if (!refill()) return;
    }
  }
  long long position() const { return (long long)(consumed + pos); }

private:
  bool refill() {
    if (eof) return false;
    consumed += len;
    pos = len = 0;
    len = std::fread(buf.data(), 1, buf.size(), file);
    if (len == 0) eof = true;
    return len > 0;
  }
  FILE* file;
  std::vector<char> buf;
  size_t pos = 0, len = 0, consumed = 0;
  bool eof = false;
};

bool keyword(std::string_view tok, const char* word) {
  const size_t n = std::strlen(word);
  if (tok.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = tok[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

bool number(std::string_view tok, double& v) {
  if (!tok.empty() && tok[0] == '+') tok.remove_prefix(1);
  const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  return r.ec == std::errc() && r.ptr == tok.data() + tok.size() && std::isfinite(v);
}

// Adds one facet; returns whether it was polled (it had an area).
struct FacetSink {
  MxAlgHelperMeshBuilder builder;
  long count = 0;
  explicit FacetSink(MxPstMesh& m) : builder(m) {}
  bool add(const GxVector3& n, GxVector3 a, GxVector3 b, GxVector3 c) {
    GxVector3 d = GxCross(b - a, c - a);
    if (GxIsZero(d[0]) && GxIsZero(d[1]) && GxIsZero(d[2])) return false;
    d /= d.Length();
    if (mxDot(d, n) < 0) std::swap(b, c);
    MxPstMesh::vertex* va = builder.FindOrCreateVertex(a);
    MxPstMesh::vertex* vb = builder.FindOrCreateVertex(b);
    MxPstMesh::vertex* vc = builder.FindOrCreateVertex(c);
    if (va != vb && vb != vc && va != vc) {
      builder.FindOrCreateFace(va, vb, vc, 0);
      ++count;
    }
    return true;
  }
};

// Takes back what a failed read added: the newest faces, then the newest vertices.
void rollback(MxPstMesh& mesh, long faces0, long vertices0) {
  for (long n = mesh.GetNbFace() - faces0; n > 0; --n) mesh.RemoveFace(*mesh.GetIterFace());
  for (long n = mesh.GetNbVertex() - vertices0; n > 0; --n) mesh.RemoveVertex(*mesh.GetIterVertex());
}

enum class ReadResult { Done, Aborted, Damaged };

// Whether the start of a file reads as text: "solid" (any case) as its first word, then, after
// the rest of that line, "facet" or "endsolid" as the next word. The bytes of a binary file
// after its 80-byte header are numbers, which do not spell that.
bool looksLikeText(std::string_view b) {
  auto word = [&](size_t& i) {
    while (i < b.size() && isSpace(b[i])) ++i;
    const size_t s = i;
    while (i < b.size() && !isSpace(b[i])) ++i;
    return b.substr(s, i - s);
  };
  size_t i = 0;
  if (!keyword(word(i), "SOLID")) return false;
  while (i < b.size() && b[i] != '\n') ++i;
  const std::string_view next = word(i);
  return keyword(next, "FACET") || keyword(next, "ENDSOLID");
}

ReadResult readText(FILE* f, long long size, FacetSink& sink, MxCbAbort abort, MxCbProgress progress) {
  Tokens in(f);
  std::string_view t;
  bool inSolid = false;
  auto triple = [&](GxVector3& v) {
    for (int i = 0; i < 3; ++i) {
      double x;
      if (!in.next(t) || !number(t, x)) return false;
      v[i] = x;
    }
    return true;
  };
  auto expect = [&](const char* w) { return in.next(t) && keyword(t, w); };
  // A token that does not fit is damage, unless the file ends with it or before it: a file cut
  // short (by a transfer, a full disk, an exporter that never wrote its end) keeps the facets
  // it holds in full.
  auto stop = [&]() {
    std::string_view more;
    return in.next(more) ? ReadResult::Damaged : ReadResult::Done;
  };
  while (in.next(t)) {
    if (keyword(t, "SOLID")) {
      if (inSolid) return stop();
      inSolid = true;
      in.skipLine();  // the solid's name
      continue;
    }
    if (keyword(t, "ENDSOLID")) {
      if (!inSolid) return stop();
      inSolid = false;
      in.skipLine();
      continue;
    }
    if (!inSolid || !keyword(t, "FACET")) return stop();
    GxVector3 n(0, 0, 0), v[3];
    if (!expect("NORMAL") || !triple(n)) return stop();
    if (!expect("OUTER") || !expect("LOOP")) return stop();
    for (GxVector3& p : v)
      if (!expect("VERTEX") || !triple(p)) return stop();
    if (!expect("ENDLOOP") || !expect("ENDFACET")) return stop();
    if (!sink.add(n, v[0], v[1], v[2])) continue;
    if (sink.count % 100 == 0) {
      if (abort && abort()) return ReadResult::Aborted;
      if (progress) progress(float(in.position()) / float(size));
    }
  }
  // The last solid may lack its end line.
  return ReadResult::Done;
}

// Reads n records after the header.
ReadResult readBinary(FILE* f, long long size, long long n, FacetSink& sink, MxCbAbort abort,
                      MxCbProgress progress) {
  // Corners of the record this far ahead are announced to the builder, whose lookups of a large
  // file wait mostly for memory.
  constexpr size_t kAhead = 6;
  if (std::fseek(f, 84, SEEK_SET) != 0) return ReadResult::Damaged;
  std::vector<unsigned char> buf(50 * 4096);
  long long done = 0;
  while (done < n) {
    const size_t want = size_t(std::min<long long>(n - done, 4096));
    if (std::fread(buf.data(), 50, want, f) != want) return ReadResult::Damaged;
    for (size_t r = 0; r < want; ++r) {
      if (r + kAhead < want) {
        const unsigned char* q = buf.data() + 50 * (r + kAhead);
        for (int k = 1; k < 4; ++k)
          sink.builder.PrefetchVertex(
              GxVector3(getF32(q + 12 * k), getF32(q + 12 * k + 4), getF32(q + 12 * k + 8)));
      }
      const unsigned char* p = buf.data() + 50 * r;
      GxVector3 v[4];
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) v[k][i] = double(getF32(p + 12 * k + 4 * i));
      // A corner that is not a number (or infinite) is damage, as in a text file. A normal of
      // that kind only leaves the corner order as it is.
      for (int k = 1; k < 4; ++k)
        if (!std::isfinite(v[k][0] + v[k][1] + v[k][2])) return ReadResult::Damaged;
      ++done;
      if (!sink.add(v[0], v[1], v[2], v[3])) continue;
      if (sink.count % 100 == 0) {
        if (abort && abort()) return ReadResult::Aborted;
        if (progress) progress(float(84 + 50 * done) / float(size));
      }
    }
  }
  return ReadResult::Done;
}
}  // namespace

bool MxReadStl(MxPstMesh& mesh, const char* path, MxCbAbort abort, MxCbProgress progress) {
  File file;
  file.f = std::fopen(path, "rb");
  if (!file.f) return false;
  if (std::fseek(file.f, 0, SEEK_END) != 0) return false;
  const long long size = (long long)ftello(file.f);
  if (size < 0 || std::fseek(file.f, 0, SEEK_SET) != 0) return false;

  // The kind comes from the content: many binary files begin their header with "solid" too, and
  // their count field is often 0 or wrong. Text is a file that begins with "solid" and whose first
  // line is followed by a facet or the end of the solid; anything else is binary.
  unsigned char head[4096];
  const size_t got = std::fread(head, 1, sizeof(head), file.f);
  bool binary = !looksLikeText(std::string_view(reinterpret_cast<const char*>(head), got));
  long long records = 0;
  if (binary) {
    // The count is trusted when the file holds that many records (bytes may follow them);
    // otherwise the size gives the number of records, and must then hold whole ones.
    if (size < 84) return false;
    const uint32_t n = uint32_t(head[80]) | uint32_t(head[81]) << 8 | uint32_t(head[82]) << 16 |
                       uint32_t(head[83]) << 24;
    if (n > 0 && 84 + 50 * (long long)n <= size)
      records = n;
    else if ((size - 84) % 50 == 0)
      records = (size - 84) / 50;
    else
      return false;
  }
  if (std::fseek(file.f, 0, SEEK_SET) != 0) return false;
  if (abort && abort()) return false;
  if (progress) progress(0.0f);

  const long faces0 = mesh.GetNbFace(), vertices0 = mesh.GetNbVertex();
  ReadResult r;
  {
    FacetSink sink(mesh);
    // Closed surfaces have about half as many vertices as triangles.
    const long facets = long(binary ? records : size / 260);
    sink.builder.Reserve(facets / 2, facets);
    r = binary ? readBinary(file.f, size, records, sink, abort, progress)
               : readText(file.f, size, sink, abort, progress);
  }
  if (r == ReadResult::Damaged) {
    rollback(mesh, faces0, vertices0);
    return false;
  }
  return r == ReadResult::Done;
}

bool MxReadStl(MxPstMesh& mesh, const unsigned short* path, MxCbAbort abort, MxCbProgress progress) {
  return MxReadStl(mesh, mxUtf16Path(path).c_str(), abort, progress);
}
