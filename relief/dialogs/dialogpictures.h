// Small drawn pictures of the relief and primitive dialogs, for the buttons and picture controls
// whose meaning a figure says better than a word.
#pragma once

#include <initializer_list>

class CDialog;
class QIcon;
class QImage;

namespace reliefdialogs {

// A disc of which the sector from `startDegrees` to `endDegrees` (counter-clockwise from the
// right) is filled: the span of an angle preset.
QIcon SectorIcon(double startDegrees, double endDegrees);

// Puts the icon on the button (a radio or push button) of that id.
void SetButtonIcon(CDialog& dialog, int id, const QIcon& icon);

// Shows the picture in the picture control of that id and records which one it is (the widget's
// "qvPictureId" property), so that the picture a rule chose can be told.
void ShowPicture(CDialog& dialog, int controlId, int pictureId, const QImage& picture);

}  // namespace reliefdialogs

namespace reliefdialogs {

// The dialogs' illustrations, by their picture number: the program's bitmap of that number when a
// resource library gives one, else a drawing of what it shows.
// Z alignment: 438 the top, 986 the middle, 985 the bottom, 987 a height above the bottom.
// Primitives: 981 cone, 984 cylinder, 983 sphere, 481 ellipsoid, 982 tore.
// Die and stamp: 919, 923, 920 die, stamp, both inside the relief's zone; 921, 922, 423 the same
// reaching past it. Slices: 485 counted from the top, 1120 from the bottom. Flat skin: 1129 the
// relief with its skin, 515 the skin's section.
QImage ReliefDialogPicture(int pictureId);

}  // namespace reliefdialogs
