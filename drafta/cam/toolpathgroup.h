// Reading a toolpath vector file into drawing geometry (CAM bridge), for the document's
// AppendToolpathGroup: the toolpath list window's export of a toolpath to the drawing.
//
// Declared here for the document; the body comes with the CAM bridge.
#pragma once

class CZone;

// A new group of curves made from the toolpath vector file open for reading on the descriptor,
// which the caller owns; null when the file gives no geometry or cannot be read.
CZone* ReadToolpathVectorGroup(int fd);
