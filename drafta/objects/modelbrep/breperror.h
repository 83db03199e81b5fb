// The one reporter of the B-rep modelling code, and the two vector checks that report through
// it. Codes: 0 a failed check, a kernel status other than 1000, 1 a failed NURBS-library call,
// 1001 a merge that did not end in one solid, 6666 a zero vector where a direction is needed.
#pragma once

class GxVector3;

// Formats "Error #%6ld, in %s at %6ld\n" (and, with a message, "         Message=%s\n") and
// hands each line to BrepErrorOutput. Lines are cut at 1999 characters.
void BrepError(int code, const char* source, int line, const char* message);
// The sink of the formatted lines: it discards them unless a development sink is set.
void BrepErrorOutput(const char* text);
using BrepErrorSink = void (*)(const char* text);
// Sets the sink that BrepErrorOutput hands its lines to (null: discard); returns the previous.
BrepErrorSink SetBrepErrorSink(BrepErrorSink sink);

// The angle between a and b in radians (0 to pi); 1, or 0 after a 6666 report ("Invalid input")
// when either vector has zero length.
int BrepGxAngle(const GxVector3& a, const GxVector3& b, double& angle);
// 1 when a and b are at a right angle within toleranceDegrees.
int BrepGxIsPerpendicular(const GxVector3& a, const GxVector3& b, double toleranceDegrees);
