// Context records: a client's own rendering context entered with the host's state carried over
// (or, in selection mode, the host's state saved and put back), and returned from.
#include <gtest/gtest.h>

#include <cstring>

#include "glbrid.h"
#include "glbridtestenv.h"

namespace {

using Pixel = std::array<int, 3>;

// The parameter is a creation export, so the tests run on objects of both classes. Each test
// starts with the host's context current and one record created but not entered.
class GlbridContextTest : public testing::TestWithParam<HRESULT (*)(IUnknown*, IUnknown**)> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlbridDisplayReady());
    // The host comes first because CreateContext makes its context for the current device context.
    m_host = std::make_unique<GlbridHost>();
    ctx = GlbridNew<IOpenGLContext>(GetParam(), IID_IOpenGLContext);
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->CreateContext(&record), S_OK);
    ASSERT_NE(record, nullptr);
  }
  void TearDown() override {
    // A test may end with the client's context or none current. The record's context must not be
    // current when it is deleted, and its deletion has to come before ctx, which performs it, is
    // released.
    m_host->MakeCurrent();
    if (record) ctx->DeleteContext(record);
    if (ctx) ctx->Release();
    m_host.reset();
  }
  // Runs f with the record's own context current on the host's surface, then back to the host.
  template <class F>
  void InClient(F f) {
    // Switches directly, not through EnterContext, so no host state is carried over and no record
    // becomes active. Tests use it to give the client settings of its own beforehand.
    ASSERT_TRUE(wglMakeCurrent(m_host->dc(), record->rc));
    f();
    m_host->MakeCurrent();
  }

  std::unique_ptr<GlbridHost> m_host;
  IOpenGLContext* ctx = nullptr;
  GLContextRecord* record = nullptr;
};

TEST_P(GlbridContextTest, EnteringCarriesTheHostFrameToTheClientsContext) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Four units across 32 pixels make 8 pixels per unit.
  glOrtho(-2, 2, -2, 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 0, 0);
  glViewport(0, 0, 32, 32);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  GLfloat hostModelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, hostModelView);

  GLContextRecord* previous = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &previous), S_OK);
  ASSERT_NE(previous, nullptr);
  EXPECT_NE(previous, record);
  // The number is checked, not the name, since clients read the field: 1 is the mode set when the
  // context was switched, 0 that of a record not yet left.
  EXPECT_EQ(previous->mode, 1u);
  EXPECT_EQ(previous->rc, m_host->rc());
  EXPECT_EQ(previous->dc, m_host->dc());
  EXPECT_EQ(record->mode, 0u);
  // A byte comparison is fair here, because both matrices come from the same GL query with no
  // arithmetic in between.
  EXPECT_EQ(std::memcmp(record->modelView, hostModelView, sizeof hostModelView), 0);
  EXPECT_EQ(wglGetCurrentContext(), record->rc);
  GLContextRecord* active = nullptr;
  EXPECT_EQ(ctx->GetActiveContext(&active), S_OK);
  EXPECT_EQ(active, record);

  // The client draws the unit square into the host's frame with the host's matrices and
  // viewport: x -1..0 +1 shifted is 0..1 of -2..2, so pixels 16..24 of the 32-pixel viewport.
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(std::memcmp(m, hostModelView, sizeof m), 0);
  glColor3f(1, 1, 0);
  glRectf(-1, -1, 0, 0);
  // Completes the client's drawing before the switch, since the pixels are read with the host's
  // context current.
  glFinish();

  // The host's own record cannot be deleted, nor the active one.
  EXPECT_EQ(ctx->DeleteContext(previous), E_FAIL);
  // After a successful EnterContext the record is the active one, and deleting it would destroy
  // the context in use.
  EXPECT_EQ(ctx->DeleteContext(record), E_FAIL);

  ASSERT_EQ(ctx->LeaveContext(previous), S_OK);
  EXPECT_EQ(wglGetCurrentContext(), m_host->rc());
  EXPECT_EQ(ctx->GetActiveContext(&active), E_FAIL);
  // The square covers rows (-1 + 2) * 8 = 8 to (0 + 2) * 8 = 16, so (20, 12) is its middle.
  EXPECT_EQ(GlbridPixel(20, 12), (Pixel{255, 255, 0}));
  EXPECT_EQ(GlbridPixel(12, 12), (Pixel{0, 0, 0}));  // left of the square
  EXPECT_EQ(GlbridPixel(40, 12), (Pixel{0, 0, 0}));  // outside the host's viewport
}

TEST_P(GlbridContextTest, LightsFogAndMaterialsFollowTheHost) {
  // Gives the client lights the host does not use, so the test also covers switching them off.
  InClient([] {
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT5);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, 7);  // the client's own matrix must not move the host's lights
  });
  glEnable(GL_LIGHTING);
  for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
  glEnable(GL_LIGHT3);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -5);  // the position is stored in eye coordinates
  const GLfloat diffuse[4] = {0.25f, 0.5f, 0.75f, 1}, position[4] = {1, 2, 3, 1};
  glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
  // Given as z 3 under a translation of -5, so GL stores z -2.
  glLightfv(GL_LIGHT3, GL_POSITION, position);
  glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 30);
  const GLfloat emission[4] = {0.1f, 0.2f, 0.3f, 1};
  glMaterialfv(GL_BACK, GL_EMISSION, emission);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogf(GL_FOG_START, 2);
  glFogf(GL_FOG_END, 9);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_BACK, GL_SPECULAR);
  GLfloat hostPosition[4];
  // Read back rather than computed, so the comparison is with what GL really stored.
  glGetLightfv(GL_LIGHT3, GL_POSITION, hostPosition);

  GLContextRecord* previous = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &previous), S_OK);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  // Light 3 comes on, and lights 0 and 5, which the client had on, go off.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(glIsEnabled(GL_LIGHT0 + i), i == 3 ? GL_TRUE : GL_FALSE) << i;
  GLfloat got[4];
  glGetLightfv(GL_LIGHT3, GL_DIFFUSE, got);
  EXPECT_EQ(std::memcmp(got, diffuse, sizeof got), 0);
  glGetLightfv(GL_LIGHT3, GL_POSITION, got);
  EXPECT_EQ(std::memcmp(got, hostPosition, sizeof got), 0);
  // Had the position been applied under the client's own matrix, z would be -2 + 7 = 5; under the
  // host's it would be -7.
  EXPECT_EQ(got[2], -2.0f);
  // The cutoff is a single float, so the other three elements still hold the position.
  glGetLightfv(GL_LIGHT3, GL_SPOT_CUTOFF, got);
  EXPECT_EQ(got[0], 30.0f);
  glGetMaterialfv(GL_BACK, GL_EMISSION, got);
  EXPECT_EQ(std::memcmp(got, emission, sizeof got), 0);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLint fogMode = 0, face = 0, parameter = 0;
  glGetIntegerv(GL_FOG_MODE, &fogMode);
  GLfloat fogEnd = 0;
  glGetFloatv(GL_FOG_END, &fogEnd);
  EXPECT_EQ(fogMode, GL_LINEAR);
  EXPECT_EQ(fogEnd, 9.0f);
  glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
  EXPECT_EQ(face, GL_BACK);
  EXPECT_EQ(parameter, GL_SPECULAR);
  EXPECT_EQ(ctx->LeaveContext(previous), S_OK);
}

// For a feature the host has disabled, only the disabling is carried over. The parameters in the
// client's context must come through untouched.
TEST_P(GlbridContextTest, WhatTheHostHasOffKeepsTheClientsOwnSettings) {
  const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
  InClient([&] {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT2);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthRange(0.25, 0.75);
    glDepthMask(GL_FALSE);
  });
  glDisable(GL_LIGHTING);
  // On in the host but without effect while lighting is off. CaptureState then skips the single
  // lights, so this one must not appear in the client.
  glEnable(GL_LIGHT0);
  glDisable(GL_DEPTH_TEST);
  // Differs from the client's GL_GREATER, so a function carried over by mistake would show.
  glDepthFunc(GL_LEQUAL);

  GLContextRecord* previous = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &previous), S_OK);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  GLfloat got[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, got);
  EXPECT_EQ(std::memcmp(got, ambient, sizeof got), 0);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_GREATER);
  GLdouble range[2];
  glGetDoublev(GL_DEPTH_RANGE, range);
  // 0.25 and 0.75 are exact in binary, so equality holds even if GL keeps the range in single
  // precision.
  EXPECT_EQ(range[0], 0.25);
  EXPECT_EQ(range[1], 0.75);
  GLboolean mask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_FALSE);
  EXPECT_EQ(ctx->LeaveContext(previous), S_OK);
}

// Each entry takes its state from the context it leaves, and each return goes back one step with
// the record that entry handed out.
TEST_P(GlbridContextTest, NestedEntriesUnwindStepByStep) {
  GLContextRecord* second = nullptr;
  ASSERT_EQ(ctx->CreateContext(&second), S_OK);
  GLContextRecord* host = nullptr;
  GLContextRecord* first = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &host), S_OK);
  glViewport(0, 0, 8, 8);  // the first client's own frame setting
  // A record is already active, so this one is handed back instead of the embedded host record,
  // and its mode goes from 0 to 1.
  ASSERT_EQ(ctx->EnterContext(second, &first), S_OK);
  EXPECT_EQ(first, record);
  EXPECT_EQ(record->mode, 1u);
  EXPECT_EQ(wglGetCurrentContext(), second->rc);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The width 8 was set in the first client's context, not the host's.
  EXPECT_EQ(viewport[2], 8);

  ASSERT_EQ(ctx->LeaveContext(first), S_OK);
  EXPECT_EQ(wglGetCurrentContext(), record->rc);
  GLContextRecord* active = nullptr;
  ASSERT_EQ(ctx->GetActiveContext(&active), S_OK);
  EXPECT_EQ(active, record);
  ASSERT_EQ(ctx->LeaveContext(host), S_OK);
  EXPECT_EQ(wglGetCurrentContext(), m_host->rc());
  EXPECT_EQ(ctx->GetActiveContext(&active), E_FAIL);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The first client's viewport stayed in its own context. Returning in this mode only switches
  // contexts, so the host finds its own value.
  EXPECT_EQ(viewport[2], GlbridHost::kSize);
  // Records keep their mode, so they can be returned to again.
  EXPECT_EQ(ctx->LeaveContext(host), S_OK);
  // Allowed because the return to the host cleared the active record.
  EXPECT_EQ(ctx->DeleteContext(second), S_OK);
}

TEST_P(GlbridContextTest, SelectionModeSavesAndReappliesTheHostState) {
  GLuint names[32];
  // GL needs the buffer before the mode change: glRenderMode(GL_SELECT) is an error without one.
  glSelectBuffer(32, names);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(2, 2, 2);
  GLfloat hostModelView[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, hostModelView);
  glRenderMode(GL_SELECT);

  GLContextRecord* previous = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &previous), S_OK);
  // Mode 2 marks a record whose state was saved for reapplying, with no context switch.
  EXPECT_EQ(previous->mode, 2u);
  ASSERT_NE(previous->saved, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), m_host->rc());  // the client draws into the selection
  // Client and host share one context in this mode, so these calls really do overwrite the host's
  // matrix, depth test and depth function.
  glTranslatef(3, 0, 0);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);

  ASSERT_EQ(ctx->LeaveContext(previous), S_OK);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(std::memcmp(m, hostModelView, sizeof m), 0);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LEQUAL);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  // The pass must still be running after the return, or the host would lose its hits.
  EXPECT_EQ(mode, GL_SELECT);
  // Ends the selection pass while its buffer, a local array, still exists.
  glRenderMode(GL_RENDER);
}

TEST_P(GlbridContextTest, RefusalsLeaveEverythingAsItWas) {
  GLContextRecord* fresh = nullptr;
  ASSERT_EQ(ctx->CreateContext(&fresh), S_OK);
  EXPECT_EQ(ctx->LeaveContext(fresh), E_FAIL);  // never left: nothing to return to
  // The odd value shows whether a failed call wrote to its output at all.
  GLContextRecord* active = reinterpret_cast<GLContextRecord*>(0x1);
  EXPECT_EQ(ctx->GetActiveContext(&active), E_FAIL);
  EXPECT_EQ(active, reinterpret_cast<GLContextRecord*>(0x1));
  EXPECT_EQ(ctx->DeleteContext(fresh), S_OK);

  // No current context: no record can be made or entered.
  wglMakeCurrent(nullptr, nullptr);
  GLContextRecord* none = reinterpret_cast<GLContextRecord*>(0x1);
  EXPECT_EQ(ctx->CreateContext(&none), E_FAIL);
  // CreateContext clears its output before it can fail, while the failed EnterContext below leaves
  // its own alone.
  EXPECT_EQ(none, nullptr);
  GLContextRecord* previous = reinterpret_cast<GLContextRecord*>(0x1);
  EXPECT_EQ(ctx->EnterContext(record, &previous), E_FAIL);
  EXPECT_EQ(previous, reinterpret_cast<GLContextRecord*>(0x1));
  // The failed entry did not make the record active.
  EXPECT_EQ(ctx->GetActiveContext(&active), E_FAIL);
  m_host->MakeCurrent();

  // Starts at a value other than 0, so the check proves the default was written.
  std::uintptr_t data = 99;
  EXPECT_EQ(ctx->GetClientData(&data), S_OK);
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(ctx->SetClientData(0xABCDu), S_OK);
  EXPECT_EQ(ctx->GetClientData(&data), S_OK);
  EXPECT_EQ(data, 0xABCDu);

  // MakeCurrent switches contexts without changing the active record.
  GLContextRecord* host = nullptr;
  ASSERT_EQ(ctx->EnterContext(record, &host), S_OK);
  // EnterContext has just stored the host's device and rendering contexts in this record, which is
  // what makes the switch possible.
  EXPECT_EQ(ctx->MakeCurrent(host), S_OK);
  EXPECT_EQ(wglGetCurrentContext(), m_host->rc());
  ASSERT_EQ(ctx->GetActiveContext(&active), S_OK);
  EXPECT_EQ(active, record);
  EXPECT_EQ(ctx->MakeCurrent(nullptr), S_OK);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  m_host->MakeCurrent();
  // The return depends on the record passed in, not on which context is current, so it works after
  // the switches above.
  EXPECT_EQ(ctx->LeaveContext(host), S_OK);
}

// The same results are expected of CSGL although it drops client calls such as glViewport, because
// state is carried over by direct GL calls.
INSTANTIATE_TEST_SUITE_P(BothClasses, GlbridContextTest, testing::Values(&CreateStdCDGL, &CreateStdCSGL));

}  // namespace
