// Colour machining presets: the editing operations, the stored block (golden bytes and round
// trips), colours met twice, newer and damaged blocks, preset files, and the presets inside a
// document.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "colour_testsupport.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "ui/msgbox.h"

namespace {

using namespace colourtest;

// The low byte is red, the next green, the third blue, as in a Windows COLORREF, so 0x000000FF is
// pure red and not blue.
constexpr DWORD kRed = 0x000000FF;
constexpr DWORD kBlue = 0x00FF0000;
constexpr DWORD kGreen = 0x0000FF00;

// The base fixture counts the plug-in's records, so every record made here has to end up either
// handed to a collection or entry, or released with DeleteParamPcr.
class ColourPresets : public ColourTest {
 protected:
  // Three records of distinct kinds, owned by the test until handed over.
  std::vector<CParamPcr*> Records(int n) {
    // Up to five records get a kind each of their own: Records(3) gives kinds 2, 0 and 4,
    // Records(4) adds 3, and a sixth record would repeat kind 2.
    static const int kinds[] = {2, 0, 4, 3, 6};
    std::vector<CParamPcr*> out;
    for (int i = 0; i < n; ++i) out.push_back(NewRecord(kinds[i % 5], "method"));
    // EXPECT instead of ASSERT, because the fatal macros return without a value and so do not
    // compile in a function that returns a vector.
    for (CParamPcr* r : out) EXPECT_NE(r, nullptr);
    return out;
  }
  // A collection of two colours: red with two methods, blue with one.
  void Fill(CColorsAndParams& presets) {
    // Red is never renamed below, so it keeps this default name; the golden bytes rely on "Noname"
    // for it.
    presets.SetDefaultName("Noname");
    auto r = Records(3);
    // Entries stand in the order in which their colours are first added: red becomes entry 0 and
    // blue entry 1, which the SetName call and the tests count on.
    presets.Add(kRed, r[0]);
    presets.Add(kRed, r[1]);
    presets.Add(kBlue, r[2]);
    presets.GetEntry(1)->SetName("Blue lines");
  }
  std::string File(const char* name) const { return root_.file(name); }
};

// Returns the entry's own pointers, not copies, so comparing two such lists checks both identity
// and order. The entry goes on owning the records.
std::vector<CParamPcr*> Order(const CPcrsForAColor& entry) {
  std::vector<CParamPcr*> out;
  for (int i = 0; i < entry.GetCount(); ++i) out.push_back(entry.GetAt(i));
  return out;
}

// Binary mode keeps line-end translation out of the comparison. A file that cannot be opened gives
// an empty result and no error, so a caller that depends on the content has to check for that.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be loaded at once. Opening also cuts an existing file to zero length, which matters where
  // one path is written again and again.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// ---- editing

TEST_F(ColourPresets, EntriesFollowTheirRecords) {
  CColorsAndParams presets;
  presets.SetDefaultName("Noname");
  auto r = Records(4);
  presets.Add(kRed, r[0]);
  presets.Add(kBlue, r[1]);
  presets.Add(kRed, r[2]);
  ASSERT_EQ(presets.GetCount(), 2);
  EXPECT_EQ(presets.GetColor(0), kRed);
  EXPECT_EQ(presets.IndexOf(kBlue), 1);
  EXPECT_EQ(presets.IndexOf(kGreen), -1);
  EXPECT_EQ(presets.Find(kGreen), nullptr);
  // This pointer is used only while no entry is removed; once blue has gone, red is looked up
  // afresh.
  CPcrsForAColor* red = presets.Find(kRed);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetColor(), kRed);
  EXPECT_STREQ(red->GetName(), "Noname");
  EXPECT_EQ(Order(*red), (std::vector<CParamPcr*>{r[0], r[2]}));

  // Replacing releases the old record (the fixture counts the plug-in's records).
  presets.SetAt(kRed, 1, r[3]);
  // r[2] has been released by now and must not be touched again; only r[0] and r[3] are still
  // alive in red.
  EXPECT_EQ(Order(*red), (std::vector<CParamPcr*>{r[0], r[3]}));
  // Nothing happens for a colour without entry; a record handed over is still released.
  presets.SetAt(kGreen, 0, NewRecord(2, "lost"));
  presets.RemoveAt(kGreen, 0);
  presets.RemoveColor(kGreen);
  // Red holds two records, so index 7 names none: the entry keeps its two and the new record is
  // not appended.
  presets.SetAt(kRed, 7, NewRecord(2, "outside"));
  EXPECT_EQ(presets.GetCount(), 2);
  EXPECT_EQ(red->GetCount(), 2);

  // Removing the last record of a colour takes the colour out.
  presets.RemoveAt(kBlue, 0);
  EXPECT_EQ(presets.GetCount(), 1);
  EXPECT_EQ(presets.IndexOf(kBlue), -1);
  // Red still has r[3] after this, so the colour stays, unlike blue, whose only record was
  // removed.
  presets.RemoveAt(kRed, 0);
  EXPECT_EQ(presets.Find(kRed)->GetCount(), 1);
  // Takes the colour out together with the record it still holds.
  presets.RemoveColor(kRed);
  EXPECT_EQ(presets.GetCount(), 0);

  Fill(presets);
  presets.Reset();
  EXPECT_EQ(presets.GetCount(), 0);
  presets.Add(kRed, nullptr);  // no method: no entry
  EXPECT_EQ(presets.GetCount(), 0);
}

TEST_F(ColourPresets, MoveEndsJustBeforeTheTarget) {
  struct Case {
    int from, to;
    std::vector<int> order;
  };
  // Each order lists the original indices after the move. For 0 -> 2, record 0 lands just before
  // record 2, giving 1, 0, 2. A target equal to the count, 0 -> 3, moves to the end, while 0 -> 1
  // changes nothing because record 0 already stands before record 1. The sources -1 and 3 and the
  // target 4 are out of range and leave the order alone.
  const Case cases[] = {
      {0, 2, {1, 0, 2}}, {2, 0, {2, 0, 1}}, {1, 1, {0, 1, 2}}, {0, 3, {1, 2, 0}},
      {0, 1, {0, 1, 2}}, {-1, 0, {0, 1, 2}}, {3, 0, {0, 1, 2}}, {0, 4, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    CPcrsForAColor entry;
    auto r = Records(3);
    for (CParamPcr* p : r) entry.Add(p);
    entry.Move(c.from, c.to);
    std::vector<CParamPcr*> expected;
    for (int i : c.order) expected.push_back(r[static_cast<size_t>(i)]);
    EXPECT_EQ(Order(entry), expected);
  }
}

// ---- stored form

TEST_F(ColourPresets, GoldenStoredForms) {
  CColorsAndParams empty;
  // An empty collection still writes its version and a zero colour count.
  EXPECT_EQ(Stored(empty), ByteWriter().i32(1).i32(0).bytes());

  CColorsAndParams one;
  CParamPcr* record = NewRecord(2, "engrave");
  // Taken before Add, while the record still belongs to the test. The bytes start with the
  // record's kind as a four-byte integer, so a size above 4 shows that content follows it.
  const Bytes recordBytes = RecordBytes(record);
  ASSERT_GT(recordBytes.size(), 4u);
  one.SetDefaultName("Noname");
  one.Add(0x00123456, record);
  // The layout is collection version, number of colours, then for each colour an entry version,
  // the colour, its name, the number of records and the records themselves. Collection and entries
  // carry separate versions, both 1 here.
  EXPECT_EQ(Stored(one),
            ByteWriter().i32(1).i32(1).i32(1).i32(0x00123456).str("Noname").i32(1).raw(recordBytes).bytes());

  CColorsAndParams two;
  Fill(two);
  const CPcrsForAColor& red = *two.GetEntry(0);
  ByteWriter expected;
  expected.i32(1).i32(2);
  expected.i32(1).i32(static_cast<int32_t>(kRed)).str("Noname").i32(2).raw(RecordBytes(red.GetAt(0))).raw(
      RecordBytes(red.GetAt(1)));
  expected.i32(1).i32(static_cast<int32_t>(kBlue)).str("Blue lines").i32(1).raw(RecordBytes(two.GetEntry(1)->GetAt(0)));
  EXPECT_EQ(Stored(two), expected.bytes());
}

TEST_F(ColourPresets, RoundTripsAreByteIdentical) {
  CColorsAndParams presets;
  Fill(presets);
  // A long name takes the string's longer length form.
  presets.GetEntry(0)->SetName(CString(std::string(300, 'x').c_str()));
  const Bytes stored = Stored(presets);
  // No default name is set here, so both names in the second storing can only come from the loaded
  // block.
  CColorsAndParams loaded;
  LoadInto(loaded, stored);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetColor(1), kBlue);
  EXPECT_EQ(loaded.GetEntry(0)->GetCount(), 2);
  EXPECT_EQ(loaded.GetVersion(), 1);
  EXPECT_EQ(Stored(loaded), stored);
}

TEST_F(ColourPresets, AColourMetTwiceJoinsItsFirstEntry) {
  auto r = Records(4);
  ByteWriter w;
  // The count is that of stored entries, not of distinct colours: three are announced although
  // only two colours result.
  w.i32(1).i32(3);
  w.i32(1).i32(static_cast<int32_t>(kRed)).str("first").i32(1).raw(RecordBytes(r[0]));
  w.i32(1).i32(static_cast<int32_t>(kBlue)).str("blue").i32(1).raw(RecordBytes(r[1]));
  w.i32(1).i32(static_cast<int32_t>(kRed)).str("second").i32(2).raw(RecordBytes(r[2])).raw(RecordBytes(r[3]));
  CColorsAndParams loaded;
  LoadInto(loaded, w.bytes());
  ASSERT_EQ(loaded.GetCount(), 2);
  const CPcrsForAColor& red = *loaded.Find(kRed);
  EXPECT_STREQ(red.GetName(), "first");
  ASSERT_EQ(red.GetCount(), 3);
  // Loading creates new record objects, so they are compared by their stored bytes and not by
  // pointer. The order is the first entry's record, then those of the repeated entry.
  EXPECT_EQ(RecordBytes(red.GetAt(0)), RecordBytes(r[0]));
  EXPECT_EQ(RecordBytes(red.GetAt(1)), RecordBytes(r[2]));
  EXPECT_EQ(RecordBytes(red.GetAt(2)), RecordBytes(r[3]));
  // Loading into a collection that already has the colour merges the same way.
  LoadInto(loaded, w.bytes());
  EXPECT_EQ(loaded.GetCount(), 2);
  // The block brings three red records each time: 3 already held plus 3 more make 6.
  EXPECT_EQ(loaded.Find(kRed)->GetCount(), 6);
  // Only the bytes of these records went into the block, so the test still owns them and has to
  // release them.
  for (CParamPcr* p : r) DeleteParamPcr(p);
}

TEST_F(ColourPresets, ManyColoursMetTwiceJoinTheirFirstEntries) {
  // Every colour of a large block met again in reverse order; the collection loaded into already
  // holds one of them.
  constexpr int kColours = 20000;
  constexpr DWORD kHeld = 5, kLast = kColours - 1;
  CParamPcr* record = NewRecord(2, "again");
  const Bytes one = RecordBytes(record);
  DeleteParamPcr(record);
  ByteWriter w;
  // The block announces 40000 entries, so CColorsAndParams::kMaxEntries must not fall below that
  // or the load would be refused.
  w.i32(1).i32(2 * kColours);
  // These entries have no records. A load keeps such an entry, whereas Add with a null record
  // creates none and RemoveAt drops a colour with its last record.
  for (int c = 0; c < kColours; ++c) w.i32(1).i32(c).str("first").i32(0);
  for (int c = kColours - 1; c >= 0; --c) {
    // Only colours 5 and 19999 bring a record the second time, which is enough to show that the
    // repeated entry reaches the right first entry.
    const bool withRecord = c == static_cast<int>(kHeld) || c == static_cast<int>(kLast);
    w.i32(1).i32(c).str("again").i32(withRecord ? 1 : 0);
    if (withRecord) w.raw(one);
  }
  CColorsAndParams loaded;
  loaded.SetDefaultName("Noname");
  loaded.Add(kHeld, NewRecord(4, "held"));
  LoadInto(loaded, w.bytes());
  ASSERT_EQ(loaded.GetCount(), kColours);
  // Colour 5 was there first and keeps index 0. Colours 0 to 4 follow at indices 1 to 5, and from
  // 6 on index and colour agree again, so 19999 stands at index 19999.
  EXPECT_EQ(loaded.GetColor(0), kHeld);
  EXPECT_EQ(loaded.GetColor(1), 0u);
  EXPECT_EQ(loaded.GetColor(kColours - 1), kLast);
  EXPECT_STREQ(loaded.Find(kHeld)->GetName(), "Noname");
  // The record held beforehand comes first, the one from the repeated entry second; the entry
  // named "first" brought none.
  ASSERT_EQ(loaded.Find(kHeld)->GetCount(), 2);
  EXPECT_EQ(RecordBytes(loaded.Find(kHeld)->GetAt(1)), one);
  EXPECT_STREQ(loaded.Find(kLast)->GetName(), "first");
  EXPECT_EQ(loaded.Find(kLast)->GetCount(), 1);
  EXPECT_EQ(loaded.Find(0)->GetCount(), 0);
}

TEST_F(ColourPresets, BadBlocksAreRefusedAndChangeNothing) {
  CParamPcr* record = NewRecord(2, "x");
  const Bytes one = RecordBytes(record);
  DeleteParamPcr(record);
  const auto entry = [&](int version, int count) {
    ByteWriter w;
    w.i32(version).i32(static_cast<int32_t>(kGreen)).str("g").i32(count);
    // At most two records are written whatever the count says, so a count of 3 runs out of data
    // and a negative one is followed by nothing.
    for (int i = 0; i < std::max(count, 0) && i < 2; ++i) w.raw(one);
    return w.bytes();
  };
  struct Case {
    const char* what;
    Bytes bytes;
    bool newer;
  };
  // The entries use green, which Fill does not add, so an entry that slipped into the collection
  // would show. In "newer second entry" the first entry is valid and is read before the refusal,
  // which checks that a partly read block leaves nothing behind.
  const Case cases[] = {
      {"newer collection", ByteWriter().i32(2).i32(0).bytes(), true},
      {"newer entry", ByteWriter().i32(1).i32(1).raw(entry(2, 1)).bytes(), true},
      {"newer second entry", ByteWriter().i32(1).i32(2).raw(entry(1, 1)).raw(entry(7, 1)).bytes(), true},
      {"version 0", ByteWriter().i32(0).i32(0).bytes(), false},
      {"negative colour count", ByteWriter().i32(1).i32(-1).bytes(), false},
      {"colour count past its bound", ByteWriter().i32(1).i32(CColorsAndParams::kMaxEntries + 1).bytes(), false},
      {"colour count past the data", ByteWriter().i32(1).i32(1000).raw(entry(1, 1)).bytes(), false},
      {"negative record count", ByteWriter().i32(1).i32(1).raw(entry(1, -5)).bytes(), false},
      {"record count past its bound", ByteWriter().i32(1).i32(1).raw(entry(1, CPcrsForAColor::kMaxRecords + 1)).bytes(),
       false},
      {"record count past the data", ByteWriter().i32(1).i32(1).raw(entry(1, 3)).bytes(), false},
      {"unknown record kind",
       ByteWriter().i32(1).i32(1).i32(1).i32(static_cast<int32_t>(kGreen)).str("g").i32(1).i32(4711).bytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CColorsAndParams presets;
    Fill(presets);
    const Bytes before = Stored(presets);
    // Created anew for each case, so the count below belongs to this load alone.
    qv::ui::MessageBoxRecorder boxes;
    EXPECT_TRUE(LoadFails(presets, c.bytes));
    EXPECT_EQ(Stored(presets), before);
    // A newer version is told to the user in exactly one message box; a damaged block only makes
    // the load fail, without a box.
    ASSERT_EQ(boxes.Count(), c.newer ? 1u : 0u);
    if (c.newer) {
      EXPECT_NE(boxes.Last().text.find("newer version"), std::string::npos);
    }
  }
}

// ---- preset files

TEST_F(ColourPresets, PresetFilesHoldExactlyTheBlock) {
  CColorsAndParams presets;
  Fill(presets);
  const std::string path = File("lines.spc");
  CString error;
  ASSERT_TRUE(SaveColourPresetFile(path.c_str(), presets, &error)) << static_cast<const char*>(error);
  EXPECT_EQ(FileBytes(path), Stored(presets));

  // Loading replaces the whole collection.
  CColorsAndParams other;
  // Green is not in the saved file, so its absence afterwards tells replacing from the merging
  // that loading a block into a collection does.
  other.Add(kGreen, NewRecord(0, "other"));
  ASSERT_TRUE(LoadColourPresetFile(path.c_str(), other, &error));
  EXPECT_EQ(other.IndexOf(kGreen), -1);
  EXPECT_EQ(Stored(other), Stored(presets));

  // A file that cannot be opened: nothing to tell, nothing changed.
  EXPECT_FALSE(LoadColourPresetFile(File("none.spc").c_str(), other, &error));
  // Returning false with an empty text marks a file that could not be opened; a damaged file
  // returns false with a text. Callers can tell the two apart only by this.
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_EQ(Stored(other), Stored(presets));

  // A file that cannot be written is reported.
  EXPECT_FALSE(SaveColourPresetFile(File("no/such/folder/x.spc").c_str(), presets, &error));
  // The text was empty after the previous call, so it must come from this save.
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(File("no/such/folder/x.spc.new")));
}

// A preset file of two colours: red "Red engraving" with an engraving and a plotting method, blue
// "Blue lines" with a 2D milling method.
const char* const kFixture = QV_TEST_DATA "/colour_two.spc";

TEST_F(ColourPresets, AShippedPresetFileReadsAndWritesBackByteForByte) {
  CColorsAndParams presets;
  CString error;
  ASSERT_TRUE(LoadColourPresetFile(kFixture, presets, &error)) << static_cast<const char*>(error);
  ASSERT_EQ(presets.GetCount(), 2);
  EXPECT_EQ(presets.GetColor(0), kRed);
  EXPECT_STREQ(presets.GetEntry(0)->GetName(), "Red engraving");
  EXPECT_EQ(presets.GetEntry(0)->GetCount(), 2);
  EXPECT_EQ(presets.GetColor(1), kBlue);
  EXPECT_STREQ(presets.GetEntry(1)->GetName(), "Blue lines");
  EXPECT_EQ(presets.GetEntry(1)->GetCount(), 1);
  const std::string copy = File("copy.spc");
  ASSERT_TRUE(SaveColourPresetFile(copy.c_str(), presets, &error));
  EXPECT_EQ(FileBytes(copy), FileBytes(kFixture));
}

TEST_F(ColourPresets, DamagedPresetFilesFailCleanly) {
  const Bytes fixture = FileBytes(kFixture);
  // Without this check a fixture that could not be read would leave the truncation loop with
  // nothing to do, and the random rounds would take a remainder by zero.
  ASSERT_FALSE(fixture.empty());
  const std::string path = File("damaged.spc");
  CColorsAndParams presets;
  presets.Add(kGreen, NewRecord(4, "kept"));
  const Bytes before = Stored(presets);
  qv::ui::MessageBoxRecorder boxes;
  CString error;
  // Tries every proper prefix, from the empty file to one byte short; the full length is left out
  // because it loads.
  for (size_t n = 0; n < fixture.size(); ++n) {
    SCOPED_TRACE(n);
    WriteBytes(path, Bytes(fixture.begin(), fixture.begin() + static_cast<long>(n)));
    EXPECT_FALSE(LoadColourPresetFile(path.c_str(), presets, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(Stored(presets), before);
  }
  EXPECT_EQ(boxes.Count(), 0u);
  // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
  std::mt19937 random(26);
  for (int round = 0; round < 800; ++round) {
    Bytes data = fixture;
    // One, two or three bytes are changed in turn. The XOR mask runs from 1 to 255, never 0, so a
    // single flip always alters its byte.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    WriteBytes(path, data);
    CColorsAndParams target;
    target.Add(kGreen, NewRecord(4, "kept"));
    // Changed bytes may still form a valid block, for example when only a letter of a name
    // differs, so both results are accepted. On failure the target must still hold its one green
    // record, whose bytes equal those taken from presets above.
    if (LoadColourPresetFile(path.c_str(), target, &error)) {
      Stored(target);  // what was read can be stored again
    } else {
      EXPECT_EQ(Stored(target), before);
    }
  }
}

// ---- inside a document

TEST_F(ColourPresets, DocumentsCarryTheirPresets) {
  CTravail plate;
  Fill(*plate.GetColorsAndParams());
  const Bytes stored = testbytes::StoreObject(&plate);
  // The block closes the plate, before its reserved int and its matrix counter.
  const Bytes block = Stored(*plate.GetColorsAndParams());
  // Keeps the iterator arithmetic below inside the buffer: the block plus two four-byte integers
  // must fit.
  ASSERT_GE(stored.size(), block.size() + 8);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), stored.end() - 8 - static_cast<long>(block.size())));

  std::unique_ptr<CObject> loaded(testbytes::LoadObject(stored, RUNTIME_CLASS(CTravail)));
  auto* read = static_cast<CTravail*>(loaded.get());
  ASSERT_EQ(read->GetColorsAndParams()->GetCount(), 2);
  read->GetToolPaths()->RefreshBox();  // a loaded toolpath container asks for its box
  EXPECT_EQ(testbytes::StoreObject(read), stored);
}

TEST_F(ColourPresets, DamagedDocumentsFailCleanly) {
  CTravail plate;
  Fill(*plate.GetColorsAndParams());
  const Bytes stored = testbytes::StoreObject(&plate);
  // The offset is counted back from the end: the two closing integers take 8 bytes and the block
  // lies directly before them. Anything stored after the block later on has to be added to this 8,
  // here and in the test above.
  const size_t blockAt = stored.size() - 8 - Stored(*plate.GetColorsAndParams()).size();
  const auto fails = [](const Bytes& bytes) {
    try {
      // If the load succeeds, the object is deleted and the lambda returns false. Only
      // CArchiveException counts as a refusal; an exception of another type escapes and fails the
      // test.
      delete testbytes::LoadObject(bytes, RUNTIME_CLASS(CTravail));
    } catch (CArchiveException* e) {
      // MFC exceptions are thrown as pointers, and the handler that ends them has to call Delete.
      e->Delete();
      return true;
    }
    return false;
  };
  qv::ui::MessageBoxRecorder boxes;
  for (size_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(fails(Bytes(stored.begin(), stored.begin() + static_cast<long>(n))));
  }
  std::mt19937 random(126);
  for (int round = 0; round < 800; ++round) {
    Bytes data = stored;
    // Most flips go into the presets' block.
    for (int flips = 1 + round % 3; flips > 0; --flips) {
      // Three rounds in four aim at the range from the block to the end of the data, closing
      // integers included; every fourth round may hit any byte of the document.
      const size_t at = round % 4 ? blockAt + random() % (stored.size() - blockAt) : random() % stored.size();
      data[at] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    try {
      std::unique_ptr<CObject> loaded(testbytes::LoadObject(data, RUNTIME_CLASS(CTravail)));
      // The load may return no object without throwing, hence the check. Whatever did load must
      // also survive being stored again.
      if (loaded) testbytes::StoreObject(loaded.get());
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
  // A newer block is refused with its message.
  boxes.Clear();
  Bytes newer = stored;
  // The block opens with its version as an integer stored low byte first, so this single byte
  // turns version 1 into 2.
  newer[blockAt] = 2;
  EXPECT_TRUE(fails(newer));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("newer version"), std::string::npos);
  // The plate in memory is untouched by all of this.
  EXPECT_EQ(testbytes::StoreObject(&plate), stored);
}

}  // namespace
