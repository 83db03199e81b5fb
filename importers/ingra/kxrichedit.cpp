// The rich-edit wrapper over the toolkit's text edit.
#include "kxrichedit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

namespace {

constexpr double kRichEditTwipsPerPoint = 20.0;
constexpr double kRichEditTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels an inch

// Turns a record into a partial format: a property is set only when its mask bit is on, so merging
// the result leaves the other attributes of the text alone. The bits for bold to strike-out mean
// "this field holds" in dwMask and "switched on" in dwEffects; a mask bit without its effect bit
// turns the attribute off.
QTextCharFormat RichEditCharFormat(const CHARFORMAT& f) {
  QTextCharFormat q;
  if (f.dwMask & kCfmBold) q.setFontWeight(f.dwEffects & kCfmBold ? QFont::Bold : QFont::Normal);
  if (f.dwMask & kCfmItalic) q.setFontItalic((f.dwEffects & kCfmItalic) != 0);
  if (f.dwMask & kCfmUnderline) q.setFontUnderline((f.dwEffects & kCfmUnderline) != 0);
  if (f.dwMask & kCfmStrikeOut) q.setFontStrikeOut((f.dwEffects & kCfmStrikeOut) != 0);
  // A height of 240 twips gives 12 points; zero or a negative height is ignored even with its mask
  // bit on.
  if ((f.dwMask & kCfmSize) && f.yHeight > 0) q.setFontPointSize(f.yHeight / kRichEditTwipsPerPoint);
  if (f.dwMask & kCfmFace) {
    // A name may fill all 32 bytes without a terminator, so the search for its end stops at the
    // array's.
    const size_t n = strnlen(f.szFaceName, sizeof f.szFaceName);
    q.setFontFamilies({QString::fromLocal8Bit(f.szFaceName, static_cast<qsizetype>(n))});
  }
  if (f.dwMask & kCfmColor) {
    if (f.dwEffects & kCfeAutoColor)
      q.clearForeground();
    else
      q.setForeground(QColor(f.crTextColor & 0xff, f.crTextColor >> 8 & 0xff, f.crTextColor >> 16 & 0xff));
  }
  // Only the sign of the offset counts: 60 twips up becomes a plain superscript, which
  // FillRichEditCharFormat reports as 1.
  if (f.dwMask & kCfmOffset)
    q.setVerticalAlignment(f.yOffset > 0   ? QTextCharFormat::AlignSuperScript
                           : f.yOffset < 0 ? QTextCharFormat::AlignSubScript
                                           : QTextCharFormat::AlignNormal);
  return q;
}

// The way back from RichEditCharFormat, but complete: what q leaves open comes from base, and the
// returned mask claims all the attributes filled in here.
unsigned long FillRichEditCharFormat(const QTextCharFormat& q, const QFont& base, CHARFORMAT& f) {
  const QFont font = q.font().resolve(base);
  // The record's size has to survive the memset that clears everything else.
  const uint32_t cbSize = f.cbSize;
  std::memset(&f, 0, sizeof f);
  f.cbSize = cbSize;
  f.dwMask = kCfmBold | kCfmItalic | kCfmUnderline | kCfmStrikeOut | kCfmSize | kCfmFace | kCfmColor | kCfmOffset;
  if (font.bold()) f.dwEffects |= kCfmBold;
  if (font.italic()) f.dwEffects |= kCfmItalic;
  if (font.underline()) f.dwEffects |= kCfmUnderline;
  if (font.strikeOut()) f.dwEffects |= kCfmStrikeOut;
  f.yHeight = static_cast<int32_t>(font.pointSizeF() * kRichEditTwipsPerPoint + 0.5);
  const std::string face = font.family().toLocal8Bit().toStdString();
  // The last byte is still zero from the memset, so a longer name is cut but stays terminated.
  std::strncpy(f.szFaceName, face.c_str(), sizeof f.szFaceName - 1);
  // Without a brush of its own the text has the automatic colour; crTextColor stays 0 and the
  // effect bit tells this from black.
  if (q.hasProperty(QTextFormat::ForegroundBrush)) {
    const QColor c = q.foreground().color();
    f.crTextColor = static_cast<uint32_t>(c.red() | c.green() << 8 | c.blue() << 16);
  } else {
    f.dwEffects |= kCfeAutoColor;
  }
  const auto v = q.verticalAlignment();
  f.yOffset = v == QTextCharFormat::AlignSuperScript ? 1 : v == QTextCharFormat::AlignSubScript ? -1 : 0;
  return f.dwMask;
}

}  // namespace

// A parent may have deleted the window already; the QPointer is null then and the delete does
// nothing.
KXRichEditCtrl::~KXRichEditCtrl() { delete m_hWnd.data(); }

KXRichEditCtrl& KXRichEditCtrl::operator=(const KXRichEditCtrl& other) {
  m_hWnd = other.m_hWnd;
  return *this;
}

// No visible style is passed, so the window stays hidden until the caller shows it through
// GetHandle.
bool KXRichEditCtrl::Create() { return Create(kRichEditPopup, 0, 0, 800, 600, nullptr); }

bool KXRichEditCtrl::Create(unsigned long style, int x, int y, int width, int height, QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  // The flag makes even an edit with a parent a top-level window, which that parent still owns. It
  // is set before show(), since changing window flags hides a widget.
  if (!parent || (style & kRichEditPopup)) edit->setWindowFlag(Qt::Window, true);
  edit->setLineWrapMode(QTextEdit::NoWrap);
  edit->setGeometry(x, y, width, height);
  if (style & kRichEditVisible) edit->show();
  m_hWnd = edit;
  return true;
}

int KXRichEditCtrl::GetLine(int line, char* buffer) {
  if (!m_hWnd || !buffer) return 0;
  // The room must be read before the text overwrites it, so buffer needs two readable bytes even
  // for an empty line.
  uint16_t room;
  std::memcpy(&room, buffer, sizeof room);
  const QTextBlock block = m_hWnd->document()->findBlockByNumber(line);
  if (!block.isValid()) return 0;
  const QByteArray text = block.text().toLocal8Bit();
  const int n = std::min<int>(room, static_cast<int>(text.size()));
  std::memcpy(buffer, text.constData(), static_cast<size_t>(n));
  return n;
}

int KXRichEditCtrl::GetLine(int line, char* buffer, int size) {
  // The size is stored as four bytes, so a smaller buffer is refused before anything is written.
  if (!buffer || size < 4) return 0;
  const int32_t value = size;
  std::memcpy(buffer, &value, sizeof value);
  return GetLine(line, buffer);
}

int KXRichEditCtrl::LineIndex(int line) {
  if (!m_hWnd) return -1;
  const QTextBlock block =
      line < 0 ? m_hWnd->textCursor().block() : m_hWnd->document()->findBlockByNumber(line);
  return block.isValid() ? block.position() : -1;
}

int KXRichEditCtrl::LineLength(int index) {
  if (!m_hWnd) return 0;
  const QTextBlock block =
      index < 0 ? m_hWnd->textCursor().block() : m_hWnd->document()->findBlock(index);
  // A block's length counts its paragraph separator: "abc" has length 4 and gives 3.
  return block.isValid() ? block.length() - 1 : 0;
}

void KXRichEditCtrl::LineScroll(int lines, int chars) {
  if (!m_hWnd) return;
  const QFontMetrics metrics(m_hWnd->font());
  QScrollBar* v = m_hWnd->verticalScrollBar();
  QScrollBar* h = m_hWnd->horizontalScrollBar();
  // The scroll bars count pixels, so lines and characters are converted by the font's measures;
  // setValue keeps the result within the bar's range.
  v->setValue(v->value() + lines * metrics.lineSpacing());
  h->setValue(h->value() + chars * metrics.averageCharWidth());
}

void KXRichEditCtrl::SetSel(long start, long end) {
  if (!m_hWnd) return;
  QTextCursor cursor(m_hWnd->document());
  // The count includes the final paragraph separator: "abc" counts 4, and 3 is the last position a
  // cursor can take.
  const long last = m_hWnd->document()->characterCount() - 1;
  const long from = std::clamp(start, 0l, last);
  const long to = end < 0 ? last : std::clamp(end, 0l, last);
  cursor.setPosition(static_cast<int>(from));
  // The anchor stays at the first position and the caret moves to the second, so SetSel(5, 2)
  // selects backwards; GetSel still returns 2 and 5.
  cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
  m_hWnd->setTextCursor(cursor);
}

void KXRichEditCtrl::GetSel(long& start, long& end) {
  start = end = 0;
  if (!m_hWnd) return;
  const QTextCursor cursor = m_hWnd->textCursor();
  start = cursor.selectionStart();
  end = cursor.selectionEnd();
}

int KXRichEditCtrl::GetSelText(char* buffer, int size) {
  long start, end;
  GetSel(start, end);
  if (!m_hWnd || !buffer || size <= 0) return 0;
  // Two bytes a character and some spare; the copy below stops one byte short of the room, so the
  // temporary stays terminated.
  const size_t room = static_cast<size_t>(2 * (end - start) + 5);
  std::string temporary(room, '\0');
  const QByteArray text = m_hWnd->textCursor().selectedText().replace(QChar(0x2029), QChar('\r')).toLocal8Bit();
  std::memcpy(temporary.data(), text.constData(), std::min(room - 1, static_cast<size_t>(text.size())));
  // With a size of 3, "abcd" is copied as three bytes and the last is overwritten by the
  // terminator, leaving "ab".
  const size_t copied = std::min(static_cast<size_t>(size), std::strlen(temporary.c_str()) + 1);
  std::memcpy(buffer, temporary.data(), copied);
  buffer[copied - 1] = '\0';
  // This is not the number of bytes written: "abc" with a size of 100 writes 4 bytes and returns
  // 8.
  return std::min(size, static_cast<int>(2 * (end - start) + 2));
}

void KXRichEditCtrl::PasteSpecial(unsigned format, unsigned long, void*) {
  if (!m_hWnd) return;
  constexpr unsigned kTextFormat = 1, kOemTextFormat = 7, kUnicodeTextFormat = 13;
  if (format != kTextFormat && format != kOemTextFormat && format != kUnicodeTextFormat) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) m_hWnd->textCursor().insertText(clipboard->text());
}

bool KXRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
  format.cbSize = sizeof(CHARFORMAT);
  if (!m_hWnd) return false;
  QTextCharFormat all;
  all.setFont(m_hWnd->document()->defaultFont());
  // The default font is replaced as a whole, so the record's attributes are laid over the present
  // one first; those not in the mask survive.
  all.merge(RichEditCharFormat(format));
  m_hWnd->document()->setDefaultFont(all.font());
  // A font carries no colour, so the default text colour goes into the widget's palette.
  if (all.hasProperty(QTextFormat::ForegroundBrush)) {
    QPalette palette = m_hWnd->palette();
    palette.setColor(QPalette::Text, all.foreground().color());
    m_hWnd->setPalette(palette);
  }
  return true;
}

bool KXRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
  format.cbSize = sizeof(CHARFORMAT);
  if (!m_hWnd) return false;
  m_hWnd->mergeCurrentCharFormat(RichEditCharFormat(format));
  return true;
}

bool KXRichEditCtrl::SetWordCharFormat(CHARFORMAT& format) {
  format.cbSize = sizeof(CHARFORMAT);
  if (!m_hWnd) return false;
  QTextCursor cursor = m_hWnd->textCursor();
  // The cursor is a copy: selecting the word here does not change the selection the user sees.
  if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
  cursor.mergeCharFormat(RichEditCharFormat(format));
  return true;
}

unsigned long KXRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) {
  format.cbSize = sizeof(CHARFORMAT);
  if (!m_hWnd) return 0;
  // An empty format leaves the font entirely to the document's default.
  QTextCharFormat q;
  return FillRichEditCharFormat(q, m_hWnd->document()->defaultFont(), format);
}

unsigned long KXRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) {
  format.cbSize = sizeof(CHARFORMAT);
  if (!m_hWnd) return 0;
  return FillRichEditCharFormat(m_hWnd->currentCharFormat(), m_hWnd->document()->defaultFont(), format);
}

unsigned long KXRichEditCtrl::GetParaFormat(PARAFORMAT& format) {
  format.cbSize = sizeof(PARAFORMAT);
  if (!m_hWnd) return 0;
  const QTextBlockFormat b = m_hWnd->textCursor().blockFormat();
  format.dwMask = kPfmStartIndent | kPfmRightIndent | kPfmOffset | kPfmAlignment;
  // Qt measures the first line from the left margin, the record measures the following lines from
  // the first. A margin of 40 pixels with an indent of -20 gives a start of 300 twips and an
  // offset of 300.
  const double first = b.leftMargin() + b.textIndent();
  format.dxStartIndent = static_cast<int32_t>(first * kRichEditTwipsPerPixel + 0.5);
  format.dxRightIndent = static_cast<int32_t>(b.rightMargin() * kRichEditTwipsPerPixel + 0.5);
  // The cast cuts towards zero, so the half added takes the sign of the result.
  format.dxOffset = static_cast<int32_t>(-b.textIndent() * kRichEditTwipsPerPixel + (b.textIndent() > 0 ? -0.5 : 0.5));
  const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
  format.wAlignment = a & Qt::AlignRight ? 2 : a & Qt::AlignHCenter ? 3 : 1;
  return format.dwMask;
}

bool KXRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
  format.cbSize = sizeof(PARAFORMAT);
  if (!m_hWnd) return false;
  QTextCursor cursor = m_hWnd->textCursor();
  QTextBlockFormat b = cursor.blockFormat();
  // Start and offset begin at the paragraph's present values, so a record giving only one keeps
  // the other. With a margin of 40 and an indent of -20, a start of 600 twips alone gives a margin
  // of 60 and the same indent.
  double first = b.leftMargin() + b.textIndent();
  double offset = -b.textIndent();
  if (format.dwMask & kPfmStartIndent) first = format.dxStartIndent / kRichEditTwipsPerPixel;
  if (format.dwMask & kPfmOffset) offset = format.dxOffset / kRichEditTwipsPerPixel;
  b.setLeftMargin(first + offset);
  b.setTextIndent(-offset);
  if (format.dwMask & kPfmRightIndent) b.setRightMargin(format.dxRightIndent / kRichEditTwipsPerPixel);
  if (format.dwMask & kPfmAlignment) {
    // The format is still a local copy here, so a refused alignment leaves the indents unchanged
    // too.
    if (format.wAlignment < 1 || format.wAlignment > 3) return false;
    b.setAlignment(format.wAlignment == 2 ? Qt::AlignRight : format.wAlignment == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
  }
  cursor.setBlockFormat(b);
  return true;
}
