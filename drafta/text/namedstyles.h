// Named text styles and the style field helpers of the text bars.
//
// A named style keeps part of a CTxtAttrStyle in the main program's profile, section "STYLE":
// "NbStyle" counts the slots ever used; slot n holds "Style#n-1" (the name), "Style#n-2" (the
// font's installed name) and "Style#n-3" ("N" and nine numbers: seven character reals, the
// character flags word and the paragraph flags word). A slot with an empty name is free. Names
// are compared exactly. The profile is the only store: nothing is cached.
//
// The field helpers show a style field in an edit control of a dialog or a bar, blank when the
// value equals the mixed marker (the same field of a style on which SetUndefined was called),
// and read it back: a blank field gives the marker.
#pragma once

class CDialog;
class CComboBox;
class CTxtAttrStyle;

// The first slot whose name is exactly `name` (not empty); -1 when none.
int TextStyleFind(const char* name);
// The first free slot; NbStyle when all are used.
int TextStyleFreeSlot();
// Empties the combo box and adds every stored name in slot order; "Default" when none is stored.
void TextStyleFillCombo(CComboBox* combo);
// The style becomes all undefined, then takes the stored fields of the named style. 0 when
// `style` is null or the name is not stored (other than "Default", which is created with the
// default style on first use, the style passed in staying all undefined); else 1.
int TextStyleLoad(const char* name, CTxtAttrStyle* style);
// Stores the style's kept fields under the name (its slot, else the first free one). Always 1.
int TextStyleSave(const char* name, const CTxtAttrStyle* style);
// Empties the name's slot. 0 for "Default" and for a name not stored; else 1.
int TextStyleDelete(const char* name);

// Lengths in metres, shown in the current display unit with its name.
void ShowLengthField(CDialog* window, int id, const double* value, const double* marker);
// 1 on success (blank gives the marker); 0 after the message for a text that is not a number or
// names an unknown unit (the value is left as it was).
int ReadLengthField(CDialog* window, int id, double* value, const double* marker);
// Factors shown as percentages ("%.2f %%").
void ShowPercentField(CDialog* window, int id, const double* value, const double* marker);
// Reads the number at the start of the text, divided by 100. A text without a number at its
// start (or one too large to hold) shows the invalid-number message and returns 0, the value
// left as it was; otherwise 1.
int ReadPercentField(CDialog* window, int id, double* value, const double* marker);
// Angles in radians shown in degrees ("%.2f Deg").
void ShowAngleField(CDialog* window, int id, const double* value, const double* marker);
// Reads the number of degrees at the start of the text, as ReadPercentField does.
int ReadAngleField(CDialog* window, int id, double* value, const double* marker);
