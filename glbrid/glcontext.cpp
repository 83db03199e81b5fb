// Context records: a client's own rendering context entered with the host's GL state carried
// over, or, while GL selects or gives feedback, the host's state saved and put back on return.
#include <cstring>
#include <new>

#include "glbridobject.h"

namespace glbrid {

namespace {
// The position in this table is also the index into light[i][p]. Capture and apply both walk it,
// so a new entry needs a wider block and new loop bounds in both. Values differ in length:
// GL_AMBIENT fills four floats, GL_SPOT_CUTOFF one.
constexpr GLenum kGlbridLightParams[10] = {GL_AMBIENT,       GL_DIFFUSE,          GL_SPECULAR,
                                           GL_POSITION,      GL_SPOT_DIRECTION,   GL_SPOT_EXPONENT,
                                           GL_SPOT_CUTOFF,   GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION,
                                           GL_QUADRATIC_ATTENUATION};
// Indexes frontMaterial and backMaterial in the same way. GL_SHININESS fills one float and
// GL_COLOR_INDEXES three.
constexpr GLenum kGlbridMaterialParams[6] = {GL_AMBIENT,  GL_DIFFUSE,   GL_SPECULAR,
                                             GL_EMISSION, GL_SHININESS, GL_COLOR_INDEXES};

// The start value is the answer if GL rejects the query and writes nothing.
GLboolean glbridBoolean(GLenum what) {
  GLboolean value = GL_FALSE;
  glGetBooleanv(what, &value);
  return value;
}
}  // namespace

// Reads the current context and changes nothing in it. Parameters of a feature that is off are not
// read, so those fields of the block keep what they held before; ApplyState must look at the flag
// first.
void CaptureState(GLStateBlock& s) {
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
  glGetIntegerv(GL_VIEWPORT, s.viewport);
  s.lighting = glIsEnabled(GL_LIGHTING);
  if (s.lighting) {
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, s.lightModelAmbient);
    s.localViewer = glbridBoolean(GL_LIGHT_MODEL_LOCAL_VIEWER);
    s.twoSide = glbridBoolean(GL_LIGHT_MODEL_TWO_SIDE);
    // Covers GL_LIGHT0 to GL_LIGHT0 + 7, the lights every GL has.
    for (int i = 0; i < 8; ++i) {
      s.lightOn[i] = glIsEnabled(GL_LIGHT0 + i);
      if (s.lightOn[i])
        for (int p = 0; p < 10; ++p) glGetLightfv(GL_LIGHT0 + i, kGlbridLightParams[p], s.light[i][p]);
    }
  }
  s.fog = glIsEnabled(GL_FOG);
  if (s.fog) {
    // The mode is an enum read as a float. Values of this size are exact in a float, and glFogfv
    // takes it back in the same form.
    glGetFloatv(GL_FOG_MODE, &s.fogMode);
    glGetFloatv(GL_FOG_DENSITY, &s.fogDensity);
    glGetFloatv(GL_FOG_START, &s.fogStart);
    glGetFloatv(GL_FOG_END, &s.fogEnd);
    glGetFloatv(GL_FOG_INDEX, &s.fogIndex);
    glGetFloatv(GL_FOG_COLOR, s.fogColor);
  }
  if (s.lighting) {
    for (int p = 0; p < 6; ++p) {
      glGetMaterialfv(GL_FRONT, kGlbridMaterialParams[p], s.frontMaterial[p]);
      glGetMaterialfv(GL_BACK, kGlbridMaterialParams[p], s.backMaterial[p]);
    }
  }
  s.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
  if (s.colorMaterial) {
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &s.colorMaterialFace);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &s.colorMaterialParameter);
  }
  s.scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (s.scissor) glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
  s.alphaTest = glIsEnabled(GL_ALPHA_TEST);
  if (s.alphaTest) {
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alphaRef);
  }
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  if (s.depthTest) {
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetDoublev(GL_DEPTH_RANGE, s.depthRange);
    s.depthWriteMask = glbridBoolean(GL_DEPTH_WRITEMASK);
  }
  s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
  if (s.stencilTest) {
    glGetIntegerv(GL_STENCIL_FAIL, &s.stencilFail);
    glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.stencilPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.stencilPassDepthPass);
    glGetIntegerv(GL_STENCIL_REF, &s.stencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.stencilValueMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &s.stencilWriteMask);
  }
  glGetIntegerv(GL_DRAW_BUFFER, &s.drawBuffer);
  s.blend = glIsEnabled(GL_BLEND);
  if (s.blend) {
    glGetIntegerv(GL_BLEND_DST, &s.blendDst);
    glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
  }
  glGetIntegerv(GL_LOGIC_OP_MODE, &s.logicOpMode);
  glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
  glGetIntegerv(GL_RENDER_MODE, &s.renderMode);
  glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
}

// Writes a captured block into the current context. A feature that was off is disabled here and
// its parameters are left as the target context has them. The render mode is not set, since a
// glRenderMode call would end a selection or feedback pass in progress. The matrix mode is left at
// GL_MODELVIEW.
void ApplyState(const GLStateBlock& s) {
  // Light positions and spot directions are stored in eye coordinates: under an identity
  // model-view they come back as they were read.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (s.lighting) {
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 8; ++i) {
      if (s.lightOn[i]) {
        glEnable(GL_LIGHT0 + i);
        for (int p = 0; p < 10; ++p) glLightfv(GL_LIGHT0 + i, kGlbridLightParams[p], s.light[i][p]);
      } else {
        // The target context may have lights of its own switched on, and these must not add to the
        // host's.
        glDisable(GL_LIGHT0 + i);
      }
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s.lightModelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, s.localViewer ? 1 : 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, s.twoSide ? 1 : 0);
    for (int p = 0; p < 6; ++p) {
      glMaterialfv(GL_FRONT, kGlbridMaterialParams[p], s.frontMaterial[p]);
      glMaterialfv(GL_BACK, kGlbridMaterialParams[p], s.backMaterial[p]);
    }
  } else {
    glDisable(GL_LIGHTING);
  }
  // From here on each capability is switched off first and on again only if the block says so. The
  // result then depends on the block alone, not on what the target context had enabled.
  glDisable(GL_FOG);
  if (s.fog) {
    glEnable(GL_FOG);
    glFogfv(GL_FOG_MODE, &s.fogMode);
    glFogfv(GL_FOG_DENSITY, &s.fogDensity);
    glFogfv(GL_FOG_START, &s.fogStart);
    glFogfv(GL_FOG_END, &s.fogEnd);
    glFogfv(GL_FOG_INDEX, &s.fogIndex);
    glFogfv(GL_FOG_COLOR, s.fogColor);
  }
  glDisable(GL_COLOR_MATERIAL);
  if (s.colorMaterial) {
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(s.colorMaterialFace, s.colorMaterialParameter);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(s.projection);
  glMatrixMode(GL_MODELVIEW);
  // Loaded after the lights on purpose. A light at eye z -2, captured under a translation of -5,
  // would be moved to -7 if it were set again under that matrix.
  glLoadMatrixf(s.modelView);
  glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  glDisable(GL_SCISSOR_TEST);
  if (s.scissor) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
  }
  glDisable(GL_ALPHA_TEST);
  if (s.alphaTest) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(s.alphaFunc, s.alphaRef);
  }
  glDisable(GL_DEPTH_TEST);
  if (s.depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(s.depthFunc);
    glDepthRange(s.depthRange[0], s.depthRange[1]);
    glDepthMask(s.depthWriteMask);
  }
  glDisable(GL_STENCIL_TEST);
  if (s.stencilTest) {
    glEnable(GL_STENCIL_TEST);
    // The masks were read as signed integers; the cast restores the bit pattern, so -1 becomes
    // 0xFFFFFFFF.
    glStencilFunc(s.stencilFunc, s.stencilRef, static_cast<GLuint>(s.stencilValueMask));
    glStencilMask(static_cast<GLuint>(s.stencilWriteMask));
    glStencilOp(s.stencilFail, s.stencilPassDepthFail, s.stencilPassDepthPass);
  }
  glDisable(GL_BLEND);
  if (s.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(s.blendSrc, s.blendDst);
  }
  glLogicOp(s.logicOpMode);
  // GL reports the front mode first and the back mode second, and they may differ.
  glPolygonMode(GL_FRONT, s.polygonMode[0]);
  glPolygonMode(GL_BACK, s.polygonMode[1]);
  glShadeModel(s.shadeModel == GL_SMOOTH ? GL_SMOOTH : GL_FLAT);
  glDrawBuffer(s.drawBuffer);
}

// The new context is made for the device context that is current, so the host must be current at
// the call. If nothing is current, creation fails and *out stays null. The record is not entered,
// and its zeroed mode means LeaveContext refuses it until an EnterContext has left it.
HRESULT CDGL::CreateContext(GLContextRecord** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  // A failed allocation becomes a result code; an exception must not cross a COM interface.
  auto* record = new (std::nothrow) GLContextRecord{};
  if (!record) return E_OUTOFMEMORY;
  record->rc = ::wglCreateContext(::wglGetCurrentDC());
  if (!record->rc) {
    delete record;
    return E_FAIL;
  }
  *out = record;
  return S_OK;
}

HRESULT CDGL::DeleteContext(GLContextRecord* record) {
  // The active record is still needed for the return, and the embedded one is no heap object and
  // holds the host's context.
  if (!record || record == m_active || record == &m_embedded) return E_FAIL;
  delete record->saved;
  ::wglDeleteContext(record->rc);
  delete record;
  return S_OK;
}

// Makes record the active one and hands back the record that was active, or the embedded one for
// the host. Without a current context it fails before *previousOut is written; later failures
// leave that pointer set but m_active unchanged.
HRESULT CDGL::EnterContext(GLContextRecord* record, GLContextRecord** previousOut) {
  if (!record) return E_FAIL;
  // A record being entered is not one to return to. It gets a mode again when a further
  // EnterContext leaves it.
  record->mode = GLCONTEXT_NOT_LEFT;
  HDC dc = ::wglGetCurrentDC();
  HGLRC rc = ::wglGetCurrentContext();
  if (!rc) return E_FAIL;
  GLContextRecord* previous = m_active;
  if (!previous) {
    previous = &m_embedded;
    // Refreshed on each entry from the host, which may have another context current than last
    // time.
    previous->rc = rc;
  }
  previous->dc = dc;
  if (previousOut) *previousOut = previous;
  GLint renderMode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &renderMode);
  const GLfloat* capturedModelView;
  // Declared outside the branch because capturedModelView may point into it until the copy below.
  GLStateBlock carried;
  if (renderMode == GL_RENDER) {
    CaptureState(carried);
    // The order matters: capture reads the host's context, the switch follows, and apply then
    // writes to the client's.
    if (!::wglMakeCurrent(dc, record->rc)) return E_FAIL;
    ApplyState(carried);
    previous->mode = GLCONTEXT_MAKE_CURRENT;
    capturedModelView = carried.modelView;
  } else {
    // The block stays with the record and is reused on later entries; for a client's record
    // DeleteContext frees it.
    if (!previous->saved) {
      previous->saved = new (std::nothrow) GLStateBlock{};
      if (!previous->saved) return E_OUTOFMEMORY;
    }
    CaptureState(*previous->saved);
    // No context switch here: the selection or feedback buffer belongs to the current context, so
    // the client has to draw there for its hits to count.
    previous->mode = GLCONTEXT_REAPPLY;
    capturedModelView = previous->saved->modelView;
  }
  // On either branch the client finds the model-view matrix it was entered with in its record.
  std::memcpy(record->modelView, capturedModelView, sizeof record->modelView);
  m_active = record;
  return S_OK;
}

// The argument is the record to return to, as EnterContext handed it out, not the one being left.
// Its mode selects the way back: switch contexts, or put the saved state into the context that
// stayed current. The mode is not cleared, so the same record can be returned to again.
HRESULT CDGL::LeaveContext(GLContextRecord* record) {
  if (!record || record->mode == GLCONTEXT_NOT_LEFT) return E_FAIL;
  m_active = record;
  if (record->mode == GLCONTEXT_MAKE_CURRENT) ::wglMakeCurrent(record->dc, record->rc);
  else if (record->saved) ApplyState(*record->saved);
  // Back at the host no client record is active, and the next EnterContext will use the embedded
  // record again.
  if (record == &m_embedded) m_active = nullptr;
  return S_OK;
}

// On failure *out is not written, unlike in CreateContext, which clears it first.
HRESULT CDGL::GetActiveContext(GLContextRecord** out) {
  if (!m_active || !out) return E_FAIL;
  *out = m_active;
  return S_OK;
}

// Null releases the current context. Otherwise the device context is the one EnterContext stored
// when it last left this record. m_active does not change.
HRESULT CDGL::MakeCurrent(GLContextRecord* record) {
  const BOOL done = record ? ::wglMakeCurrent(record->dc, record->rc) : ::wglMakeCurrent(nullptr, nullptr);
  return done ? S_OK : E_FAIL;
}

HRESULT CDGL::SetClientData(std::uintptr_t value) {
  m_clientData = value;
  return S_OK;
}

HRESULT CDGL::GetClientData(std::uintptr_t* out) {
  if (!out) return E_FAIL;
  *out = m_clientData;
  return S_OK;
}

}  // namespace glbrid
