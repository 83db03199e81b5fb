#pragma once
// The interfaces of the OpenGL objects, in their slot order, with their ids, the context
// record and the GL state block it carries between rendering contexts.
// Qt carries its own copy of the extension header; the system one would define it twice.
#ifndef GL_GLEXT_LEGACY
#define GL_GLEXT_LEGACY
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "comtypes.h"
#include "wgl.h"

inline constexpr CLSID CLSID_CDGL = {0xA31AD3F0, 0xB0CA, 0x11CE, {0x82, 0xA9, 0x08, 0x00, 0x36, 0x55, 0x7B, 0x02}};
inline constexpr CLSID CLSID_CSGL = {0x2C8CBD90, 0xB56C, 0x11CE, {0x82, 0xAB, 0x08, 0x00, 0x36, 0x55, 0x7B, 0x02}};
inline constexpr IID IID_IOpenGL = {0x0002D280, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOpenGLContext = {0x0002D281, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOpenWGL = {0x0002D282, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOpenGLU = {0x0002D283, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOpenGLTess = {0x0002D284, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The GL state carried into an entered context, or saved while GL selects or gives feedback.
// Fields whose condition was false when it was read keep what they held.
struct GLStateBlock {
  GLfloat modelView[16];
  GLfloat projection[16];
  GLint viewport[4];
  GLboolean lighting;
  GLfloat lightModelAmbient[4];
  GLboolean localViewer;
  GLboolean twoSide;
  GLboolean lightOn[8];
  GLfloat light[8][10][4];
  GLboolean fog;
  GLfloat fogMode, fogDensity, fogStart, fogEnd, fogIndex;
  GLfloat fogColor[4];
  GLfloat frontMaterial[6][4];
  GLfloat backMaterial[6][4];
  GLboolean colorMaterial;
  GLint colorMaterialFace, colorMaterialParameter;
  GLboolean scissor;
  GLint scissorBox[4];
  GLboolean alphaTest;
  GLint alphaFunc;
  GLfloat alphaRef;
  GLboolean depthTest;
  GLint depthFunc;
  GLdouble depthRange[2];
  GLboolean depthWriteMask;
  GLboolean stencilTest;
  GLint stencilFail, stencilFunc, stencilPassDepthFail, stencilPassDepthPass;
  GLint stencilRef, stencilValueMask, stencilWriteMask;
  GLint drawBuffer;
  GLboolean blend;
  GLint blendDst, blendSrc;
  GLint logicOpMode;
  GLint polygonMode[2];
  GLint renderMode;
  GLint shadeModel;
};

// How a later LeaveContext returns to a record.
enum : std::uint32_t {
  GLCONTEXT_NOT_LEFT = 0,    // not left since made or last entered: cannot be returned to
  GLCONTEXT_MAKE_CURRENT = 1,
  GLCONTEXT_REAPPLY = 2,
};

struct GLContextRecord {
  std::uint32_t mode;
  HDC dc;
  HGLRC rc;
  GLStateBlock* saved;
  GLfloat modelView[16];
};

struct IOpenGLContext : IUnknown {
  virtual HRESULT CreateContext(GLContextRecord** out) = 0;
  virtual HRESULT DeleteContext(GLContextRecord* record) = 0;
  virtual HRESULT EnterContext(GLContextRecord* record, GLContextRecord** previous) = 0;
  virtual HRESULT LeaveContext(GLContextRecord* record) = 0;
  virtual HRESULT GetActiveContext(GLContextRecord** out) = 0;
  virtual HRESULT MakeCurrent(GLContextRecord* record) = 0;
  virtual HRESULT SetClientData(std::uintptr_t value) = 0;
  virtual HRESULT GetClientData(std::uintptr_t* out) = 0;

 protected:
  ~IOpenGLContext() = default;
};

// One method per OpenGL 1.0 function, in ascending byte order of the names.
struct IOpenGL : IUnknown {
#define GLBRID_GL(result, name, params, args) virtual result name params = 0;
#define GLBRID_GL_OWN(result, name, params, args) virtual result name params = 0;
#define GLBRID_GLU(result, name, params, args)
#define GLBRID_GLU_OWN(result, name, params, args)
#include "glforwards.inc"
#undef GLBRID_GL
#undef GLBRID_GL_OWN
#undef GLBRID_GLU
#undef GLBRID_GLU_OWN

 protected:
  ~IOpenGL() = default;
};

struct IOpenGLU : IUnknown {
#define GLBRID_GL(result, name, params, args)
#define GLBRID_GL_OWN(result, name, params, args)
#define GLBRID_GLU(result, name, params, args) virtual result name params = 0;
#define GLBRID_GLU_OWN(result, name, params, args) virtual result name params = 0;
#include "glforwards.inc"
#undef GLBRID_GL
#undef GLBRID_GL_OWN
#undef GLBRID_GLU
#undef GLBRID_GLU_OWN

 protected:
  ~IOpenGLU() = default;
};

// Raw results of the window-system functions (handles, BOOLs), not HRESULTs.
struct IOpenWGL : IUnknown {
  virtual HGLRC wglCreateContext(HDC dc) = 0;
  virtual BOOL wglDeleteContext(HGLRC rc) = 0;
  virtual HGLRC wglGetCurrentContext() = 0;
  virtual HDC wglGetCurrentDC() = 0;
  virtual BOOL wglMakeCurrent(HDC dc, HGLRC rc) = 0;
  virtual BOOL wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) = 0;
  virtual BOOL wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) = 0;
  virtual BOOL SwapBuffers(HDC dc) = 0;

 protected:
  ~IOpenWGL() = default;
};

struct IOpenGLTess : IUnknown {
  virtual HRESULT SetTessData(std::uintptr_t value) = 0;
  virtual HRESULT SetDefaultTessCallback(std::uintptr_t ignored, GLUtesselator* tess, GLenum kind) = 0;

 protected:
  ~IOpenGLTess() = default;
};
