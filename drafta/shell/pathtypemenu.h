// The toolpath-kind popup menu and the kind-tree text it is built from.
//
// The kind tree is a small text, resource 508 of type "BINARY": a sequence of items
//   "(" index "," kind "," ident ")" "{" children "}"
// where index chooses the label (a string id, which is also the menu command id), kind is the
// toolpath kind of a leaf (0 to 19), -2 for a group, -3 for the list of available kinds and -4
// for the root of the groups, and ident is the leaf's kind again or the group's identifier
// (-2 to -7). Blanks, tabs and line ends are not part of the text. The toolpath tree window
// builds the same tree from it.
//
// The text is read as outside input: counts and nesting are checked, an item that does not
// parse is skipped, and a label index outside the table adds nothing.
#pragma once

#include <string>

class QMenu;

// Number of entries of the label table (indices 0 to 25).
inline constexpr int kKindLabelCount = 26;
// The string id of a label index (283 "Available" ... 660 "Relivo Laser"); -1 outside the table.
int GetKindLabelStringId(int index);
// The label's text: the program's string, else its English text; empty outside the table.
std::string GetKindLabelText(int index);

// The text without its tabs, blanks, carriage returns and line feeds.
std::string StripBlanks(const std::string& text);
// The kind-tree text of resource 508, stripped. The language resource files of this program
// carry no binary resources, so the program's own copy is used.
std::string LoadKindTreeText();

// Splits off the first item: up to and including the "}" that balances the first "{" (depth
// counted from the start of the text). False when there is no "{", when a "}" comes before its
// "{", or when the braces never balance.
bool SplitFirstItem(const std::string& text, std::string& item, std::string& rest);
// The number of items obtained by splitting repeatedly; -1 when there is none.
int CountItems(const std::string& text);
// Reads "(index,kind,ident){children}": three decimal integers (int range) and a brace part that
// begins with "{" and ends with "}"; the children are what lies between (empty for "{}").
bool ParseItem(const std::string& item, int& index, int& kind, int& ident, std::string& children);

// Appends the leaves of the items of `text` to the menu (groups are flattened, a separator
// closes each group that added something). With `all` false the relief group (ident -7) and
// the relief kinds 14, 15 and 19 are left out. `lastWasSeparator` is shared along the whole
// menu; it starts true so that the menu never begins with a separator.
void AddKindMenuItems(QMenu* menu, const std::string& text, bool all, bool& lastWasSeparator);
// A new popup menu of the toolpath kinds built from the kind-tree text; the caller owns it.
// Each entry's command id is in its action's data (an int).
QMenu* BuildToolpathKindMenu(bool all);
// The same from a given (stripped) text.
QMenu* BuildToolpathKindMenuFromText(const std::string& text, bool all);
