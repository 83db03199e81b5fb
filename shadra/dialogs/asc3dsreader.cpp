/*
 * Turns the text of a 3D Studio ASCII export into named objects, with meshes if asked. A scanner
 * cuts the text into tokens and drops what it does not recognise; a recursive-descent parser looks
 * one token ahead and adds a record for each object with a triangle mesh. The parser owns the
 * meshes until MoveInto hands them to the result, which happens after a syntax error too, so the
 * part already read is kept. The vertex table, the counters and the mesh builder are shared by the
 * parsing methods and serve one mesh at a time.
 */
#include "asc3dsreader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "meshmapping.h"
#include "mx/alg/mxalghelpermeshbuilder.h"
#include "mx/mxpstmesh.h"
#include "shadra/shadrabytes.h"

namespace {

// Larger than any scene a user would place beside a relief; a file above it is not read.
constexpr size_t kAsc3dsMaxFile = size_t(256) << 20;

enum Asc3dsTok {
  TkEnd, TkObject, TkTrimesh, TkVertices, TkFaces, TkMapped, TkVertexList, TkVertex, TkFaceList, TkFace,
  TkMaterial, TkSmoothing, TkX, TkY, TkZ, TkU, TkV, TkAB, TkBC, TkCA, TkA, TkB, TkC, TkChar, TkReal,
  TkInteger, TkComma, TkString,
};

struct Asc3dsKeyword {
  const char* text;
  Asc3dsTok tok;
};

// In the order of precedence among matches of equal length.
constexpr Asc3dsKeyword kAsc3dsKeywords[] = {
    {"Named object:", TkObject}, {"Named Object:", TkObject}, {"Tri-mesh,", TkTrimesh},
    {"Vertices:", TkVertices},   {"Faces:", TkFaces},         {"Mapped", TkMapped},
    {"Vertex list:", TkVertexList}, {"Vertex", TkVertex},     {"Face list:", TkFaceList},
    {"Face", TkFace},            {"Material:", TkMaterial},   {"Smoothing:", TkSmoothing},
    {"X:", TkX}, {"Y:", TkY}, {"Z:", TkZ}, {"U:", TkU}, {"V:", TkV},
    {"AB:", TkAB}, {"BC:", TkBC}, {"CA:", TkCA}, {"A:", TkA}, {"B:", TkB}, {"C:", TkC},
};

// The kind decides which fields count: ch for TkChar, text (without its quotes) for TkString, num
// for both number kinds, ival for TkInteger alone.
struct Asc3dsToken {
  Asc3dsTok tok = TkEnd;
  char ch = 0;
  double num = 0;
  long long ival = 0;
  std::string text;
};

class Asc3dsScanner {
public:
  explicit Asc3dsScanner(const std::string& s) : s_(s) {}

  // The longest match at the current position wins. Text that starts no token loses the rest of
  // its line, which is how a line such as "Direct light" disappears, and also a carriage return
  // before the newline.
  Asc3dsToken Next() {
    for (;;) {
      if (p_ >= s_.size()) return {};
      const char c = s_[p_];
      if (c == '\n') {
        ++p_;
        continue;
      }
      if (c == ' ' || c == '\t') {
        ++p_;
        continue;
      }
      size_t bestLen = 0;
      Asc3dsToken best;
      for (const Asc3dsKeyword& k : kAsc3dsKeywords) {
        const size_t n = std::strlen(k.text);
        // The strict comparison lets the earlier table entry win a tie, while "Vertex list:" with
        // 12 characters still beats "Vertex" with 6.
        if (n > bestLen && s_.compare(p_, n, k.text) == 0) {
          bestLen = n;
          best.tok = k.tok;
        }
      }
      if (c == ':' || c == '(' || c == ')' || c == '=' || c == '"') {
        if (bestLen < 1) {
          bestLen = 1;
          best.tok = TkChar;
          best.ch = c;
        }
      }
      if (c == ',' && bestLen < 1) {
        bestLen = 1;
        best.tok = TkComma;
      }
      if (c == '-' || (c >= '0' && c <= '9') || c == '.') ScanNumber(bestLen, best);
      if (c == '"') {
        const size_t close = s_.find('"', p_ + 1);
        // A closed string is at least 2 long and so beats the single quote character taken above.
        // Without a closing quote the token stays a TkChar, which the parser refuses.
        if (close != std::string::npos && close + 1 - p_ > bestLen) {
          bestLen = close + 1 - p_;
          best.tok = TkString;
          best.text.assign(s_, p_ + 1, close - p_ - 1);
        }
      }
      if (bestLen == 0 && s_.compare(p_, 4, "Page") == 0) {
        SkipLine(false);
        continue;
      }
      if (bestLen == 0) {
        SkipLine(true);
        continue;
      }
      p_ += bestLen;
      return best;
    }
  }

private:
  void SkipLine(bool withEnd) {
    const size_t nl = s_.find('\n', p_);
    p_ = nl == std::string::npos ? s_.size() : (withEnd ? nl + 1 : nl);
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  // Measures the text at p_ as an integer and as a real, and replaces the match so far only if the
  // number is longer. "-12.5" measures 3 and 5, so it is a real; "7" has no point and is an
  // integer; a lone "-" is the integer 0, and a lone "." is no number.
  void ScanNumber(size_t& bestLen, Asc3dsToken& best) {
    size_t q = p_;
    const bool minus = s_[q] == '-';
    if (minus) ++q;
    const size_t intStart = q;
    while (q < s_.size() && Digit(s_[q])) ++q;
    const size_t intDigits = q - intStart;
    size_t realLen = 0;
    if (q < s_.size() && s_[q] == '.') {
      size_t f = q + 1;
      while (f < s_.size() && Digit(s_[f])) ++f;
      if (intDigits + (f - q - 1) > 0) realLen = f - p_;
    }
    const size_t intLen = (intDigits > 0 || minus) ? q - p_ : 0;
    if (realLen > bestLen && realLen >= intLen) {
      bestLen = realLen;
      best.tok = TkReal;
      best.num = std::strtod(std::string(s_, p_, realLen).c_str(), nullptr);
    } else if (intLen > bestLen) {
      bestLen = intLen;
      best.tok = TkInteger;
      // Long runs of digits saturate rather than overflow; counts are checked by the parser.
      const std::string digits(s_, intStart, intDigits);
      long long v = 0;
      for (char d : digits) {
        if (v > 1000000000000LL) break;
        v = v * 10 + (d - '0');
      }
      best.ival = minus ? -v : v;
      best.num = std::strtod(std::string(s_, p_, intLen).c_str(), nullptr);
      if (intDigits == 0) best.num = 0;
    }
  }

  // Held by reference: the text has to outlive the scanner and the parser around it.
  const std::string& s_;
  size_t p_ = 0;
};

struct Asc3dsObjectRec {
  std::string name;
  std::optional<std::string> material;
  MxPstMesh* mesh = nullptr;
};

class Asc3dsParser {
public:
  // Reading one token here sets up the rule the other methods rely on: tok_ is the next token not
  // yet consumed.
  Asc3dsParser(const std::string& text, bool build) : scan_(text), build_(build) { Advance(); }

  ~Asc3dsParser() {
    for (Asc3dsObjectRec& r : list_) MxPstMesh::DestroyMesh(r.mesh);
  }

  // True when the whole text was a scene (an empty one included).
  bool Run() {
    if (tok_.tok == TkEnd) return true;
    do {
      if (!Object()) return false;
    } while (tok_.tok == TkObject);
    return tok_.tok == TkEnd;
  }

  void MoveInto(Asc3dsResult& r) {
    // The result wants the newest object first.
    r.count = static_cast<int>(list_.size());
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
      Asc3dsObjectRec& o = *it;
      r.meshes.push_back(o.mesh);
      o.mesh = nullptr;
      r.names.push_back(std::move(o.name));
      r.materials.push_back(std::move(o.material));
    }
    list_.clear();
  }

private:
  void Advance() { tok_ = scan_.Next(); }
  bool Accept(Asc3dsTok t) {
    if (tok_.tok != t) return false;
    Advance();
    return true;
  }
  bool Colon() {
    if (tok_.tok != TkChar || tok_.ch != ':') return false;
    Advance();
    return true;
  }
  bool Num(double& v) {
    if (tok_.tok != TkInteger && tok_.tok != TkReal) return false;
    v = tok_.num;
    Advance();
    return true;
  }
  bool Int(long long& v) {
    if (tok_.tok != TkInteger) return false;
    v = tok_.ival;
    Advance();
    return true;
  }

  // An object with no "Tri-mesh," after its name succeeds without leaving a record.
  bool Object() {
    if (!Accept(TkObject)) return false;
    if (tok_.tok != TkString) return false;
    name_ = tok_.text;
    Advance();
    const bool ok = tok_.tok != TkTrimesh || Mesh();
    name_.clear();
    return ok;
  }

  bool Mesh() {
    long long n = 0, m = 0;
    if (!Accept(TkTrimesh) || !Accept(TkVertices) || !Int(n) || !Accept(TkFaces) || !Int(m)) return false;
    if (n < 0) return false;
    declared_ = n;
    // The record is added before the body is parsed, so a mesh that breaks off halfway still
    // reaches the result. The declared face count m is read but not compared with the faces.
    list_.push_back(Asc3dsObjectRec{name_, std::nullopt, nullptr});
    if (build_) {
      list_.back().mesh = MxPstMesh::CreateMesh();
      builder_ = std::make_unique<MxAlgHelperMeshBuilder>(*list_.back().mesh);
    }
    table_.clear();
    verticesRead_ = 0;
    const bool mapped = Accept(TkMapped);
    const bool ok = Body(mapped);
    // The builder is released on failure as well, before the mesh can be handed on or another one
    // begins.
    builder_.reset();
    table_.clear();
    table_.shrink_to_fit();
    return ok;
  }

  bool Body(bool mapped) {
    if (!Accept(TkVertexList)) return false;
    counter_ = 0;
    do {
      if (!Vertex(mapped)) return false;
    } while (tok_.tok == TkVertex);
    verticesRead_ = counter_;
    if (!Accept(TkFaceList)) return false;
    counter_ = 0;
    do {
      if (!Face(mapped)) return false;
    } while (tok_.tok == TkFace);
    return true;
  }

  // The printed index is parsed but not used: vertices are numbered from 0 in order of appearance.
  // u and v stay 0 in an unmapped mesh.
  bool Vertex(bool mapped) {
    long long index;
    double x, y, z, u = 0, v = 0;
    if (!Accept(TkVertex) || !Int(index) || !Colon() || !Accept(TkX) || !Num(x) || !Accept(TkY) || !Num(y) ||
        !Accept(TkZ) || !Num(z))
      return false;
    if (mapped && (!Accept(TkU) || !Num(u) || !Accept(TkV) || !Num(v))) return false;
    if (counter_ >= declared_) return false;  // more vertices than the table holds
    if (build_) {
      MxPstMesh::vertex* vx = builder_->CreateVertex(x, y, z);
      if (ShUVAttacher attach = ShGetUVAttacher())
        attach(*list_.back().mesh, vx, static_cast<float>(u), static_cast<float>(v));
      table_.push_back(vx);
    }
    ++counter_;
    return true;
  }

  bool Face(bool mapped) {
    long long index, a, b, c, ab, bc, ca, group = 0, second;
    if (!Accept(TkFace) || !Int(index) || !Colon() || !Accept(TkA) || !Int(a) || !Accept(TkB) || !Int(b) ||
        !Accept(TkC) || !Int(c) || !Accept(TkAB) || !Int(ab) || !Accept(TkBC) || !Int(bc) || !Accept(TkCA) ||
        !Int(ca))
      return false;
    std::optional<std::string> material;
    // A mapped mesh must name a material on each face; in an unmapped one it is optional and is
    // not kept.
    if (mapped || tok_.tok == TkMaterial) {
      if (!Accept(TkMaterial) || tok_.tok != TkString) return false;
      material = tok_.text;
      Advance();
    }
    if (mapped && Accept(TkSmoothing)) {
      if (!Int(group)) return false;
      if (Accept(TkComma) && !Int(second)) return false;
    }
    // The corners index the vertices read so far, which the table holds.
    for (long long k : {a, b, c})
      if (k < 0 || k >= verticesRead_) return false;
    // The first face names the material for the whole object; later faces do not change it.
    if (mapped && !list_.back().material) list_.back().material = material;
    if (build_)
      builder_->CreateFace(table_[size_t(a)], table_[size_t(b)], table_[size_t(c)],
                           static_cast<long>(group));
    ++counter_;
    return true;
  }

  Asc3dsScanner scan_;
  Asc3dsToken tok_;
  bool build_;
  std::string name_;
  std::vector<Asc3dsObjectRec> list_;
  std::unique_ptr<MxAlgHelperMeshBuilder> builder_;
  // Filled only when building, which is why Face checks corners against verticesRead_ and not
  // against the size of this table.
  std::vector<MxPstMesh::vertex*> table_;
  long long declared_ = 0;
  long long counter_ = 0;
  long long verticesRead_ = 0;
};

}  // namespace

int Asc3dsParse(const std::string& text, Asc3dsResult& result) {
  // Clearing drops the pointers without destroying the meshes, so a caller that reuses a result
  // has to call Asc3dsFreeMeshes first.
  result.count = 0;
  result.meshes.clear();
  result.names.clear();
  result.materials.clear();
  Asc3dsParser parser(text, result.buildMeshes);
  const bool whole = parser.Run();
  parser.MoveInto(result);
  return whole ? kAsc3dsRead : kAsc3dsSyntaxError;
}

int Asc3dsRead(const std::string& path, Asc3dsResult& result) {
  std::string text;
  if (!ShadraReadFile(path, text, kAsc3dsMaxFile)) return kAsc3dsCannotOpen;
  return Asc3dsParse(text, result);
}

// The pointers become null while the vector keeps its length, so names and materials still match
// by index.
void Asc3dsFreeMeshes(Asc3dsResult& result) {
  for (MxPstMesh*& m : result.meshes) {
    MxPstMesh::DestroyMesh(m);
    m = nullptr;
  }
}
