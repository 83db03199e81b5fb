// The Edit commands: undo and redo, copy, cut and paste of "ScrivaneZone" data, paste of rich
// text and pictures, delete in each mode; damaged and crafted clipboard data.
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <memory>
#include <random>
#include <string>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "curves/ptctr4d.h"
#include "editing_fixture.h"
#include "objects/image.h"
#include "objects/loadedschema.h"
#include "objects/obbrep.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "shell/draftaapp.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

namespace {

QString ZoneFormat() { return QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat); }

// Puts mime data of these formats on the clipboard (empty bytes: format left out).
void SetClipboard(const QByteArray& zone, const QByteArray& rtf = {}, const QImage& image = {},
                  const QString& text = {}) {
  auto* data = new QMimeData;
  if (!zone.isEmpty()) data->setData(ZoneFormat(), zone);
  if (!rtf.isEmpty()) data->setData(QStringLiteral("text/rtf"), rtf);
  if (!image.isNull()) data->setImageData(image);
  if (!text.isEmpty()) data->setText(text);
  QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray ClipboardZone() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->data(ZoneFormat()) : QByteArray();
}

// A "ScrivaneZone" block made by hand: an empty font table, then the list.
QByteArray Block(CObList& list) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << 0;
    list.Serialize(ar);
    ar.Close();
  }
  const testbytes::Bytes bytes = testbytes::Contents(file);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

class ClipboardTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    QGuiApplication::clipboard()->clear();
    a = AddPolyline({{0.01, 0.01, 0}, {0.03, 0.01, 0}, {0.03, 0.02, 0}});
    b = AddSquare(0.05, 0.05, 0.07, 0.08);
  }
  void SelectBoth() {
    CObList both;
    both.AddTail(a);
    both.AddTail(b);
    doc->SelectList(both);
  }
  CZone* a = nullptr;
  CZone* b = nullptr;
};

}  // namespace

// Copy puts the selection on the clipboard and changes nothing; paste appends copies of the
// objects, in order, as one undo step, and selects them; undo takes them out, redo puts them back.
TEST_F(ClipboardTest, CopyThenPasteRoundTrip) {
  EXPECT_FALSE(Enabled(57634)) << "nothing selected";
  SelectBoth();
  ASSERT_TRUE(Enabled(57634));
  const testbytes::Bytes before = Drawing();
  const int steps = Steps();
  Command(57634);
  EXPECT_EQ(Drawing(), before);
  EXPECT_EQ(Steps(), steps);
  ASSERT_FALSE(ClipboardZone().isEmpty());
  ASSERT_TRUE(Enabled(57637));

  Command(57637);
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(LayerCount(), 4);
  EXPECT_EQ(testbytes::StoreObject(LayerChild(2)), testbytes::StoreObject(a));
  EXPECT_EQ(testbytes::StoreObject(LayerChild(3)), testbytes::StoreObject(b));
  EXPECT_NE(LayerChild(2), a);
  EXPECT_EQ(doc->GetSelectionCount(), 2);
  EXPECT_TRUE(doc->GetSelection()->Find(LayerChild(2)) && doc->GetSelection()->Find(LayerChild(3)));
  const testbytes::Bytes pasted = Drawing();
  Command(57643);
  EXPECT_EQ(Drawing(), before);
  Command(57644);
  EXPECT_EQ(Drawing(), pasted);
}

// Cut and delete are one undo step each; undo puts the objects back in the layer. Both need a
// selection and an editable layer.
TEST_F(ClipboardTest, CutAndDeleteAreOneStep) {
  for (UINT id : {57635u, 32796u}) {
    SCOPED_TRACE(id);
    QGuiApplication::clipboard()->clear();
    doc->GetUndoStack()->Reset();
    doc->Select(nullptr);
    EXPECT_FALSE(Enabled(id));
    SelectBoth();
    editable = 0;
    EXPECT_FALSE(Enabled(id));
    Command(id);
    EXPECT_EQ(LayerCount(), 2) << "locked layer";
    editable = 1;
    ASSERT_TRUE(Enabled(id));
    const testbytes::Bytes before = Drawing();
    const int steps = Steps();
    Command(id);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LayerCount(), 0);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(!ClipboardZone().isEmpty(), id == 57635u) << "only cut copies";
    Command(57643);
    EXPECT_EQ(Drawing(), before);
  }
}

// The undo and redo items name the step they would take back or do again.
TEST_F(ClipboardTest, UndoAndRedoItems) {
  EXPECT_FALSE(Enabled(57643));
  EXPECT_FALSE(Enabled(57644));
  SelectBoth();
  Command(32796);
  CCmdUI undo = Update(57643);
  EXPECT_TRUE(undo.m_bEnabled);
  EXPECT_EQ(std::string(undo.m_strText), "&Undo : Erase\tCtrl+Z");
  EXPECT_FALSE(Enabled(57644));
  Command(57643);
  CCmdUI redo = Update(57644);
  EXPECT_TRUE(redo.m_bEnabled);
  EXPECT_EQ(std::string(redo.m_strText), "&Redo : Erase\tCtrl+A");
}

// In point mode delete removes the selected points of the edited curve (one step), and is
// disabled without selected points.
TEST_F(ClipboardTest, DeleteInPointMode) {
  doc->SetMode(kModePoints);
  auto* curve = static_cast<CCourbe*>(a->GetChild(0));
  doc->SetEditedCurve(curve);
  EXPECT_FALSE(Enabled(32796));
  doc->SelectPoint(curve->GetContour(0)->GetPointArray().GetAt(1));
  ASSERT_TRUE(Enabled(32796));
  const int steps = Steps();
  Command(32796);
  EXPECT_EQ(Steps(), steps + 1);
  auto* now = static_cast<CCourbe*>(a->GetChild(0));
  EXPECT_EQ(now->GetContour(0)->GetPointArray().GetSize(), 2);
}

// Paste prefers "ScrivaneZone", then rich text, then a picture; plain text alone leaves paste
// disabled in objects mode.
TEST_F(ClipboardTest, PastePrefersTheOwnFormat) {
  SelectBoth();
  Command(57634);
  const QByteArray zone = ClipboardZone();
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hi}";

  SetClipboard(zone, rtf, image);
  Command(57637);
  ASSERT_EQ(LayerCount(), 4);
  EXPECT_TRUE(LayerChild(2)->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));

  SetClipboard({}, rtf, image);
  Command(57637);
  ASSERT_EQ(LayerCount(), 5);
  auto* paragraph = dynamic_cast<CParagraphe*>(LayerChild(4)->GetChild(0));
  ASSERT_NE(paragraph, nullptr) << "rich text before the picture";
  EXPECT_EQ(paragraph->GetLength(), 3);
  EXPECT_EQ(paragraph->GetChar(0), u'H');
  EXPECT_EQ(paragraph->GetChar(1), u'i');
  CTxtAttrStyle style;
  paragraph->GetStyle(style, 0, 1);
  EXPECT_NEAR(style.chr.height, 12 * 0.0254 / 72, 1e-15) << "\\fs24 is 12 points";
  EXPECT_FALSE(doc->GetSelection()->Find(LayerChild(4))) << "a pasted text is not selected";

  SetClipboard({}, {}, {}, QStringLiteral("plain"));
  EXPECT_FALSE(Enabled(57637));
  Command(57637);
  EXPECT_EQ(LayerCount(), 5);
  SetClipboard({}, rtf, {}, QStringLiteral("plain"));
  EXPECT_FALSE(Enabled(57637)) << "the item does not look for rich text";
}

// A pasted picture is placed at 2953 pixels per metre, centred on the material's working box,
// at the working surface's height, and selected.
TEST_F(ClipboardTest, PastedPictureIsCentredOnTheWorkBox) {
  QImage image(2953, 1476, QImage::Format_RGB32);
  image.fill(Qt::black);
  SetClipboard({}, {}, image);
  ASSERT_TRUE(Enabled(57637));
  const int steps = Steps();
  Command(57637);
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(LayerCount(), 3);
  auto* picture = dynamic_cast<CImage*>(LayerChild(2)->GetChild(0));
  ASSERT_NE(picture, nullptr);
  CCube3D box;
  doc->GetTravail()->GetSupport()->GetWorkBox(box);
  const double cx = (box.GetMin().x + box.GetMax().x) / 2, cy = (box.GetMin().y + box.GetMax().y) / 2;
  double x1, y1, x2, y2, z;
  picture->GetRect(x1, y1, x2, y2, z);
  EXPECT_NEAR(x1, cx - 0.5, 1e-12);
  EXPECT_NEAR(x2, cx + 0.5, 1e-12);
  EXPECT_NEAR(y1, cy + 1476.0 / 2953 / 2, 1e-12);
  EXPECT_NEAR(y2, cy - 1476.0 / 2953 / 2, 1e-12);
  EXPECT_EQ(z, doc->GetTravail()->GetSupport()->GetSurfaceZ());
  EXPECT_TRUE(doc->GetSelection()->Find(LayerChild(2)));
}

// A pasted group that holds a surface arrives with a solid in its place.
TEST_F(ClipboardTest, PastedSurfacesBecomeSolids) {
  auto* surface = new CSurface;
  surface->MakeSphere(CVect3D(0.1, 0.1, 0), 0.02, 0);
  auto* group = new CZone;
  group->AddChild(surface);
  CObList list;
  list.AddTail(group);
  SetClipboard(Block(list));
  delete group;
  Command(57637);
  ASSERT_EQ(LayerCount(), 3);
  CObDrafta* pasted = LayerChild(2);
  ASSERT_EQ(pasted->GetChildCount(), 1);
  EXPECT_TRUE(pasted->GetChild(0)->IsKindOf(RUNTIME_CLASS(CObBrep)));
}

// Every truncation of a copied block and random byte flips are read cleanly: a block that cannot
// be read whole gives nothing, and pasting it leaves the drawing as it was.
TEST_F(ClipboardTest, DamagedBlocksFailCleanly) {
  auto* picture = new CImage;
  QImage image(3, 2, QImage::Format_Indexed8);
  image.setColorCount(2);
  image.fill(1);
  picture->SetBitmap(image, 0, 0.01, 0.01, 0, 0);
  auto* group = new CZone;
  group->AddChild(picture);
  layer->AddChild(group);
  CObList all;
  all.AddTail(a);
  all.AddTail(b);
  all.AddTail(group);
  doc->SelectList(all);
  Command(57634);
  const QByteArray block = ClipboardZone();
  ASSERT_GT(block.size(), 100);
  doc->Select(nullptr);
  const testbytes::Bytes before = Drawing();
  const int steps = Steps();

  for (int n = 0; n < block.size(); ++n) {
    CObList* list = ReadScrivaneZoneBlock(block.constData(), static_cast<size_t>(n));
    EXPECT_EQ(list, nullptr) << "truncated to " << n;
    delete list;
  }
  for (int n : {0, 4, 9, static_cast<int>(block.size()) / 2, static_cast<int>(block.size()) - 1}) {
    SetClipboard(block.left(n).isEmpty() ? QByteArray(1, '\0') : block.left(n));
    Command(57637);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Drawing(), before);
  }

  std::mt19937 random(26);
  for (int round = 0; round < 600; ++round) {
    QByteArray damaged = block;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) damaged[static_cast<int>(random() % damaged.size())] ^= char(1 + random() % 255);
    SetClipboard(damaged);
    doc->GetUndoStack()->Reset();
    Command(57637);
    if (Steps() == 0) {
      EXPECT_EQ(Drawing(), before) << "round " << round;
    } else {
      // What could still be read was pasted as one step; undo takes it out again.
      EXPECT_EQ(Steps(), 1);
      Command(57643);
      EXPECT_EQ(Drawing(), before) << "round " << round;
    }
  }
}

// A block is read with its own schemas, whatever an earlier read left remembered: after an older
// drawing's pictures (schema 1, no colour), a copied picture still arrives with its colour.
TEST_F(ClipboardTest, BlockIsReadWithItsOwnSchemas) {
  {
    CImage old;
    testbytes::Bytes bytes = testbytes::StoreObject(&old);
    ASSERT_EQ(bytes[2], 2) << "the class record's schema";
    bytes[2] = 1;
    bytes.resize(bytes.size() - 4);  // schema 1 stores no colour
    ResetLoadedSchemas();
    delete testbytes::LoadObject(bytes, RUNTIME_CLASS(CImage));
  }
  auto* picture = new CImage;
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  picture->SetBitmap(image, 0, 0.01, 0.01, 0, 0);
  picture->SetColor(0x00336699);
  auto* group = new CZone;
  group->AddChild(picture);
  CObList list;
  list.AddTail(group);
  const QByteArray block = Block(list);
  std::unique_ptr<CObList> read(ReadScrivaneZoneBlock(block.constData(), static_cast<size_t>(block.size())));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetCount(), 1);
  auto* pasted = static_cast<CObDrafta*>(read->GetHead());
  EXPECT_EQ(testbytes::StoreObject(pasted), testbytes::StoreObject(group));
  delete pasted;
  delete group;
}

// Crafted lists are refused whole: a layer, an object listed twice, a child of a listed object,
// a list of nothing, a count far past the data.
TEST_F(ClipboardTest, CraftedListsAreRefused) {
  const testbytes::Bytes before = Drawing();
  auto refused = [&](const QByteArray& block, const char* what) {
    SCOPED_TRACE(what);
    CObList* list = ReadScrivaneZoneBlock(block.constData(), static_cast<size_t>(block.size()));
    EXPECT_EQ(list, nullptr);
    delete list;
    SetClipboard(block);
    Command(57637);
    EXPECT_EQ(Drawing(), before);
  };
  {
    CCalque inner;
    CObList list;
    list.AddTail(&inner);
    refused(Block(list), "a layer");
  }
  {
    CZone group;
    CObList list;
    list.AddTail(&group);
    list.AddTail(&group);
    refused(Block(list), "twice");
  }
  {
    CObList list;
    list.AddTail(a);
    list.AddTail(a->GetChild(0));
    refused(Block(list), "a child");
  }
  {
    CObList list;
    refused(Block(list), "empty");
  }
  {
    testbytes::Bytes bytes;
    testbytes::AppendI32(bytes, 0x7FFFFFFF);
    refused(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())),
            "font count");
    bytes.clear();
    testbytes::AppendI32(bytes, 0);
    testbytes::AppendU16(bytes, 0xFFFF);
    testbytes::AppendI32(bytes, 0x7FFFFFFF);
    refused(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())),
            "list count");
  }
}

// In text mode the commands work on the characters of the edited text: copy and cut take the
// selected characters as plain text (cut deletes them), paste inserts plain text at the cursor;
// copy and cut need selected characters.
TEST_F(ClipboardTest, TextModeWorksOnCharacters) {
  EditText(u"abcd");
  doc->SetTextSelection(2, 2);
  EXPECT_FALSE(Enabled(57634));
  EXPECT_FALSE(Enabled(57635));
  const int noSteps = Steps();
  Command(57635);
  EXPECT_EQ(Steps(), noSteps) << "nothing selected: cut deletes nothing";
  doc->SetTextSelection(3, 1);
  ASSERT_TRUE(Enabled(57634));
  Command(57634);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));

  QGuiApplication::clipboard()->clear();
  const int steps = Steps();
  Command(57635);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
  EXPECT_EQ(Steps(), steps + 1);
  CParagraphe* edited = doc->GetEditedText();
  ASSERT_NE(edited, nullptr);
  ASSERT_EQ(edited->GetLength(), 3);
  EXPECT_EQ(edited->GetChar(1), u'd');

  SetClipboard({}, {}, {}, QStringLiteral("XY"));
  ASSERT_TRUE(Enabled(57637));
  doc->SetTextSelection(1, 1);
  Command(57637);
  edited = doc->GetEditedText();
  ASSERT_EQ(edited->GetLength(), 5);
  EXPECT_EQ(edited->GetChar(1), u'X');
  EXPECT_EQ(edited->GetChar(2), u'Y');
  EXPECT_EQ(edited->GetChar(3), u'd');

  // A text far longer than any engraving is not pasted.
  SetClipboard({}, {}, {}, QString(70000, QLatin1Char('z')));
  Command(57637);
  EXPECT_EQ(doc->GetEditedText()->GetLength(), 5);
}

// Pasted rich text is laid out as a free text from the insertion point (0, 0, 0): its
// characters are drawn, in the face the rich text names, at its size.
TEST_F(ClipboardTest, PastedRichTextIsLaidOutFromTheOrigin) {
  FontsExit();
  FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF");
  int missing = 1;
  const int font = FontFindByName("Hershey Simplex", &missing);
  ASSERT_EQ(missing, 0);
  const double height = 28.5 * 0.0254 / 72;  // \fs57: 28.5 points
  // The paragraph's alignment places the line: a left one starts at the insertion point, a
  // right one ends there, a centred one straddles it.
  const struct {
    const char* alignment;
    double anchor;  // 0 the left end, 1 the right end, 0.5 the middle lies at x = 0
  } cases[] = {{"", 0}, {"\\ql", 0}, {"\\qr", 1}, {"\\qc", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    SetClipboard({}, QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Hershey Simplex;}}") + c.alignment +
                         "\\f0\\fs57 HI}");
    Command(57637);
    auto* paragraph = dynamic_cast<CParagraphe*>(LayerChild(LayerCount() - 1)->GetChild(0));
    ASSERT_NE(paragraph, nullptr);
    CTxtAttrStyle style;
    paragraph->GetStyle(style, 0, 2);
    EXPECT_EQ(style.chr.font, font);
    paragraph->RefreshBox();
    CCube3D box;
    paragraph->GetBox(box);
    const double width = box.GetMax().x - box.GetMin().x;
    EXPECT_GT(width, height / 2) << "two letters side by side";
    EXPECT_GT(box.GetMax().y - box.GetMin().y, height / 2);
    EXPECT_LT(box.GetMax().y - box.GetMin().y, 2 * height);
    EXPECT_NEAR(box.GetMin().y, 0.0, height) << "standing on the base line through the insertion point";
    EXPECT_NEAR(box.GetMin().x + c.anchor * width, 0.0, height / 10);
  }
  FontsExit();
}
