/*
 * Implements two COM-style objects that forward to OpenGL, GLU and the window system, with their
 * class factories and the library's exports. CDGL fills in the current device context where the
 * caller gives none; CSGL holds back the switching of lighting and fog and changes to the
 * projection matrix. Creation runs in a fixed order: construct, AddRef through the primary
 * IUnknown, Initialise, then count the object in g_liveObjects. The last Release on the primary
 * unknown deletes the object and takes it off that count, which DllCanUnloadNow reads together
 * with g_locks.
 */
#include "glbridobject.h"

#include <new>

#include "glbrid.h"

namespace glbrid {

// Raised only once a creation has succeeded and lowered by the final PrimaryUnknown::Release; a
// query that fails inside CreateInstance does not touch it.
std::int32_t g_liveObjects = 0;
std::int32_t g_locks = 0;

// The outer unknown is kept without an AddRef, as COM aggregation requires: the outer object owns
// this one, and a counted pointer back would keep both alive for good.
CDGL::CDGL(IUnknown* outer) : m_outer(outer ? outer : &m_primary) { m_primary.self = this; }

CDGL::~CDGL() { delete m_embedded.saved; }

// Meant to run once, after construction: clearing m_embedded drops its saved pointer without
// freeing the block.
void CDGL::Initialise() {
  m_clientData = 0;
  m_active = nullptr;
  m_embedded = GLContextRecord{};
  m_tessData = 0;
  // No current context: glGetIntegerv writes nothing, so the 0 stays and the limit is 8.
  GLint lights = 0;
  if (::wglGetCurrentContext()) ::glGetIntegerv(GL_MAX_LIGHTS, &lights);
  m_lightLimit = lights != 0 ? lights : 8;
}

HRESULT CDGL::PrimaryUnknown::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_NOINTERFACE;
  *out = nullptr;
  IUnknown* found = nullptr;
  // Each cast selects a different base subobject, so the pointers differ from interface to
  // interface. IID_IUnknown yields this primary unknown instead, which gives a client one stable
  // identity to compare.
  if (IsEqualGUID(iid, IID_IOpenGL)) found = static_cast<IOpenGL*>(self);
  else if (IsEqualGUID(iid, IID_IOpenGLU)) found = static_cast<IOpenGLU*>(self);
  else if (IsEqualGUID(iid, IID_IOpenWGL)) found = static_cast<IOpenWGL*>(self);
  else if (IsEqualGUID(iid, IID_IOpenGLContext)) found = static_cast<IOpenGLContext*>(self);
  else if (IsEqualGUID(iid, IID_IOpenGLTess)) found = static_cast<IOpenGLTess*>(self);
  else if (IsEqualGUID(iid, IID_IUnknown)) found = this;
  else return E_NOINTERFACE;
  // Counts through the pointer being handed out, so that the reference is taken where a Release on
  // that pointer will give it back.
  found->AddRef();
  *out = found;
  return S_OK;
}

ULONG CDGL::PrimaryUnknown::AddRef() { return static_cast<ULONG>(++self->m_refs); }

ULONG CDGL::PrimaryUnknown::Release() {
  // The count stays at 1 during deletion. This unknown is a member of the object being deleted, so
  // after the delete only globals may be touched.
  if (self->m_refs == 1) {
    delete self;
    --g_liveObjects;
    return 0;
  }
  return static_cast<ULONG>(--self->m_refs);
}

// ---- IOpenGL and IOpenGLU: the methods not forwarded as they are

void CDGL::glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  TraceVertex(x, y, z);
  ::glVertex3f(x, y, z);
}

const wchar_t* CDGL::gluErrorUnicodeStringEXT(GLenum error) {
  // The system's GLU has only the byte form; its texts are ASCII, so each byte widens to one
  // character. The texts are kept per error code for the life of the process, as GLU's are.
  struct WideErrorText {
    GLenum code;
    wchar_t text[128];
  };
  static WideErrorText cache[64];
  static int used = 0;
  for (int i = 0; i < used; ++i)
    if (cache[i].code == error) return cache[i].text;
  const GLubyte* bytes = ::gluErrorString(error);
  if (!bytes) return nullptr;
  WideErrorText entry{error, {}};
  int n = 0;
  // Stops at 127 characters so that the terminating zero still fits in text[128].
  while (bytes[n] && n < 127) {
    entry.text[n] = static_cast<wchar_t>(bytes[n]);
    ++n;
  }
  entry.text[n] = 0;
  if (used == 64) used = 0;  // unknown codes cycle through; GLU has far fewer texts than this
  cache[used] = entry;
  return cache[used++].text;
}

// ---- IOpenWGL

HGLRC CDGL::wglCreateContext(HDC dc) { return ::wglCreateContext(dc ? dc : ::wglGetCurrentDC()); }
BOOL CDGL::wglDeleteContext(HGLRC rc) { return ::wglDeleteContext(rc); }
HGLRC CDGL::wglGetCurrentContext() { return ::wglGetCurrentContext(); }
HDC CDGL::wglGetCurrentDC() { return ::wglGetCurrentDC(); }
// With no current context the substitute for a null dc is null too. A null rc is passed on
// unchanged, which releases the current context.
BOOL CDGL::wglMakeCurrent(HDC dc, HGLRC rc) { return ::wglMakeCurrent(dc ? dc : ::wglGetCurrentDC(), rc); }

BOOL CDGL::wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  return ::wglUseFontBitmapsA(dc ? dc : ::wglGetCurrentDC(), first, count, listBase);
}

BOOL CDGL::wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  return ::wglUseFontBitmapsW(dc ? dc : ::wglGetCurrentDC(), first, count, listBase);
}

BOOL CDGL::SwapBuffers(HDC dc) { return ::SwapBuffers(dc ? dc : ::wglGetCurrentDC()); }

// ---- IOpenGLTess

HRESULT CDGL::SetTessData(std::uintptr_t value) {
  m_tessData = value;
  return S_OK;
}

// The first argument is ignored. glVertex3dv receives the data pointer given to gluTessVertex, so
// that pointer must lead to three GLdoubles: x, y, z. A kind not listed leaves the tessellator as
// it was and still returns S_OK.
HRESULT CDGL::SetDefaultTessCallback(std::uintptr_t, GLUtesselator* tess, GLenum kind) {
  // GL's own functions, so that what the tessellator emits goes straight to the current context.
  _GLUfuncptr callback = nullptr;
  switch (kind) {
    case GLU_BEGIN: callback = reinterpret_cast<_GLUfuncptr>(&::glBegin); break;
    case GLU_VERTEX: callback = reinterpret_cast<_GLUfuncptr>(&::glVertex3dv); break;
    case GLU_END: callback = reinterpret_cast<_GLUfuncptr>(&::glEnd); break;
    case GLU_EDGE_FLAG: callback = reinterpret_cast<_GLUfuncptr>(&::glEdgeFlag); break;
    default: return S_OK;
  }
  ::gluTessCallback(tess, kind, callback);
  return S_OK;
}

// ---- CSGL

bool CSGL::LightingCap(GLenum cap) const {
  if (cap == GL_LIGHTING || cap == GL_FOG) return true;
  // With a limit of 8 this covers GL_LIGHT0 to GL_LIGHT7. The sum is formed in 64 bits so that a
  // large limit cannot overflow.
  return cap >= GL_LIGHT0 && static_cast<std::int64_t>(cap) < GL_LIGHT0 + static_cast<std::int64_t>(LightLimit());
}

void CSGL::glEnable(GLenum cap) {
  if (!LightingCap(cap)) ::glEnable(cap);
}

void CSGL::glDisable(GLenum cap) {
  if (!LightingCap(cap)) ::glDisable(cap);
}

namespace {
// mode starts at 0, so if GL writes nothing, as with no current context, the answer is false and
// the guarded call goes ahead.
bool glbridProjectionCurrent() {
  GLint mode = 0;
  ::glGetIntegerv(GL_MATRIX_MODE, &mode);
  return mode == GL_PROJECTION;
}
}  // namespace

// Drops the call silently, with no GL error, while the projection matrix is selected; in the other
// matrix modes it goes through. It expands to an if without else, so use it as a complete
// statement.
#define GLBRID_GUARDED(call) \
  if (!glbridProjectionCurrent()) call

void CSGL::glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  GLBRID_GUARDED(::glFrustum(l, r, b, t, n, f));
}
void CSGL::glLoadIdentity() { GLBRID_GUARDED(::glLoadIdentity()); }
void CSGL::glLoadMatrixd(const GLdouble* m) { GLBRID_GUARDED(::glLoadMatrixd(m)); }
void CSGL::glLoadMatrixf(const GLfloat* m) { GLBRID_GUARDED(::glLoadMatrixf(m)); }
void CSGL::glMultMatrixd(const GLdouble* m) { GLBRID_GUARDED(::glMultMatrixd(m)); }
void CSGL::glMultMatrixf(const GLfloat* m) { GLBRID_GUARDED(::glMultMatrixf(m)); }
void CSGL::glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) { GLBRID_GUARDED(::glRotated(a, x, y, z)); }
void CSGL::glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { GLBRID_GUARDED(::glRotatef(a, x, y, z)); }
void CSGL::glScaled(GLdouble x, GLdouble y, GLdouble z) { GLBRID_GUARDED(::glScaled(x, y, z)); }
void CSGL::glScalef(GLfloat x, GLfloat y, GLfloat z) { GLBRID_GUARDED(::glScalef(x, y, z)); }
void CSGL::glTranslated(GLdouble x, GLdouble y, GLdouble z) { GLBRID_GUARDED(::glTranslated(x, y, z)); }
void CSGL::glTranslatef(GLfloat x, GLfloat y, GLfloat z) { GLBRID_GUARDED(::glTranslatef(x, y, z)); }
void CSGL::gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) { GLBRID_GUARDED(::gluOrtho2D(l, r, b, t)); }
void CSGL::gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f) {
  GLBRID_GUARDED(::gluPerspective(fovy, aspect, n, f));
}
void CSGL::gluPickMatrix(GLdouble x, GLdouble y, GLdouble w, GLdouble h, GLint* viewport) {
  GLBRID_GUARDED(::gluPickMatrix(x, y, w, h, viewport));
}
void CSGL::gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                     GLdouble uy, GLdouble uz) {
  GLBRID_GUARDED(::gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz));
}
#undef GLBRID_GUARDED

// The device context goes through as it is, null included.
BOOL CSGL::wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  return ::wglUseFontBitmapsA(dc, first, count, listBase);
}
BOOL CSGL::wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  return ::wglUseFontBitmapsW(dc, first, count, listBase);
}

// ---- Class factories and exports

namespace {

template <class Object>
class GlbridFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override {
    // Copied first, because m_refs is gone after delete this.
    const std::int32_t left = --m_refs;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_NOINTERFACE;
    *out = nullptr;
    // An aggregating caller must ask for IUnknown: it needs the primary unknown, the one whose
    // count is the object's own.
    if (outer && !IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
    Object* object = new (std::nothrow) Object(outer);
    if (!object) return E_OUTOFMEMORY;
    IUnknown* primary = object->Primary();
    primary->AddRef();
    object->Initialise();
    const HRESULT hr = primary->QueryInterface(iid, out);
    if (hr != S_OK) {
      delete object;  // never counted as alive
      return hr;
    }
    // The object now counts as alive, so that the release below, which finds the count at 2
    // and leaves the query's reference, balances the books.
    ++g_liveObjects;
    primary->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    g_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  ~GlbridFactory() = default;
  std::int32_t m_refs = 0;
};

template <class Object>
HRESULT GlbridCreateStd(IUnknown* outer, IUnknown** out) {
  if (!out) return E_OUTOFMEMORY;
  *out = nullptr;
  Object* object = new (std::nothrow) Object(outer);
  if (!object) return E_OUTOFMEMORY;
  IUnknown* primary = object->Primary();
  // No query follows, so this single reference is the one the caller receives and must release.
  // The result is the primary unknown, with or without an outer.
  primary->AddRef();
  object->Initialise();
  ++g_liveObjects;
  *out = primary;
  return S_OK;
}

}  // namespace
}  // namespace glbrid

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_NOINTERFACE;
  *out = nullptr;
  // Checked before allocating, so a refused interface leaves no factory behind. One pointer serves
  // both accepted ids, because IClassFactory derives from IUnknown alone.
  if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IClassFactory)) return E_NOINTERFACE;
  IClassFactory* factory = nullptr;
  if (IsEqualGUID(clsid, CLSID_CSGL)) factory = new (std::nothrow) glbrid::GlbridFactory<glbrid::CSGL>;
  else if (IsEqualGUID(clsid, CLSID_CDGL)) factory = new (std::nothrow) glbrid::GlbridFactory<glbrid::CDGL>;
  else return CLASS_E_CLASSNOTAVAILABLE;
  if (!factory) return E_OUTOFMEMORY;
  factory->AddRef();
  *out = factory;
  return S_OK;
}

// A factory still held counts in neither number; a client that keeps one holds the library with
// LockServer.
HRESULT DllCanUnloadNow() { return glbrid::g_liveObjects != 0 || glbrid::g_locks != 0 ? S_FALSE : S_OK; }

HRESULT CreateStdCDGL(IUnknown* outer, IUnknown** out) { return glbrid::GlbridCreateStd<glbrid::CDGL>(outer, out); }
HRESULT CreateStdCSGL(IUnknown* outer, IUnknown** out) { return glbrid::GlbridCreateStd<glbrid::CSGL>(outer, out); }
}
