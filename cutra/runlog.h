// Post-processing messages of the drivers (ids 0 to 111, strings 800 to 911 of the module's
// string table) and the run log lines. CutraGetFormatMessage, CutraMsg and CutraErr are the
// exports (driverapi.h); Job::AddMsg and Job::AddErr append the lines.
#pragma once

inline constexpr int kCutraMessageFirst = 800;
inline constexpr int kCutraMessageCount = 112;
inline constexpr const char* kCutraMsgPrefix = "\r\nMess : ";
inline constexpr const char* kCutraErrPrefix = "\r\nErr : ";
