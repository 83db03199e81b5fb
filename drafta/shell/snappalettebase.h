// What the modeless palettes of the shell share (the snap palette, the colour palette):
//
// - the window placement they keep in their own profile section, key "WindowPos", in the form
//   "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" (flags, show command, minimised x and y, maximised x and y,
//   normal rectangle left, top, right, bottom), applied only when all ten fields read and
//   nothing follows them;
// - the link to the document a palette acts on. The link is a view of that document without a
//   window: when the document is closed or destroyed it detaches its views, so the palette
//   learns that its document is gone instead of keeping a dangling pointer, and then binds
//   itself to the active document of the main frame (or to none).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxdialog.h"
#include "ui/document.h"
#include "win/windefs.h"

class CDraftaDoc;
class QObject;
class QWidget;

struct WindowPlacementRecord {
  UINT flags = 0;
  UINT showCmd = 1;  // 1 normal, 2 minimised, 3 maximised
  int minX = -1, minY = -1;
  int maxX = -1, maxY = -1;
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The ten fields of a stored placement; false (the record unchanged) when one is missing or is
// not a number in the range of its type, or when anything but blanks follows the tenth.
bool ParseWindowPlacement(const char* text, WindowPlacementRecord& out);
std::string FormatWindowPlacement(const WindowPlacementRecord& placement);

// The placement of a window as it would be stored: flags 2 when maximised, else 0.
WindowPlacementRecord GetWindowPlacement(const QWidget* window);
// Puts the window at the placement's normal rectangle (a rectangle without width or height
// leaves the size as it is), moved onto the screen when its top edge could not be reached there,
// and maximises it when the show command asks for it. A minimised or hidden show command opens
// the window normally.
void SetWindowPlacement(QWidget* window, const WindowPlacementRecord& placement);
// A window shown for the first time: near the main window, each one of a run a step further
// down and right (a cascade), on the screen.
void PlaceNearMainWindow(QWidget* window);
// Reads key "WindowPos" of the section of the application profile and applies it; false, with
// the window placed by PlaceNearMainWindow, when the value is absent or incomplete.
bool RestoreWindowPlacement(QWidget* window, const char* section);
// Writes the window's placement to key "WindowPos" of the section (a failed write is skipped).
void SaveWindowPlacement(const QWidget* window, const char* section);

// The numbers n below `count` for which the section of the application profile has a key made of
// `prefix` and n in decimal ("C12", "NAME_DIRECTORY 3"), in increasing order. Reading a list
// through these, rather than through every number up to a stored count, keeps a damaged count
// from making millions of reads.
std::vector<int> ProfileKeyIndices(const char* section, const char* prefix, long long count);

// The active drawing document of the main frame (through the document services' active view),
// or null.
CDraftaDoc* ActiveDraftaDocument();

// The document a palette acts on, watched through a view of its own.
class CPaletteDocLink : public CView {
 public:
  CPaletteDocLink() = default;
  ~CPaletteDocLink() override;

  // Binds to the document (null unbinds).
  void Bind(CDraftaDoc* document);
  // The bound document while it is open; once it has been closed or destroyed, the active
  // document (bound from then on), or null when there is none.
  CDraftaDoc* Get();
  // The bound document without looking for another.
  CDraftaDoc* Bound() const;
};

// A modeless palette kept in one pointer of its owner. Closing it (Close: Escape, the close box,
// Cancel) stores its placement, hides it and, once the event that closed it has been handled,
// destroys its window, deletes the palette and clears the owner's pointer; Destroy does the same
// at once (the owner's closing of its state windows).
class CModelessPalette : public KxDialog {
 public:
  CModelessPalette(const qv::ui::DialogTemplate& tmpl, const char* placementSection);
  ~CModelessPalette() override;

  void Close();
  void Destroy();
  void OnCancel() override { Close(); }

 protected:
  // How the owner's pointer is cleared when the palette goes.
  void KeepIn(std::function<void()> forget) { m_forget = std::move(forget); }
  // Called just before the window is destroyed.
  virtual void BeforeDestroy() {}

 private:
  void DestroyNow();

  const char* m_placementSection;
  std::function<void()> m_forget;
  bool m_closing = false;
  std::unique_ptr<QObject> m_life;  // gone with the palette: a pending close then does nothing
};
