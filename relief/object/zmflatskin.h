// The flat skin of a relief: a band of given width and slope added round the defined region.
#pragma once

class ZmVectoriel;

// A new height map (the caller owns it) holding the source plus a band swept outward from every
// outline of its defined region: the band starts at the outline's height (or at z when
// constantZ), reaches width x cos(angle) outward and rises by width x sin(angle). Holes get
// their band inside the region, where the source covers it; a region touching the grid's edge
// gets no band along that edge. The source is not changed. A width whose outward reach is
// below the zero tolerance (an angle of 90 degrees) gives the source alone.
ZmVectoriel* ZmFlatSkin(const ZmVectoriel* source, double width, double angle, bool constantZ, double z);
