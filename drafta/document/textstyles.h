// The text-bar style records and the style at the text cursor.
#pragma once

class CParagraphe;
class CTxtAttrStyle;

// Program-wide style records shared with the text bars: the attributes at the text cursor
// (the style for new characters), the common style of the selected characters (or the style at
// the cursor when none is selected), and the style the bars show.
extern CTxtAttrStyle CursorStyle;
extern CTxtAttrStyle SelectionStyle;
extern CTxtAttrStyle BarStyle;
// Loads the style named "Default" into the three records, each with its paragraph line spacing
// mode set to 1 (proportional; the document's constructor does this).
void LoadTextBarStyles();

// The character whose style governs a text cursor position: the character before the cursor
// (the first one for cursor 0, which sets *fellBack); when that character is a blank, a tab or
// a carriage return, *fellBack is set and, for a cursor above 0, the character at the cursor is
// taken instead. Reads that character's style into `style` when both it and the paragraph are
// given. Returns the character's index. `fellBack` and `style` may be null.
int StyleAtCursor(int cursor, CParagraphe* paragraph, CTxtAttrStyle* style, int* fellBack);
