// The paragraph record of the import library: a placed, possibly turned text made of runs that
// each carry their own character attributes, mapped onto the suite's text style.
#include <algorithm>
#include <cmath>
#include <vector>

#include "apiimpkx.h"
#include "geomclasses/vect.h"
#include "ingrastate.h"
#include "objects/colortool.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace {

constexpr double kParagraphRecordHalfPi = 1.57079632679489661923;

// The paragraph and block parts the record's flags give; the character part stays undefined.
CTxtAttrStyle ParagraphRecordStyle(uint32_t& flags, double width) {
  CTxtAttrStyle style;
  style.SetUndefined();
  uint32_t alignment = flags & 0xCu;
  if (alignment == 12u) {
    alignment = 8u;
    flags = (flags & ~0xCu) | 8u;
  }
  CTxtAttrPara& para = style.para;
  para.flags.alignment = alignment == 4u ? 2u : alignment == 8u ? 1u : 0u;
  para.flags.justify = (flags & 0x30u) ? 1u : 0u;
  para.flags.baseLinePos = (flags & 0x3u) ? 1u : 0u;
  para.flags.lineSpacingMode = 2u;
  para.flags.compressionMode = 1u;
  para.lengthUsed = para.compressionApplied = kTxtUndefinedOutput;
  para.maxLength = width;
  // Laid out from the insertion point, the first line's base line on it.
  para.xPos = para.yPos = 0.0;
  para.lineSpacing = 0.75;
  para.compressionKind = kTxtUndefinedInt;
  CTxtAttrBlock block;
  unsigned word = block.flags.ToWord();
  word &= ~0x1F0Fu;
  word |= 0xC0u | (alignment / 4u) | (flags & 0x30u);
  style.block.flags.FromWord(word);
  style.block.frameHeight = 0.0;
  style.block.frameWidth = 0.0;
  style.block.verticalCompression = 1.0;
  return style;
}

bool ParagraphRunReadable(const StructureParagraphRun& run) {
  if (run.length > 0 && !run.text) return false;
  if (run.length > (1u << 24)) return false;
  return std::isfinite(run.height) && std::isfinite(run.width) && std::isfinite(run.underlineOffset) &&
         std::isfinite(run.slant) && std::isfinite(run.rotation);
}

}  // namespace

namespace ingra {

CObDrafta* BuildParagraphRecord(StructureParagraph& record, CZone* zone, CTravail* work) {
  if (!record.place || record.placeSize != static_cast<int32_t>(sizeof(StructureParagraphPlace))) return nullptr;
  if (record.runCount < 0 || (record.runCount > 0 && !record.runs)) return nullptr;
  const StructureParagraphPlace& place = *record.place;
  const tag_Point3D& p = place.point;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(place.width) ||
      !std::isfinite(place.angle))
    return nullptr;
  for (int32_t i = 0; i < record.runCount; ++i)
    if (!ParagraphRunReadable(record.runs[i])) return nullptr;

  CTxtAttrStyle style = ParagraphRecordStyle(record.flags, place.width);
  auto* paragraph = new CParagraphe;
  // A free text from its insertion point, as the text tool makes one: a paragraph laid out on no
  // base curve draws nothing.
  paragraph->SetLayoutMode(2);
  paragraph->SetStyle(style, 0, paragraph->GetLength() - 1);
  const CVect3D point(p.x, p.y, p.z);
  paragraph->SetPoint(point);
  // A vertical text turns the paragraph down a quarter turn and stands each character up again.
  // The characters have no direction of their own apart from their turn against the base line,
  // so a turned text's "turn the characters too" has nothing to set.
  if (place.mode == 2)
    paragraph->Rotate(place.angle - paragraph->GetAngle(), point);
  else if (place.mode == 1)
    paragraph->Rotate(-kParagraphRecordHalfPi - paragraph->GetAngle(), point);
  CColorTool* colours = work ? work->GetColorTools() : nullptr;
  FontSelect(0);
  int at = 0;
  std::vector<char16_t> text;
  for (int32_t i = 0; i < record.runCount; ++i) {
    const StructureParagraphRun& run = record.runs[i];
    text.assign(run.length / 2 + 1, u'\0');
    for (uint32_t k = 0; k < run.length / 2; ++k) text[k] = run.text[k];
    CTxtAttrStyle runStyle = style;
    CTxtAttrChar& chr = runStyle.chr;
    chr = CTxtAttrChar();
    int notFound = 1;
    const int font = run.font ? FontFindByName(run.font, &notFound) : -1;
    if (run.font && !notFound) {
      FontSelect(font);
      chr.font = font;
    }
    const int entry = run.colour >= 0 && run.colour <= 9 ? run.colour : 0;
    if (colours) chr.colour = colours->GetRefColor(static_cast<int16_t>(entry));
    chr.height = run.height;
    chr.width = run.width;
    chr.flags.underline = run.underline ? 1u : 0u;
    if (run.underline) chr.underlinePos = run.underlineOffset;
    if (run.slant != 0.0) chr.italic = run.slant;
    chr.flags.script = static_cast<unsigned>(std::clamp(run.script, 0, 2));
    chr.flags.spacingMode = static_cast<unsigned>(run.spacingMode) & 7u;
    chr.flags.direction = run.rightToLeft ? 1u : 0u;
    chr.rotation = place.mode == 1 ? kParagraphRecordHalfPi : run.rotation;
    paragraph->InsertText(text.data(), at, runStyle);
  }
  zone->AddChild(paragraph);
  paragraph->Recompute();
  paragraph->UpdateBox();
  zone->UpdateBox();
  return paragraph;
}

}  // namespace ingra
