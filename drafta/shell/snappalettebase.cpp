// Window placement of the palettes and the link to their document.
#include "shell/snappalettebase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "shell/mainframe.h"
#include "ui/dialogfit.h"
#include "win/profile.h"

namespace {

constexpr const char kKey[] = "WindowPos";

// One whole number of the field list: blanks, an optional sign, digits, within [low, high].
bool ReadField(const char*& p, long long low, long long high, long long& value) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(start, &end, 10);
  if (errno == ERANGE || v < low || v > high) return false;
  p = end;
  value = v;
  return true;
}

}  // namespace

bool ParseWindowPlacement(const char* text, WindowPlacementRecord& out) {
  if (!text) return false;
  long long f[10];
  const char* p = text;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) {
      if (*p != ',') return false;
      ++p;
    }
    // The two leading fields are unsigned: a negative number wraps as the C library reads it.
    const long long low = -0x80000000LL;
    const long long high = i < 2 ? 0xFFFFFFFFLL : 0x7FFFFFFFLL;
    if (!ReadField(p, low, high, f[i])) return false;
  }
  // Ten fields and no more: an eleventh number or a stray character is a damaged value.
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return false;
  out.flags = static_cast<UINT>(f[0]);
  out.showCmd = static_cast<UINT>(f[1]);
  out.minX = static_cast<int>(f[2]);
  out.minY = static_cast<int>(f[3]);
  out.maxX = static_cast<int>(f[4]);
  out.maxY = static_cast<int>(f[5]);
  out.left = static_cast<int>(f[6]);
  out.top = static_cast<int>(f[7]);
  out.right = static_cast<int>(f[8]);
  out.bottom = static_cast<int>(f[9]);
  return true;
}

std::string FormatWindowPlacement(const WindowPlacementRecord& w) {
  char text[160];
  std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", w.flags, w.showCmd, w.minX, w.minY, w.maxX,
                w.maxY, w.left, w.top, w.right, w.bottom);
  return text;
}

WindowPlacementRecord GetWindowPlacement(const QWidget* window) {
  WindowPlacementRecord w;
  if (!window) return w;
  const bool maximised = window->isMaximized();
  const QRect r = maximised || window->isMinimized() ? window->normalGeometry() : window->geometry();
  w.flags = maximised ? 2 : 0;
  w.showCmd = maximised ? 3 : window->isMinimized() ? 2 : 1;
  w.left = r.left();
  w.top = r.top();
  w.right = r.left() + r.width();
  w.bottom = r.top() + r.height();
  return w;
}

void SetWindowPlacement(QWidget* window, const WindowPlacementRecord& w) {
  if (!window) return;
  const long long width = static_cast<long long>(w.right) - w.left;
  const long long height = static_cast<long long>(w.bottom) - w.top;
  // A placement kept from another screen (or a damaged one) still shows the window on this one.
  if (width > 0 && height > 0 && width <= 32767 && height <= 32767)
    window->setGeometry(qv::ui::KeptReachable(QRect(w.left, w.top, int(width), int(height)), window));
  else
    window->move(qv::ui::KeptReachable(QRect(QPoint(w.left, w.top), window->size()), window).topLeft());
  if (w.showCmd == 3) window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void PlaceNearMainWindow(QWidget* window) {
  if (!window) return;
  // Each window placed for the first time in a run steps down and right from the one before,
  // over the main window's drawing area, so that none hides another's title bar.
  static int placed = 0;
  const int step = 28 * (placed++ % 12);
  QRect r(QPoint(0, 0), window->size());
  const CMainFrame* main = GetMainFrame();
  const QWidget* mainWindow = main ? main->GetWidget() : nullptr;
  if (mainWindow && mainWindow->isVisible()) {
    r.moveTopLeft(mainWindow->geometry().topLeft() + QPoint(110 + step, 130 + step));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    r.moveCenter(screen->availableGeometry().center() + QPoint(step, step));
  }
  window->setGeometry(qv::ui::KeptOnScreen(r, window));
}

bool RestoreWindowPlacement(QWidget* window, const char* section) {
  WindowPlacementRecord w;
  const std::string text = qv::GetProfileString(section, kKey, "");
  if (!ParseWindowPlacement(text.c_str(), w)) {
    PlaceNearMainWindow(window);
    return false;
  }
  SetWindowPlacement(window, w);
  return true;
}

void SaveWindowPlacement(const QWidget* window, const char* section) {
  if (!window) return;
  qv::WriteProfileString(section, kKey, FormatWindowPlacement(GetWindowPlacement(window)).c_str());
}

std::vector<int> ProfileKeyIndices(const char* section, const char* prefix, long long count) {
  std::vector<int> indices;
  const std::string& file = qv::ModuleProfile().File();
  if (count <= 0 || file.empty()) return indices;
  std::vector<char> keys(4096);
  for (;;) {
    const DWORD n = GetPrivateProfileString(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                                            file.c_str());
    if (n + 2 < keys.size()) break;
    keys.resize(keys.size() * 2);
  }
  const size_t prefixLength = std::strlen(prefix);
  for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) {
    if (strncasecmp(k, prefix, prefixLength) != 0 || !k[prefixLength]) continue;
    long long v = 0;
    bool digits = true;
    for (const char* p = k + prefixLength; *p && digits; ++p) {
      digits = *p >= '0' && *p <= '9';
      v = v * 10 + (*p - '0');
      if (v > 0x7FFFFFFF) digits = false;
    }
    if (digits && v < count) indices.push_back(static_cast<int>(v));
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

CDraftaDoc* ActiveDraftaDocument() {
  auto active = DocServices().activeView;
  CView* view = active ? active() : nullptr;
  return view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
}

CPaletteDocLink::~CPaletteDocLink() { Bind(nullptr); }

void CPaletteDocLink::Bind(CDraftaDoc* document) {
  if (CDocument* old = GetDocument(); old && old != document) old->RemoveView(this);
  if (document && GetDocument() != document) document->AddView(this);
}

CDraftaDoc* CPaletteDocLink::Bound() const { return dynamic_cast<CDraftaDoc*>(GetDocument()); }

CDraftaDoc* CPaletteDocLink::Get() {
  if (CDraftaDoc* doc = Bound()) return doc;
  CDraftaDoc* active = ActiveDraftaDocument();
  Bind(active);
  return active;
}

CModelessPalette::CModelessPalette(const qv::ui::DialogTemplate& tmpl, const char* placementSection)
    : KxDialog(tmpl), m_placementSection(placementSection), m_life(std::make_unique<QObject>()) {}

CModelessPalette::~CModelessPalette() {
  if (m_forget) m_forget();
}

void CModelessPalette::Close() {
  if (m_closing) return;
  m_closing = true;
  if (QWidget* window = GetWidget()) {
    SaveWindowPlacement(window, m_placementSection);
    EndDialog(IDCANCEL);
  }
  QPointer<QObject> alive(m_life.get());
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this, alive] {
        if (alive) DestroyNow();
      },
      Qt::QueuedConnection);
}

void CModelessPalette::Destroy() {
  if (!m_closing)
    if (QWidget* window = GetWidget()) SaveWindowPlacement(window, m_placementSection);
  m_closing = true;
  DestroyNow();
}

void CModelessPalette::DestroyNow() {
  BeforeDestroy();
  DestroyWindow();
  delete this;
}
