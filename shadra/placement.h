// Window placement kept between sessions: the ten keys of one profile section a window (flags,
// show state, minimised and maximised positions, restored rectangle).
#pragma once

class QWidget;
namespace qv {
class AppProfile;
}

// Writes the window's placement, its show state 5 when visible and 0 when not; the result of
// the last write.
bool SaveShadraPlacement(QWidget* window, const char* section, const qv::AppProfile& profile);
// Reads each key with the window's current value as its default (the show state's default is 5
// when visibleByDefault, else 0) and applies the result: the restored rectangle and the
// visibility.
bool RestoreShadraPlacement(QWidget* window, const char* section, bool visibleByDefault,
                            const qv::AppProfile& profile);
// The same on the plug-in's own profile (Shadra.ini).
bool SaveShadraPlacement(QWidget* window, const char* section);
bool RestoreShadraPlacement(QWidget* window, const char* section, bool visibleByDefault);
