// Laying one relief (the source) onto another (the target): the source is moved vertically, or
// tilted, until it rests on the target, then merged into the target's heights. The target is
// changed in place, the source only read. On a false result the target is unchanged.
#pragma once

class ZmVectoriel;

// Mode codes of ZmLay, the choices of the laying dialog.
enum ZmLayMode {
  kZmLayOnContact = 0,
  kZmLayOnTop = 1,
  kZmLaySkewed = 2,
};

// Runs the operation of the mode; false for any other code.
bool ZmLay(ZmVectoriel& target, ZmVectoriel& source, int mode);
// The source comes down (or up) until it touches the target at its closest node, and the target
// keeps the higher surface everywhere. A source nowhere over the target is placed with its lowest
// point at 0 and clipped away. Always true.
bool ZmLayOnContact(ZmVectoriel& target, ZmVectoriel& source);
// The source's lowest point over the target is brought to the target's highest point under the
// source, and the higher surface is kept. False when either has no height over the other.
bool ZmLayOnTop(ZmVectoriel& target, ZmVectoriel& source);
// The source's zero plane is tilted onto a plane resting on three points of the target under the
// source (in the space of target columns, rows and heights), and every target node the source
// covers becomes plane height + source height. False when the rectangles are apart, when no
// node has both heights, or when the three support points cannot be found or give no plane.
bool ZmLaySkewed(ZmVectoriel& target, ZmVectoriel& source);
