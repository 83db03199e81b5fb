// Ingra, the import library: the object-building interface CApiImpKx through which an older format
// module (a library loaded by name, entry "_Import@12") builds layers, collections (groups) and
// typed structures without knowing the drawing classes, and the entries Import2 and Import3
// (ingraentries.cpp) that run such a module and hand what it built to the program as a transfer
// file: the font table, then the object list of the layers.
//
// State is module-wide and serves one build at a time; results are long integers: an index or 1
// for success, -1 (or 0 where said) for failure. Nothing throws across the interface.
//
// The structure records are native C++ records (pointers at their natural width); a record given
// with a size below its layout is refused, and every count in it is checked against the data.
// Curve records in one collection draw into one curve: a record that starts where the last one
// ended goes on with its contour, and a module says which contours it makes closed (BeginContour,
// EndContour); circles and triangles are closed by themselves.
// Built: markers, curves (B-spline, polyline, segment, arcs, circles, triangle), B-spline surfaces,
// cylinders, spheres and tori, 32-bit images, paragraphs of styled runs and the material.
#pragma once

#include <cstdint>

class CTravail;
class CWnd;

#define INGRA_EXPORT __attribute__((visibility("default")))

struct tag_RGBCOLOR {
  uint32_t colour;  // red in the low byte; the high byte is ignored
};
struct tag_Material {
  double x, y, z, width, height, thickness;
};
struct tag_Margin {
  double left, bottom, firstDepth, right, top, secondDepth;
};
struct tag_Point3D {
  double x, y, z;
};

// The structure records, one layout per type code.
struct StructureMarker {  // 2
  tag_Point3D position;
};
struct StructureBSpline {  // 4
  int32_t flags;
  int32_t degree;
  int32_t count;         // poles
  const double* poles;   // count x (x, y, z, weight)
  const double* knots;   // count + degree + 1, or null
};
struct StructurePolyline {  // 8
  const tag_Point3D* points;
  int32_t count;  // at least 2
};
struct StructureArc {  // 49, and 16 with the plane vector
  tag_Point3D centre, start, end;
  int32_t direction;  // 0 counter-clockwise
  int32_t unused;
};
struct StructurePlaneArc {  // 16
  StructureArc arc;
  tag_Point3D plane;
};
struct StructureCircle {  // 17
  tag_Point3D centre;
  double radius;
  int32_t reverse;
  int32_t unused;
};
struct StructurePlaneCircle {  // 18
  tag_Point3D centre, plane;
  double radius;
  int32_t reverse;
  int32_t unused;
};
struct StructureTriangle {  // 41: the fourth point is not read
  tag_Point3D points[4];
};
struct StructureSegment {  // 48
  tag_Point3D start, end;
};

struct StructureSurface {  // 19
  int32_t flagsU, flagsV;
  int32_t degreeU, degreeV;
  int32_t countU, countV;  // poles in u and in v
  const double* poles;     // countU x countV x (x, y, z, weight), u fastest
  const double* knotsU;    // countU + degreeU + 1, or null for uniform knots
  const double* knotsV;
};
struct StructureImage {  // 21
  uint16_t width, height;
  uint32_t unused;
  uint32_t byteCount;      // of the pixels; more than width x height x 4 is cut
  const uint32_t* pixels;  // bottom row first
};
struct StructureCylinder {  // 32
  double length, radius;
  tag_Point3D base, axis;  // the axis direction of any length
};
struct StructureSphere {  // 38
  tag_Point3D centre;
  double radius;
};
struct StructureTorus {  // 39
  double tubeRadius, radius;  // the tube's, and that of the circle through the tube's centres
  tag_Point3D centre, axis;
};
// 50: a paragraph of runs, each with its own character attributes.
struct StructureParagraphPlace {
  tag_Point3D point;  // insertion point
  double width;       // the width available to the lines
  int32_t mode;       // 0 plain, 1 turned a quarter turn clockwise, 2 turned to angle
  int32_t unused1;
  double angle;          // radians, mode 2
  int32_t turnCharacters;  // mode 2: nonzero turns every character by the angle too
  int32_t unused2;
};
struct StructureParagraphRun {
  uint32_t length;          // of the text, in bytes
  const char16_t* text;     // UTF-16
  const char* font;         // an installed font's name; null or unknown: the paragraph's font
  int32_t colour;           // index 0 to 9 into the work's colour table; other values mean 0
  double height;            // metres
  double width;             // width factor
  double characterField64;  // no counterpart in this suite's character attributes (not read)
  int32_t underline;
  int32_t unused1;
  double underlineOffset;   // used when underline is set
  double slant;             // the character angle, radians; used when not 0
  int32_t script;           // 0 normal, 1 index, 2 exponent (limited to 0..2)
  int32_t unused2;
  double rotation;          // of each character against its base line (not in mode 1)
  int32_t spacingMode;      // three bits
  int32_t rightToLeft;      // nonzero: right to left
};
struct StructureParagraph {
  int32_t skip;              // nonzero: nothing is built, the structure stays free
  uint32_t flags;            // bits 0-1 hanging base line, 2-3 alignment code, 4-5 justified
  int32_t placeSize;         // sizeof(StructureParagraphPlace)
  StructureParagraphPlace* place;
  int32_t runCount;
  const StructureParagraphRun* runs;
};
// 51: a tag_Material.

class INGRA_EXPORT CApiImpKx {
 public:
  // Resets the build; the work object must be set first (SetWork) for layers to be made.
  CApiImpKx();
  ~CApiImpKx();
  CApiImpKx& operator=(const CApiImpKx&) { return *this; }

  long Reset();
  // As Reset, and every layer made in the build goes with all it holds.
  long DeleteAll();
  char* GetFileName();
  char* SetFileName(char* path);
  long SetUnit(long) { return 0; }
  long GetUnit() { return 0; }

  long NewCalques();
  // Gives a live layer the name of the format's own layer ("Import %d" until then): 1, or -1 for
  // anything but a live layer or a null or empty name.
  long SetCalqueName(long i, const char* name);
  long ActiveCalques(long i);
  long DeleteCalques(long i);
  long EnumCalque(long i);
  long GetNbCalques();
  long GetIndexCalquesActive();

  long NewCollection(long parent);
  long ActiveCollection(long i);
  long DeleteCollection(long i);
  long GetNbCollection();
  long CollectionGetIndexPere(long i);
  long GetIndexCollectionActive();

  long NewStructure(long type, long raw);
  long StructureSetData(void* data, long size);
  long ActiveStructure(long) { return -1; }
  long DeleteStructure(long) { return -1; }
  long StructureGetIndexPere(long) { return -1; }
  long GetStructureColor(tag_RGBCOLOR&) { return -1; }
  long GetZDefault(double&) { return -1; }
  long EcritQuestion(char*) { return -1; }
  // A contour the module makes of several records, closed or not: the curve records that follow
  // in the active collection (polylines, segments, arcs, B-splines) make one new contour, each
  // going on from the end of the one before (a start apart from it is reached by a straight
  // segment), until EndContour. 1, or -1 without an active live collection.
  long BeginContour();
  // Ends the contour begun by BeginContour; closed nonzero closes it: an end within a nanometre
  // of its start is put on the start, else the straight segment back to the start is added.
  // Nothing goes on from it afterwards. 1, or -1 when no contour was begun or nothing was drawn.
  long EndContour(long closed);
  long GetNbStructure();
  long GetIndexStructureActive();
  long SetStructureColor(tag_RGBCOLOR colour);
  // The picture of the active structure (a created image) at the file's resolution in dots per
  // inch across and up, instead of 72: its lower left corner stays. 1, or -1 for anything but a
  // created image or a resolution that is not positive.
  long SetImageResolution(double xDotsPerInch, double yDotsPerInch);

  long SetMaterial(tag_Material* material);
  long GetMaterial(tag_Material& material);
  long SetMargin(tag_Margin* margin);
  long GetMargin(tag_Margin& margin);
  long SetZDefault(double) { return -1; }

  // A new report file of that name (an existing file is never overwritten): the report is then
  // enabled. Returns the current report name.
  char* SetRapportFileName(char* name);
  // The report name while the report is enabled, else null.
  char* GetRapportFileName();
  // Appends the text: its length, 0 for a null text, -1 without a report or when it cannot be
  // written.
  long EcritRapport(char* text);
  long EcritMessage(char* text, char* caption);
  void SetPourcentage(int percent);
  // 1 once the user pressed Cancel in the progress dialog; 1 without a progress dialog.
  int IsUserStop();

  // ---- the build's owner (the entries, the tests)

  // The work object that receives the layers (the caller's); null ends the build's access to it.
  static void SetWork(CTravail* work);
  static CTravail* GetWork();
  // The report the entries open for a build: enabled at once, never an existing file.
  static void UseReport(const char* path);
};
