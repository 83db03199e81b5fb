/*
 * Turns the bracketed kind-tree text into a flat popup menu. Text that has already lost its blanks
 * is cut into items with balanced braces, the three numbers of each item are parsed, groups are
 * walked recursively and leaves become actions. The string functions wrap helpers that work on
 * views into the caller's text, so that text must stay alive and unchanged while they run. No
 * state of its own is kept between calls; the separator flag, passed by reference, links the
 * nested levels of one menu.
 */
#include "shell/pathtypemenu.h"

#include <QtWidgets/QMenu>

#include <charconv>
#include <string_view>

#include "ui/stringtable.h"

namespace {

// Resource 508 as the program carries it: the tree of toolpath kinds and their groups.
constexpr const char kKindTreeResource[] = R"((0,-3,-2){}
(1,-4,-3){
	(2,-2,-4){
		(3,7,7){}
		(24,18,18){}
		(25,19,19){}
	}
	(4,-2,-5){
		(5,0,0){}
		(6,17,17){}
		(7,1,1){}
		(8,3,3){}
		(9,2,2){}
		(10,4,4){}
		(11,5,5){}
		(12,6,6){}
	}
	(13,-2,-6){
		(14,8,8){}
		(15,9,9){}
		(16,12,12){}
		(17,13,13){}
		(18,10,10){}
		(19,11,11){}
		(20,16,16){}
	}
	(21,-2,-7){
		(22,14,14){}
		(23,15,15){}
	}
}
)";

struct KindLabel {
  int stringId;
  const char* text;
};
// A row's position is the index written in the tree text, so moving a row means renumbering that
// text. The ids do not run in step with the index: 4 gives 287, 5 gives 341 and 6 gives 288.
constexpr KindLabel kKindLabels[kKindLabelCount] = {
    {283, "Available"},    {284, "Group"},        {285, "Group laser"},  {286, "Laser"},
    {287, "2D Group"},     {341, "Plotting"},     {288, "Vinyl"},        {289, "Drilling"},
    {290, "Cutting 2D"},   {291, "Engraving 2D"}, {292, "Milling 2D"},   {293, "Sweeping"},
    {294, "Contouring"},  {295, "3D Group"},     {296, "Cutting 3D"},   {297, "Engraving 3D"},
    {299, "Finishing"},    {300, "Finishing 3D"}, {301, "Intaglio"},     {302, "Sequence"},
    {303, "Combo die"},    {304, "Rilvan group"}, {305, "Relivo"},       {306, "Relivo sequence"},
    {659, "Laser 3D"},     {660, "Relivo Laser"},
};

// Kinds of the tree.
constexpr int kKindGroup = -2;
constexpr int kKindAvailable = -3;
constexpr int kReliefGroupIdent = -7;
// Deeper nesting than any tree of the program has is not followed (a crafted text could
// otherwise exhaust the stack).
constexpr int kMaxDepth = 32;

bool IsBlank(char c) { return c == '\t' || c == ' ' || c == '\r' || c == '\n'; }

// One signed decimal integer at p, ending before `end`; advances p.
bool ReadInt(const char*& p, const char* end, int& value) {
  if (p < end && *p == '+') ++p;  // as the C library accepts it
  // from_chars takes a minus sign but no leading blanks, and it reports a number outside the int
  // range as an error, so 2147483648 makes the whole item fail.
  const auto [next, ec] = std::from_chars(p, end, value);
  if (ec != std::errc() || next == p) return false;
  p = next;
  return true;
}

// Moves p only on a match, which lets a chain of calls joined by || stop at the first wrong
// character.
bool Expect(const char*& p, const char* end, char c) {
  if (p >= end || *p != c) return false;
  ++p;
  return true;
}

// The length of the first item of the text (up to and including the "}" that balances the first
// "{"), 0 when there is none.
size_t ItemLength(std::string_view text) {
  long depth = 0;
  bool opened = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      ++depth;
      opened = true;
    } else if (text[i] == '}') {
      if (--depth < 0) return 0;
      // In "(0,-3,-2){}(1" the brace at position 10 brings the depth back to 0, so the length is
      // 11 and the head before the brace is included.
      if (depth == 0 && opened) return i + 1;
    }
  }
  return 0;
}

bool ParseItemView(std::string_view item, int& index, int& kind, int& ident, std::string_view& children);

void AddItems(QMenu* menu, std::string_view text, bool all, bool& lastWasSeparator, int depth) {
  if (depth > kMaxDepth) return;
  // The prefix is removed in the loop header, so a continue also moves past the current item. A
  // length of 0 ends the loop and leaves any unbalanced tail unread.
  for (size_t length; (length = ItemLength(text)) != 0; text.remove_prefix(length)) {
    int index = 0, kind = 0, ident = 0;
    std::string_view children;
    if (!ParseItemView(text.substr(0, length), index, kind, ident, children)) continue;
    const bool hasChildren = !children.empty();
    if (hasChildren || kind == kKindAvailable) {
      if (all || ident != kReliefGroupIdent) AddItems(menu, children, all, lastWasSeparator, depth + 1);
      // The root has kind -4 and adds no separator itself. A group whose leaves were all left out
      // finds the flag still set by the group before it, so two separators never follow each
      // other.
      if (hasChildren && kind == kKindGroup && !lastWasSeparator) {
        menu->addSeparator();
        lastWasSeparator = true;
      }
    } else if (all || (kind != 14 && kind != 15 && kind != 19)) {
      // The label comes from the index, not from the kind: the leaf (3,7,7) shows row 3 and
      // carries id 286.
      const int id = GetKindLabelStringId(index);
      if (id < 0) continue;  // a label the table does not have
      QAction* action = menu->addAction(QString::fromStdString(GetKindLabelText(index)));
      action->setData(id);
      lastWasSeparator = false;
    }
  }
}

bool ParseItemView(std::string_view item, int& index, int& kind, int& ident, std::string_view& children) {
  const char* p = item.data();
  const char* end = p + item.size();
  int a = 0, b = 0, c = 0;
  // The numbers go to locals first, so the caller's variables stay unchanged when any part of the
  // item is refused.
  if (!Expect(p, end, '(') || !ReadInt(p, end, a) || !Expect(p, end, ',') || !ReadInt(p, end, b) ||
      !Expect(p, end, ',') || !ReadInt(p, end, c) || !Expect(p, end, ')'))
    return false;
  // The brace part is one word: it ends at the first blank.
  const char* wordEnd = p;
  while (wordEnd < end && !IsBlank(*wordEnd)) ++wordEnd;
  const size_t length = static_cast<size_t>(wordEnd - p);
  // The length test comes first because a lone "{" has no separate closing brace, and length - 2
  // would wrap around for shorter words.
  if (length < 2 || p[0] != '{' || p[length - 1] != '}') return false;
  index = a;
  kind = b;
  ident = c;
  children = std::string_view(p + 1, length - 2);
  return true;
}

}  // namespace

int GetKindLabelStringId(int index) {
  return index >= 0 && index < kKindLabelCount ? kKindLabels[index].stringId : -1;
}

std::string GetKindLabelText(int index) {
  if (index < 0 || index >= kKindLabelCount) return std::string();
  // The program's own string table, whatever module is current.
  std::string text;
  qv::ui::EnsureModuleStrings("DRAFTA");
  if (qv::ui::FindModuleString("DRAFTA", static_cast<unsigned>(kKindLabels[index].stringId), text)) return text;
  return kKindLabels[index].text;
}

std::string StripBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsBlank(c)) out.push_back(c);
  return out;
}

std::string LoadKindTreeText() { return StripBlanks(kKindTreeResource); }

// rest is assigned last, so it may be the same string as text, which suits splitting in a loop.
// item must be a different string, or the remainder would be lost before it is copied.
bool SplitFirstItem(const std::string& text, std::string& item, std::string& rest) {
  const size_t length = ItemLength(text);
  if (length == 0) return false;
  item.assign(text, 0, length);
  rest.assign(text, length, std::string::npos);
  return true;
}

// Only braces are balanced here, so an item that would not parse still counts. The built-in tree
// gives 2, since nested items belong to their parent.
int CountItems(const std::string& text) {
  int count = 0;
  std::string_view rest = text;
  for (size_t length; (length = ItemLength(rest)) != 0; rest.remove_prefix(length)) ++count;
  return count > 0 ? count : -1;
}

bool ParseItem(const std::string& item, int& index, int& kind, int& ident, std::string& children) {
  std::string_view inner;
  if (!ParseItemView(item, index, kind, ident, inner)) return false;
  children.assign(inner);
  return true;
}

void AddKindMenuItems(QMenu* menu, const std::string& text, bool all, bool& lastWasSeparator) {
  if (menu) AddItems(menu, text, all, lastWasSeparator, 0);
}

// The menu is created without a parent, so Qt will not delete it on its own.
QMenu* BuildToolpathKindMenuFromText(const std::string& text, bool all) {
  auto* menu = new QMenu();
  bool lastWasSeparator = true;
  AddKindMenuItems(menu, text, all, lastWasSeparator);
  return menu;
}

QMenu* BuildToolpathKindMenu(bool all) { return BuildToolpathKindMenuFromText(LoadKindTreeText(), all); }
