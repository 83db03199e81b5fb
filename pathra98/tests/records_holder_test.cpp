// The toolpath file holder: reading a file, its machining time, its stored form.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "kxvfile.h"
#include "records/pcrfileholder.h"
#include "records_support.h"
#include "teststandins.h"
#include "ui/msgbox.h"

namespace {

using pathra98::CPcrOutil;
namespace fs = std::filesystem;

// Checks CPcrOutil, the holder of one toolpath file, against files written to a JOBS folder under
// the test's own root. Toolpath writes a small file with known header values and records; Store
// turns a holder into its stored bytes, and Load feeds bytes back through a loading archive.
// Several tests edit the bytes between those two steps to imitate old or damaged documents. A
// holder needs a path before Load, because the stored name is looked up in that path's folder.
class FileHolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.path() + "/JOBS/";
    fs::create_directories(folder_);
  }
  std::string Toolpath(const char* name) {
    // The header holds whole numbers in thousandths of what the holder reports: xmin -1000 is read
    // as -1 and depth 250 as 0.25.
    KxvFileDesc d;
    d.xmin = -1000;
    d.xmax = 3000;
    d.ymin = 0;
    d.ymax = 2000;
    d.zmin = -500;
    d.zmax = 100;
    d.depth = 250;
    // The first record is written as type 10 but read back as type 0; the others keep their type.
    // The 255 record has no coordinates and closes the file.
    d.records = {Rec(10, {0, 0, 0}), Rec(1, {1000, 0, 0}), Rec(1, {1000, 1000, 0}), Rec(255, {})};
    const std::string path = folder_ + name;
    EXPECT_TRUE(WriteToolpathFile(path, d));
    return path;
  }
  Bytes Store(CPcrOutil& holder) { return testbytes::StoreInline(holder); }
  // Loads into a holder whose path lies in the jobs folder; the archive exception passes.
  void Load(CPcrOutil& holder, const Bytes& bytes) {
    CMemFile file;
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end, so without this the archive would find nothing to
    // read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    holder.Serialize(ar);
  }

  PathraRoot root_;
  std::string folder_;
};

TEST_F(FileHolder, ReadsTheRecordsOfItsFile) {
  CPcrOutil holder(CString(Toolpath("PLATE.000").c_str()));
  T_stKxvRecord r{};
  EXPECT_FALSE(holder.ReadRecord(r));  // not open
  ASSERT_TRUE(holder.Open());
  const double size = static_cast<double>(fs::file_size(folder_ + "PLATE.000"));
  // The fraction is the read position over the file size. Opening already consumes the header, so
  // it starts above zero.
  EXPECT_DOUBLE_EQ(holder.GetReadFraction(), KXV_HEADER_SIZE / size);
  const int expected[4] = {0, 1, 1, 255};
  for (int type : expected) {
    ASSERT_TRUE(holder.ReadRecord(r));
    EXPECT_EQ(r.type, type);
  }
  // The 255 record was the last one: a further read fails and the fraction stands at exactly 1.
  EXPECT_FALSE(holder.ReadRecord(r));
  EXPECT_DOUBLE_EQ(holder.GetReadFraction(), 1.0);
  // Seek takes a byte offset from the start of the file, so the header size leads back to the
  // first record.
  holder.Seek(KXV_HEADER_SIZE);
  EXPECT_EQ(holder.Tell(), KXV_HEADER_SIZE);
  ASSERT_TRUE(holder.ReadRecord(r));
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(holder.Close(), 1);
  // Closing a holder that is already closed reports the same result as the first close.
  EXPECT_EQ(holder.Close(), 1);
  CPcrOutil missing(CString((folder_ + "none.000").c_str()));
  EXPECT_FALSE(missing.Open());
}

TEST_F(FileHolder, BoxAndDepthComeFromTheHeader) {
  // No Open is needed here: this constructor alone gives the box and the depth of the file.
  CPcrOutil holder(CString(Toolpath("PLATE.000").c_str()), CString("d"), CString("no such tool"), 2, 1, nullptr);
  EXPECT_EQ(holder.GetBoxMin(), CVect3D(-1, 0, -0.5));
  EXPECT_EQ(holder.GetBoxMax(), CVect3D(3, 2, 0.1));
  EXPECT_EQ(holder.GetDepth(), 0.25);
  CPcrOutil none(CString((folder_ + "none.000").c_str()), CString(), CString(), 0, 0, nullptr);
  EXPECT_EQ(none.GetBoxMin().x, 1e100);  // an empty box
  EXPECT_EQ(none.GetDepth(), 0.0);
}

TEST_F(FileHolder, MachiningTime) {
  // Each length is divided by its feed and the minutes become seconds: 2/1 + 1/2 = 2.5 minutes
  // gives 150. A zero feed drops its term, so {2, 1, 0, 2} keeps only the 30 seconds of rapid
  // moves. Zero lengths with valid feeds give 1, no feed at all gives 0, and a quotient too large
  // for an int stops at 2000000000.
  const struct {
    double cutting, rapid, feed, rapidFeed;
    int seconds;
  } cases[] = {{2, 1, 1, 0, 120}, {0, 0, 1, 1, 1}, {2, 1, 1, 2, 150}, {2, 1, 0, 2, 30}, {1, 1, 0, 0, 0},
               {1e300, 0, 1e-300, 0, 2000000000}};
  for (const auto& c : cases) {
    CPcrOutil holder;
    TOutil t{};
    t.FNominal = c.feed;
    t.FRapide = c.rapidFeed;
    // The tool record is stored and loaded whole: give it through the stored form.
    CPcrOutil source(CString((folder_ + "x").c_str()));
    Bytes b = Store(source);
    uint8_t bytes[kToolRecordSize];
    ToolRecordToBytes(t, bytes);
    // The tool record ends 8 bytes before the end of the stored form, so its offset is counted
    // back from the end and does not depend on the length of the strings in front.
    const size_t toolAt = b.size() - 8 - kToolRecordSize;
    std::memcpy(b.data() + toolAt, bytes, kToolRecordSize);
    holder.SetPath(CString(folder_.c_str()));
    Load(holder, b);
    // Loading brings in the stored lengths, so the lengths of the case must be set after it.
    holder.SetLengths(c.cutting, c.rapid);
    EXPECT_EQ(holder.GetMachiningTime(), c.seconds) << c.cutting << " " << c.feed;
  }
}

TEST_F(FileHolder, StoredNameIsFoundBesideTheOwner) {
  Toolpath("PLATE.001");
  // This folder is not the one the holder is loaded in: only the file name may survive storing,
  // and the owner's folder takes the place of the old one.
  CPcrOutil source(CString("/elsewhere/PLATE.001"), CString("Engraving"), CString("V 30"), 12, 3, nullptr);
  const Bytes b = Store(source);
  CPcrOutil loaded(CString((folder_ + "A.kxd").c_str()));
  Load(loaded, b);
  EXPECT_EQ(loaded.GetPath().Utf8(), folder_ + "PLATE.001");
  EXPECT_STREQ(loaded.GetDescription(), "Engraving");
  EXPECT_STREQ(loaded.GetToolName(), "V 30");
  EXPECT_EQ(loaded.GetCuttingLength(), 12.0);
  EXPECT_EQ(loaded.GetBoxMax(), CVect3D(3, 2, 0.1));  // the file's box replaces the stored one
  const Bytes again = Store(loaded);
  CPcrOutil reloaded(CString((folder_ + "B.kxd").c_str()));
  Load(reloaded, again);
  // The comparison is with the second stored form, not the first, because loading replaced the box
  // by the one in the file. From then on, storing and loading must change nothing, even under
  // another owner name in the same folder.
  EXPECT_EQ(Store(reloaded), again);
}

TEST_F(FileHolder, StoredNamesWithAFolderAreRefused) {
  CPcrOutil source(CString("/x/PLATE.001"));
  const Bytes good = Store(source);
  // The names cover both kinds of slash, a drive prefix with and without a slash, the parent
  // folder and an empty name.
  for (const char* evil : {"../victim", "a/b", "C:\\x", "..", "", "c:x"}) {
    Bytes b = good;
    const std::string name = evil;
    // The stored form begins with a length byte and the 9 characters of PLATE.001. Both go, then
    // the new name is put in front, and its length in front of that.
    b.erase(b.begin(), b.begin() + 1 + 9);
    b.insert(b.begin(), name.begin(), name.end());
    b.insert(b.begin(), static_cast<uint8_t>(name.size()));
    CPcrOutil holder(CString((folder_ + "A.kxd").c_str()));
    // Archive exceptions are thrown as pointers that the catcher must delete. The inner handler
    // does so and throws an int instead, which the macro can check without leaking.
    EXPECT_THROW(
        try { Load(holder, b); } catch (CArchiveException* e) {
          e->Delete();
          throw 1;
        },
        int)
        << evil;
    EXPECT_EQ(holder.GetPath().Utf8(), folder_ + "A.kxd");  // unchanged
  }
}

TEST_F(FileHolder, OlderToolFormIsConverted) {
  CPcrOutil source(CString("/x/P.000"));
  Bytes b = Store(source);
  // Replace the 888-byte tool by a 760-byte one whose bytes count up.
  const size_t toolAt = b.size() - 8 - kToolRecordSize;
  b.erase(b.begin() + static_cast<long>(toolAt), b.begin() + static_cast<long>(toolAt + kToolRecordSize));
  Bytes old(760);
  // The values run from 1 to 250 and are never 0, so copied bytes cannot be mistaken for the
  // zero-filled gap checked below.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(1 + i % 250);
  b.insert(b.begin() + static_cast<long>(toolAt), old.begin(), old.end());
  // The switch is static and so applies to all holders; it is turned back after the load to keep
  // later tests on the current form.
  CPcrOutil::SetOldToolForm(true);
  CPcrOutil holder(CString((folder_ + "A.kxd").c_str()));
  Load(holder, b);
  CPcrOutil::SetOldToolForm(false);
  uint8_t bytes[kToolRecordSize];
  ToolRecordToBytes(holder.GetTool(), bytes);
  // The old form lacks 128 bytes in the middle: bytes 0 to 367 stay in place, 368 to 495 become
  // zero, and the remaining 392 move from offset 368 to 496. That makes 368 + 128 + 392 = 888.
  EXPECT_EQ(std::memcmp(bytes, old.data(), 368), 0);
  for (int i = 368; i < 496; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(std::memcmp(bytes + 496, old.data() + 368, 392), 0);
}

TEST_F(FileHolder, EveryTruncationAndByteFlipFailsCleanly) {
  CPcrOutil source(CString("/x/PLATE.001"), CString("Engraving"), CString("V 30"), 12, 3, nullptr);
  const Bytes good = Store(source);
  // The cut runs from no bytes to one short of the full form. Each must raise the archive
  // exception and leave the holder's path as it was.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    CPcrOutil holder(CString((folder_ + "A.kxd").c_str()));
    bool failed = false;
    try {
      Load(holder, Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
    } catch (CArchiveException* e) {
      e->Delete();
      failed = true;
    }
    ASSERT_TRUE(failed) << cut;
    ASSERT_EQ(holder.GetPath().Utf8(), folder_ + "A.kxd");
  }
  // The fixed seed gives the same damage on every run, so a failing trial can be repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 500; ++trial) {
    Bytes bad = good;
    // The mask is between 1 and 255, never 0, so the chosen byte really changes.
    bad[random() % bad.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    CPcrOutil holder(CString((folder_ + "A.kxd").c_str()));
    // A changed byte may still load, for instance inside a description, so both outcomes are
    // accepted. What must hold either way is that the path stays within the jobs folder.
    try {
      Load(holder, bad);
    } catch (CArchiveException* e) {
      e->Delete();
    }
    const std::string path = holder.GetPath().Utf8();
    ASSERT_EQ(path.compare(0, folder_.size(), folder_), 0) << path;
  }
}

TEST_F(FileHolder, RemovingAFileThatCannotGoSaysSo) {
  CPcrOutil holder(CString(Toolpath("PLATE.000").c_str()));
  holder.RemoveFile();
  EXPECT_FALSE(fs::exists(folder_ + "PLATE.000"));
  qv::ui::MessageBoxRecorder boxes;
  // The file is already gone, so this second removal fails and must produce exactly one message
  // with the full path.
  holder.RemoveFile();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "File " + folder_ + "PLATE.000 cannot be removed\n");
}

}  // namespace
