#pragma once
// Window-system context functions for the OpenGL objects, on Qt's OpenGL classes. A device
// context stands for a Qt surface (an offscreen surface or a window); a rendering context is a
// QOpenGLContext. Both are opaque handles to the client, as on the original platform.
#include "comtypes.h"

class QSurface;

struct GlbridDC;
struct GlbridRC;
typedef GlbridDC* HDC;
typedef GlbridRC* HGLRC;

// The device context that stands for a surface (null for null); the surface stays the caller's.
HDC GlbridDeviceContext(QSurface* surface);
QSurface* GlbridSurface(HDC dc);

HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC rc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL wglMakeCurrent(HDC dc, HGLRC rc);
// Display lists listBase .. listBase + count - 1 draw the glyphs first .. first + count - 1 of
// the application's font as bitmaps; TRUE when every list was made.
BOOL wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase);
BOOL wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase);
BOOL SwapBuffers(HDC dc);
