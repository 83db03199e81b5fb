// The plug-in's frame: start-up and unload, the hand-shake with the main program, the kind
// table's profile sections, the toolpath colours and the rule exports on kinds.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <string>

#include "parampcr.h"
#include "records/pcrkinds.h"
#include "shell/unitvalues.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

constexpr const char* kProfileFile = "CONFIG\\PATHRA98.INI";

// Section of each command id 0 to 19.
const char* const kSections[20] = {
    "KXREC",
    "PATHRA98_DRILLING",
    "PATHRA98_ENGRAVING2D",
    "PATHRA98_CUTTING2D",
    "PATHRA98_MILLING2D",
    "PATHRA98_SWEEPING",
    "PATHRA98_CONTOURNING",
    "PATHRA98_LASER",
    "PATHRA98_CUTTING3D",
    "PATHRA98_ENGRAVING3D",
    "PATHRA98_INTAGLIO",
    "PATHRA98_SEQUENCE",
    "PATHRA98_FINISHING",
    "PATHRA98_3DFINISHING",
    "PATHRA98_RELIVO",
    "PATHRA98_RELIVOSEQUENCE",
    "PATHRA98_EMBOSSING",
    "PATHRA98_VINYL",
    "PATHRA98_LASER_ENGRAVE",
    "PATHRA_TOOLPATH_LASER_RELIVO",
};

constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

// Eight colours, one per number the counter yields: green, cyan, magenta and yellow twice.
const COLORREF kColours[8] = {Rgb(0, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(255, 255, 0),
                              Rgb(0, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(255, 255, 0)};

int g_colourCounter = 0;
unsigned char g_display = 0;

// Sets the application's flag when a key or a mouse button goes down anywhere.
class InputWatcher : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        GetPathra98App()->NoteInput();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

QPointer<InputWatcher>& Watcher() {
  static QPointer<InputWatcher> watcher;
  return watcher;
}

void WatchInput() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || Watcher()) return;
  Watcher() = new InputWatcher;
  Watcher()->setParent(app);
  app->installEventFilter(Watcher());
}

// The library's life: the application object is made, then initialised; at unload it exits.
struct PluginLife {
  PluginLife() { GetPathra98App()->InitInstance(); }
  ~PluginLife() { GetPathra98App()->ExitInstance(); }
};

}  // namespace

CPathra98App* GetPathra98App() {
  static CPathra98App app;
  return &app;
}

static const PluginLife g_life;

// ---- the application object

bool CPathra98App::InitInstance() {
  PrepareRootPath();
  qv::ui::EnsureModuleStrings(kPathra98Module);
  {
    qv::ui::ModuleScope scope(kPathra98Module);
    LoadUnitTable();
  }
  WatchInput();
  return true;
}

void CPathra98App::ExitInstance() {
  ClearUnitTable();
  if (QCoreApplication* app = QCoreApplication::instance(); app && Watcher()) {
    app->removeEventFilter(Watcher());
    delete Watcher().data();
  }
}

void CPathra98App::PrepareRootPath() {
  // The installation root is the parent of the executable's folder; the platform keeps it.
  std::string root = qv::InstallRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::snprintf(m_root, sizeof m_root, "%s", root.c_str());
  // The profile is named relative to the root, so that it follows the root wherever it is set.
  qv::SetProfileFile(kProfileFile);
  std::snprintf(m_profile, sizeof m_profile, "%s/CONFIG/PATHRA98.INI", m_root);
  std::snprintf(m_help, sizeof m_help, "%s/LANGUAGE/US/HELP/index.html", m_root);
}

void CPathra98App::SetHelpPath(const char* path) { std::snprintf(m_help, sizeof m_help, "%s", path ? path : ""); }

bool CPathra98App::IsInputPending() {
  if (m_inputPending) return true;
  WatchInput();  // a Qt application made after the library was loaded
  return m_inputPending;
}

PathraModuleState::PathraModuleState() { qv::ui::EnsureModuleStrings(kPathra98Module); }

std::string PathraString(unsigned id, const char* fallback) {
  qv::ui::EnsureModuleStrings(kPathra98Module);
  std::string text;
  if (!qv::ui::FindModuleString(kPathra98Module, id, text)) text = fallback ? fallback : "";
  return text;
}

const char* GetPcrSectionName(int commandId) {
  return commandId >= 0 && commandId < 20 ? kSections[commandId] : nullptr;
}

// ---- exports

int32_t BonjourPathra98(PathraLookupFn lookup) {
  if (!lookup) return 1;
  if (const char* help = lookup(nullptr, "DRAFTA", "HLP")) GetPathra98App()->SetHelpPath(help);
  // The language library: <root>/LANGUAGE/<lng>/PATHRA98<lng>.DLL. Its folder names the language
  // whose table becomes the plug-in's (a library that does not load is ignored).
  if (const char* library = lookup(nullptr, "PATHRA98", "DLL")) {
    std::string path = library;
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) {
      const std::string folder = path.substr(0, slash);
      const size_t start = folder.find_last_of("/\\");
      const std::string language = start == std::string::npos ? folder : folder.substr(start + 1);
      if (!language.empty() && qv::ui::EnsureModuleStrings(kPathra98Module, language.c_str())) {
        qv::ui::ModuleScope scope(kPathra98Module);
        LoadUnitTable();
      }
    }
  }
  return 1;
}

int32_t PATHRAGetNumColoForToolPath() {
  const int number = g_colourCounter;
  g_colourCounter = (g_colourCounter + 1) % 8;
  return number;
}

COLORREF PATHRAGetColor(int number) { return kColours[number >= 0 && number < 8 ? number : 0]; }

void PATHRASetDisplay(bool display) { g_display = display ? 1 : 0; }

bool PathraIsPcrGroupRespectAvalaible(CPTypePcr kind) { return (kind >= 0 && kind <= 13) || (kind >= 16 && kind <= 18); }

bool IsPathCanBeCreate(CPTypePcr kind, int32_t, int32_t images, int32_t reliefs, int32_t closedContours,
                       int32_t openContours) {
  const int64_t contours = static_cast<int64_t>(closedContours) + openContours;
  switch (kind) {
    case kPcrPlotting:
      return images > 0 || (images == 0 && contours > 0);
    case kPcrDrilling:
    case kPcrMilling2D:
      return images == 0 && contours > 0;
    case kPcrEngraving2D:
    case kPcrCutting2D:
    case kPcrSweeping:
    case kPcrContouring:
    case kPcrCutting3D:
    case kPcrEngraving3D:
    case kPcrIntaglio:
    case kPcrSequence:
    case kPcrFinishing:
    case kPcrFinishing3D:
    case kPcrEmbossing:
      return closedContours > 0;
    case kPcrLaser:
    case kPcrLaserEngrave:
      return contours > 0 && reliefs == 0;
    case kPcrVinyl:
      return images == 0 && contours > 0 && reliefs == 0;
    case kPcrRelivo:
    case kPcrRelivoSequence:
    case kPcrRelivoLaser:
      return reliefs > 0;
    case kPcrAnyKind:
      return true;
    default:
      return false;
  }
}

bool IsPathCanBeCreateWithoutSelection(CPTypePcr kind) {
  return kind == -5 || kind == -4 || kind == -3 || kind == -1 || (kind >= 0 && kind <= 13) ||
         (kind >= 16 && kind <= 18);
}

bool IsPathUsedRelivo(CPTypePcr kind) {
  return kind == kPcrRelivo || kind == kPcrRelivoSequence || kind == kPcrRelivoLaser;
}
