/*
 * Replaces the program's unaligned operator new and delete with versions that keep one running
 * count, and provides the helpers the curve tests use to build, load and compare data. Fields
 * appends bytes to one buffer and returns itself, so the order of the chained calls is the order
 * of the stored record. A test can read the count before and after a load; the difference shows
 * what the load left allocated.
 */
#include "tests/courbe_testutil.h"
#include "archivebytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "curves/contour.h"
#include "curves/courbe.h"

namespace {
std::atomic<long> g_live{0};
}  // namespace

// Counting allocator of the test program: every unaligned form of new and delete, so that each
// pair matches whatever library makes the call (aligned forms keep the library's own pair).
namespace {
// A zero size asks malloc for one byte, so a null result can only mean failure, and failures are
// not counted.
void* CountedAlloc(std::size_t size) noexcept {
  void* p = std::malloc(size ? size : 1);
  if (p) g_live.fetch_add(1, std::memory_order_relaxed);
  return p;
}
// Deleting null is legal and was never counted, so it must leave the count alone.
void CountedFree(void* p) noexcept {
  if (!p) return;
  g_live.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace curve_test {

Fields& Fields::i32(int32_t v) {
  // Shifting the unsigned value keeps negatives well defined: -2 is stored as FE FF FF FF.
  for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return *this;
}

Fields& Fields::u16(uint16_t v) {
  b_.push_back(static_cast<uint8_t>(v & 0xFF));
  b_.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

Fields& Fields::f64(double v) {
  uint64_t u = 0;
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) b_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  return *this;
}

Fields& Fields::newClass(uint16_t schema, const std::string& name) {
  u16(0xFFFF).u16(schema).u16(static_cast<uint16_t>(name.size()));
  b_.insert(b_.end(), name.begin(), name.end());
  return *this;
}

// The minimum lies above the maximum, which marks the box as empty. The flags are written as
// given, so the caller must include the marker.
Fields& Fields::emptyBasePart(int32_t flags) {
  for (double v : {1e101, 1e101, 1e101, -1e101, -1e101, -1e101}) f64(v);
  return i32(flags).i32(1).i32(1);
}

// Nothing is multiplied here: for x = 3 and w = 0.5 the caller passes xw = 1.5.
Fields& Fields::point(double xw, double yw, double zw, double w, int32_t flags) {
  return f64(xw).f64(yw).f64(zw).f64(w).i32(flags);
}

Bytes Store(const CObject* object) { return testbytes::StoreObject(object); }
CObject* Load(const Bytes& bytes, const CRuntimeClass* expected) { return testbytes::LoadObject(bytes, expected); }

int TryLoad(const Bytes& bytes, const CRuntimeClass* expected) {
  try {
    delete Load(bytes, expected);
    return 1;
  } catch (CArchiveException* e) {
    // The exception arrives by pointer; without Delete it could stay allocated and look like a
    // leak of the load.
    e->Delete();
    return 0;
  }
}

long LiveAllocations() { return g_live.load(std::memory_order_relaxed); }

std::vector<Node> Nodes(CCourbe& curve, int i) {
  const CContour* c = curve.GetContour(i);
  return c ? Nodes(*c) : std::vector<Node>{};
}

void ExpectNodes(const std::vector<Node>& actual, const std::vector<Node>& expected, double tol) {
  // A size mismatch leaves only this function, before the loop could index past the shorter list;
  // the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "node " << i);
    EXPECT_NEAR(actual[i].x, expected[i].x, tol);
    EXPECT_NEAR(actual[i].y, expected[i].y, tol);
    EXPECT_NEAR(actual[i].z, expected[i].z, tol);
    EXPECT_NEAR(actual[i].w, expected[i].w, tol);
    EXPECT_EQ(actual[i].flags, expected[i].flags);
  }
}

}  // namespace curve_test
