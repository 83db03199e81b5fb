// A drawing holding a relief: it saves and opens again, and damaged copies of it are refused
// cleanly or open as something usable.
#include <algorithm>
#include <memory>
#include <random>

#include "doctestsupport.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

constexpr float kVdEmpty = CVbitmap::kEmpty;

class VbitmapDrawing : public DocTest {
 protected:
  // A small drawing with a group holding a 3 x 2 relief; the file's bytes.
  Bytes SaveWithRelief(TestDoc& doc, const char* name) {
    EXPECT_TRUE(doc.OnNewDocument());
    FillSmallDrawing(doc);
    auto* relief = new CVbitmap;
    const float cells[6] = {0.001f, 0.002f, kVdEmpty, 0.004f, 0.005f, 0.006f};
    relief->Set(0.02, 0.03, 0.04, 0.01, 3, 2, cells);
    auto* group = new CZone;
    group->AddChild(relief);
    static_cast<CCalque*>(doc.GetTravail()->GetChild(0))->AddChild(group);
    doc.GetTravail()->RefreshBox();
    EXPECT_TRUE(doc.DoSave(Path(name).c_str()));
    return ReadFileBytes(Path(name));
  }

  // The first relief of the drawing, or null.
  static CVbitmap* FirstRelief(CDraftaDoc& doc) {
    CObList reliefs;
    doc.GetTravail()->CollectReliefs(reliefs);
    return reliefs.IsEmpty() ? nullptr : static_cast<CVbitmap*>(reliefs.GetHead());
  }
};

TEST_F(VbitmapDrawing, ReliefSavesAndOpensAgainUnchanged) {
  TestDoc doc;
  const Bytes first = SaveWithRelief(doc, "relief.kxd");
  TestDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(Path("relief.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_TRUE(SameTree(doc.GetTravail(), reopened.GetTravail()));
  CVbitmap* relief = FirstRelief(reopened);
  ASSERT_NE(relief, nullptr);
  EXPECT_EQ(relief->GetNbX(), 3);
  EXPECT_EQ(relief->GetZ(2, 0), kVdEmpty);
  EXPECT_FLOAT_EQ(relief->GetZ(2, 1), 0.006f);
  EXPECT_DOUBLE_EQ(relief->GetNodeX(2), 0.06);
  ASSERT_TRUE(reopened.DoSave(Path("again.kxd").c_str()));
  EXPECT_EQ(ReadFileBytes(Path("again.kxd")).size(), first.size());
}

// Every shortened copy is refused with the system's message, and the document that tried it keeps
// its drawing.
TEST_F(VbitmapDrawing, EveryTruncationIsRefusedAndLeavesTheDocumentAlone) {
  TestDoc source;
  const Bytes full = SaveWithRelief(source, "relief.kxd");
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillSmallDrawing(doc);
  CTravail* const root = doc.GetTravail();
  const std::string cut = Path("cut.kxd");
  for (size_t n = 0; n < full.size(); ++n) {
    WriteFileBytes(cut, Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    boxes_->Clear();
    ASSERT_FALSE(doc.OnOpenDocument(cut.c_str())) << n;
    ASSERT_EQ(boxes_->Count(), 1u) << n;
    ASSERT_EQ(boxes_->Last().text, "Unexpected file format.") << n;
    ASSERT_EQ(doc.GetTravail(), root) << n;
  }
}

// Flipped bytes in the relief's part and around it either open a drawing whose relief can be used
// or are refused with a message; none crashes or leaks.
TEST_F(VbitmapDrawing, FlippedBytesOpenOrAreRefusedCleanly) {
  TestDoc source;
  const Bytes full = SaveWithRelief(source, "relief.kxd");
  // The relief's own part: its 24 bytes of cells end 8 bytes before the layer's tail at most.
  const Bytes tail = {0x6F, 0x12, 0x83, 0x3A};  // 0.001f, the first cell
  const auto at = std::search(full.begin(), full.end(), tail.begin(), tail.end());
  ASSERT_NE(at, full.end());
  const size_t cells = static_cast<size_t>(at - full.begin());
  const size_t own = cells - 48;  // origin, reserved, size, counts
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  std::mt19937 random(20261220);
  const std::string bad = Path("bad.kxd");
  int refused = 0, opened = 0;
  for (int i = 0; i < 300; ++i) {
    Bytes b = full;
    const size_t where = i % 5 == 0 ? random() % b.size() : own - 72 + random() % (72 + 48 + 24);
    b[where] ^= static_cast<unsigned char>(1u << (random() % 8));
    WriteFileBytes(bad, b);
    CTravail* before = doc.GetTravail();
    boxes_->Clear();
    boxes_->Answer(IDNO);
    if (!doc.OnOpenDocument(bad.c_str())) {
      ++refused;
      ASSERT_GE(boxes_->Count(), 1u) << where;
      ASSERT_EQ(doc.GetTravail(), before) << where;
      continue;
    }
    ++opened;
    if (CVbitmap* relief = FirstRelief(doc)) {
      relief->RefreshBox();
      double z = 0;
      relief->HeightAt(relief->GetNodeX(0), relief->GetNodeY(0), z);
      std::unique_ptr<CObDrafta> copy(relief->Clone());
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(opened, 0);
}

}  // namespace
