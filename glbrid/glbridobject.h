/*
 * One object answers five interfaces and keeps its identity and lifetime apart from them. The
 * interface methods for identity and counting go to m_outer, while a nested IUnknown reaches the
 * object's own count, so that the object can live inside another one. Entering a context record
 * takes the current GL state with CaptureState and either replays it in the client's context with
 * ApplyState or keeps it for the return. m_active and m_embedded tie these steps together:
 * EnterContext hands out the record being left, and that record must go back to LeaveContext.
 */
#pragma once
// CDGL forwards every call to OpenGL, GLU and the window-system layer; CSGL is the same object
// with the calls that would disturb a frame set up by another component replaced. Internal to
// the library: clients see only the interfaces of glbridif.h.
#include "glbridif.h"

namespace glbrid {

// Module counts: objects alive, and LockServer(TRUE) less LockServer(FALSE). The lock count is
// allowed below zero, as the contract says; an unmatched unlock keeps the library loaded.
extern std::int32_t g_liveObjects;
extern std::int32_t g_locks;

// These work on whatever context is current at the call. They are free functions, so their GL
// calls do not pass through the virtual methods, and the empty overrides of CSGL cannot drop part
// of a state being carried over.
void CaptureState(GLStateBlock& block);
void ApplyState(const GLStateBlock& block);
void TraceVertex(GLfloat x, GLfloat y, GLfloat z);

class CDGL : public IOpenGLContext, public IOpenGL, public IOpenGLU, public IOpenWGL, public IOpenGLTess {
 public:
  explicit CDGL(IUnknown* outer);
  virtual ~CDGL();

  // The primary, non-delegating IUnknown.
  IUnknown* Primary() { return &m_primary; }
  // Client data 0, no active record, an empty embedded record, light limit from GL.
  void Initialise();

  // One override of each method serves all five base interfaces, so whichever pointer a client
  // holds leads to the same count. The calls go through m_outer without a check, so it must be set
  // before an interface is used.
  HRESULT QueryInterface(REFIID iid, void** out) override { return m_outer->QueryInterface(iid, out); }
  ULONG AddRef() override { return m_outer->AddRef(); }
  ULONG Release() override { return m_outer->Release(); }

  // IOpenGLContext
  HRESULT CreateContext(GLContextRecord** out) override;
  HRESULT DeleteContext(GLContextRecord* record) override;
  HRESULT EnterContext(GLContextRecord* record, GLContextRecord** previous) override;
  HRESULT LeaveContext(GLContextRecord* record) override;
  HRESULT GetActiveContext(GLContextRecord** out) override;
  HRESULT MakeCurrent(GLContextRecord* record) override;
  HRESULT SetClientData(std::uintptr_t value) override;
  HRESULT GetClientData(std::uintptr_t* out) override;

  // IOpenGL and IOpenGLU: plain forwards.
#define GLBRID_GL(result, name, params, args) result name params override { return ::name args; }
// The OWN forms only declare the override and leave its body to be defined elsewhere. In the plain
// forms the leading :: is essential: without it the name would find the member itself and the call
// would recurse.
#define GLBRID_GL_OWN(result, name, params, args) result name params override;
#define GLBRID_GLU(result, name, params, args) result name params override { return ::name args; }
#define GLBRID_GLU_OWN(result, name, params, args) result name params override;
#include "glforwards.inc"
#undef GLBRID_GL
#undef GLBRID_GL_OWN
#undef GLBRID_GLU
#undef GLBRID_GLU_OWN

  // IOpenWGL
  HGLRC wglCreateContext(HDC dc) override;
  BOOL wglDeleteContext(HGLRC rc) override;
  HGLRC wglGetCurrentContext() override;
  HDC wglGetCurrentDC() override;
  BOOL wglMakeCurrent(HDC dc, HGLRC rc) override;
  BOOL wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) override;
  BOOL wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) override;
  BOOL SwapBuffers(HDC dc) override;

  // IOpenGLTess
  HRESULT SetTessData(std::uintptr_t value) override;
  HRESULT SetDefaultTessCallback(std::uintptr_t ignored, GLUtesselator* tess, GLenum kind) override;

 protected:
  std::int32_t LightLimit() const { return m_lightLimit; }

 private:
  // A member rather than another base, because the overrides in CDGL would also replace the
  // methods of a base IUnknown and send them to m_outer. The self pointer leads back to the object
  // that contains it.
  struct PrimaryUnknown final : IUnknown {
    CDGL* self;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
  };

  PrimaryUnknown m_primary;
  std::int32_t m_refs = 0;
  // Held without a reference: an outer object owns this one, and counting it here would make a
  // cycle that keeps both alive.
  IUnknown* m_outer;
  // Eight is the least number of lights GL guarantees, and it stands when no context is current to
  // ask.
  std::int32_t m_lightLimit = 8;
  std::uintptr_t m_clientData = 0;
  // Null while no client record is entered; GetActiveContext then fails.
  GLContextRecord* m_active = nullptr;
  // Stands for the host's context, which has no record of its own. It is part of the object, so
  // DeleteContext refuses it.
  GLContextRecord m_embedded{};
  std::uintptr_t m_tessData = 0;
};

class CSGL final : public CDGL {
 public:
  using CDGL::CDGL;

  // The empty bodies raise no GL error, so a client that calls them sees no sign that the call was
  // dropped.
  void glAccum(GLenum, GLfloat) override {}
  void glClear(GLbitfield) override {}
  void glClearAccum(GLfloat, GLfloat, GLfloat, GLfloat) override {}
  void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) override {}
  void glClearDepth(GLclampd) override {}
  void glClearIndex(GLfloat) override {}
  void glClearStencil(GLint) override {}
  void glDrawBuffer(GLenum) override {}
  void glViewport(GLint, GLint, GLsizei, GLsizei) override {}
  void glFogf(GLenum, GLfloat) override {}
  void glFogfv(GLenum, const GLfloat*) override {}
  void glFogi(GLenum, GLint) override {}
  void glFogiv(GLenum, const GLint*) override {}
  void glLightModelf(GLenum, GLfloat) override {}
  void glLightModelfv(GLenum, const GLfloat*) override {}
  void glLightModeli(GLenum, GLint) override {}
  void glLightModeliv(GLenum, const GLint*) override {}
  void glLightf(GLenum, GLenum, GLfloat) override {}
  void glLightfv(GLenum, GLenum, const GLfloat*) override {}
  void glLighti(GLenum, GLenum, GLint) override {}
  void glLightiv(GLenum, GLenum, const GLint*) override {}
  // Decided by cap, not dropped outright. With a light limit of eight, GL_LIGHT0 + 7 has no
  // effect, while GL_LIGHT0 + 8 goes on to GL and gets its usual error.
  void glEnable(GLenum cap) override;
  void glDisable(GLenum cap) override;
  // The mode stays as it is. GL itself returns a negative count when a selection or feedback
  // buffer overflows, so a client reads -1 as no usable hits.
  GLint glRenderMode(GLenum) override { return -1; }
  void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) override;
  void glLoadIdentity() override;
  void glLoadMatrixd(const GLdouble* m) override;
  void glLoadMatrixf(const GLfloat* m) override;
  void glMultMatrixd(const GLdouble* m) override;
  void glMultMatrixf(const GLfloat* m) override;
  void glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) override;
  void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) override;
  void glScaled(GLdouble x, GLdouble y, GLdouble z) override;
  void glScalef(GLfloat x, GLfloat y, GLfloat z) override;
  void glTranslated(GLdouble x, GLdouble y, GLdouble z) override;
  void glTranslatef(GLfloat x, GLfloat y, GLfloat z) override;
  void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) override;
  void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f) override;
  void gluPickMatrix(GLdouble x, GLdouble y, GLdouble w, GLdouble h, GLint* viewport) override;
  void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
                 GLdouble uy, GLdouble uz) override;
  void glVertex3f(GLfloat x, GLfloat y, GLfloat z) override { ::glVertex3f(x, y, z); }
  BOOL wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) override;
  BOOL wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) override;
  // Returns false without swapping, so a client cannot present the host's half-drawn frame.
  BOOL SwapBuffers(HDC) override { return 0; }

 private:
  bool LightingCap(GLenum cap) const;
};

}  // namespace glbrid
