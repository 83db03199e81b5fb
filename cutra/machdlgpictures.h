// Drawn pictures of the machining dialog's picture buttons (reference points, orientations, machine
// switches, dwell levels, slice counts, Z levels, the machine), for when their bitmaps are not
// installed: a button never shows the name of a missing picture.
#pragma once

class QIcon;
class QString;

namespace machdlg {

// The picture of control `id`; a null icon for a control that has no drawn picture.
QIcon DrawnPicture(int id);
// What the button means, for its tooltip; empty for a control without a drawn picture.
QString PictureTip(int id);
// The ids that have a drawn picture, in template order.
const int* DrawnPictureIds(int* count);

}  // namespace machdlg
