// The view direction remembered per editing mode, in section "VIEWSECTION" of the main profile:
// "LAST_RILVAN_MODE" for the relief mode (4), "LAST_PATHRA_MODE" for the CAM module (6) and
// "LAST_DRAFTA_MODE" for the drawing modes (1, 2, 3 and 5); the direction mode as an integer and
// its three angles under the key followed by "_X", "_Y" and "_Z" as 15-digit text ("0." for 0).
#include "cam/viewdirection.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "view/draftaview.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

constexpr char kSection[] = "VIEWSECTION";
constexpr int kDefaultDirection = 1;  // the top view
constexpr int kLastDirection = 5;

CDraftaView* ActiveDrawingView() {
  auto hook = DocServices().activeView;
  return hook ? dynamic_cast<CDraftaView*>(hook()) : nullptr;
}

// The key of the editing mode's module; null for a mode that has none.
const char* ModuleKey(CDraftaView* view) {
  auto* doc = view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
  if (!doc) return nullptr;
  switch (doc->GetMode()) {
    case 4: return "LAST_RILVAN_MODE";
    case 6: return "LAST_PATHRA_MODE";
    case 1:
    case 2:
    case 3:
    case 5: return "LAST_DRAFTA_MODE";
    default: return nullptr;
  }
}

std::string AngleKey(const char* key, const char* axis) { return std::string(key) + axis; }

bool IsBlankTail(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

// A direction mode the canvas knows, else the top view: a value edited by hand or cut short is
// not taken at its first digits.
int ReadDirection(const char* key) {
  const std::string text = qv::GetProfileString(kSection, key, "");
  const char* begin = text.c_str();
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || !IsBlankTail(end) || value < 0 || value > kLastDirection) return kDefaultDirection;
  return int(value);
}

// A finite angle written wholly as a number, else 0.
double ReadAngle(const std::string& key) {
  const std::string text = qv::GetProfileString(kSection, key.c_str(), "0.");
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = qv::StrtodC(begin, &end);
  if (end == begin || !IsBlankTail(end) || !std::isfinite(value)) return 0.0;
  return value;
}

}  // namespace

bool IsViewRestoreOn() { return qv::GetProfileInt(kSection, "MAJ_Between_Modules", 1) != 0; }

void SaveViewDirectionOfMode(int mode, double a1, double a2, double a3) {
  const char* key = ModuleKey(ActiveDrawingView());
  if (!key) return;
  // The canvas takes no other direction, and no custom one without its three angles: what it
  // keeps showing stays the remembered one.
  const bool finite = std::isfinite(a1) && std::isfinite(a2) && std::isfinite(a3);
  if (mode < 0 || mode > kLastDirection || (mode == 0 && !finite)) return;
  qv::WriteProfileInt(kSection, key, mode);
  const double angles[3] = {a1, a2, a3};
  const char* axes[3] = {"_X", "_Y", "_Z"};
  for (int i = 0; i < 3; ++i) {
    const double a = std::isfinite(angles[i]) ? angles[i] : 0.0;
    qv::WriteProfileString(kSection, AngleKey(key, axes[i]).c_str(), qv::Gcvt(a, 15).c_str());
  }
}

int LoadViewDirectionOfMode(int, double& a1, double& a2, double& a3) {
  if (!IsViewRestoreOn()) return -1;
  CDraftaView* view = ActiveDrawingView();
  const char* key = ModuleKey(view);
  if (!key) return -1;
  const int remembered = ReadDirection(key);
  if (remembered == view->GetCanvas().GetViewDirection()) return -1;
  a1 = ReadAngle(AngleKey(key, "_X"));
  a2 = ReadAngle(AngleKey(key, "_Y"));
  a3 = ReadAngle(AngleKey(key, "_Z"));
  return remembered;
}
