// Text styles of the text subsystem, as far as the application shell uses them: the parameter
// block keeps three current styles and loads each from the profile at start-up.
//
// The bodies of the constructor, SetUndefined, Apply, TextStyleLoad and TextStyleSave belong to
// the text subsystem (drafta/text), which is not built yet; the shell only calls them.
#pragma once

// Character part: the character code, the font, the character height (metres), the width
// factor and the four reals after it (slant and rotation in radians, spacings as factors).
struct CTxtAttrChar {
  int code = 0;  // UTF-16 code in the low 16 bits; 0 also means "no character"
  int font = 0;
  double height = 0.0;
  double width = 1.0;
  double italic = 0.0;
  double rightSpacing = 0.0;
  double spacing = 1.0;
  double rotation = 0.0;
};

// Paragraph part: a flags word (bits 0-1 alignment, 2-3 justification, 4-6 line spacing mode,
// 7-8 base-line position) and the two reals that place a framed text.
struct CTxtAttrPara {
  unsigned flags = 0;
  double x = 0.0;
  double y = 0.0;
};

// Block part: a flags word and the two reals that size the block.
struct CTxtAttrBlock {
  unsigned flags = 0;
  double height = 0.0;
  double width = 0.0;
};

class CTxtAttrStyle {
 public:
  // The default style (font "Arial", character height 0.01, paragraph flags 2).
  CTxtAttrStyle();
  // Every field becomes the undefined marker (1e30 for reals, all ones for integers).
  void SetUndefined();
  // Copies only the fields that are defined in the other style.
  void Apply(const CTxtAttrStyle& other);

  // The three-bit field in bits 4 to 6 of the paragraph flags.
  unsigned GetParaField() const { return (para.flags >> 4) & 7u; }
  void SetParaField(unsigned value) { para.flags = (para.flags & ~(7u << 4)) | ((value & 7u) << 4); }

  CTxtAttrChar chr;
  CTxtAttrPara para;
  CTxtAttrBlock block;
};

// Loads the named style from profile section STYLE (writing "Default" first when it is missing).
void TextStyleLoad(const char* name, CTxtAttrStyle& style);
// Saves it there.
void TextStyleSave(const char* name, const CTxtAttrStyle& style);
