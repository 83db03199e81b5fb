// The child protocol of the objects that show a generated group as their contents (Braille texts,
// tables of cells): FindChild finds the group itself as child -1 and answers with the owner as
// container whatever the group finds; the other child operations go to the group.
#pragma once

class CCube3D;
class CObDrafta;
class CZone;

int ContentsFindChild(CObDrafta* owner, CZone* contents, CObDrafta* target, CObDrafta** container, int* index);
// 0 without contents or for the group itself.
int ContentsFindCorresponding(CZone* contents, CObDrafta* target, CObDrafta* twin, CObDrafta** out);
CObDrafta* ContentsGetChild(CZone* contents, int index);
// Nothing without contents; the child's parent becomes the owner.
void ContentsSetChild(CObDrafta* owner, CZone* contents, int index, CObDrafta* child);
// The contents' box, brought up to date; (0, 0, 0)-(1, 1, 0) without contents.
void ContentsBox(CZone* contents, CCube3D& box);
// A clone of the contents for a copy of their owner: the group and its direct children parented
// to the copy. Null for null.
CZone* CloneContents(CZone* contents, CObDrafta* copy);
