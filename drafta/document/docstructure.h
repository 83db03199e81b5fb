// The structural and conversion commands of the document (docstructure*.cpp): what they share
// between their sources, and the settings the segmentation and wrapping commands keep while the
// program runs (never stored; the projection onto surfaces reads them too).
#pragma once

class CCalque;
class CDraftaDoc;
class CObDrafta;
class CObList;
class CZone;

// Lengths in metres.
struct SegmentationSettings {
  double maxChordError = 0.00005;
  double maxLength = 0.0001;
  double markerAccuracy = 0.0001;
  int parameterDirection = 1;  // 0 "Iso U/W", 1 "Iso W/U"
  int segmentFirst = 1;        // "Activate segmentation" before wrapping
};
SegmentationSettings& SegmentSettings();

namespace docstructure {

// The objects of a list oldest selected first (the list's tail first): only drawing objects.
void OldestFirst(CObList& objects, CObList& out);
// The object as a group, or null.
CZone* AsGroup(CObDrafta* object);
// A new group holding the object (taken over), its box refreshed.
CZone* Wrap(CObDrafta* object);
// Plays one of the program's sounds when the switch read at start-up and the profile's switch
// (section SOUND, key SOUND) are both on; returns at the end of the sound.
void PlayCommandSound(const char* name);
// The document's wait cursor while it lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
// Shift or Control held down at this moment.
bool ShiftOrControlDown();
// Command ID_SEGMENTATION: the segmentation dialog with the kept lengths, then SegmentSelection with the
// lengths accepted (kept for the next use); nothing on Cancel.
void RunSegmentationCommand(CDraftaDoc& doc);

}  // namespace docstructure
