#include "wgl.h"

// Qt carries its own copy of the extension header; the system one would define it twice.
#ifndef GL_GLEXT_LEGACY
#define GL_GLEXT_LEGACY
#endif
#include <GL/gl.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QPainter>
#include <QString>
#include <QSurface>
#include <vector>

// The handles are the Qt objects themselves behind opaque types: no table to keep in step.
HDC GlbridDeviceContext(QSurface* surface) { return reinterpret_cast<HDC>(surface); }
QSurface* GlbridSurface(HDC dc) { return reinterpret_cast<QSurface*>(dc); }

namespace {
QOpenGLContext* glbridContext(HGLRC rc) { return reinterpret_cast<QOpenGLContext*>(rc); }
}  // namespace

HGLRC wglCreateContext(HDC dc) {
  QSurface* surface = GlbridSurface(dc);
  if (!surface) return nullptr;
  auto* context = new QOpenGLContext;
  context->setFormat(surface->format());
  if (!context->create()) {
    delete context;
    return nullptr;
  }
  return reinterpret_cast<HGLRC>(context);
}

BOOL wglDeleteContext(HGLRC rc) {
  QOpenGLContext* context = glbridContext(rc);
  if (!context) return 0;
  if (QOpenGLContext::currentContext() == context) context->doneCurrent();
  delete context;
  return 1;
}

HGLRC wglGetCurrentContext() { return reinterpret_cast<HGLRC>(QOpenGLContext::currentContext()); }

HDC wglGetCurrentDC() {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? GlbridDeviceContext(context->surface()) : nullptr;
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc) {
  QOpenGLContext* context = glbridContext(rc);
  if (!context) {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    return 1;
  }
  QSurface* surface = GlbridSurface(dc);
  if (!surface) return 0;
  return context->makeCurrent(surface) ? 1 : 0;
}

namespace {
// One display list per glyph: its bitmap drawn at the raster position, which then moves on by
// the glyph's advance. Glyphs come from the application's font.
BOOL glbridFontBitmaps(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  if (!dc || !QOpenGLContext::currentContext()) return 0;
  const QFont font;
  const QFontMetrics metrics(font);
  const int height = metrics.height();
  const int descent = metrics.descent();
  std::vector<GLubyte> bits;
  for (std::uint32_t i = 0; i < count; ++i) {
    const char32_t code = first + i;
    const QString text = QString::fromUcs4(&code, 1);
    const int advance = metrics.horizontalAdvance(text);
    const int width = advance > 0 ? advance : 1;
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(0);
    {
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(0, height - descent, text);
    }
    // GL wants rows bottom up, most significant bit first, byte-aligned (unpack alignment 1).
    const int rowBytes = (width + 7) / 8;
    bits.assign(static_cast<std::size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y) {
      const uchar* row = image.constScanLine(height - 1 - y);
      GLubyte* out = bits.data() + static_cast<std::size_t>(y) * rowBytes;
      for (int x = 0; x < width; ++x)
        if (row[x] >= 128) out[x / 8] |= static_cast<GLubyte>(0x80u >> (x % 8));
    }
    glNewList(listBase + i, GL_COMPILE);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(width, height, 0.0f, static_cast<GLfloat>(descent), static_cast<GLfloat>(advance), 0.0f, bits.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glEndList();
  }
  return glGetError() == GL_NO_ERROR ? 1 : 0;
}
}  // namespace

BOOL wglUseFontBitmapsA(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  // Single-byte glyph codes: only the low byte of each code exists.
  if (first > 255 || count > 256 - first) return 0;
  return glbridFontBitmaps(dc, first, count, listBase);
}

BOOL wglUseFontBitmapsW(HDC dc, std::uint32_t first, std::uint32_t count, std::uint32_t listBase) {
  if (first > 0x10FFFF || count > 0x110000 - first) return 0;
  return glbridFontBitmaps(dc, first, count, listBase);
}

BOOL SwapBuffers(HDC dc) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  QSurface* surface = GlbridSurface(dc);
  if (!context || !surface) return 0;
  context->swapBuffers(surface);
  return 1;
}
