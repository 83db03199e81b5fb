/*
 * Builds the lines of the font list from the host's function table and turns a line's item data
 * back into a font or a family heading. FillWithFonts does each rebuild; headings chosen by mouse,
 * key or selection go through OpenHeader, which refills the list and brings back the font shown
 * before. The shared recent list is read from the profile when a combo is created while none
 * exists, and written back when a combo is destroyed. Stored names are turned into font numbers
 * during that read, so the host table must already be installed.
 */
#include "cbfont.h"

#include "pickrares.h"
#include "win/codepage.h"
#include "win/profile.h"

#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <algorithm>
#include <cstdio>
#include <cstring>

FONTFN CCbFont::fpfn_Util[7] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// Being empty is also the sign that the next combo created must load the shared state, see the
// constructor.
std::vector<CCbFont*> CCbFont::m_listCbFont;
// Host font numbers without marks; entries from m_nbMru on are leftovers and must not be read.
int CCbFont::m_listMru[CCbFont::kMruCapacity];
int CCbFont::m_nbMru = 0;
BOOL CCbFont::m_mruActif = TRUE;
BOOL CCbFont::m_bDefAffExemple = TRUE;
BOOL CCbFont::m_bOwnFontsOnly = FALSE;
char16_t CCbFont::m_szDefExemple[CCbFont::kSampleChars] = {0};

namespace {

const char kSection[] = "FONT";
const char kDefaultSample[] = "ABCabc123";

// The host's functions. A table that was never installed answers as an empty font list would,
// rather than calling through a null entry.
template <class F>
F Host(int slot) {
  // The entry must be cast back to the exact type it was stored from; calling it through another
  // function type is undefined behaviour.
  return reinterpret_cast<F>(CCbFont::fpfn_Util[slot]);
}
int HostCount() {
  auto f = Host<PFN_FontGetCount>(0);
  return f ? f() : 0;
}
int HostKind(int font) {
  auto f = Host<PFN_FontGetKind>(1);
  return f ? f(font) : FAMILY_TRUETYPE;
}
// Without a host function the answer is 0, which is also the number of the first font, so the
// result alone does not tell a miss.
int HostFind(const char* name, int* notFound) {
  auto f = Host<PFN_FontFindByName>(2);
  return f ? f(name, notFound) : 0;
}
const char* HostName(int font) {
  auto f = Host<PFN_FontGetName>(4);
  return f ? f(font) : nullptr;
}
int HostDrawSample(QPainter* dc, int font, const char16_t* text, int length, QRect* rect, UINT format) {
  auto f = Host<PFN_FontDrawSample>(5);
  return f ? f(dc, font, text, length, rect, format) : 0;
}
int HostAddVyq(const char* path) {
  auto f = Host<PFN_FontAddVyq>(6);
  return f ? f(path) : 0;
}

bool HasProfile() { return !qv::ModuleProfile().File().empty(); }

// The top two bits tell the kinds of line apart: 0x40000005 is the TrueType heading, 0x80000007 is
// font 7 indented under its heading, and plain 7 is font 7 on a line of its own. The value -1 has
// both bits set and so does not count as a heading.
bool IsHeader(DWORD data) { return (data & 0xC0000000u) == kFamilyHeaderData; }

// The families shown as groups, in their order, with their labels.
struct Group {
  int family;
  UINT label;
};
// Partner and Adobe fonts have no group, so they reach the usual listing just as recently used
// fonts or as a line appended by SelectFont.
constexpr Group kGroups[] = {
    {FAMILY_TRUETYPE, IDS_FAMILY_TRUETYPE}, {FAMILY_SUITE, IDS_FAMILY_SUITE}, {FAMILY_BAUBLYS, IDS_FAMILY_BAUBLYS}};

UINT FamilyPicture(int family) {
  switch (family) {
    case FAMILY_SUITE: return IDB_FONT_SUITE;
    case FAMILY_PARTNER: return IDB_FONT_PARTNER;
    case FAMILY_BAUBLYS: return IDB_FONT_BAUBLYS;
    case FAMILY_ADOBE: return IDB_FONT_ADOBE;
    case FAMILY_TRUETYPE: return IDB_FONT_TRUETYPE;
    default: return 0;
  }
}

// The bound keeps the count inside the sample arrays even when no terminator is found.
int Length16(const char16_t* s) {
  int n = 0;
  while (n < CCbFont::kSampleChars && s[n]) ++n;
  return n;
}

}  // namespace

void PickraSetProfileFile(const char* fileName) { qv::SetProfileFile(fileName ? fileName : ""); }

int SetPathFont1() { return 0; }

// ---- shared state ----------------------------------------------------------------------------

void CCbFont::Reload() {
  const bool profile = HasProfile();
  m_bDefAffExemple = profile ? static_cast<BOOL>(qv::GetProfileInt(kSection, "SAMPLE", 1)) : TRUE;

  // The stored text is single-byte: each byte becomes the wide character of the same value.
  const std::string sample =
      qv::Utf8ToCp1252(profile ? qv::GetProfileString(kSection, "DEFSAMPLE", kDefaultSample) : kDefaultSample);
  // Leaves room for the terminator: a stored text of 60 bytes gives n = 49, and the zero goes to
  // index 49, the last one.
  const size_t n = std::min(sample.size(), static_cast<size_t>(kSampleChars - 1));
  // Where char is signed, byte 0xE9 would otherwise be sign-extended to 0xFFE9 instead of becoming
  // 0x00E9.
  for (size_t i = 0; i < n; ++i) m_szDefExemple[i] = static_cast<unsigned char>(sample[i]);
  m_szDefExemple[n] = 0;

  m_mruActif = profile ? static_cast<BOOL>(qv::GetProfileInt(kSection, "MruActif", 1)) : TRUE;
  if (m_mruActif) {
    int count = profile ? static_cast<int>(qv::GetProfileInt(kSection, "NbMru", 0)) : 0;
    // The count comes from a file that may hold anything: -5 becomes 0 and 5000 becomes 1000, so
    // the loop stays inside m_listMru.
    count = std::clamp(count, 0, kMruCapacity);
    char key[32];
    for (int i = 0; i < count; ++i) {
      std::snprintf(key, sizeof key, "MruFontName%i", i);
      const std::string name = qv::GetProfileString(kSection, key, "");
      // For a name it does not know the host answers its fallback font.
      m_listMru[i] = name.empty() ? 0 : HostFind(name.c_str(), nullptr);
    }
    m_nbMru = count;
  }

  // Family 0 leaves every group closed, whichever was open. Combos that have no widget yet are
  // passed over.
  for (CCbFont* combo : m_listCbFont)
    if (combo->GetComboBox()) combo->FillWithFonts(0);
}

void CCbFont::SetFpfn(FONTFN* table, int count) {
  // A table shorter than seven entries leaves the later slots as they were.
  if (!table || count > 7) return;
  for (int i = 0; i < count; ++i) fpfn_Util[i] = table[i];
}

// ---- one combo -------------------------------------------------------------------------------

CCbFont::CCbFont() {
  m_szExemple[0] = 0;
  // Runs before this combo joins the list, so Reload has no combo to refill here. Once the last
  // combo is gone, the next one created reads the profile again and finds what the destructor
  // stored.
  if (m_listCbFont.empty()) Reload();
  m_listCbFont.insert(m_listCbFont.begin(), this);
}

CCbFont::~CCbFont() {
  // Names are stored rather than numbers because a number is just a position in the host's current
  // font list. With the recent list switched off nothing is written, so the list stored earlier
  // stays in the profile.
  if (m_mruActif && HasProfile()) {
    qv::WriteProfileInt(kSection, "NbMru", m_nbMru);
    char key[32];
    for (int i = 0; i < m_nbMru; ++i) {
      // The key must come out the same as in Reload, which reads these entries back.
      std::snprintf(key, sizeof key, "MruFontName%d", i);
      const char* name = HostName(m_listMru[i]);
      qv::WriteProfileString(kSection, key, name ? name : "");
    }
  }
  m_listCbFont.erase(std::remove(m_listCbFont.begin(), m_listCbFont.end(), this), m_listCbFont.end());
}

void CCbFont::ActiveMru(BOOL active) {
  m_mruActif = active;
  // The lines already in the list stay until the next filling.
  if (!active) m_nbMru = 0;
}

int CCbFont::FirstVisibleLine() const {
  QComboBox* c = GetComboBox();
  if (!c) return 0;
  // The point just inside the top left corner falls on the top visible line; an empty list gives
  // row -1, which is returned as 0.
  const int row = c->view()->indexAt(QPoint(1, 1)).row();
  return row < 0 ? 0 : row;
}

void CCbFont::SetFirstVisibleLine(int line) {
  QComboBox* c = GetComboBox();
  // After a family closes, the remembered line may lie past the end of the shorter list; the
  // scroll position is then left alone.
  if (!c || line < 0 || line >= c->count()) return;
  c->view()->scrollTo(c->model()->index(line, 0), QAbstractItemView::PositionAtTop);
}

void CCbFont::FillWithFonts(int family) {
  QComboBox* c = Prepare();
  if (!c) return;
  const int first = FirstVisibleLine();
  const int sel = c->currentIndex();
  // The selection is remembered by item data, since a line number may mean another font after the
  // rebuild.
  const DWORD selData = sel >= 0 ? GetItemData(sel) : 0;

  // Filling the list is not a choice of the user: the parent hears nothing of it.
  const QSignalBlocker quiet(c);
  ResetContent();
  auto add = [this](const char* text, DWORD data) {
    const int i = InsertString(-1, text ? text : "");
    SetItemData(i, data);
  };
  if (m_bOwnFontsOnly) {
    const int count = HostCount();
    for (int font = 0; font < count; ++font)
      if (HostKind(font) == FAMILY_SUITE) add(HostName(font), static_cast<DWORD>(font));
    m_nOpenFamily = 0;
  } else {
    // These lines carry the bare number, while the same font under its open heading carries the
    // indent mark, so SelectFont can tell the two lines apart.
    for (int i = 0; i < m_nbMru; ++i) add(HostName(m_listMru[i]), static_cast<DWORD>(m_listMru[i]));

    // A second choice of the open family closes it. A family without an installed font has
    // nothing to open: it is not listed.
    const int open = family == m_nOpenFamily ? 0 : family;
    // One family is open at most: with 5 open, asking for 5 closes it, and asking for 3 closes 5
    // and opens 3.
    const int count = HostCount();
    for (const Group& g : kGroups) {
      int font = 0;
      while (font < count && HostKind(font) != g.family) ++font;
      if (font == count) continue;
      add(PickraString(g.label).c_str(), kFamilyHeaderData + static_cast<DWORD>(g.family));
      if (g.family != open) continue;
      // Goes on from the first match, as the fonts before it are known to be of other families.
      for (; font < count; ++font)
        if (HostKind(font) == g.family) add(HostName(font), kIndentedFontData + static_cast<DWORD>(font));
    }
    m_nOpenFamily = open;
  }

  SetFirstVisibleLine(first);
  // The combo selects the first line it is given; the list had a selection only if it had one before.
  // The own-font lines hold the bare font number, whatever line of the usual listing was selected.
  if (sel >= 0) {
    SelectFont(static_cast<int>(m_bOwnFontsOnly ? selData & ~kIndentedFontData : selData));
  } else {
    SetCurSel(-1);
  }
}

void CCbFont::SetMru(int font) {
  if (!m_mruActif) return;
  if (m_nbMru > 0 && m_listMru[0] == font) return;  // already first: the list stays as it is
  // The search starts at 1 because entry 0 was compared above.
  int at = -1;
  for (int i = 1; i < m_nbMru; ++i)
    if (m_listMru[i] == font) {
      at = i;
      break;
    }
  if (at < 0) {
    // A new entry: the oldest drops out of a full list.
    at = std::min(m_nbMru, kMruCapacity - 1);
    m_nbMru = std::min(m_nbMru + 1, kMruCapacity);
  }
  // Moves the entries before the found or new place down by one, overwriting that place. With 4,
  // 9, 7 and font 7, at is 2 and the result is 7, 4, 9; in a full list a new font overwrites entry
  // 999.
  for (int i = at; i > 0; --i) m_listMru[i] = m_listMru[i - 1];
  m_listMru[0] = font;

  const int open = m_nOpenFamily;
  // FillWithFonts closes a family that is asked for while open, so the open one is cleared first
  // to have it opened again. Just this combo is refilled; others show the new order at their next
  // filling.
  m_nOpenFamily = 0;
  FillWithFonts(open);
}

void CCbFont::SelectFont(int itemData) {
  QComboBox* c = Prepare();
  if (!c) return;
  const QSignalBlocker quiet(c);
  if (itemData == -1) {
    SetCurSel(-1);
    m_lastFont = -1;
    return;
  }
  const int count = c->count();
  for (int i = 0; i < count; ++i) {
    if (GetItemData(i) == static_cast<DWORD>(itemData)) {
      SetCurSel(i);
      // A heading does not replace the remembered font, which OpenHeader needs to restore the box.
      if (!IsHeader(static_cast<DWORD>(itemData))) m_lastFont = itemData;
      return;
    }
  }
  // Not listed: a font the host knows gets a line of its own at the end.
  if (const char* name = HostName(itemData)) {
    // This line lasts until the next filling, which selects the same item data again and so
    // appends it anew if it is still selected.
    const int i = InsertString(-1, name);
    SetItemData(i, static_cast<DWORD>(itemData));
    SetCurSel(i);
    m_lastFont = itemData;
  } else {
    SetCurSel(-1);
  }
}

int CCbFont::GetSelectFont() const {
  QComboBox* c = GetComboBox();
  const int sel = c ? c->currentIndex() : -1;
  if (sel < 0) return -1;
  const DWORD data = GetItemData(sel);
  if (IsHeader(data)) return -1;
  return static_cast<int>(data & ~kIndentedFontData);
}

int CCbFont::SelectFirstFont() {
  QComboBox* c = Prepare();
  if (!c) return -1;
  const int count = c->count();
  for (int i = 0; i < count; ++i) {
    const DWORD data = GetItemData(i);
    if (HostName(static_cast<int>(data))) {
      // Selecting from code must not reach the parent as a choice of the user.
      const QSignalBlocker quiet(c);
      SetCurSel(i);
      m_lastFont = static_cast<int>(data);
      return static_cast<int>(data);
    }
    if (IsHeader(data)) {
      OpenHeader(static_cast<int>(data - kFamilyHeaderData));
      return 0;
    }
  }
  return -1;
}

// Gives the raw item data, with the heading or indent mark still in it, unlike GetSelectFont.
DWORD CCbFont::SelToNumFont(int index) const { return GetItemData(index); }
int CCbFont::GetNumFont(const char* name) const { return HostFind(name, nullptr); }
const char* CCbFont::GetNameFont(int font) const { return HostName(font); }
int CCbFont::AddFontVyq(const char* path) { return HostAddVyq(path); }

void CCbFont::SetExemple(const char16_t* text) {
  if (!text) {
    m_szExemple[0] = 0;
    return;
  }
  int i = 0;
  // May copy 50 characters; for such a long text the terminator below is skipped and the last line
  // of the method replaces the fiftieth character with zero.
  for (; i < kSampleChars && text[i]; ++i) m_szExemple[i] = text[i];
  if (i < kSampleChars) m_szExemple[i] = 0;
  m_szExemple[kSampleChars - 1] = 0;  // at most 49 characters
}

void CCbFont::SetIncCbOpen(int extra) {
  m_nIncCbOpen = extra;
  m_bExtendedUI = true;
  Prepare();
}

void CCbFont::PostShowDropDown() {
  QComboBox* c = GetComboBox();
  if (!c) return;
  // A zero timer runs after the current event is finished, when a popup closed by the choice is
  // already gone. With the combo box as context, the call is dropped if the box is destroyed
  // first.
  QTimer::singleShot(0, c, [c] {
    if (!c->view()->isVisible()) c->showPopup();
  });
}

BOOL CCbFont::OnSelendok() {
  QComboBox* c = GetComboBox();
  const int sel = c ? c->currentIndex() : -1;
  if (sel < 0) return TRUE;
  const DWORD data = GetItemData(sel);
  if (IsHeader(data)) {
    OpenHeader(static_cast<int>(data - kFamilyHeaderData));
    return TRUE;
  }
  // Kept with its indent mark, so that SelectFont finds the same line again by exact match.
  m_lastFont = static_cast<int>(data);
  return FALSE;
}

void CCbFont::OpenHeader(int family) {
  FillWithFonts(family);  // keeps the first visible line
  // A heading is no font: the box goes on showing the font chosen before it.
  QComboBox* c = GetComboBox();
  const int sel = c ? c->currentIndex() : -1;
  // The refill selects the heading again if it was the current line, so the box would show the
  // family's label; with no earlier font, m_lastFont is -1 and the selection is cleared.
  if (sel >= 0 && IsHeader(GetItemData(sel))) SelectFont(m_lastFont);
  PostShowDropDown();
}

int CCbFont::NextFontLine(int from, int step) const {
  QComboBox* c = GetComboBox();
  const int count = c ? c->count() : 0;
  // The start may lie just outside the list: from -1 with step 1 the first line tried is 0, and
  // from the count with step -1 it is the last line.
  for (int i = from + step; i >= 0 && i < count; i += step)
    if (!IsHeader(GetItemData(i))) return i;
  return -1;
}

bool CCbFont::OnListEvent(QEvent* event) {
  QComboBox* c = GetComboBox();
  if (!c) return false;
  QModelIndex index;
  if (event->type() == QEvent::MouseButtonRelease) {
    index = c->view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) index = c->view()->currentIndex();
  }
  // Other events leave the index invalid and, like those on font lines, return false. The item
  // data is read before OpenHeader refills the list, after which the index is stale.
  if (!index.isValid() || !IsHeader(GetItemData(index.row()))) return false;
  // A family header: it opens or closes in place, the list stays open, the parent is not told,
  // and the box keeps the font it showed.
  OpenHeader(static_cast<int>(GetItemData(index.row()) - kFamilyHeaderData));
  return true;
}

bool CCbFont::OnComboEvent(QEvent* event) {
  QComboBox* c = GetComboBox();
  if (!c) return false;
  // Stepping through the closed box (keys, wheel) goes from font to font over the headings.
  int step = 0;
  bool edge = false;
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with Alt are left to the combo box, which opens its list with Alt and Down.
    if (key->modifiers() & Qt::AltModifier) return false;
    switch (key->key()) {
      case Qt::Key_Down:
        if (m_bExtendedUI) {
          c->showPopup();
          return true;
        }
        step = 1;
        break;
      case Qt::Key_Up: step = -1; break;
      case Qt::Key_PageDown: step = 1; break;
      case Qt::Key_PageUp: step = -1; break;
      case Qt::Key_End: step = 1, edge = true; break;
      case Qt::Key_Home: step = -1, edge = true; break;
      default: return false;
    }
  } else if (event->type() == QEvent::Wheel) {
    const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (dy == 0) return false;
    // One event moves one font, however large its delta; turning the wheel up goes towards the
    // start of the list.
    step = dy > 0 ? -1 : 1;
  } else {
    return false;
  }
  const int from = edge ? (step > 0 ? c->count() : -1) : c->currentIndex();
  const int line = edge ? (step > 0 ? NextFontLine(c->count(), -1) : NextFontLine(-1, 1)) : NextFontLine(from, step);
  // At the end of the list, or with headings alone, nothing changes and no signal is sent.
  if (line >= 0 && line != c->currentIndex()) {
    c->setCurrentIndex(line);
    // Qt sends activated for a choice of the user but not for setCurrentIndex, so it is sent by
    // hand for the parent to hear of the step.
    Q_EMIT c->activated(line);
  }
  // Handled even when nothing moved; otherwise the combo box would take its own step and could
  // land on a heading.
  return true;
}

bool CCbFont::eventFilter(QObject* watched, QEvent* event) {
  QComboBox* c = GetComboBox();
  if (c && watched == c->view()->parentWidget() && event->type() == QEvent::Show) {
    // The list opens at one size, whatever the lines it holds (families open or closed): a
    // click aimed at a line finds it where it was the last time. Below the box when it fits
    // there, else above it.
    QWidget* popup = c->view()->parentWidget();
    // The height the popup needs around its lines, such as borders.
    const int frame = std::max(0, popup->height() - c->view()->viewport()->height());
    int height = kListLines * MeasureItem() + frame;
    const int width = c->width() + m_nIncCbOpen;
    const QRect screen = c->screen() ? c->screen()->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const QPoint below = c->mapToGlobal(QPoint(0, c->height()));
    const QPoint above = c->mapToGlobal(QPoint(0, 0));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. Take a screen of rows 0
    // to 1079, a box from 870 to 900 and a frame of 4: the list wants 12 * 30 + 4 = 364, has 180
    // below and 870 above, and so keeps 364 and opens above at 870 - 364 = 506.
    height = std::min(height, std::max(screen.bottom() + 1 - below.y(), above.y() - screen.top()));
    const int y = below.y() + height <= screen.bottom() + 1 ? below.y() : above.y() - height;
    // The left edge wins: a list wider than the screen starts at the screen's left side.
    popup->setGeometry(std::max(screen.left(), std::min(below.x(), screen.right() + 1 - width)), y, width, height);
  }
  return OwnerDrawCombo::eventFilter(watched, event);
}

void CCbFont::DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) {
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return;
  const DWORD data = GetItemData(index);
  const QString text = c->itemText(index);
  const bool header = IsHeader(data);
  const bool indented = (data & kIndentedFontData) != 0;
  const int font = static_cast<int>(data & ~kIndentedFontData);
  const int indent = indented ? 16 : 0;

  dc->fillRect(rect, c->palette().brush(QPalette::Base));

  UINT picture = 0;
  if (header) {
    picture = static_cast<int>(data - kFamilyHeaderData) == m_nOpenFamily ? IDB_FAMILY_OPEN : IDB_FAMILY_CLOSED;
  } else {
    picture = FamilyPicture(HostKind(font));
  }
  if (picture) dc->drawImage(QPoint(rect.left() + indent, rect.top() + rect.height() / 2 - 10), PickraBitmap(picture));

  const QRect textRect = rect.adjusted(32 + indent, 0, 0, 0);
  // One line, centred vertically; '&' is an ordinary character.
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  dc->setPen(c->palette().color(QPalette::Text));
  dc->setFont(c->font());
  // The height is the one sign that tells a list line from the closed box, so the box must not be
  // given the height MeasureItem returns.
  if (rect.height() != MeasureItem()) {
    dc->drawText(textRect, flags, text);  // the selection field
  } else if (m_bDrawSample && m_bDefAffExemple) {
    if (header) {
      QFont arial(QStringLiteral("Arial"));
      // setPixelSize accepts just values above 0.
      arial.setPixelSize(std::max(1, textRect.height()));
      dc->setFont(arial);
      dc->drawText(textRect, flags, text);
    } else {
      dc->drawText(textRect, flags, text);
      const char16_t* sample = m_szExemple[0] ? m_szExemple : m_szDefExemple;
      // The sample starts 10 pixels past the middle of the text area: for an unindented line at 0
      // and 332 wide the text area is 32 to 332, the sample begins at 192 and has 140 pixels.
      const int left = textRect.left() + textRect.width() / 2 + 10;
      QRect sampleRect(left, textRect.top(), textRect.left() + textRect.width() - left, textRect.height());
      HostDrawSample(dc, font, sample, Length16(sample), &sampleRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  } else {
    dc->drawText(textRect, flags, text);
  }

  if (selected) {
    // Inverts what is already drawn, picture and sample included, so this must come last; the fill
    // colour plays no part.
    dc->setCompositionMode(QPainter::RasterOp_NotDestination);
    dc->fillRect(rect, Qt::black);
    // The caller's painter must not go on inverting whatever is drawn next.
    dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}
