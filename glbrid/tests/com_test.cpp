// Identity of the objects and factories: ids, counts, aggregation and the module's unload answer.
#include <gtest/gtest.h>

#include "glbrid.h"
#include "glbridtestenv.h"

namespace {

constexpr CLSID kComTestOtherClass = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// An outer object that counts what reaches it; its own QueryInterface answers only IUnknown.
struct ComTestOuter final : IUnknown {
  // Plain tallies, not a live count: addRefs and releases only go up, and nothing is destroyed at
  // any value. The object lives on the test's stack.
  int queries = 0, addRefs = 0, releases = 0;
  HRESULT QueryInterface(REFIID, void** out) override {
    ++queries;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++addRefs); }
  ULONG Release() override { return static_cast<ULONG>(++releases); }
};

TEST(GlbridComTest, ClassObjectsAnswerForTheirIdsOnly) {
  struct Case {
    const CLSID* clsid;
    const IID* iid;
    HRESULT expected;
  } cases[] = {
      {&kComTestOtherClass, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_CDGL, &IID_IOpenGL, E_NOINTERFACE},
      // The interface id is judged before the class id.
      {&kComTestOtherClass, &IID_IOpenGL, E_NOINTERFACE},
      {&CLSID_CDGL, &IID_IClassFactory, S_OK},
      {&CLSID_CSGL, &IID_IUnknown, S_OK},
  };
  for (const Case& c : cases) {
    // A value that is neither null nor a real pointer, so the check below proves that a refusal
    // clears the output.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DllGetClassObject(*c.clsid, *c.iid, &out), c.expected);
    if (c.expected == S_OK) {
      ASSERT_NE(out, nullptr);
      // Zero shows that the factory was handed out with exactly one reference. The same cast
      // serves the IUnknown case because IClassFactory extends IUnknown directly.
      EXPECT_EQ(static_cast<IClassFactory*>(out)->Release(), 0u);
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
}

TEST(GlbridComTest, FactoryStartsWithOneReferenceAndDoesNotHoldTheLibrary) {
  void* out = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_CDGL, IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  // The factory is alive here and still the answer is that the library may unload. A client that
  // wants to keep a factory has to use LockServer.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->AddRef(), 2u);
  EXPECT_EQ(factory->Release(), 1u);
  void* again = nullptr;
  // A refused query must not add a reference either; the last Release reaching 0 shows that it did
  // not.
  EXPECT_EQ(factory->QueryInterface(IID_IOpenGL, &again), E_NOINTERFACE);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(factory->Release(), 0u);
}

// The lock count runs 1, 0, -1, 0 through this test, and the unload answer is S_OK exactly at the
// zeros.
TEST(GlbridComTest, LockCountKeepsTheLibraryAndMayGoBelowZero) {
  void* out = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_CSGL, IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  // An unmatched unlock: the count is -1, which holds the library as a lock would.
  EXPECT_EQ(factory->LockServer(0), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  // Brings -1 back to 0. The count belongs to the module, so leaving it off balance would upset
  // the unload checks of other tests.
  EXPECT_EQ(factory->LockServer(1), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  factory->Release();
}

TEST(GlbridComTest, ObjectsHoldTheLibraryUntilTheirLastRelease) {
  // Both creation exports have the same signature, so one loop covers both classes.
  for (auto create : {&CreateStdCDGL, &CreateStdCSGL}) {
    IUnknown* object = nullptr;
    ASSERT_EQ(create(nullptr, &object), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // The query adds a second reference, which is why the Release of object below returns 1 and
    // not 0.
    IOpenGL* gl = GlbridQuery<IOpenGL>(object, IID_IOpenGL);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(object->Release(), 1u);  // the interface still holds it
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(gl->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
  }
}

// Any reference the factory takes for itself while creating must be gone on return, or the first
// AddRef here would give 3.
TEST(GlbridComTest, CreateInstanceHandsOutOnlyTheQueriedReference) {
  void* out = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_CDGL, IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  void* glu = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IOpenGLU, &glu), S_OK);
  auto* gluIf = static_cast<IOpenGLU*>(glu);
  EXPECT_EQ(gluIf->AddRef(), 2u);
  EXPECT_EQ(gluIf->Release(), 1u);

  // Every interface of the one object reaches the same count.
  IOpenWGL* wgl = GlbridQuery<IOpenWGL>(gluIf, IID_IOpenWGL);
  IOpenGLTess* tess = GlbridQuery<IOpenGLTess>(gluIf, IID_IOpenGLTess);
  IOpenGLContext* context = GlbridQuery<IOpenGLContext>(gluIf, IID_IOpenGLContext);
  ASSERT_TRUE(wgl && tess && context);
  // One reference from creation and three from the queries make 4, and this call makes 5. The four
  // releases that follow leave the one gluIf holds.
  EXPECT_EQ(context->AddRef(), 5u);
  context->Release();
  context->Release();
  tess->Release();
  wgl->Release();

  void* factoryOfObject = reinterpret_cast<void*>(0x1);
  // An object is not its own factory, and the refusal has to clear the output as the factory's
  // does.
  EXPECT_EQ(gluIf->QueryInterface(IID_IClassFactory, &factoryOfObject), E_NOINTERFACE);
  EXPECT_EQ(factoryOfObject, nullptr);
  EXPECT_EQ(gluIf->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  // An unknown interface: no object is left behind.
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The object made for the failed request would still hold the library if it had not been
  // destroyed.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  factory->Release();
}

TEST(GlbridComTest, AggregatedObjectDelegatesItsInterfacesToTheOuterObject) {
  ComTestOuter outer;
  void* out = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_CSGL, IID_IClassFactory, &out), S_OK);
  auto* factory = static_cast<IClassFactory*>(out);
  void* refused = reinterpret_cast<void*>(0x1);
  // With an outer object, COM requires the creator to ask for IUnknown: that first pointer must be
  // the non-delegating one, the only handle on the inner object's own lifetime.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IOpenGL, &refused), E_NOINTERFACE);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  void* primaryOut = nullptr;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, &primaryOut), S_OK);
  // The object does not need its factory once it is made.
  factory->Release();
  auto* primary = static_cast<IUnknown*>(primaryOut);
  // The inner object keeps its outer pointer uncounted.
  EXPECT_EQ(outer.addRefs, 0);

  IOpenGL* gl = GlbridQuery<IOpenGL>(primary, IID_IOpenGL);
  ASSERT_NE(gl, nullptr);
  EXPECT_EQ(outer.addRefs, 1);  // the reference handed out is the outer object's
  gl->AddRef();
  gl->Release();
  void* any = nullptr;
  // The outer object refuses this query and adds no reference. The tallies are therefore 2
  // AddRefs, one from the query through primary and one from gl, with 1 Release and 1 query.
  gl->QueryInterface(IID_IOpenGLU, &any);
  EXPECT_EQ(outer.addRefs, 2);
  EXPECT_EQ(outer.releases, 1);
  EXPECT_EQ(outer.queries, 1);
  // The primary count was not touched by any of that.
  EXPECT_EQ(primary->AddRef(), 2u);
  EXPECT_EQ(primary->Release(), 1u);
  // The primary count alone decides the inner object's lifetime; the outer tallies play no part.
  EXPECT_EQ(primary->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  // The creation export takes an outer object without asking and hands out the primary.
  IUnknown* std = nullptr;
  ASSERT_EQ(CreateStdCDGL(&outer, &std), S_OK);
  EXPECT_EQ(std->AddRef(), 2u);
  std->Release();
  EXPECT_EQ(std->Release(), 0u);
}

TEST(GlbridComTest, ObjectMadeWithoutAContextHasALightLimitOfEight) {
  ASSERT_TRUE(GlbridDisplayReady());
  // A context left current would let the constructor ask GL for the limit, and the default would
  // go untested.
  ASSERT_EQ(wglGetCurrentContext(), nullptr);
  IUnknown* object = nullptr;
  ASSERT_EQ(CreateStdCSGL(nullptr, &object), S_OK);
  IOpenGL* gl = GlbridQuery<IOpenGL>(object, IID_IOpenGL);
  object->Release();
  GlbridHost host;
  // glGetError hands out one recorded error per call, so a leftover would be mistaken for the one
  // expected below.
  while (glGetError() != GL_NO_ERROR) {
  }
  // The eighth light is within the limit, so CSGL drops the call and the light stays off.
  gl->glEnable(GL_LIGHT0 + 7);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + 7));
  gl->glEnable(GL_LIGHT0 + 8);  // beyond the limit: forwarded, and GL refuses it
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  gl->Release();
}

}  // namespace
