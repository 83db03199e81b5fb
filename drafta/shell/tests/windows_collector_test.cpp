// The pictures and contours of a selection, at any depth of grouping.
#include <gtest/gtest.h>

#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "shell/objcollector.h"

namespace {

std::vector<CObject*> Items(CObList& list) {
  std::vector<CObject*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

// A curve of n contours (its children).
CCourbe* Curve(int contours) {
  auto* curve = new CCourbe;
  for (int i = 0; i < contours; ++i) {
    curve->MoveTo(CVect3D(i, 0, 0));
    curve->LineTo(CVect3D(i, 1, 0), 0);
  }
  return curve;
}

TEST(ImageAndContourCollector, FindsPicturesAndContoursAtAnyDepthInOrder) {
  // Source: [curve A (1 contour), group { picture P, group { curve B (2 contours) } }, picture Q]
  CCourbe* a = Curve(1);
  CZone outer;
  auto* p = new CImage;
  auto* inner = new CZone;
  CCourbe* b = Curve(2);
  outer.AddChild(p);
  outer.AddChild(inner);
  inner->AddChild(b);
  CImage q;
  ASSERT_EQ(a->GetChildCount(), 1);
  ASSERT_EQ(b->GetChildCount(), 2);

  CObList source, images, contours;
  source.AddTail(a);
  source.AddTail(&outer);
  source.AddTail(&q);
  // Whatever the lists held before is dropped.
  images.AddTail(&outer);
  contours.AddTail(&outer);
  CollectImagesAndContours(source, images, contours);

  EXPECT_EQ(Items(images), (std::vector<CObject*>{p, &q}));
  EXPECT_EQ(Items(contours), (std::vector<CObject*>{a->GetContour(0), b->GetContour(0), b->GetContour(1)}));
  delete a;
}

TEST(ImageAndContourCollector, EmptyAndForeignSourcesGiveEmptyLists) {
  CImage picture;
  CObList source, images, contours;
  images.AddTail(&picture);
  contours.AddTail(&picture);
  CollectImagesAndContours(source, images, contours);
  EXPECT_TRUE(images.IsEmpty());
  EXPECT_TRUE(contours.IsEmpty());

  // Entries that are no drawing objects, and null entries, are passed over.
  CObList notADrawingObject;
  source.AddTail(&notADrawingObject);
  source.AddTail(static_cast<CObject*>(nullptr));
  source.AddTail(&picture);
  CollectImagesAndContours(source, images, contours);
  EXPECT_EQ(Items(images), (std::vector<CObject*>{&picture}));
  EXPECT_TRUE(contours.IsEmpty());
}

TEST(ImageAndContourCollector, TheRecursiveStepKeepsWhatTheListsHold) {
  CImage first, second;
  CObList images, contours;
  CollectImagesAndContoursOf(&first, images, contours);
  CollectImagesAndContoursOf(&second, images, contours);
  CollectImagesAndContoursOf(nullptr, images, contours);
  EXPECT_EQ(Items(images), (std::vector<CObject*>{&first, &second}));
}

}  // namespace
