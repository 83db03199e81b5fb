// Precompiled into every test program: the test-root header (QV_TEST_ROOT), GoogleTest and
// GoogleMock, and the standard headers the tests use most. GoogleTest alone is a large share of
// each test source's compile time.
#pragma once
#ifdef __cplusplus
#include "qvtestroot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#endif
