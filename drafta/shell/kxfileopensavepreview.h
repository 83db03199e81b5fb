// The preview of drawing files shown by the file dialogs and the find-file dialog: the header of a
// file chosen by the user, read with every size checked, its thumbnail and its texts.
//
// A file on disk is outside input: its header is read through the document's own reader into a
// private record, a short or damaged file is a file without a valid header, and the thumbnail is
// drawn only when its bitmap header describes exactly the image the record holds (100 x 100
// pixels, 4 bits, 16 colours, 5200 bytes, no compression).
#pragma once

#include <cstddef>
#include <string>

struct DocFileHeader;
class QImage;
class QWidget;

enum class DocHeaderRead {
  kCannotOpen,  // no such file, not readable: a preview keeps what it showed
  kInvalid,     // a folder, a special file, a short file or a foreign magic
  kValid,
};

// Reads the header of the drawing file at `path` into `header`. The record is changed only when
// the header is valid; a special file (a pipe, a device) is never opened.
DocHeaderRead ReadDocumentHeader(const char* path, DocFileHeader& header);

// Whether the thumbnail's bitmap header describes the stored 100 x 100 4-bit image exactly.
bool IsThumbnailSound(const DocFileHeader& header);
// The thumbnail as a 100 x 100 picture (top row first); false, `out` untouched, when it is not
// sound.
bool DecodeThumbnail(const DocFileHeader& header, QImage& out);

// Text of a header field for display (UTF-8): the field as far as its terminator, read as
// UTF-8 when it is well-formed UTF-8, else as Windows-1252.
std::string HeaderText(const char* field, size_t fieldSize);
// Stores UTF-8 text into a header field: Windows-1252 while every character fits, else UTF-8,
// cut to the field's size less its terminator (never inside a character) and zero-filled.
void SetHeaderText(char* field, size_t fieldSize, const std::string& text);

// Paints the preview frame (a picture control): the thumbnail stretched into the frame shrunk by
// `inset` pixels on every side, or, with a null picture, the frame shrunk by 1 pixel in white
// crossed by its diagonals.
void PaintDocumentPreview(QWidget* frame, const QImage* thumbnail, int inset);
// The size of a preview frame of 100 x 100 dialog units in the widget's font, in pixels.
void SetPreviewFrameSize(QWidget* frame);
