// Helpers shared by the editing-state sources of the document (docmodes.cpp, docselection.cpp).
#pragma once

#include "document/docenums.h"
#include "text/paragraphe.h"

class CObDrafta;
class CObject;
class CObList;

// The group of the drawing that holds an object: its ancestor (or itself) whose parent is a
// layer; null when the object is not inside a layer.
CObDrafta* TopLevelGroup(CObDrafta* object);

// The object is a paragraph.
inline bool IsParagraph(const CObject* object) { return object && object->IsKindOf(RUNTIME_CLASS(CParagraphe)); }

// Takes the object out of the list when it is there, else adds it at the head.
void ToggleEntry(CObList& list, CObject* object);
