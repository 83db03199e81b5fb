// Measurement tools: distance, size and angle by rubber band (each measurement restarts at once
// so that the last one stays on screen), and the perimeter, area and volume of the object clicked
// on. The results go to the prompt pane; the drawing is never changed.
#include <cmath>

#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/unitvalues.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolsolids_internal.h"
#include "tools/toolmeasure_internal.h"

namespace {

// Measures by rubber band, or takes a ready perimeter, area or volume, and writes the result as
// text to the document's prompt. Distance and size run through RestartingMeasure with their own
// start, show and finish steps; the angle has its own switch because Shift moves its vertex. In
// all three an apply at step 0 starts a measurement, and one at step 100 ends it and dispatches
// another apply to start the next. The points are file-static and shared, so finished values must
// be taken before that restart. Lengths are in metres and angles in radians until they are
// formatted.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The gesture of tools 500 to 502: first point, current point, vertex.
CVect3D measureA, measureC, measureM;

// atan2 of the differences, 0 when both are 0.
double Direction(double dy, double dx) { return dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx); }

// Each missing link (document, root or support) leads to unit 0, which the area and volume tables
// below label as millimetres.
int DocumentUnit(CDraftaDoc* doc) {
  CTravail* root = doc ? doc->GetTravail() : nullptr;
  CSupport* support = root ? root->GetSupport() : nullptr;
  return support ? support->GetUnit() : 0;
}

// Formats in whichever unit is current, so callers set the unit with SetCurrentUnit first.
CString Length(double metres) { return CLengthValue(metres).Format(); }

}  // namespace

double MeasuredAngle(double ax, double ay, double mx, double my, double cx, double cy) {
  // Each direction lies between -180 and 180 degrees, so the difference can reach 360. Legs at 170
  // and -170 degrees differ by 340, which the fold below turns into 20. A leg of zero length
  // counts as pointing along +X.
  double angle = std::fabs(Direction(ay - my, ax - mx) - Direction(cy - my, cx - mx));
  // The angle between the legs, whichever side of the half-turn the two directions fall.
  if (angle > 3.14159265358979323846) angle = 2 * 3.14159265358979323846 - angle;
  return angle;
}

void AreaInUnit(int unit, double area, double& value, const char*& text) {
  // The factor from metres to the current unit, not to the unit passed in: the caller must have
  // made that same unit current, or number and label would disagree.
  const double k = ToDisplayUnit(1.0);
  switch (unit) {
    // An area scales with the square of the length factor: at 1000 mm to the metre, 0.02 square
    // metres become 20,000. Unit codes without a case keep the metre value and label.
    case 0: value = area * k * k, text = "mm x mm"; break;
    case 4: value = area * k * k, text = "cm x cm"; break;
    case 1: value = area * k * k, text = "inch x inch"; break;
    case 6: value = area * k * k, text = "feet x feet"; break;
    default: value = area, text = "m x m"; break;
  }
}

void VolumeInUnit(int unit, double volume, double& value, const char*& text) {
  const double k = ToDisplayUnit(1.0);
  switch (unit) {
    // Millimetres and centimetres use fixed powers of ten and do not depend on the current unit,
    // unlike inches and feet, which cube k.
    case 0: value = volume * 1e9, text = "mm x mm x mm"; break;
    case 4: value = volume * 1e6, text = "cm x cm x cm"; break;
    case 1: value = volume * k * k * k, text = "inch x inch x inch"; break;
    case 6: value = volume * k * k * k, text = "feet x feet x feet"; break;
    default: value = volume, text = "m x m x m"; break;
  }
}

// ---- prompts

void CDrawCanvas::ShowDistance(double distance, double direction) {
  SetCurrentUnit(DocumentUnit(GetDocument()));
  CString text;
  // The CString temporaries live until the end of this full statement, so their character pointers
  // stay valid during Format. The casts are needed because a %s argument must be a plain pointer.
  text.Format("Distance : %s, Angle : %3.3f", static_cast<const char*>(Length(distance)),
              direction * kDegreesPerRadian);
  GetDocument()->SetPrompt(text);
}

void CDrawCanvas::ShowSize(double width, double height) {
  SetCurrentUnit(DocumentUnit(GetDocument()));
  CString text;
  text.Format("Width: %s, Height %s, Diagonal %s", static_cast<const char*>(Length(width)),
              static_cast<const char*>(Length(height)), static_cast<const char*>(Length(std::hypot(width, height))));
  GetDocument()->SetPrompt(text);
}

void CDrawCanvas::ShowAngle(double angle) {
  // No unit is set here, since degrees do not depend on the material.
  CString text;
  text.Format("Angle : %3.3f degree(s)", angle * kDegreesPerRadian);
  GetDocument()->SetPrompt(text);
}

void CDrawCanvas::ShowPerimeter(double length) {
  SetCurrentUnit(DocumentUnit(GetDocument()));
  CString text;
  text.Format("Perimeter: %s", static_cast<const char*>(Length(length)));
  GetDocument()->SetPrompt(text);
}

namespace {

// "<label> <value> <unit>" in the document's unit.
void ShowQuantity(CDrawCanvas& canvas, const char* label, double quantity,
                  void (*inUnit)(int, double, double&, const char*&)) {
  // Read once and used both for SetCurrentUnit and for the conversion, which keeps factor and
  // label in step. The unit must be made current before inUnit runs, because the converters ask
  // for the current factor.
  const int unit = DocumentUnit(canvas.GetDocument());
  SetCurrentUnit(unit);
  double value = 0;
  const char* unitText = "";
  inUnit(unit, quantity, value, unitText);
  CString text;
  // %g keeps six significant digits and turns to exponents for large values: 0.002 cubic metres in
  // millimetres shows as 2e+06.
  text.Format("%s %g %s", label, value, unitText);
  canvas.GetDocument()->SetPrompt(text);
}

}  // namespace

void CDrawCanvas::ShowArea(double area) { ShowQuantity(*this, "Area :", area, AreaInUnit); }

void CDrawCanvas::ShowVolume(double volume) { ShowQuantity(*this, "Volume :", volume, VolumeInUnit); }

// ---- distance, size and angle

namespace {

// Tools 500 and 501: a press starts a measurement at the cursor (startBand records the first
// point and makes the band), moves and the release show it, the apply ends it, starts the next
// one where it ended and moves the pointer back to the point finish() gives.
template <class StartBand, class Show, class Finish>
void RestartingMeasure(CDrawCanvas& canvas, int event, int flags, int cursorId, StartBand startBand, Show show,
                       Finish finish) {
  CDraftaDoc* doc = canvas.GetDocument();
  // A snapshot for this call. The applies dispatched below enter the tool again and read the step
  // afresh, while this call stays in the branch it chose.
  const int step = doc->GetToolStep();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  if (solidtools::CommonPrimitiveEvent(canvas, event, flags, cursorId)) return;
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove:
      if (step != 100) break;
      measureC = cursor.world;
      if (CElasticShape* band = canvas.GetRubberBand()) band->MoveTo(cursor, nullptr);
      show();
      if (event == kToolEventRelease) canvas.DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      // Starting: the step and unit are set and any earlier band ended before the new one is made.
      // startBand also stores the first point, so it must run before any show().
      if (step == 0) {
        doc->SetToolStep(100);
        SetCurrentUnit(DocumentUnit(doc));
        canvas.EndElastic();
        CElasticShape* band = startBand(cursor.world);
        band->Begin(cursor, nullptr);
        canvas.SetRubberBand(band);
      } else if (step == 100) {
        measureC = cursor.world;
        canvas.EndElastic();
        // finish() has to run before the nested apply, whose startBand overwrites measureA; its
        // result is kept by value for the same reason.
        const CVect3D back = finish();
        doc->SetToolStep(0);
        // With the step back at 0 this apply starts the next measurement at the end point, and
        // only then does the pointer move. After a drag from (0,0) to (3,4) the new band starts at
        // (3,4) and the pointer returns to (0,0), so the same length of 5 is spanned. Moving the
        // pointer first would start the band at the wrong end.
        canvas.DispatchToolEvent(kToolEventApply, flags);
        canvas.MoveCursorTo(back);
      }
      break;
    default: break;
  }
}

}  // namespace

void CDrawCanvas::DistanceTool(int event, int flags) {
  RestartingMeasure(
      *this, event, flags, 30994,
      [this](const CVect3D& at) {
        measureA = at;
        return new CElasticMeasureLine(this);
      },
      [this] {
        ShowDistance((measureA - measureC).Norm(),
                     std::fabs(Direction(measureC.y - measureA.y, measureC.x - measureA.x)));
      },
      [this] {
        // Leaves the distance, in metres, in the document's tool value as well as in the prompt.
        GetDocument()->SetToolValue((measureA - measureC).Norm());
        return CVect3D(measureA);
      });
}

void CDrawCanvas::SizeTool(int event, int flags) {
  RestartingMeasure(
      *this, event, flags, 30995,
      [this](const CVect3D& at) {
        // Only x and y are recorded; measureA.z may be left from another tool, which is why the
        // finish step takes its z from measureC.
        measureA.x = at.x;
        measureA.y = at.y;
        return new CElasticWorldRect(this);
      },
      [this] { ShowSize(std::fabs(measureA.x - measureC.x), std::fabs(measureA.y - measureC.y)); },
      [] { return CVect3D(measureA.x, measureA.y, measureC.z); });
}

void CDrawCanvas::AngleTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  const int step = doc->GetToolStep();
  const CCursorPoint& cursor = GetCurrentPoint();
  const bool shift = (flags & kToolFlagShift) != 0;
  if (solidtools::CommonPrimitiveEvent(*this, event, flags, 30996)) return;
  switch (event) {
    case kToolEventRelease:
    case kToolEventMove: {
      if (step != 100) break;
      // Gives null when there is no band or one of another type; the points and the prompt are
      // updated all the same.
      auto* band = dynamic_cast<CElasticAngle*>(GetRubberBand());
      if (shift) {
        // Shift moves the vertex alone and leaves both ends in place. From a press at (0,0), a
        // vertex set at (1,0) and an end at (1,1) give directions of 180 and 90 degrees, hence an
        // angle of 90.
        measureM.x = cursor.world.x;
        measureM.y = cursor.world.y;
        if (band) band->SetMiddle(cursor);
      } else {
        measureC = cursor.world;
        if (band) band->MoveTo(cursor, nullptr);
      }
      ShowAngle(MeasuredAngle(measureA.x, measureA.y, measureM.x, measureM.y, measureC.x, measureC.y));
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    }
    case kToolEventApply:
      if (step == 0) {
        doc->SetToolStep(100);
        // The vertex starts on the first point, so until Shift moves it the first leg has no
        // length and the angle shown is that of the second leg against the X axis, from 0 to 180
        // degrees.
        measureA.x = measureM.x = cursor.world.x;
        measureA.y = measureM.y = cursor.world.y;
        EndElastic();
        auto* band = new CElasticAngle(this);
        band->Begin(cursor, nullptr);
        SetRubberBand(band);
      } else if (step == 100) {
        // A release with Shift also arrives here; it fixes the vertex and leaves the band and step
        // 100 alone, so the gesture goes on to its end point.
        if (shift) {
          measureM.x = cursor.world.x;
          measureM.y = cursor.world.y;
          break;
        }
        measureC = cursor.world;
        EndElastic();
        // Built before the nested apply, which replaces measureA with the new start. The z comes
        // from the end point, as measureA has only x and y set here.
        const CVect3D back(measureA.x, measureA.y, measureC.z);
        doc->SetToolStep(0);
        // The same restart order as for distance and size: step 0, new measurement at the end
        // point, then the pointer back to the old start.
        DispatchToolEvent(kToolEventApply, flags);
        MoveCursorTo(back);
      }
      break;
    default: break;
  }
}
