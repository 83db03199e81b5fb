// One object of every kind the tools and commands meet, apart from each other on a layer (a plate
// of 200 by 100 mm holds them): a circle, an open zigzag, a group of a rectangle and an ellipse, a
// text, a marker, a hole, a picture, a relief, a surface, a solid and a table, every one in a group
// as the commands make them except the zigzag and the marker, put straight on the layer.
#pragma once

#include <QtGui/QImage>

#include "curves/courbe.h"
#include "gx/gx.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "tabletestsupport.h"
#include "text/paragraphe.h"

inline CZone* InGroup(CCalque* layer, CObDrafta* object) {
  object->RefreshBox();
  auto* group = new CZone;
  group->AddChild(object);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

inline void AddOneOfEveryKind(CCalque* layer) {
  auto* circle = new CCourbe;
  circle->AddCircle(0.03, 0.03, 0.04, 0.03, 0.0);
  InGroup(layer, circle);

  auto* open = new CCourbe;
  const CVect3D zigzag[] = {{0.055, 0.02, 0}, {0.065, 0.04, 0}, {0.075, 0.02, 0}, {0.085, 0.04, 0}};
  open->AddPolyline(zigzag, 4);
  open->RefreshBox();
  layer->AddChild(open);

  auto* pair = new CZone;
  auto* a = new CCourbe;
  a->AddRectangle(0.095, 0.02, 0.11, 0.035, 0.0);
  auto* b = new CCourbe;
  b->AddEllipse(0.1, 0.025, 0.12, 0.04, 0.0);
  a->RefreshBox();
  b->RefreshBox();
  pair->AddChild(a);
  pair->AddChild(b);
  pair->RefreshBox();
  layer->AddChild(pair);

  auto* text = new CParagraphe;
  int at = 0;
  CTxtAttrStyle style;
  style.chr.height = 0.008;
  text->InsertText(u"Ab 1", at, style);
  text->SetPoint(CVect3D(0.14, 0.025, 0));
  text->Recompute();
  InGroup(layer, text);

  auto* marker = new CMarker;
  marker->SetPosition(0.17, 0.03, 0.0);
  marker->RefreshBox();
  layer->AddChild(marker);

  auto* hole = new CTrou;
  hole->SetPosition(0.185, 0.03, 0.0);
  hole->SetRadius(0.002);
  hole->SetDepth(0.001);
  InGroup(layer, hole);

  auto* image = new CImage;
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(200, 40, 40));
  image->SetBitmap(picture, 0.02, 0.06, 0.04, 0.08, 0);
  InGroup(layer, image);

  auto* relief = new CVbitmap;
  const float heights[4] = {0.001f, 0.002f, 0.001f, 0.0f};
  relief->Set(0.05, 0.06, 0.02, 0.02, 2, 2, heights);
  InGroup(layer, relief);

  auto* surface = new CSurface;
  surface->MakeSphere(CVect3D(0.1, 0.07, 0), 0.008, 0);
  InGroup(layer, surface);

  CObBrep* box = nullptr;
  if (BrepCreateBox(GxVector3(0.12, 0.08, 0), GxVector3(0.14, 0.06, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0),
                    0.005, &box) && box)
    InGroup(layer, box);

  CObTColGR* table = NewTwoByTwoTable();
  table->Translate(0.15, 0.06, 0.0);
  InGroup(layer, table);
  layer->RefreshBox();
}
