// The document font table: what is written for the fonts a drawing uses, how stored positions map
// back to installed fonts, missing fonts, and damaged tables.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "afx/cstring.h"
#include "attrtestio.h"
#include "document/docfile.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/caractere.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"
#include "ui/msgbox.h"

using namespace attrtest;

namespace {

class FontTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed order: 0 Alpha, 1 Arial, 2 Beta, 3 Courier, 4 Delta, 5 Echo, 6 Foxtrot, 7 Golf.
    InstallFonts({"Alpha", "Arial", "Beta", "Courier", "Delta", "Echo", "Foxtrot", "Golf"});
  }
  void TearDown() override {
    FontTableEndSave();
    FontTableEndLoad();
    FontsExit();
  }
};

Bytes WriteTable() {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    FontTableWrite(ar);
    ar.Close();
  }
  return testbytes::Contents(file);
}

// Reads a table; the result of FontTableRead, the missing list in `missing`.
int ReadTable(const Bytes& bytes, CString* missing) {
  int result = -1;
  LoadWith(bytes, [&](CArchive& ar) { result = FontTableRead(ar, missing); });
  return result;
}

}  // namespace

TEST_F(FontTable, OnlyTheUsedFontsAreWrittenInListOrder) {
  EXPECT_EQ(FontTableBeginSave(), 8);
  FontTableMarkUsed(7);
  FontTableMarkUsed(3);
  FontTableMarkUsed(7);  // twice: stored once
  FontTableMarkUsed(8);  // outside the list: ignored
  FontTableMarkUsed(-1);
  EXPECT_EQ(WriteTable(), ByteWriter().i32(2).name64("Courier").name64("Golf").bytes());
  EXPECT_EQ(FontTableSaveIndex(3), 0);
  EXPECT_EQ(FontTableSaveIndex(7), 1);

  // A character of font 7 stores 1.
  CTxtAttrChar c;
  c.font = 7;
  EXPECT_EQ(I32At(testbytes::StoreInline(c), 8), 1);
  FontTableEndSave();
  EXPECT_EQ(FontTableSaveIndex(7), 7);  // no map: unchanged
}

TEST_F(FontTable, NothingMarkedWritesAnEmptyTableAndNoMapWritesNothing) {
  FontTableBeginSave();
  EXPECT_EQ(WriteTable(), ByteWriter().i32(0).bytes());
  FontTableEndSave();
  FontTableMarkUsed(2);  // no map: ignored
  EXPECT_EQ(WriteTable(), Bytes());
}

TEST_F(FontTable, StoredPositionsMapToInstalledFonts) {
  CString missing = "before\n";
  EXPECT_EQ(ReadTable(ByteWriter().i32(3).name64("Echo").name64("Alpha").name64("Golf").bytes(), &missing), 1);
  EXPECT_EQ(missing, "before\n");
  EXPECT_EQ(FontTableLoadIndex(0), 5);
  EXPECT_EQ(FontTableLoadIndex(1), 0);
  EXPECT_EQ(FontTableLoadIndex(2), 7);
  // A number outside the table reads as position 0.
  EXPECT_EQ(FontTableLoadIndex(3), 5);
  EXPECT_EQ(FontTableLoadIndex(-1), 5);

  // A stored character translates its font number through the map.
  CTxtAttrChar c;
  CTxtAttrChar stored;
  stored.font = 2;
  FontTableEndLoad();
  const Bytes record = testbytes::StoreInline(stored);
  ReadTable(ByteWriter().i32(3).name64("Echo").name64("Alpha").name64("Golf").bytes(), nullptr);
  LoadInline(c, record);
  EXPECT_EQ(c.font, 7);
  FontTableEndLoad();
  EXPECT_EQ(FontTableLoadIndex(2), 2);
}

TEST_F(FontTable, MissingFontsAreListedAndReplacedByArial) {
  CString missing;
  EXPECT_EQ(ReadTable(ByteWriter().i32(3).name64("Beta").name64("Nowhere").name64("Lost Sans").bytes(), &missing), 0);
  EXPECT_EQ(missing, "- Nowhere\r\n- Lost Sans\r\n");
  EXPECT_EQ(FontTableLoadIndex(0), 2);
  EXPECT_EQ(FontTableLoadIndex(1), 1);  // "Arial"
  EXPECT_EQ(FontTableLoadIndex(2), 1);
  // Without a list to fill.
  EXPECT_EQ(ReadTable(ByteWriter().i32(1).name64("arial").bytes(), nullptr), 0);  // names keep their case
}

// A reader that does not ask the user itself (a paste, a symbol, an import) has the missing fonts
// told in one box, each name once while the installed list stays; a reader that collects the
// list is left to ask, and a table whose fonts are all installed tells nothing.
TEST_F(FontTable, MissingFontsAreToldOnceWhenTheCallerDoesNotAsk) {
  qv::ui::MessageBoxRecorder boxes;
  CString missing;
  ReadTable(ByteWriter().i32(2).name64("Beta").name64("Nowhere").bytes(), &missing);
  EXPECT_EQ(boxes.Count(), 0u);
  ReadTable(ByteWriter().i32(2).name64("Beta").name64("Golf").bytes(), nullptr);
  EXPECT_EQ(boxes.Count(), 0u);

  EXPECT_EQ(ReadTable(ByteWriter().i32(3).name64("Nowhere").name64("Beta").name64("Lost Sans").bytes(), nullptr), 0);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text,
            "The font(s) mentioned are missing : \r\n - Nowhere\r\n- Lost Sans\r\n  They will be replaced by Arial font.");
  EXPECT_EQ(boxes.Last().type & MB_ICONMASK, MB_ICONEXCLAMATION);
  // Again, and with one name more: only the new one.
  ReadTable(ByteWriter().i32(1).name64("Nowhere").bytes(), nullptr);
  EXPECT_EQ(boxes.Count(), 1u);
  ReadTable(ByteWriter().i32(2).name64("Lost Sans").name64("Braille Dots").bytes(), nullptr);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_NE(boxes.Last().text.find("- Braille Dots\r\n "), std::string::npos);
  EXPECT_EQ(boxes.Last().text.find("Lost Sans"), std::string::npos);
  // Another installed list: told again.
  InstallFonts({"Arial", "Beta"});
  ReadTable(ByteWriter().i32(1).name64("Nowhere").bytes(), nullptr);
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(FontWarnMissing(""), 0);
  EXPECT_EQ(FontWarnMissing(nullptr), 0);
  // Without Arial the missing fonts are replaced by the first installed font: the message says
  // which.
  InstallFonts({"Beta", "Golf"});
  ReadTable(ByteWriter().i32(1).name64("Nowhere").bytes(), nullptr);
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_NE(boxes.Last().text.find("replaced by Beta font."), std::string::npos) << boxes.Last().text;
  EXPECT_EQ(FontTableLoadIndex(0), 0);
}

TEST_F(FontTable, AnEmptyTableLeavesStoredNumbersAsTheyAre) {
  EXPECT_EQ(ReadTable(ByteWriter().i32(0).bytes(), nullptr), 1);
  EXPECT_EQ(FontTableLoadIndex(4), 4);
  EXPECT_EQ(FontTableLoadIndex(-9), -9);
}

// Names that fit Windows-1252 are stored in it, as older documents hold them; others in UTF-8.
// Both find their font again.
TEST_F(FontTable, NamesOutsideAsciiRoundTrip) {
  InstallFonts({"Arial", "Caf\xC3\xA9", "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82"});
  FontTableBeginSave();
  FontTableMarkUsed(1);
  FontTableMarkUsed(2);
  const Bytes table = WriteTable();
  FontTableEndSave();
  EXPECT_EQ(table[4 + 3], 0xE9);
  EXPECT_EQ(table[4 + 4], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&table[4 + 64])), "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82");
  CString missing;
  EXPECT_EQ(ReadTable(table, &missing), 1) << static_cast<const char*>(missing);
  EXPECT_EQ(FontTableLoadIndex(0), 1);
  EXPECT_EQ(FontTableLoadIndex(1), 2);
  // A missing 1252 name is listed in UTF-8.
  EXPECT_EQ(ReadTable(ByteWriter().i32(1).name64("R\xE9gal").bytes(), &missing), 0);
  EXPECT_EQ(missing, "- R\xC3\xA9gal\r\n");
}

TEST_F(FontTable, DamagedTablesFailCleanlyAndKeepTheMapInPlace) {
  const Bytes full = ByteWriter().i32(2).name64("Golf").name64("Nowhere").bytes();
  ASSERT_EQ(ReadTable(ByteWriter().i32(1).name64("Delta").bytes(), nullptr), 1);  // the map in place
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    CString missing = "x";
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                        [&](CArchive& ar) { FontTableRead(ar, &missing); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(missing, "x");
    EXPECT_EQ(FontTableLoadIndex(0), 4);
  }
  // A negative count is refused; a huge one ends with the data, without a huge map.
  EXPECT_NE(LoadCause(ByteWriter().i32(-2).name64("Golf").bytes(), [](CArchive& ar) { FontTableRead(ar, nullptr); }),
            -1);
  EXPECT_EQ(LoadCause(ByteWriter().i32(0x7FFFFFFF).name64("Golf").bytes(),
                      [](CArchive& ar) { FontTableRead(ar, nullptr); }),
            CArchiveException::endOfFile);
  EXPECT_EQ(FontTableLoadIndex(0), 4);

  // A name field without its terminator is taken whole, and not found.
  Bytes unterminated = ByteWriter().i32(1).bytes();
  unterminated.resize(4 + 64, 'A');
  CString missing;
  EXPECT_EQ(ReadTable(unterminated, &missing), 0);
  EXPECT_EQ(missing.GetLength(), 2 + 64 + 2);

  std::mt19937 random(3);
  for (int round = 0; round < 500; ++round) {
    Bytes data = full;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    const int cause = LoadCause(data, [](CArchive& ar) { FontTableRead(ar, nullptr); });
    EXPECT_TRUE(cause == -1 || cause == CArchiveException::endOfFile || cause == CArchiveException::generic);
    for (int i = -1; i < 3; ++i) {
      const int index = FontTableLoadIndex(i);
      EXPECT_TRUE(index == i || (index >= 0 && index < FontGetCount())) << index;  // i: no map
    }
  }
}

namespace {

// A drawing with texts: a paragraph in a layer (fonts 2 and, for its end marker, "Arial"), one in
// a group (font 3) and a character object standing in the layer (font 3).
std::unique_ptr<CTravail> TextDrawing() {
  auto root = std::make_unique<CTravail>();
  auto* layer = new CCalque;
  root->AddChild(layer);
  auto* text = new CParagraphe;
  CTxtAttrStyle style;
  style.chr.font = 2;
  int at = 0;
  text->InsertText(u"ab", at, style);
  layer->AddChild(text);
  auto* group = new CZone;
  auto* grouped = new CParagraphe;
  style.chr.font = 3;
  at = 0;
  grouped->InsertText(u"c", at, style);
  group->AddChild(grouped);
  layer->AddChild(group);
  auto* glyph = new CCaractere;
  CTxtAttrChar a;
  a.code = 'g';
  a.font = 3;
  glyph->SetCharAttr(a);
  layer->AddChild(glyph);
  return root;
}

Bytes StoreDrawing(CTravail& root) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    DocFileHeader header{};
    WriteDrawing(ar, root, header);
    ar.Close();
  }
  return testbytes::Contents(file);
}

std::unique_ptr<CTravail> LoadDrawing(const Bytes& stored) {
  std::unique_ptr<CTravail> root;
  LoadWith(stored, [&](CArchive& ar) {
    DocFileHeader header{};
    root.reset(ReadDrawing(ar, header));
  });
  return root;
}

}  // namespace

// The document's save and load drive the table: a drawing stored where "Arial", "Beta" and
// "Courier" are fonts 1 to 3 finds them again where another font comes first, for a paragraph in
// a layer (its end marker in "Arial"), one in a group, and a character object standing in the
// drawing.
TEST_F(FontTable, ADrawingFindsTheFontsOfItsTextsByNameOnAnotherInstallation) {
  InstallFonts({"Alpha", "Arial", "Beta", "Courier"});
  const Bytes stored = StoreDrawing(*TextDrawing());
  const long table = DocFileHeader::kFileSize;
  ASSERT_GT(stored.size(), static_cast<size_t>(table + 4 + 3 * 64));
  EXPECT_EQ(Bytes(stored.begin() + table, stored.begin() + table + 4 + 3 * 64),
            ByteWriter().i32(3).name64("Arial").name64("Beta").name64("Courier").bytes());

  InstallFonts({"Aardvark", "Alpha", "Arial", "Beta", "Courier"});
  std::unique_ptr<CTravail> back = LoadDrawing(stored);
  ASSERT_TRUE(back);
  auto* backLayer = static_cast<CCalque*>(back->GetChild(0));
  ASSERT_EQ(backLayer->GetChildCount(), 3);
  auto fontsOf = [](CObDrafta* ob) {
    std::vector<int> fonts;
    CTxtContent* t = static_cast<CParagraphe*>(ob)->GetContent();
    for (POSITION pos = t->charList.GetHeadPosition(); pos;)
      fonts.push_back(static_cast<CTxtAttrChar*>(t->charList.GetNext(pos))->font);
    return fonts;
  };
  EXPECT_EQ(fontsOf(backLayer->GetChild(0)), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(fontsOf(backLayer->GetChild(1)->GetChild(0)), (std::vector<int>{4, 2}));
  ASSERT_TRUE(backLayer->GetChild(2)->IsKindOf(RUNTIME_CLASS(CCaractere)));
  EXPECT_EQ(static_cast<CCaractere*>(backLayer->GetChild(2))->GetCharAttr().font, 4);
  EXPECT_EQ(FontTableLoadIndex(1), 1);  // the load map is gone
}

// A damaged drawing with texts fails with the archive's error (or reads as something else) and
// never leaves the font table's map behind for the next save or load.
TEST_F(FontTable, DamagedDrawingsWithTextsFailCleanlyAndLeaveNoMap) {
  InstallFonts({"Alpha", "Arial", "Beta", "Courier"});
  const Bytes stored = StoreDrawing(*TextDrawing());
  qv::ui::MessageBoxRecorder boxes;  // a damaged name asks about missing fonts: go on
  auto noMap = [] { return FontTableLoadIndex(7) == 7 && FontTableSaveIndex(7) == 7; };
  auto tryLoad = [](const Bytes& data) {
    try {
      std::unique_ptr<CTravail> root = LoadDrawing(data);
      return root ? 1 : 0;
    } catch (CException* e) {
      e->Delete();
    }
    return -1;
  };
  // The header is the document's; from the font table on, every shorter file fails.
  for (size_t n = DocFileHeader::kFileSize; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(tryLoad(Bytes(stored.begin(), stored.begin() + static_cast<long>(n))), -1);
    ASSERT_TRUE(noMap());
  }
  std::mt19937 random(17);
  const size_t body = stored.size() - DocFileHeader::kFileSize;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Bytes data = stored;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[DocFileHeader::kFileSize + random() % body] ^= static_cast<uint8_t>(1 + random() % 255);
    tryLoad(data);
    ASSERT_TRUE(noMap());
  }
}
