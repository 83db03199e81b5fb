// Objects left out of a load.
//
// An object whose record was read whole but whose contents this program cannot use (a solid
// stored by another modeller) is left out of the drawing instead of failing the whole load:
// at the end of its Serialize it calls LeaveOutOfLoad with a note naming it. The reader of
// owned objects (CObDrafta::ReadOwnedObject) then gives null in its place, so the container
// reading it goes on without it, and keeps the object alive: the archive still knows it, and a
// later record of a damaged file that refers back to it must meet a live object to be refused.
// The document reader empties the list after each drawing it reads (ResetLeftOutObjects) and
// tells the user what its notes name (TakeLeftOutNotes).
#pragma once

#include <string>
#include <vector>

class CObDrafta;

void LeaveOutOfLoad(CObDrafta* object, const char* note);
// True when the object asked to be left out: it now belongs to the list (ReadOwnedObject).
bool KeepIfLeftOut(CObDrafta* object);
// An object that asked to be left out and is deleted by its owner is forgotten (its
// destructor calls this).
void ForgetLeftOut(const CObDrafta* object);
// The notes of the objects left out since the last call, in the order they were read.
std::vector<std::string> TakeLeftOutNotes();
// Deletes the objects kept and forgets the notes.
void ResetLeftOutObjects();
