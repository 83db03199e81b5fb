// The widget listing for the whole-program tests (see testprobe.cpp): started with the application
// when QV_TEST_PROBE names a file, otherwise nothing.
#pragma once

namespace qv::ui {

void StartTestProbe();

}  // namespace qv::ui
