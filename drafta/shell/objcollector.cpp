/*
 * Sorts the drawing objects of a list into pictures and contours by walking each object's tree of
 * children recursively.
 */
#include "shell/objcollector.h"

#include "afx/collections.h"
#include "curves/contour.h"
#include "objects/image.h"

void CollectImagesAndContoursOf(CObDrafta* object, CObList& images, CObList& contours) {
  if (!object) return;
  const int count = object->GetChildCount();
  if (object->IsKindOf(RUNTIME_CLASS(CImage)))
    images.AddTail(object);
  else if (object->IsKindOf(RUNTIME_CLASS(CContour)))
    contours.AddTail(object);
  // A match does not end the walk: the children of a picture or contour are searched too.
  for (int i = 0; i < count; ++i) CollectImagesAndContoursOf(object->GetChild(i), images, contours);
}

void CollectImagesAndContours(CObList& source, CObList& images, CObList& contours) {
  // The source must be a different list from both results, since these are emptied before it is
  // read.
  images.RemoveAll();
  contours.RemoveAll();
  for (POSITION pos = source.GetHeadPosition(); pos;) {
    CObject* item = source.GetNext(pos);
    // The list may hold objects of other kinds; only drawing objects are walked.
    if (item && item->IsKindOf(RUNTIME_CLASS(CObDrafta)))
      CollectImagesAndContoursOf(static_cast<CObDrafta*>(item), images, contours);
  }
}
