// Canvas drawing of the document: the dispatch by class, the work plate, layers and groups.
#include "view/canvasdraw.h"

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/foreignobjects.h"
#include "objects/grille.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/pcroutil.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/prefview.h"
#include "text/paragraphe.h"
#include "view/d3tod2.h"
#include "view/drawobjectwalk.h"

namespace {

bool Is(const CObject* o, const CRuntimeClass* c) { return o->IsKindOf(c); }

// The application's latched input test: a long rebuild stops early when the user's input waits
// (the records already made stay well formed; the canvas stays dirty and draws again).
bool InputWaiting(const CanvasDrawState& s) { return s.inputPending && s.inputPending(); }

// One child of a group, by the first class that matches (the group's row order). With
// recording off (generated contents) a tool outline is drawn as the curve it is and a solid is
// skipped.
void DrawGroupChild(CanvasDrawState& s, CObDrafta* c, int record) {
  if (Is(c, RUNTIME_CLASS(CZone))) {
    DrawGroup(s, c, record);
  } else if (record && Is(c, RUNTIME_CLASS(CPcrOutil))) {
    DrawPcrOutil(s, static_cast<CPcrOutil*>(c));
  } else if (Is(c, RUNTIME_CLASS(CCourbe))) {
    DrawCurve(s, static_cast<CCourbe*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CParagraphe))) {
    DrawParagraph(s, static_cast<CParagraphe*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CTrou))) {
    DrawHole(s, static_cast<CTrou*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CMarker))) {
    DrawMarker(s, static_cast<CMarker*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CVbitmap))) {
    DrawRelief(s, static_cast<CVbitmap*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CSurface))) {
    DrawSurface(s, static_cast<CSurface*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CImage))) {
    DrawImage(s, static_cast<CImage*>(c), record);
  } else if (IsForeignKind(c, ForeignKind::kDial)) {
    DrawDial(s, c, record);
  } else if (IsForeignKind(c, ForeignKind::kTable)) {
    DrawTable(s, c, record);
  } else if (Is(c, RUNTIME_CLASS(CObBrep))) {
    if (record) DrawBrep(s, static_cast<CObBrep*>(c));
  } else if (Is(c, RUNTIME_CLASS(CContour))) {
    DrawContour(s, static_cast<CContour*>(c), record);
  } else if (Is(c, RUNTIME_CLASS(CObDraftareedit))) {
    DrawReeditable(s, static_cast<CObDraftareedit*>(c), record);
  }
}

}  // namespace

void DrawDocumentObject(CanvasDrawState& s, CObject* object) {
  if (!object) return;
  // Rows in this order: a class is caught by the first row that matches it or a base of it.
  if (Is(object, RUNTIME_CLASS(CObList))) {
    DrawObjectList(s, *static_cast<CObList*>(object));
    return;
  }
  if (!object->IsKindOf(RUNTIME_CLASS(CObDrafta))) return;
  CObDrafta* o = static_cast<CObDrafta*>(object);
  if (Is(o, RUNTIME_CLASS(CObBrep))) {
    DrawBrep(s, static_cast<CObBrep*>(o));
  } else if (Is(o, RUNTIME_CLASS(CPcrOutil))) {
    DrawPcrOutil(s, static_cast<CPcrOutil*>(o));
  } else if (Is(o, RUNTIME_CLASS(CCourbe))) {
    DrawCurve(s, static_cast<CCourbe*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CParagraphe))) {
    DrawParagraph(s, static_cast<CParagraphe*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CTrou))) {
    DrawHole(s, static_cast<CTrou*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CMarker))) {
    DrawMarker(s, static_cast<CMarker*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CVbitmap))) {
    DrawRelief(s, static_cast<CVbitmap*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CSurface))) {
    DrawSurface(s, static_cast<CSurface*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CImage))) {
    DrawImage(s, static_cast<CImage*>(o), 1);
  } else if (IsForeignKind(o, ForeignKind::kDial)) {
    DrawDial(s, o, 1);
  } else if (IsForeignKind(o, ForeignKind::kTable)) {
    DrawTable(s, o, 1);
  } else if (Is(o, RUNTIME_CLASS(CZone))) {
    DrawGroup(s, o, 1);
  } else if (Is(o, RUNTIME_CLASS(CCalque))) {
    DrawLayer(s, static_cast<CCalque*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CGrille))) {
    DrawGrid(s, static_cast<CGrille*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CRepere))) {
    DrawGuide(s, static_cast<CRepere*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CPlanRepere))) {
    DrawGuides(s, static_cast<CPlanRepere*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CSupport))) {
    DrawMaterial(s, static_cast<CSupport*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CTravail))) {
    DrawWorkPlate(s, static_cast<CTravail*>(o));
  } else if (Is(o, RUNTIME_CLASS(CObDraftareedit))) {
    DrawReeditable(s, static_cast<CObDraftareedit*>(o), 1);
  } else if (Is(o, RUNTIME_CLASS(CToolPathCtn))) {
    CObDrafta* parent = o->GetParent();
    DrawToolPaths(s, o, parent ? parent : s.root);
  } else if (Is(o, RUNTIME_CLASS(CToolPath))) {
    // Drawn from its file at each playback; whether the file is there is asked again then.
    static_cast<CToolPath*>(o)->CheckFile(false);
    s.dc->BeginCallbackObject(o->GetParent(), o, ToolPathDrawCallback);
  }
}

void DrawObjectList(CanvasDrawState& s, CObList& list) {
  for (POSITION pos = list.GetTailPosition(); pos;) DrawDocumentObject(s, list.GetPrev(pos));
}

void DrawWorkPlate(CanvasDrawState& s, CTravail* plate) {
  if (!plate) return;
  CD3toD2& dc = *s.dc;
  const CPrefDraftaView& p = *s.prefs;
  dc.Clear();
  dc.BeginObject(nullptr, plate, 1);
  dc.PushObject(plate);
  if (CSupport* m = plate->GetSupport()) DrawMaterial(s, m, 1);
  if (!p.RepereDevant && plate->GetGuides()) DrawGuides(s, plate->GetGuides(), 1);
  if (!p.GrilleDevant && plate->GetGrid()) DrawGrid(s, plate->GetGrid(), 1);
  if (!s.currentLayerOnly) {
    for (POSITION pos = plate->GetFirstChildPosition(); pos;) {
      CObDrafta* child = plate->GetNextChild(pos);
      if (InputWaiting(s)) break;
      if (!child || child == s.currentLayer || !Is(child, RUNTIME_CLASS(CCalque))) continue;
      if (static_cast<CCalque*>(child)->IsVisible()) DrawLayer(s, static_cast<CCalque*>(child), 1);
    }
  }
  // The current layer is recorded last, so it lies on top, whatever its visible flag.
  if (s.currentLayer) DrawLayer(s, s.currentLayer, 1);
  if (p.RepereDevant && plate->GetGuides()) DrawGuides(s, plate->GetGuides(), 1);
  if (p.GrilleDevant && plate->GetGrid()) DrawGrid(s, plate->GetGrid(), 1);
  if (plate->GetToolPaths()) DrawToolPaths(s, plate->GetToolPaths(), plate);
  dc.EndObject(nullptr, plate);
}

void DrawLayer(CanvasDrawState& s, CCalque* layer, int record) {
  CD3toD2& dc = *s.dc;
  if (record) {
    dc.BeginObject(layer->GetParent(), layer, 1);
    dc.PushObject(layer);
  }
  // Every direct child goes through the group routine, whatever its class: a curve placed in
  // a layer is drawn as the container of its contours.
  for (POSITION pos = layer->GetFirstChildPosition(); pos && !InputWaiting(s);)
    if (CObDrafta* child = layer->GetNextChild(pos)) DrawGroup(s, child, record);
  if (record) dc.EndObject(layer->GetParent(), layer);
}

void DrawGroup(CanvasDrawState& s, CObDrafta* object, int record) {
  CD3toD2& dc = *s.dc;
  if (record) {
    dc.BeginObject(object->GetParent(), object, 1);
    dc.PushObject(object);
  }
  if (dc.IsBoxVisible(*object->GetBoxPtr())) {
    ForEachListedChild(object, [&](CObDrafta* child) { DrawGroupChild(s, child, record); });
  }
  if (record) dc.EndObject(object->GetParent(), object);
}
