// Standard headers precompiled into the larger targets without Qt (the Qt header brings most of
// them to the others): most sources of the toolpath kernel, drawing objects, geometry and maths
// include several of them, and parsing them again per source is most of a cold build.
#pragma once
#ifdef __cplusplus
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#endif
