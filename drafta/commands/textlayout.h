// Style helpers shared by the text operations of the document (document/doctexttools.cpp) and
// its text layout commands (commands/textcommands.cpp).
#pragma once

class CTxtAttrStyle;

namespace textlayout {

// The angle of vertical texts, as the stored texts have always carried it.
inline constexpr double kVerticalAngle = 1.570796327;

// The style of a new text: the stored "Default" style with the style for new characters over it.
CTxtAttrStyle NewTextStyle();
// A line text has no frame: base line position, frame offsets and frame size cleared; the
// frame's alignment bits and the line width too unless keepWidth.
void PrepareLineText(CTxtAttrStyle& style, bool keepWidth);

}  // namespace textlayout
