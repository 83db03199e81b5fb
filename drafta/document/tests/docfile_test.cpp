// The stored drawing: header bytes, round trip, versions, fonts, damaged files.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "doctestsupport.h"
#include "nameonlyfont.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "nm/iwbrep.h"
#include "nm/nmstream.h"
#include "objects/calque.h"
#include "objects/obbrep.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/fonttable.h"

namespace {

int32_t I32(const Bytes& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void PutI32(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class DocFile : public DocTest {
 protected:
  // A new document with a drawing, saved at `name`; its bytes.
  Bytes SaveNew(TestDoc& doc, const char* name, int groups = 0) {
    EXPECT_TRUE(doc.OnNewDocument());
    FillDrawing(doc, groups);
    EXPECT_TRUE(doc.DoSave(Path(name).c_str()));
    return ReadFileBytes(Path(name));
  }
};

TEST_F(DocFile, HeaderIsWrittenByteForByte) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  std::strcpy(doc.m_header.customer, "ACME");
  std::strcpy(doc.m_header.creator, "J. Smith");
  std::strcpy(doc.m_header.comments, "two plates");
  g_testNow += 90;  // 90 s of work since the drawing was made
  ASSERT_TRUE(doc.DoSave(Path("plate.kxd").c_str()));
  Bytes b = ReadFileBytes(Path("plate.kxd"));
  ASSERT_GT(b.size(), 10846u);

  const unsigned char start[12] = {0x67, 0x09, 0x23, 0x00, 0x60, 0x2A, 0x00, 0x00, 0xA4, 0x01, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(b.data(), start, 12));
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[12]), "ACME");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[267]), "J. Smith");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[522]), "two plates");
  EXPECT_EQ(I32(b, 5522), 1700000000);       // creation
  EXPECT_EQ(I32(b, 5526), 1700000000 + 90);  // last save
  double seconds;
  std::memcpy(&seconds, &b[5530], 8);
  EXPECT_EQ(seconds, 90.0);
  // Thumbnail: info, palette, then white pixels (nothing draws the objects yet).
  const int32_t info[] = {40, 100, 100};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(I32(b, 5538 + 4 * i), info[i]);
  EXPECT_EQ(b[5550] | b[5551] << 8, 1);  // planes
  EXPECT_EQ(b[5552] | b[5553] << 8, 4);  // bits per pixel
  const int32_t rest[] = {0, 5200, 2953, 2953, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(I32(b, 5554 + 4 * i), rest[i]) << i;
  const unsigned char white[4] = {0xFF, 0xFF, 0xFF, 0}, grey[4] = {0xC0, 0xC0, 0xC0, 0}, red[4] = {0, 0, 0x80, 0};
  EXPECT_EQ(0, std::memcmp(&b[5578 + 15 * 4], white, 4));
  EXPECT_EQ(0, std::memcmp(&b[5578 + 8 * 4], grey, 4));
  EXPECT_EQ(0, std::memcmp(&b[5578 + 1 * 4], red, 4));
  for (int i = 0; i < 5200; ++i) ASSERT_EQ(b[5642 + i], 0xFF) << i;
  // The font table follows at 10842: no texts, count 0; then the root's new-class record.
  EXPECT_EQ(I32(b, 10842), 0);
  EXPECT_EQ(b[10846], 0xFF);
  EXPECT_EQ(b[10847], 0xFF);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[10852]), 8), "CTravail");
}

TEST_F(DocFile, ThumbnailComesFromTheInstalledRenderer) {
  SetThumbnailRenderer([](CTravail&, DocFileHeader& h) -> unsigned {
    FillThumbnailInfo(h, 5200);
    std::memset(h.thumbPixels, 0x9C, sizeof h.thumbPixels);
    return 5200;
  });
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.DoSave(Path("t.kxd").c_str()));
  Bytes b = ReadFileBytes(Path("t.kxd"));
  EXPECT_EQ(b[5642], 0x9C);
  EXPECT_EQ(b[5642 + 5199], 0x9C);
  EXPECT_EQ(boxes_->Count(), 0u);

  // An image too large for its field brings the size message; the save goes on.
  SetThumbnailRenderer([](CTravail&, DocFileHeader&) -> unsigned { return 5300; });
  ASSERT_TRUE(doc.DoSave(Path("t.kxd").c_str()));
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().text, "CD. Pb Bitmap Entete 5300 vs 5200 ");
}

TEST_F(DocFile, ReopenedDrawingIsEqualAndSavesToTheSameBytes) {
  TestDoc doc;
  Bytes first = SaveNew(doc, "plate.kxd");
  ASSERT_EQ(boxes_->Count(), 0u);

  TestDoc reopened;
  g_testNow += 3600;  // a later session
  ASSERT_TRUE(reopened.OnOpenDocument(Path("plate.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_TRUE(SameTree(doc.GetTravail(), reopened.GetTravail()));
  ASSERT_EQ(reopened.GetTravail()->GetChildCount(), 2);
  CString value;
  EXPECT_TRUE(reopened.GetTravail()->GetVariables()->GetEntry("Name", 2, value));
  EXPECT_STREQ(value, "Plate B");
  EXPECT_EQ(CVariable::GetCurrent(), reopened.GetTravail()->GetVariables());
  EXPECT_STREQ(reopened.GetPathName(), Path("plate.kxd").c_str());
  EXPECT_FALSE(reopened.IsModified());
  EXPECT_EQ(reopened.GetTool(), 2);  // the selection tool
  // Loading starts a new working period and keeps the working time.
  EXPECT_EQ(reopened.m_header.lastSaveTime, g_testNow);
  EXPECT_EQ(reopened.m_header.workingSeconds, 0.0);
  EXPECT_EQ(reopened.m_header.creationTime, 1700000000);

  // Saved again at once (no working time between): the same bytes.
  ASSERT_TRUE(reopened.DoSave(Path("again.kxd").c_str()));
  Bytes second = ReadFileBytes(Path("again.kxd"));
  Bytes expected = first;
  PutI32(expected, 5526, static_cast<int32_t>(g_testNow));  // only the last save time moved
  EXPECT_TRUE(second == expected);
  ASSERT_TRUE(reopened.DoSave(Path("again.kxd").c_str()));
  EXPECT_TRUE(ReadFileBytes(Path("again.kxd")) == second);
}

TEST_F(DocFile, ObjectsEditedAndNotYetRefreshedAreSavedAsTheReopenedDrawingSavesThem) {
  // A group moved and a curve in it given a new shape, their boxes not yet brought up to date
  // (as an edit leaves them until the view asks), then saved.
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  CObDrafta* group = static_cast<CCalque*>(doc.GetTravail()->GetChild(0))->GetChild(0);
  group->Translate(0.02, 0.01, 0);
  auto* curve = static_cast<CCourbe*>(group->GetChild(0));
  curve->AddRectangle(0.2, 0.15, 0.25, 0.18, 0);
  curve->SetFlags(1);
  ASSERT_TRUE(doc.DoSave(Path("edited.kxd").c_str()));
  const Bytes first = ReadFileBytes(Path("edited.kxd"));
  EXPECT_EQ(group->GetFlags(), 0);
  CCube3D box;
  EXPECT_NEAR(group->GetBox(box).GetMax().x, 0.25, 1e-12);

  TestDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(Path("edited.kxd").c_str()));
  ASSERT_TRUE(reopened.DoSave(Path("again.kxd").c_str()));
  Bytes expected = first;
  PutI32(expected, 5526, static_cast<int32_t>(g_testNow));
  EXPECT_TRUE(ReadFileBytes(Path("again.kxd")) == expected);
}

TEST_F(DocFile, WorkingTimeGrowsBetweenSaves) {
  TestDoc doc;
  SaveNew(doc, "w.kxd");
  g_testNow += 60;
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(doc.m_header.workingSeconds, 60.0);
  g_testNow += 15;
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(doc.m_header.workingSeconds, 75.0);
}

// Writes a file of `version` by hand: header, empty font table, the root in the form the
// version calls for.
void WriteVersioned(const std::string& path, CTravail& root, int version, bool bareRoot) {
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  CArchive ar(&file, CArchive::store);
  auto h = std::make_unique<DocFileHeader>();
  h->magic = DocFileHeader::kMagic;
  h->headerSize = DocFileHeader::kWrittenSize;
  h->version = version;
  WriteDocFileHeader(ar, *h);
  ar << 0;
  if (bareRoot)
    root.Serialize(ar);
  else
    ar.WriteObject(&root);
  ar.Close();
}

TEST_F(DocFile, VersionDecidesTheRootFormAndTheAnswer) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  FillDrawing(source);
  struct Case {
    int version;
    bool bare;
    bool opens;
    const char* message;  // start of the one message expected, or null
  } cases[] = {
      {420, false, true, nullptr},
      {250, false, true, "Tip: You should better save"},
      {202, true, true, "Tip: You should better save"},
      {350, true, true, "Tip: You should better save"},
      {421, false, false, "The .kxd file you'd like to open comes from a version"},
      {0, false, false, "Unexpected file format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    std::string path = Path("v.kxd");
    WriteVersioned(path, *source.GetTravail(), c.version, c.bare);
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CTravail* before = doc.GetTravail();
    boxes_->Clear();
    EXPECT_EQ(doc.OnOpenDocument(path.c_str()), c.opens ? TRUE : FALSE);
    if (c.message) {
      ASSERT_EQ(boxes_->Count(), 1u);
      EXPECT_EQ(boxes_->Last().text.rfind(c.message, 0), 0u) << boxes_->Last().text;
    } else {
      EXPECT_EQ(boxes_->Count(), 0u);
    }
    if (c.opens) {
      EXPECT_TRUE(SameTree(source.GetTravail(), doc.GetTravail()));
      EXPECT_EQ(doc.m_header.version, c.version);
    } else {
      EXPECT_EQ(doc.GetTravail(), before);  // the drawing in memory is untouched
      EXPECT_EQ(doc.m_header.version, 0);
    }
  }
}

TEST_F(DocFile, WrongMagicIsRefusedAfterTwelveBytes) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << 1234 << 10848 << 420 << 77;
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  auto h = std::make_unique<DocFileHeader>();
  std::strcpy(h->customer, "kept?");
  h->creationTime = 5;
  h->thumbPixels[0] = 67;
  EXPECT_EQ(ReadDocFileHeader(ar, *h), 0);
  EXPECT_EQ(h->customer[0], '\0');
  EXPECT_EQ(h->creationTime, 0);
  EXPECT_EQ(h->thumbPixels[0], 67);  // the thumbnail is left as it was
  int next = 0;
  ar >> next;
  EXPECT_EQ(next, 77);
}

TEST_F(DocFile, UnterminatedTextsAreCutAtTheirFieldEnd) {
  auto h = std::make_unique<DocFileHeader>();
  h->magic = DocFileHeader::kMagic;
  std::memset(h->customer, 'c', sizeof h->customer);
  std::memset(h->creator, 'r', sizeof h->creator);
  std::memset(h->comments, 'm', sizeof h->comments);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    WriteDocFileHeader(ar, *h);
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), 10842u);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  auto back = std::make_unique<DocFileHeader>();
  ASSERT_EQ(ReadDocFileHeader(ar, *back), 1);
  EXPECT_EQ(std::strlen(back->customer), 254u);
  EXPECT_EQ(std::strlen(back->creator), 254u);
  EXPECT_EQ(std::strlen(back->comments), 4999u);
}

using testfonts::NameOnlyFont;

// Every curve of the drawing says it uses fonts 0 and 1.
void MarkTwoFonts(CObDrafta*) {
  FontTableMarkUsed(0);
  FontTableMarkUsed(1);
}

TEST_F(DocFile, FontTableIsWrittenAndMissingFontsAreAsked) {
  FontsExit();
  FontListAdd(new NameOnlyFont("Arial"));
  FontListAdd(new NameOnlyFont("Nowhere Sans"));
  SetFontMarker("CCourbe", MarkTwoFonts);
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillSmallDrawing(doc);
  ASSERT_TRUE(doc.DoSave(Path("fonts.kxd").c_str()));
  SetFontMarker("CCourbe", nullptr);
  Bytes b = ReadFileBytes(Path("fonts.kxd"));
  EXPECT_EQ(I32(b, 10842), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[10846]), "Arial");
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[10846 + 64]), "Nowhere Sans");
  EXPECT_EQ(FontTableSaveIndex(7), 7);  // the save map is gone

  // "Nowhere Sans" is no longer installed.
  FontsExit();
  FontListAdd(new NameOnlyFont("Arial"));

  // No: the load is abandoned without a second message; the drawing in memory stays.
  TestDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  CTravail* before = other.GetTravail();
  boxes_->Clear();
  boxes_->Answer(IDNO);
  EXPECT_FALSE(other.OnOpenDocument(Path("fonts.kxd").c_str()));
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("- Nowhere Sans\r\n"), std::string::npos) << boxes_->Last().text;
  EXPECT_EQ(boxes_->Last().type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(other.GetTravail(), before);
  EXPECT_EQ(FontTableLoadIndex(7), 7);  // the load map is gone

  // Yes: the drawing is read.
  boxes_->Clear();
  boxes_->Answer(IDYES);
  EXPECT_TRUE(other.OnOpenDocument(Path("fonts.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_TRUE(SameTree(doc.GetTravail(), other.GetTravail()));
  FontsExit();
}

// Every curve says it uses font 1.
void MarkSecondFont(CObDrafta*) { FontTableMarkUsed(1); }

// The clipboard's list: an object copied on its own has its fonts marked, as one inside a
// group of the list does.
TEST_F(DocFile, ListFontsMarkLoneObjectsAndGroupedOnes) {
  FontsExit();
  FontListAdd(new NameOnlyFont("Arial"));
  FontListAdd(new NameOnlyFont("Nowhere Sans"));
  SetFontMarker("CCourbe", MarkSecondFont);
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a group" : "on its own");
    CObList list;
    auto* curve = new CCourbe;
    curve->AddRectangle(0, 0, 0.01, 0.01, 0);
    CObDrafta* item = curve;
    if (grouped) {
      auto* group = new CZone;
      group->AddChild(curve);
      item = group;
    }
    list.AddTail(item);
    FontTableBeginSave();
    RegisterListFonts(list);
    EXPECT_EQ(FontTableSaveIndex(1), 0);   // marked
    EXPECT_EQ(FontTableSaveIndex(0), -1);  // not used
    FontTableEndSave();
    delete item;
  }
  SetFontMarker("CCourbe", nullptr);
  FontsExit();
}

// A drawing whose layer holds a curve, a solid and a curve, the solid's bytes in another
// modeller's form: it opens with the two curves, and the user is told what was left out.
TEST_F(DocFile, ASolidOfAnotherModellerIsLeftOutAndTheRestOpens) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  auto* layer = static_cast<CCalque*>(source.GetTravail()->GetChild(0));
  for (int i = 0; i < 3; ++i) {
    if (i == 1) {
      CObBrep* solid = SquareSolid();
      ASSERT_NE(solid, nullptr);
      layer->AddChild(solid);
      continue;
    }
    auto* curve = new CCourbe;
    curve->AddRectangle(0.01 * i, 0.01, 0.01 * i + 0.02, 0.03, 0);
    layer->AddChild(curve);
  }
  source.GetTravail()->RefreshBox();
  ASSERT_TRUE(source.DoSave(Path("solid.kxd").c_str()));
  Bytes bytes = ReadFileBytes(Path("solid.kxd"));
  const char* tag = NmAlgLoadSave::kTag;
  const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
  ASSERT_NE(at, bytes.end());

  // As saved: all three.
  TestDoc same;
  boxes_->Clear();
  ASSERT_TRUE(same.OnOpenDocument(Path("solid.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_EQ(same.GetTravail()->GetChild(0)->GetChildCount(), 3);

  std::memcpy(&*at, "XKRN", 4);
  WriteFileBytes(Path("foreign.kxd"), bytes);
  TestDoc doc;
  boxes_->Clear();
  ASSERT_TRUE(doc.OnOpenDocument(Path("foreign.kxd").c_str()));
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("solid (CObBrep) stored by another modeller"), std::string::npos);
  CObDrafta* read = doc.GetTravail()->GetChild(0);
  ASSERT_EQ(read->GetChildCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(read->GetChild(i)->IsKindOf(RUNTIME_CLASS(CCourbe)));
    EXPECT_EQ(read->GetChild(i)->GetParent(), read);
  }
  CCube3D first, second;
  read->GetChild(0)->GetBox(first);
  read->GetChild(1)->GetBox(second);
  EXPECT_NEAR(first.GetMin().x, 0, 1e-12);
  EXPECT_NEAR(second.GetMin().x, 0.02, 1e-12);
  // The document saves without the solid and opens again without a message.
  ASSERT_TRUE(doc.DoSave(Path("kept.kxd").c_str()));
  TestDoc again;
  boxes_->Clear();
  ASSERT_TRUE(again.OnOpenDocument(Path("kept.kxd").c_str()));
  EXPECT_EQ(boxes_->Count(), 0u);
  EXPECT_TRUE(SameTree(doc.GetTravail(), again.GetTravail()));
}

// Shortened copies of a small drawing are refused with a message, and the document that tried
// to open one keeps its drawing, its header, its path and the current variables table. Every
// length of the file is tried, header included.
TEST_F(DocFile, EveryTruncationIsRefusedAndLeavesTheDocumentAlone) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  FillSmallDrawing(source);
  ASSERT_TRUE(source.DoSave(Path("small.kxd").c_str()));
  const Bytes full = ReadFileBytes(Path("small.kxd"));
  ASSERT_GT(full.size(), 10846u);
  std::vector<size_t> lengths;
  for (size_t n = 0; n < full.size(); ++n) lengths.push_back(n);

  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  ASSERT_TRUE(doc.DoSave(Path("mine.kxd").c_str()));
  const Bytes mine = StoredBytes(doc.GetTravail());
  CTravail* const root = doc.GetTravail();
  CVariable* const table = CVariable::GetCurrent();
  ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0700), 0);
  const std::string cut = Path("elsewhere/cut.kxd");
  const CString folder = ToolpathFolder;
  for (size_t n : lengths) {
    WriteFileBytes(cut, Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    boxes_->Clear();
    ASSERT_FALSE(doc.OnOpenDocument(cut.c_str())) << n;
    ASSERT_EQ(boxes_->Count(), 1u) << n;
    ASSERT_EQ(boxes_->Last().text, "Unexpected file format.") << n;
    ASSERT_EQ(doc.GetTravail(), root) << n;
    ASSERT_EQ(CVariable::GetCurrent(), table) << n;
    ASSERT_EQ(ToolpathFolder, folder) << n;  // still the folder of the document's own file
    ASSERT_EQ(FontTableLoadIndex(5), 5) << n;  // no load map left behind
  }
  EXPECT_TRUE(StoredBytes(doc.GetTravail()) == mine);
  EXPECT_STREQ(doc.GetPathName(), Path("mine.kxd").c_str());
  EXPECT_EQ(doc.m_header.version, 420);
}

// Flipped bytes cannot all be detected (the file has no checksum), but none may crash or leak:
// each copy either opens or is refused with a message and leaves the document alone.
TEST_F(DocFile, FlippedBytesOpenOrAreRefusedCleanly) {
  TestDoc source;
  ASSERT_TRUE(source.OnNewDocument());
  FillSmallDrawing(source);
  ASSERT_TRUE(source.DoSave(Path("small.kxd").c_str()));
  const Bytes full = ReadFileBytes(Path("small.kxd"));
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  FillDrawing(doc);
  std::mt19937 random(20261217);
  const std::string bad = Path("bad.kxd");
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    Bytes b = full;
    // Mostly in the font table and the root, where the structure is.
    size_t at = i % 4 == 0 ? random() % b.size() : 10842 + random() % (b.size() - 10842);
    b[at] ^= static_cast<unsigned char>(1u << (random() % 8));
    WriteFileBytes(bad, b);
    CTravail* before = doc.GetTravail();
    boxes_->Clear();
    boxes_->Answer(IDNO);  // should a flipped font name be asked about
    if (doc.OnOpenDocument(bad.c_str())) continue;
    ++refused;
    ASSERT_GE(boxes_->Count(), 1u) << at;
    ASSERT_EQ(doc.GetTravail(), before) << at;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
