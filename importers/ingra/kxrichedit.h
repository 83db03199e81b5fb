// KXRichEditCtrl: a thin wrapper over a rich-text edit window created on its own (not through the
// dialog machinery), for modules that show or read formatted text. Lines are the text's paragraphs
// (the window does not wrap), positions are character indices; the character and paragraph records
// carry their own sizes (60 and 156 bytes), which the members set before use.
#pragma once

#include <cstdint>

#include <QtCore/QPointer>

#include "apiimpkx.h"

class QTextEdit;
class QWidget;

// Character attributes; dwMask says which fields hold.
struct CHARFORMAT {
  uint32_t cbSize;
  uint32_t dwMask;
  uint32_t dwEffects;
  int32_t yHeight;   // twips
  int32_t yOffset;   // twips above the base line
  uint32_t crTextColor;  // red in the low byte
  uint8_t bCharSet;
  uint8_t bPitchAndFamily;
  char szFaceName[32];
};
// Paragraph attributes; dwMask says which fields hold.
struct PARAFORMAT {
  uint32_t cbSize;
  uint32_t dwMask;
  uint16_t wNumbering;
  uint16_t wReserved;
  int32_t dxStartIndent;  // twips
  int32_t dxRightIndent;
  int32_t dxOffset;       // of the following lines against the first
  uint16_t wAlignment;    // 1 left, 2 right, 3 centred
  int16_t cTabCount;
  int32_t rgxTabs[32];
};
static_assert(sizeof(CHARFORMAT) == 60 && sizeof(PARAFORMAT) == 156);

inline constexpr uint32_t kCfmBold = 0x1, kCfmItalic = 0x2, kCfmUnderline = 0x4, kCfmStrikeOut = 0x8;
inline constexpr uint32_t kCfmOffset = 0x10000000, kCfmFace = 0x20000000, kCfmColor = 0x40000000,
                          kCfmSize = 0x80000000;
inline constexpr uint32_t kCfeAutoColor = 0x40000000;
inline constexpr uint32_t kPfmStartIndent = 0x1, kPfmRightIndent = 0x2, kPfmOffset = 0x4, kPfmAlignment = 0x8;
// Window styles Create honours: a visible window, and a popup (a window of its own).
inline constexpr unsigned long kRichEditVisible = 0x10000000ul, kRichEditPopup = 0x80000000ul;

class INGRA_EXPORT KXRichEditCtrl {
 public:
  KXRichEditCtrl() = default;
  // Destroys the window when there is one (a copy sharing it finds it gone).
  ~KXRichEditCtrl();
  KXRichEditCtrl& operator=(const KXRichEditCtrl& other);

  bool Create();
  bool Create(unsigned long style, int x, int y, int width, int height, QWidget* parent);
  // The window, null until created.
  QTextEdit* GetHandle() const { return m_hWnd; }

  // Copies the line (without terminator) into buffer, at most as many bytes as the 16-bit value at
  // the start of buffer says; returns the bytes copied (0 for a line that does not exist).
  int GetLine(int line, char* buffer);
  // The same after writing size at the start of buffer.
  int GetLine(int line, char* buffer, int size);
  // Index of the line's first character; -1 for a line that does not exist; line -1: the caret's.
  int LineIndex(int line);
  // Length of the line holding character index; -1: the caret's line.
  int LineLength(int index);
  void LineScroll(int lines, int chars);
  // end -1: to the end of the text.
  void SetSel(long start, long end);
  void GetSel(long& start, long& end);
  // The selected text with its terminator, at most size bytes (a cut text is terminated in its
  // last byte); returns the smaller of size and 2 (end - start) + 2.
  int GetSelText(char* buffer, int size);
  // Inserts the clipboard's text at the selection (the text formats; a metafile is not taken).
  void PasteSpecial(unsigned format, unsigned long aspect, void* metafile);

  bool SetDefaultCharFormat(CHARFORMAT& format);
  bool SetSelectionCharFormat(CHARFORMAT& format);
  // The word at the caret when nothing is selected, else the selection.
  bool SetWordCharFormat(CHARFORMAT& format);
  unsigned long GetDefaultCharFormat(CHARFORMAT& format);
  unsigned long GetSelectionCharFormat(CHARFORMAT& format);
  unsigned long GetParaFormat(PARAFORMAT& format);
  bool SetParaFormat(PARAFORMAT& format);

 private:
  QPointer<QTextEdit> m_hWnd;
};
