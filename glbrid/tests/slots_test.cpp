// The slot order of IOpenGL and IOpenGLU is the binary contract with clients: the OpenGL 1.0
// functions in ascending byte order of their names after IUnknown's three, the GLU functions in
// their listed order. Slots are read from pointers to members as the Itanium C++ ABI (g++ and
// clang on Linux) encodes them for virtual functions: one plus the byte offset in the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "glbridif.h"

namespace {

template <class M>
long SlotsTestSlotOf(M member) {
  static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof words);
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

struct SlotsTestEntry {
  const char* name;
  long slot;
};

TEST(GlbridSlotsTest, GlMethodsFollowIUnknownInAscendingByteOrder) {
  std::vector<SlotsTestEntry> gl;
#define GLBRID_GL(result, name, params, args) gl.push_back({#name, SlotsTestSlotOf(&IOpenGL::name)});
#define GLBRID_GL_OWN GLBRID_GL
#define GLBRID_GLU(result, name, params, args)
#define GLBRID_GLU_OWN GLBRID_GLU
#include "glforwards.inc"
#undef GLBRID_GL
#undef GLBRID_GL_OWN
#undef GLBRID_GLU
#undef GLBRID_GLU_OWN
  ASSERT_EQ(gl.size(), 306u);
  EXPECT_STREQ(gl.front().name, "glAccum");
  EXPECT_STREQ(gl.back().name, "glViewport");
  for (std::size_t i = 0; i < gl.size(); ++i) {
    EXPECT_EQ(gl[i].slot, static_cast<long>(3 + i)) << gl[i].name;
    if (i > 0) {
      EXPECT_LT(std::strcmp(gl[i - 1].name, gl[i].name), 0) << gl[i].name;
    }
  }
  // Byte order puts the upper-case suffixes first: glIndexMask before glIndexd.
  EXPECT_LT(SlotsTestSlotOf(&IOpenGL::glIndexMask), SlotsTestSlotOf(&IOpenGL::glIndexd));
}

TEST(GlbridSlotsTest, GluMethodsKeepTheirListedOrder) {
  std::vector<SlotsTestEntry> glu;
#define GLBRID_GL(result, name, params, args)
#define GLBRID_GL_OWN GLBRID_GL
#define GLBRID_GLU(result, name, params, args) glu.push_back({#name, SlotsTestSlotOf(&IOpenGLU::name)});
#define GLBRID_GLU_OWN GLBRID_GLU
#include "glforwards.inc"
#undef GLBRID_GL
#undef GLBRID_GL_OWN
#undef GLBRID_GLU
#undef GLBRID_GLU_OWN
  ASSERT_EQ(glu.size(), 44u);
  for (std::size_t i = 0; i < glu.size(); ++i) EXPECT_EQ(glu[i].slot, static_cast<long>(3 + i)) << glu[i].name;
  EXPECT_STREQ(glu[1].name, "gluErrorUnicodeStringEXT");
  EXPECT_STREQ(glu[22].name, "gluNewTess");
  EXPECT_STREQ(glu[43].name, "gluNurbsCallback");
}

TEST(GlbridSlotsTest, TheOtherInterfacesInTheirOrder) {
  struct Case {
    const char* name;
    long slot, expected;
  } cases[] = {
      {"CreateContext", SlotsTestSlotOf(&IOpenGLContext::CreateContext), 3},
      {"GetClientData", SlotsTestSlotOf(&IOpenGLContext::GetClientData), 10},
      {"wglCreateContext", SlotsTestSlotOf(&IOpenWGL::wglCreateContext), 3},
      {"wglUseFontBitmapsW", SlotsTestSlotOf(&IOpenWGL::wglUseFontBitmapsW), 9},
      {"SwapBuffers", SlotsTestSlotOf(&IOpenWGL::SwapBuffers), 10},
      {"SetTessData", SlotsTestSlotOf(&IOpenGLTess::SetTessData), 3},
      {"SetDefaultTessCallback", SlotsTestSlotOf(&IOpenGLTess::SetDefaultTessCallback), 4},
      {"CreateInstance", SlotsTestSlotOf(&IClassFactory::CreateInstance), 3},
      {"LockServer", SlotsTestSlotOf(&IClassFactory::LockServer), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.name;
}

}  // namespace
