// Drawing through the objects: what CDGL forwards, what CSGL leaves alone, the GLU tessellator
// fed by the default callbacks, and the font lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "glbrid.h"
#include "glbridtestenv.h"

namespace {

using Pixel = std::array<int, 3>;
// Red, green and blue bytes as GlbridPixel returns them; alpha is not compared.
constexpr Pixel kFwdBlack{0, 0, 0}, kFwdRed{255, 0, 0}, kFwdGreen{0, 255, 0}, kFwdBlue{0, 0, 255};

// Runs both objects against one current context, so a test can set state with bare gl calls, act
// through an object and read the result back with bare gl calls. Each interface pointer holds its
// own reference until TearDown.
class GlbridForwardTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here skips the test body but not TearDown, so the interface pointers may
    // still be null there.
    ASSERT_TRUE(GlbridDisplayReady());
    m_host = std::make_unique<GlbridHost>();
    cdgl = GlbridNew<IOpenGL>(&CreateStdCDGL, IID_IOpenGL);
    csgl = GlbridNew<IOpenGL>(&CreateStdCSGL, IID_IOpenGL);
    ASSERT_TRUE(cdgl && csgl);
    cdglu = GlbridQuery<IOpenGLU>(cdgl, IID_IOpenGLU);
    csglu = GlbridQuery<IOpenGLU>(csgl, IID_IOpenGLU);
    cdwgl = GlbridQuery<IOpenWGL>(cdgl, IID_IOpenWGL);
    cswgl = GlbridQuery<IOpenWGL>(csgl, IID_IOpenWGL);
    cdtess = GlbridQuery<IOpenGLTess>(cdgl, IID_IOpenGLTess);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL may hold several error flags and returns one per call. Draining them lets a later
    // glGetError speak for the test alone.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    // The interfaces go before the host, so the context is still current while the objects are
    // destroyed.
    for (IUnknown* i : std::initializer_list<IUnknown*>{cdgl, csgl, cdglu, csglu, cdwgl, cswgl, cdtess})
      if (i) i->Release();
    m_host.reset();
  }
  // Corners are clip coordinates, since the tests that call this leave the matrices at identity.
  // Window depth is (z + 1) / 2, so z = -0.5 gives 0.25 and is nearer than z = 0.5, which gives
  // 0.75.
  static void Quad(IOpenGL* gl, float x0, float y0, float x1, float y1, float z) {
    gl->glBegin(GL_QUADS);
    gl->glVertex3f(x0, y0, z);
    gl->glVertex3f(x1, y0, z);
    gl->glVertex3f(x1, y1, z);
    gl->glVertex3f(x0, y1, z);
    gl->glEnd();
  }

  std::unique_ptr<GlbridHost> m_host;
  IOpenGL* cdgl = nullptr;
  IOpenGL* csgl = nullptr;
  IOpenGLU* cdglu = nullptr;
  IOpenGLU* csglu = nullptr;
  IOpenWGL* cdwgl = nullptr;
  IOpenWGL* cswgl = nullptr;
  IOpenGLTess* cdtess = nullptr;
};

TEST_F(GlbridForwardTest, TriangleHasItsColourAndSilhouette) {
  cdgl->glColor3f(1, 0, 0);
  cdgl->glBegin(GL_TRIANGLES);
  cdgl->glVertex2d(-1, -1);
  cdgl->glVertex2d(1, -1);
  cdgl->glVertex2d(-1, 1);
  cdgl->glEnd();
  cdgl->glFinish();
  // The hypotenuse runs from (64, 0) to (0, 64): pixel centres well below it are red, above it black.
  for (int y = 2; y < GlbridHost::kSize; y += 6)
    for (int x = 2; x < GlbridHost::kSize; x += 6) {
      // The samples give sums of 4, 10, ... 58, 64, 70 and so on. The band from 60 to 68 is left
      // out, because there the edge rule decides which pixels are filled.
      if (x + y < 60) {
        EXPECT_EQ(GlbridPixel(x, y), kFwdRed) << x << "," << y;
      } else if (x + y > 68) {
        EXPECT_EQ(GlbridPixel(x, y), kFwdBlack) << x << "," << y;
      }
    }
}

TEST_F(GlbridForwardTest, DepthTestKeepsTheNearerSurface) {
  // The near quad is drawn first. With the test on, the far one fails against it under the default
  // GL_LESS; with it off, the later quad simply overwrites.
  for (bool depth : {true, false}) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Through CSGL: the depth test is not one of the capabilities it drops.
    depth ? csgl->glEnable(GL_DEPTH_TEST) : csgl->glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depth ? GL_TRUE : GL_FALSE);
    csgl->glColor3f(0, 1, 0);
    Quad(csgl, -1, -1, 0, 1, -0.5f);  // near, left half
    csgl->glColor3f(0, 0, 1);
    Quad(csgl, -1, -1, 1, 1, 0.5f);  // far, everywhere
    csgl->glFinish();
    // Column 10 lies in the left half, which both quads cover. Column 54 lies in the right half,
    // where only the far quad is drawn, so it is blue in both rounds.
    EXPECT_EQ(GlbridPixel(10, 32), depth ? kFwdGreen : kFwdBlue) << depth;
    EXPECT_EQ(GlbridPixel(54, 32), kFwdBlue) << depth;
  }
  glDisable(GL_DEPTH_TEST);
}

TEST_F(GlbridForwardTest, OnlyCdglClearsTheFrame) {
  struct Case {
    IOpenGL** gl;
    Pixel expected;
  } cases[] = {{&cdgl, kFwdGreen}, {&csgl, kFwdRed}};
  // Each round paints the frame red with bare GL first. The pixel turns green only if both the
  // clear colour and the clear issued through the object reach GL.
  for (const Case& c : cases) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    (*c.gl)->glClearColor(0, 1, 0, 1);
    (*c.gl)->glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    EXPECT_EQ(GlbridPixel(32, 32), c.expected);
  }
  // CSGL's glViewport and glDrawBuffer leave the frame's settings as they are.
  csgl->glViewport(1, 2, 3, 4);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The host set a width of 64; a forwarded call would have made it 3.
  EXPECT_EQ(viewport[2], GlbridHost::kSize);
  GLint before = 0, after = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &before);
  csgl->glDrawBuffer(GL_NONE);
  glGetIntegerv(GL_DRAW_BUFFER, &after);
  EXPECT_EQ(after, before);
}

TEST_F(GlbridForwardTest, CsglLeavesLightsFogAndLightingAlone) {
  struct Case {
    GLenum cap;
    bool csglChanges;
  } cases[] = {{GL_LIGHT0, false}, {GL_LIGHT0 + 7, false}, {GL_FOG, false}, {GL_LIGHTING, false},
               {GL_DEPTH_TEST, true},  {GL_BLEND, true},      {GL_CULL_FACE, true}};
  // Each check starts from the opposite state, so a forwarded call shows as a change and a dropped
  // one leaves the bare setting. The capability is disabled again before CDGL's turn for the same
  // reason.
  for (const Case& c : cases) {
    glDisable(c.cap);
    csgl->glEnable(c.cap);
    EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.csglChanges) << std::hex << c.cap;
    glEnable(c.cap);
    csgl->glDisable(c.cap);
    EXPECT_EQ(glIsEnabled(c.cap) == GL_FALSE, c.csglChanges) << std::hex << c.cap;
    glDisable(c.cap);
    cdgl->glEnable(c.cap);
    EXPECT_TRUE(glIsEnabled(c.cap)) << std::hex << c.cap;
    glDisable(c.cap);
  }
  // With the light limit of 8, GL_LIGHT0 + 8 is not a light: forwarded, GL refuses it.
  csgl->glEnable(GL_LIGHT0 + 8);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));

  // These values all differ from GL's defaults, which are what the reads below expect. Light 1 is
  // used because its default diffuse colour is black, while that of light 0 is white.
  const GLfloat diffuse[4] = {0.25f, 0.5f, 0.75f, 1};
  csgl->glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
  csgl->glFogf(GL_FOG_DENSITY, 0.5f);
  csgl->glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1);
  GLfloat got[4], density;
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, got);
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_EQ(got[0], 0.0f);
  EXPECT_EQ(density, 1.0f);
  GLboolean twoSide = GL_TRUE;
  glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
  EXPECT_EQ(twoSide, GL_FALSE);
}

TEST_F(GlbridForwardTest, CsglGuardsTheProjectionMatrix) {
  struct Case {
    const char* what;
    std::function<void(IOpenGL*, IOpenGLU*)> call;
    bool changesProjection;
  } cases[] = {
      {"glLoadIdentity", [](IOpenGL* g, IOpenGLU*) { g->glLoadIdentity(); }, false},
      {"glFrustum", [](IOpenGL* g, IOpenGLU*) { g->glFrustum(-1, 1, -1, 1, 1, 10); }, false},
      {"glTranslated", [](IOpenGL* g, IOpenGLU*) { g->glTranslated(1, 2, 3); }, false},
      {"gluPerspective", [](IOpenGL*, IOpenGLU* u) { u->gluPerspective(45, 1, 1, 10); }, false},
      {"gluLookAt", [](IOpenGL*, IOpenGLU* u) { u->gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0); }, false},
      {"glOrtho", [](IOpenGL* g, IOpenGLU*) { g->glOrtho(-2, 2, -2, 2, -1, 1); }, true},
  };
  // Column-major: a scale by 2 and a shift of 0.5 in x. It is not the identity, so glLoadIdentity
  // shows as a change too. The multiplying calls also alter it: glTranslated(1, 2, 3) turns the
  // last column into 2.5, 4, 6, 1.
  const GLfloat start[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.5f, 0, 0, 1};
  for (const Case& c : cases)
    for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
      const GLenum other = mode == GL_PROJECTION ? GL_MODELVIEW : GL_PROJECTION;
      glMatrixMode(other);
      glLoadIdentity();
      // The mode under test must be selected last, because the load and the call after it act on
      // the current matrix.
      glMatrixMode(mode);
      glLoadMatrixf(start);
      c.call(csgl, csglu);
      GLfloat m[16];
      glGetFloatv(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m);
      // A byte comparison is enough: the start values are exact in binary floating point, so an
      // untouched matrix reads back identical.
      const bool changed = std::memcmp(m, start, sizeof m) != 0;
      // On the modelview matrix each of these calls takes effect through CSGL; on the projection
      // matrix only glOrtho does.
      EXPECT_EQ(changed, mode == GL_MODELVIEW || c.changesProjection) << c.what << " " << mode;
      // CDGL forwards in either mode.
      glLoadMatrixf(start);
      c.call(cdgl, cdglu);
      glGetFloatv(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, m);
      EXPECT_NE(std::memcmp(m, start, sizeof m), 0) << c.what << " " << mode;
    }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

TEST_F(GlbridForwardTest, CsglRenderModeAndSwapAreRefused) {
  GLuint names[16];
  // GL refuses to enter selection mode without a buffer, so this has to come before CDGL's
  // glRenderMode(GL_SELECT).
  glSelectBuffer(16, names);
  EXPECT_EQ(csgl->glRenderMode(GL_SELECT), -1);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);
  // glRenderMode returns a result for the mode being left, and leaving GL_RENDER gives 0. That
  // sets it apart from CSGL's -1.
  EXPECT_EQ(cdgl->glRenderMode(GL_SELECT), 0);
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_SELECT);
  cdgl->glRenderMode(GL_RENDER);

  EXPECT_EQ(cswgl->SwapBuffers(nullptr), 0);
  EXPECT_EQ(cswgl->SwapBuffers(m_host->dc()), 0);
  // A null device context stands for the current one; with none current there is nothing to swap.
  EXPECT_EQ(cdwgl->SwapBuffers(nullptr), 1);
  EXPECT_EQ(cdwgl->wglGetCurrentDC(), m_host->dc());
  EXPECT_EQ(cdwgl->wglGetCurrentContext(), m_host->rc());
}

TEST_F(GlbridForwardTest, ResultsComeBackAsGlAndGluGiveThem) {
  const GLuint base = cdgl->glGenLists(3);
  ASSERT_NE(base, 0u);
  // Compared with GL's own answer rather than a constant, as this name is reserved but has not
  // been compiled.
  EXPECT_EQ(cdgl->glIsList(base + 1), glIsList(base + 1));
  cdgl->glNewList(base, GL_COMPILE);
  cdgl->glEndList();
  EXPECT_EQ(cdgl->glIsList(base), GL_TRUE);
  EXPECT_EQ(glIsList(base), GL_TRUE);
  // CDGL reserved base to base + 2. The next name from bare GL follows directly, so both draw on
  // the same set of names.
  EXPECT_EQ(glGenLists(1), base + 3);
  EXPECT_EQ(cdgl->glGetString(GL_RENDERER), glGetString(GL_RENDERER));
  EXPECT_STREQ(reinterpret_cast<const char*>(cdgl->glGetString(GL_VERSION)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));

  GLUquadric* quadric = cdglu->gluNewQuadric();
  EXPECT_NE(quadric, nullptr);
  cdglu->gluDeleteQuadric(quadric);

  // Column-major, a shift of 0.25 in x. The point's x becomes 0.75, and (0.75 + 1) / 2 * 64 = 56;
  // y stays -0.5, and (-0.5 + 1) / 2 * 64 = 16.
  const GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25, 0, 0, 1};
  const GLdouble proj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const GLint view[4] = {0, 0, 64, 64};
  GLdouble ours[3], theirs[3];
  EXPECT_EQ(cdglu->gluProject(0.5, -0.5, 0, model, proj, view, &ours[0], &ours[1], &ours[2]),
            gluProject(0.5, -0.5, 0, model, proj, view, &theirs[0], &theirs[1], &theirs[2]));
  EXPECT_EQ(ours[0], theirs[0]);
  EXPECT_EQ(ours[0], 56.0);
  EXPECT_EQ(ours[1], 16.0);
  EXPECT_EQ(cdglu->gluErrorString(GLU_INVALID_ENUM), gluErrorString(GLU_INVALID_ENUM));

  // The wide error text has no counterpart in GLU: it is the byte text widened.
  const wchar_t* wide = cdglu->gluErrorUnicodeStringEXT(GLU_OUT_OF_MEMORY);
  ASSERT_NE(wide, nullptr);
  const char* narrow = reinterpret_cast<const char*>(gluErrorString(GLU_OUT_OF_MEMORY));
  std::wstring expected(narrow, narrow + std::strlen(narrow));
  EXPECT_EQ(std::wstring(wide), expected);
  // The second call returns the same pointer, so the text is not allocated anew for each request.
  EXPECT_EQ(cdglu->gluErrorUnicodeStringEXT(GLU_OUT_OF_MEMORY), wide);
}

TEST_F(GlbridForwardTest, DefaultTessCallbacksFillAPolygonWithAHole) {
  GLUtesselator* tess = cdglu->gluNewTess();
  ASSERT_NE(tess, nullptr);
  for (GLenum kind : {GLU_BEGIN, GLU_VERTEX, GLU_END, GLU_EDGE_FLAG})
    EXPECT_EQ(cdtess->SetDefaultTessCallback(0, tess, kind), S_OK);
  EXPECT_EQ(cdtess->SetDefaultTessCallback(0, tess, GLU_ERROR), S_OK);  // registers nothing
  EXPECT_EQ(cdtess->SetTessData(1234), S_OK);

  // Each vertex passes its own coordinates as the data pointer that the vertex callback receives.
  // GLU keeps these pointers until the polygon ends, so the vectors must not be changed or
  // destroyed before gluEndPolygon.
  std::vector<std::array<GLdouble, 3>> outer = {{-0.8, -0.8, 0}, {0.8, -0.8, 0}, {0.8, 0.8, 0}, {-0.8, 0.8, 0}};
  // Wound clockwise, against the counterclockwise outer contour. The contours do not cross, so no
  // combine callback is needed.
  std::vector<std::array<GLdouble, 3>> hole = {{-0.3, -0.3, 0}, {-0.3, 0.3, 0}, {0.3, 0.3, 0}, {0.3, -0.3, 0}};
  glColor3f(0, 0, 1);
  cdglu->gluBeginPolygon(tess);
  for (auto& v : outer) cdglu->gluTessVertex(tess, v.data(), v.data());
  cdglu->gluNextContour(tess, GLU_INTERIOR);
  for (auto& v : hole) cdglu->gluTessVertex(tess, v.data(), v.data());
  cdglu->gluEndPolygon(tess);
  cdglu->gluDeleteTess(tess);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Frame pixels 0..63 over -1..1: the ring spans 6.4..57.6, the hole 22.4..41.6.
  struct Probe {
    int x, y;
    Pixel expected;
  } probes[] = {{32, 32, kFwdBlack}, {25, 38, kFwdBlack}, {10, 32, kFwdBlue}, {32, 54, kFwdBlue},
                {10, 10, kFwdBlue},  {2, 2, kFwdBlack},   {61, 32, kFwdBlack}, {45, 20, kFwdBlue}};
  // The probes sit close to the edges: (25, 38) is just inside the hole's upper left corner, and
  // (45, 20) is just outside its lower right one.
  for (const Probe& p : probes) EXPECT_EQ(GlbridPixel(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(GlbridForwardTest, FontBitmapsDrawGlyphs) {
  const GLuint base = glGenLists(128);
  EXPECT_EQ(cdwgl->wglUseFontBitmapsA(nullptr, 0, 128, base), 1);  // null: the current device context
  EXPECT_EQ(cswgl->wglUseFontBitmapsA(nullptr, 0, 128, base), 0);  // CSGL passes the null through
  // Codes 250 to 259 would be needed, and a single byte ends at 255.
  EXPECT_EQ(cdwgl->wglUseFontBitmapsA(m_host->dc(), 250, 10, base), 0);  // past the single-byte codes
  ASSERT_EQ(glIsList(base + 'H'), GL_TRUE);
  // The colour is latched by glRasterPos, so it must be set first; changing it afterwards would
  // not affect the bitmaps.
  glColor3f(1, 1, 1);
  glRasterPos2d(-0.9, -0.5);
  // glCallLists adds this base to each byte of the text, so 'H' (72) calls list base + 72.
  glListBase(base);
  const char text[] = "HHHH";
  glCallLists(4, GL_UNSIGNED_BYTE, text);
  glListBase(0);
  glFinish();
  int lit = 0;
  std::vector<GLubyte> frame(64 * 64 * 4);
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  // The glyphs are white, so the red byte of each four-byte pixel is enough to count it.
  for (std::size_t i = 0; i < frame.size(); i += 4) lit += frame[i] > 128;
  EXPECT_GT(lit, 20);
  glDeleteLists(base, 128);
}

}  // namespace
