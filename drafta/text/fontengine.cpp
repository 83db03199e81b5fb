#include "text/fontengine.h"

#include <cstring>
#include <thread>
#include <vector>

#include "curves/courbe.h"
#include "text/baublysfont.h"
#include "text/glyphdraw.h"
#include "text/kxffont.h"
#include "text/ttfont.h"
#include "text/vyqfont.h"
#include "ui/dc.h"

CFontDataCache FontDataCache;
int FontWideApiAvailable = 0;

namespace {

std::vector<CFontEngine*> g_fonts;
int g_fontCount = 0;
int g_currentIndex = -1;
CFontEngine* g_current = nullptr;
std::thread::id g_currentThread;
// Set once FontsInit has filled the list, cleared by FontsExit. From then on a record is appended
// at the end: open drawings hold fonts by index, and an insertion would shift those behind it.
bool g_listFilled = false;
unsigned g_generation = 0;

// Copies text into a fixed buffer of `size` bytes, cut on a UTF-8 character boundary.
void CopyCut(char* out, size_t size, const char* text) {
  size_t n = text ? strlen(text) : 0;
  if (n > size - 1) {
    n = size - 1;
    // Never leave half a character: step back over continuation bytes to a lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  if (n) memcpy(out, text, n);
  out[n] = 0;
}

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
    if (ca != cb) return ca - cb;
    if (!ca) return 0;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool IsInvisible(int code) { return code == 0 || code == 9 || code == 13 || code == 32; }

void ReleaseCurrent() {
  if (g_current) g_current->Release();
  g_current = nullptr;
  g_currentIndex = -1;
}

// Windows-1252 bytes 0x80..0x9F; the five bytes without a character keep the C1 control of their
// value, as the system's conversion does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int WideToCp1252(unsigned unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<int>(unit);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == unit) return 0x80 + i;
  return '?';
}

char16_t Cp1252ToWide(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

}  // namespace

// ---- records

CFontEngine::CFontEngine() { name[0] = 0; }

CFontEngine::~CFontEngine() = default;

void CFontEngine::SetName(const char* text) { CopyCut(name, sizeof name, text); }

int CFontEngine::GetGlyphBox(int code, const CGlyphTransform& t, CCube3D* box) {
  thread_local CCourbe scratch;
  GlyphEmptyCurve(&scratch);
  GetGlyphOutline(code, t, &scratch);
  scratch.RefreshBox();
  const int any = scratch.GetChildCount() > 0;
  if (any && box) *box = *scratch.GetBoxPtr();
  GlyphEmptyCurve(&scratch);
  return any;
}

CFontFileEngine::CFontFileEngine() { path[0] = 0; }

void CFontFileEngine::SetPath(const char* text) { CopyCut(path, sizeof path, text); }

CFontData::CFontData(const char* k) : key(k ? k : "") {}

CFontData::~CFontData() = default;

// ---- font data cache

CFontDataCache::CFontDataCache() {
  for (CFontData*& e : m_entries) e = nullptr;
}

CFontDataCache::~CFontDataCache() {
  for (int i = 0; i < m_count; ++i) delete m_entries[i];
  m_count = 0;
}

CFontData* CFontDataCache::Find(const char* path) {
  if (!path) return nullptr;
  for (int i = 0; i < m_count; ++i) {
    if (strcmp(static_cast<const char*>(m_entries[i]->key), path) == 0) {
      CFontData* found = m_entries[i];
      for (int j = i; j > 0; --j) m_entries[j] = m_entries[j - 1];
      m_entries[0] = found;
      return found;
    }
  }
  return nullptr;
}

void CFontDataCache::Add(CFontData* entry) {
  if (!entry) return;
  for (int i = 0; i < m_count; ++i)
    if (m_entries[i] == entry) return;
  for (int j = m_count; j > 0; --j) m_entries[j] = m_entries[j - 1];
  m_entries[0] = entry;
  ++m_count;
  if (m_count > kCapacity) {
    --m_count;
    delete m_entries[m_count];
    m_entries[m_count] = nullptr;
  }
}

void CFontDataCache::Clear() {
  // The current font lets go of its data first, so that no record is left pointing at a
  // deleted entry even for a moment.
  ReleaseCurrent();
  for (int i = 0; i < m_count; ++i) {
    delete m_entries[i];
    m_entries[i] = nullptr;
  }
  m_count = 0;
}

// ---- registry

int FontsInit() {
  FontWideApiAvailable = 1;
  FontsInitKxf();
  FontsInitTrueType();
  FontsInitVyq();
  FontsInitBaublys();
  g_fontCount = static_cast<int>(g_fonts.size());
  g_currentIndex = -1;
  g_current = nullptr;
  g_listFilled = true;
  ++g_generation;
  return g_fontCount;
}

void FontsExit() {
  ReleaseCurrent();
  for (CFontEngine* f : g_fonts) delete f;
  g_fonts.clear();
  g_fontCount = 0;
  g_listFilled = false;
  ++g_generation;
  // The loaded files go with the list: a later FontsInit reads every file afresh.
  FontDataCache.Clear();
  FontsExitKxf();
  FontsExitTrueType();
  FontsExitVyq();
  FontsExitBaublys();
  GlyphFreeKeptContours();
}

void FontListAdd(CFontEngine* record) {
  if (!record) return;
  // Strip the blanks around the name in place.
  char* s = record->name;
  size_t n = strnlen(s, sizeof record->name - 1);
  s[n] = 0;
  size_t b = 0;
  while (b < n && IsBlank(s[b])) ++b;
  while (n > b && IsBlank(s[n - 1])) --n;
  memmove(s, s + b, n - b);
  s[n - b] = 0;

  size_t at = g_fonts.size();
  for (size_t i = 0; i < g_fonts.size(); ++i) {
    CFontEngine* p = g_fonts[i];
    if (p->kind == record->kind && CompareNoCase(p->name, record->name) == 0) {
      delete record;
      return;
    }
    // Once the list is filled every index stays where it is: a later font goes at the end.
    if (!g_listFilled && at == g_fonts.size() &&
        (record->kind < p->kind || (record->kind == p->kind && CompareNoCase(p->name, record->name) > 0))) {
      at = i;
      // Duplicates can only sit before this point: the list is ordered by the same keys.
      break;
    }
  }
  g_fonts.insert(g_fonts.begin() + static_cast<std::ptrdiff_t>(at), record);
  g_fontCount = static_cast<int>(g_fonts.size());
  ++g_generation;
  // A record inserted before the current one moves it one place on.
  if (g_current && g_currentIndex >= static_cast<int>(at)) ++g_currentIndex;
}

int FontListAddNew(CFontEngine* record) {
  const int before = FontGetCount();
  FontListAdd(record);
  return FontGetCount() > before ? 1 : 0;
}

int FontGetCount() { return g_fontCount; }

unsigned FontRegistryGeneration() { return g_generation; }

static CFontEngine* Record(int index) {
  return index >= 0 && index < g_fontCount ? g_fonts[static_cast<size_t>(index)] : nullptr;
}

CFontEngine* FontGetRecord(int index) { return Record(index); }

const char* FontGetName(int index) {
  CFontEngine* r = Record(index);
  return r ? r->name : nullptr;
}

int FontGetKind(int index) {
  CFontEngine* r = Record(index);
  return r ? r->kind : FONT_KIND_TRUETYPE;
}

const char* FontGetFilePath(int index) {
  CFontEngine* r = Record(index);
  if (!r || (r->kind != FONT_KIND_KXF && r->kind != FONT_KIND_VYQ)) return nullptr;
  auto* file = dynamic_cast<CFontFileEngine*>(r);
  return file ? file->path : nullptr;
}

int FontFindByName(const char* name, int* notFound) {
  static const char kDin[] = "DIN Filaire (KX Open)";
  static const char kDinAlt[] = "DIN Filaire(KX Open)";
  std::string wanted = name ? name : "";
  while (!wanted.empty() && IsBlank(wanted.back())) wanted.pop_back();
  const char* alt = wanted == kDin ? kDinAlt : nullptr;
  if (notFound) *notFound = 0;
  int arial = -1;
  for (int i = 0; i < g_fontCount; ++i) {
    const char* n = g_fonts[static_cast<size_t>(i)]->name;
    if (wanted == n || (alt && strcmp(alt, n) == 0)) return i;
    if (strcmp(n, "Arial") == 0) arial = i;
  }
  if (notFound) *notFound = 1;
  return arial >= 0 ? arial : 0;
}

void FontSelect(int index) {
  if (index == g_currentIndex && g_current && g_currentThread == std::this_thread::get_id()) return;
  CFontEngine* r = Record(index);
  if (!r) return;
  ReleaseCurrent();
  g_current = r;
  g_currentIndex = index;
  g_currentThread = std::this_thread::get_id();
  r->Select();
}

CFontEngine* FontGetCurrent() { return g_current; }

int FontGetCurrentIndex() { return g_currentIndex; }

// ---- the current font. Without one every answer is empty or 0, never a crash.

// The caller's transform itself, or the identity when there is none; never a copy: a copy right
// after the caller wrote the transform field by field reads it back in pieces that span those
// writes, and waits for them, at every glyph.
static const CGlyphTransform kIdentity;
static const CGlyphTransform& Transform(const CGlyphTransform* t) { return t ? *t : kIdentity; }

void FontGlyphOutline(int code, CGlyphTransform* t, CCourbe* curve) {
  if (!curve) return;
  GlyphEmptyCurve(curve);
  if (IsInvisible(code) || !g_current) return;
  g_current->GetGlyphOutline(code, Transform(t), curve);
}

int FontGlyphBox(int code, CGlyphTransform* t, CCube3D* box) {
  if (IsInvisible(code) || !g_current) return 0;
  return g_current->GetGlyphBox(code, Transform(t), box);
}

void FontGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) {
  double l = 0, w = 0, r = 0;
  if (code != 0 && code != 9 && code != 13 && g_current) {
    g_current->GetGlyphMetrics(code, &l, &w, &r);
    if (code == 32) {
      w = l + w + r;
      l = r = 0;
    }
  }
  if (leftBearing) *leftBearing = l;
  if (width) *width = w;
  if (rightBearing) *rightBearing = r;
}

double FontTextWidth(const char16_t* text, int count) {
  if (!text) return 0;
  double sum = 0;
  for (int i = 0; i < count && text[i]; ++i) {
    double l, w, r;
    FontGlyphMetrics(text[i], &l, &w, &r);
    sum += l + w + r;
  }
  return sum;
}

void FontMetrics(double* ascent, double* descent, double* descentWithGap) {
  double a = 0, d = 0, g = 0;
  if (g_current) g_current->GetFontMetrics(&a, &d, &g);
  if (ascent) *ascent = a;
  if (descent) *descent = d;
  if (descentWithGap) *descentWithGap = g;
}

double FontKerning(int first, int second) { return g_current ? g_current->GetKerning(first, second) : 0; }

void FontCharRange(int* first, int* last) {
  int f = 0, l = 0;
  if (g_current) g_current->GetCharRange(&f, &l);
  if (first) *first = f;
  if (last) *last = l;
}

int FontHasGlyph(int code) { return g_current ? g_current->HasGlyph(code) : 0; }

namespace {
template <class Op>
void Pair(Op op, double* p, double* q) {
  double x = 0, y = 0;
  if (g_current) (g_current->*op)(&x, &y);
  if (p) *p = x;
  if (q) *q = y;
}
}  // namespace

void FontSubscript(double* scale, double* shift) { Pair(&CFontEngine::GetSubscript, scale, shift); }
void FontSuperscript(double* scale, double* shift) { Pair(&CFontEngine::GetSuperscript, scale, shift); }
void FontStrikeout(double* position, double* thickness) { Pair(&CFontEngine::GetStrikeout, position, thickness); }
void FontUnderline(double* position, double* thickness) { Pair(&CFontEngine::GetUnderline, position, thickness); }

void FontDrawGlyph(int code, CGlyphTransform* t, HDC dc) {
  if (IsInvisible(code) || !g_current || !dc) return;
  g_current->DrawGlyph(code, Transform(t), dc);
}

void FontDrawSample(CDC* dc, int fontIndex, const char16_t* text, int count, RECT* rect, unsigned flags) {
  // A font that is not listed draws nothing (rather than a sample in whatever font is current).
  if (!dc || !text || !rect || !Record(fontIndex)) return;
  const double h = rect->bottom - rect->top - 4;
  FontSelect(fontIndex);
  double a, d, g;
  FontMetrics(&a, &d, &g);
  if (!(a + d > 0) || !(h > 0)) return;
  const double s = h / (a + d);
  double x = rect->left;
  if (flags & 1) x = (rect->left + rect->right) / 2.0 - s * FontTextWidth(text, count) / 2;
  const double y = (rect->bottom - 2) - h * d / (a + d);
  for (const char16_t* p = text; *p; ++p) {
    double l, w, r;
    FontGlyphMetrics(*p, &l, &w, &r);
    x += s * (w / 2 + l);
    CGlyphTransform t(s, 0, x, 0, -s, y);
    FontDrawGlyph(*p, &t, dc);
    x += s * (w / 2 + r);
  }
}

// ---- text code helpers

int WideToAnsiChar(int code) { return WideToCp1252(static_cast<unsigned>(code) & 0xFFFF); }

int AnsiToWideChar(int code) {
  if (code < 0 || code > 255) return code;
  return Cp1252ToWide(static_cast<unsigned char>(code));
}

int WideToAnsi(char* out, const char16_t* in, int outSize) {
  if (!out || outSize <= 0) return 0;
  int n = 0;
  if (in) {
    for (; in[n]; ++n) {
      if (n >= outSize - 1) {
        out[n] = 0;
        return 0;
      }
      out[n] = static_cast<char>(WideToCp1252(in[n]));
    }
  }
  out[n] = 0;
  return n + 1;
}

int AnsiToWide(char16_t* out, const char* in, int outCount) {
  if (!out || outCount <= 0) return 0;
  int n = 0;
  if (in) {
    for (; in[n]; ++n) {
      if (n >= outCount - 1) {
        out[n] = 0;
        return 0;
      }
      out[n] = Cp1252ToWide(static_cast<unsigned char>(in[n]));
    }
  }
  out[n] = 0;
  return n + 1;
}

int IsTextSeparator(int code) {
  const int c = code & 0xFFFF;
  return c == 9 || c == 13 || c == 32 ? 1 : 0;
}
