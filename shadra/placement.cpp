#include "placement.h"

#include <QtWidgets/QWidget>

#include "win/profile.h"

namespace {

// The minimised and maximised positions are kept as data only: the window system here has no
// use for them, but the keys are those every section holds.
constexpr const char* kShadraPlacementKeys[10] = {
    "flags", "showCmd", "ptMinPosition.x", "ptMinPosition.y", "ptMaxPosition.x", "ptMaxPosition.y",
    "rcNormalPosition.bottom", "rcNormalPosition.top", "rcNormalPosition.left", "rcNormalPosition.right"};

void ShadraCurrentPlacement(QWidget* window, int values[10], const char* section, const qv::AppProfile& profile) {
  const QRect r = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
  values[0] = 0;
  values[1] = window->isVisible() ? 5 : 0;
  // The stored positions of the other two states come back as they were read.
  for (int i = 2; i < 6; ++i) values[i] = static_cast<int>(profile.GetInt(section, kShadraPlacementKeys[i], -1));
  values[6] = r.y() + r.height();
  values[7] = r.y();
  values[8] = r.x();
  values[9] = r.x() + r.width();
}

}  // namespace

bool SaveShadraPlacement(QWidget* window, const char* section, const qv::AppProfile& profile) {
  if (!window) return false;
  int values[10];
  ShadraCurrentPlacement(window, values, section, profile);
  bool written = false;
  for (int i = 0; i < 10; ++i) written = profile.WriteInt(section, kShadraPlacementKeys[i], values[i]);
  return written;
}

bool RestoreShadraPlacement(QWidget* window, const char* section, bool visibleByDefault,
                            const qv::AppProfile& profile) {
  if (!window) return false;
  int values[10];
  ShadraCurrentPlacement(window, values, section, profile);
  values[1] = visibleByDefault ? 5 : 0;
  for (int i = 0; i < 10; ++i)
    values[i] = static_cast<int>(profile.GetInt(section, kShadraPlacementKeys[i], values[i]));
  const int bottom = values[6], top = values[7], left = values[8], right = values[9];
  // A rectangle that cannot be one keeps the window where it is.
  if (right > left && bottom > top) window->setGeometry(left, top, right - left, bottom - top);
  window->setVisible(values[1] != 0);
  return true;
}

bool SaveShadraPlacement(QWidget* window, const char* section) {
  return SaveShadraPlacement(window, section, qv::ModuleProfile());
}

bool RestoreShadraPlacement(QWidget* window, const char* section, bool visibleByDefault) {
  return RestoreShadraPlacement(window, section, visibleByDefault, qv::ModuleProfile());
}
