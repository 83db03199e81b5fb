// Text attributes at three levels: one record per character (CTxtAttrChar), one per paragraph,
// that is per piece of text ended by a carriage return (CTxtAttrPara), and one for the whole text
// (CTxtAttrBlock). A style (CTxtAttrStyle) groups one record of each kind; it is the unit the
// text bars read and write, the paragraph applies to a range and the named styles store.
//
// Every field can be undefined: 1e30 for a real, -1 for an integer, all ones for a flag sub-field
// (with the exceptions noted below). `Apply` copies only the defined fields of its source, so a
// style with a single defined field changes that field alone; `Intersect` makes undefined every
// field that differs, which gives the common style of a range.
//
// Stored forms (little-endian, each record with its own schema number first):
//   character schema 4, 92 bytes; paragraph schema 3, 60 bytes; block schema 2, 32 bytes.
// The character's font is stored as its position in the document font table (fonttable.h).
#pragma once

#include "afx/cobject.h"

class CArchive;

// Undefined markers.
inline constexpr double kTxtUndefined = 1e30;       // most reals
inline constexpr double kTxtUndefinedOutput = -1.0; // lengthUsed, compressionApplied, verticalCompression
inline constexpr int kTxtUndefinedInt = -1;         // font, colour, compressionKind

// Character flags word: bits 0-1 script, 2-3 underline, 4-6 caseMode, 7-8 direction,
// 9-11 spacingMode. Bits 12 to 31 are written as 0 and ignored on reading.
struct CTxtCharFlags {
  unsigned script : 2 = 0;       // 0 normal, 1 index, 2 exponent; 3 undefined
  unsigned underline : 2 = 0;    // 0 none, 1 underlined; 3 undefined
  unsigned caseMode : 3 = 0;     // 0 as typed, 1 upper, 2 small upper, 3 lower; 7 undefined
  unsigned direction : 2 = 0;    // 0 left to right, 1 right to left; 3 undefined
  unsigned spacingMode : 3 = 0;  // 0..4 (see the line layout); 7 undefined

  unsigned ToWord() const;
  void FromWord(unsigned word);
};

// Paragraph flags word: bits 0-1 alignment, 2-3 justify, 4-6 lineSpacingMode, 7-8 baseLinePos,
// 9-10 compressionMode.
struct CTxtParaFlags {
  unsigned alignment : 2 = 2;        // 0 left, 1 right, 2 centred; 3 undefined
  unsigned justify : 2 = 0;          // 0 off, 1 on; 3 undefined
  unsigned lineSpacingMode : 3 = 0;  // 0 fixed, 1 proportional, 2 proportional typographic; 7 undefined
  unsigned baseLinePos : 2 = 0;      // 0 standing on the base line, 1 hanging under it; 3 undefined
  unsigned compressionMode : 2 = 0;  // 0 by line, 1 by paragraph, 2 global; 3 undefined

  unsigned ToWord() const;
  void FromWord(unsigned word);
};

// Block flags word: bits 0-3 verticalAlign, then three reserved sub-fields at 4-5, 6-10, 11-12.
// The undefined marker of verticalAlign is 7 (not 15) and that of the five-bit field is 3 (not 31).
struct CTxtBlockFlags {
  unsigned verticalAlign : 4 = 0;  // 0..4 (see the frame layout); 7 undefined
  unsigned reserved1 : 2 = 0;      // 3 undefined
  unsigned reserved2 : 5 = 0;      // 3 undefined
  unsigned reserved3 : 2 = 0;      // 3 undefined

  unsigned ToWord() const;
  void FromWord(unsigned word);
};

class CTxtAttrChar : public CObject {
 public:
  // The defaults: font "Arial" of the installed list (its fallback when absent), height 0.01 m.
  CTxtAttrChar();
  CTxtAttrChar(const CTxtAttrChar&) = default;
  CTxtAttrChar& operator=(const CTxtAttrChar&) = default;
  ~CTxtAttrChar() override = default;

  // Every field to its undefined marker; `code` to 0.
  void SetUndefined();
  // Copies each defined field of `from` (each flag sub-field on its own); `code` when not 0.
  void Apply(const CTxtAttrChar& from);
  // Every field that differs in `other` becomes undefined (`code` 0).
  void Intersect(const CTxtAttrChar& other);
  // Schema 4 is written; schemas 1 to 4 are read, a later one raises badSchema.
  void Serialize(CArchive& ar) override;

  int code = 0;              // UTF-16 code in the low 16 bits; 0 end marker, 9 tab, 13 return, 32 space
  int font = 0;              // index in the installed-font list
  double height = 0.01;      // metres
  double width = 1.0;        // width factor
  double italic = 0.0;       // slant, radians
  double rightSpacing = 0.0; // fraction of height x width after the character
  double spacing = 1.0;      // factor on the cell
  double rotation = 0.0;     // radians, against the base line
  double offset = 0.0;       // vertical shift, fraction of the height
  double underlinePos = -0.4; // fraction of the height; 10.0: the font's own position
  CTxtCharFlags flags;
  int colour = 0;            // colour index of the character's curves
  double spaceWidth = 1.0;   // factor on the width of a space
};

class CTxtAttrPara : public CObject {
 public:
  CTxtAttrPara() = default;
  CTxtAttrPara(const CTxtAttrPara&) = default;
  CTxtAttrPara& operator=(const CTxtAttrPara&) = default;
  ~CTxtAttrPara() override = default;

  void SetUndefined();
  void Apply(const CTxtAttrPara& from);
  // lengthUsed and compressionApplied included.
  void Intersect(const CTxtAttrPara& other);
  // Schema 3 is written; schemas up to 3 are read, a later one raises badSchema.
  void Serialize(CArchive& ar) override;

  CTxtParaFlags flags;
  double lengthUsed = 0.0;          // layout output: natural width of the line
  double compressionApplied = 1.0;  // layout output: compression ratio of the line
  double xPos = 0.0;                // frame mode: anchor of the line from the frame's left edge
  double yPos = 0.0;                // frame mode: base line above the frame's reference point
  double maxLength = 0.0;           // width available to the line; 0 none
  double lineSpacing = 0.75;        // a length (mode 0) or a fraction (modes 1 and 2)
  int compressionKind = 0;          // 0 narrows the characters, 1 scales them whole
};

class CTxtAttrBlock : public CObject {
 public:
  CTxtAttrBlock() = default;
  CTxtAttrBlock(const CTxtAttrBlock&) = default;
  CTxtAttrBlock& operator=(const CTxtAttrBlock&) = default;
  ~CTxtAttrBlock() override = default;

  void SetUndefined();
  void Apply(const CTxtAttrBlock& from);
  // Schema 2 is written (width before height); schemas up to 2 are read, a later one raises
  // badSchema.
  void Serialize(CArchive& ar) override;

  CTxtBlockFlags flags;
  double frameHeight = 0.0;          // 0 no height limit
  double frameWidth = 0.0;           // 0 no width limit
  double verticalCompression = 1.0;  // frame layout output
};

class CTxtAttrStyle : public CObject {
 public:
  CTxtAttrStyle() = default;
  CTxtAttrStyle(const CTxtAttrStyle&) = default;
  CTxtAttrStyle& operator=(const CTxtAttrStyle&) = default;
  ~CTxtAttrStyle() override = default;

  void SetUndefined();
  void Apply(const CTxtAttrStyle& from);
  // Every field equal to the one `shown` holds becomes undefined: what is left is what differs
  // from it (the fields a user changed in a bar that showed `shown`).
  void KeepChangesFrom(const CTxtAttrStyle& shown);
  // The three parts in order, no schema of its own.
  void Serialize(CArchive& ar) override;

  CTxtAttrChar chr;
  CTxtAttrPara para;
  CTxtAttrBlock block;
};
