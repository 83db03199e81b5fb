// The private installation tree and home of a test program.
//
// Every test program runs on its own copy of the installation tree, made when it starts (see
// qvtestroot.cpp): nothing a test writes there, and nothing a user run of the program writes into
// build/root, reaches another test. QV_TEST_ROOT names that copy. It is an expression rather than
// a string literal, but it still joins a literal written after it (QV_TEST_ROOT "/FONTS/KXF"):
// the trailing + "" takes the literal in, and the result converts to std::string, to a path and
// to const char*.
//
// Every test source gets this header through the tests' precompiled header (test_pch.h).
#pragma once
#include <string>

namespace qv::test {

class RootPath : public std::string {
 public:
  explicit RootPath(std::string path) : std::string(std::move(path)) {}
  operator const char*() const { return c_str(); }
};

inline RootPath operator+(const RootPath& root, const char* tail) { return RootPath(static_cast<const std::string&>(root) + tail); }

// The private installation root of this test program, without a trailing separator.
const RootPath& Root();

}  // namespace qv::test

#define QV_TEST_ROOT ::qv::test::Root() + ""
