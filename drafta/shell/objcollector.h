// The pictures and contours of a list of drawing objects, at any depth of grouping, for the
// photo commands of the document.
#pragma once

class CObDrafta;
class CObList;

// Empties both lists, then runs CollectImagesAndContoursOf on each object of the source list in
// order. The lists point to the objects found and own nothing.
void CollectImagesAndContours(CObList& source, CObList& images, CObList& contours);
// One object and its children, depth first, parents before children: a picture (CImage or a
// derived class) is appended to the images, else a contour (CContour or derived) to the
// contours. The lists are not emptied. A null object adds nothing.
void CollectImagesAndContoursOf(CObDrafta* object, CObList& images, CObList& contours);
