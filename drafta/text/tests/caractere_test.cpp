// The character object, the character boxes of a paragraph and the automatic text record: their
// transforms, stored forms (the older character layout included) and damaged data.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "attrtestio.h"
#include "curves/contour.h"
#include "text/caractere.h"
#include "text/fonttable.h"
#include "text/infovyq.h"
#include "text/paracharbox.h"

using namespace attrtest;

namespace {

class CharacterObject : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFonts({"Alpha", "Arial", "Beta"});
    CCaractere::ResetLoadSchema();
  }
  void TearDown() override {
    CCaractere::ResetLoadSchema();
    FontTableEndLoad();
    FontsExit();
  }
};

std::unique_ptr<CCaractere> Sample() {
  auto c = std::make_unique<CCaractere>();
  c->MoveTo(CVect3D(0, 0, 0));
  c->LineTo(CVect3D(0.004, 0.008, 0), 0);
  c->LineTo(CVect3D(0.008, 0, 0), 0);
  c->ClosePath();
  CTxtAttrChar a;
  a.code = 'A';
  a.font = 2;
  a.height = 0.01;
  a.colour = 5;
  a.spaceWidth = 1.5;
  a.flags.underline = 1;
  c->SetCharAttr(a);
  const CVect3D corners[4] = {{0, 0, 0}, {0, 0.01, 0}, {0.008, 0.01, 0}, {0.008, 0, 0}};
  c->SetCorners(corners);
  return c;
}

CVect3D Corner(const CCaractere& c, int k) {
  CVect3D corners[4];
  c.GetCorners(corners);
  return corners[k];
}

CVect3D FirstPoint(CCaractere& c) {
  CVect3D p;
  return c.GetContour(0)->GetStartPoint3D(p);
}

std::unique_ptr<CCaractere> Load(const Bytes& b) {
  return std::unique_ptr<CCaractere>(
      static_cast<CCaractere*>(testbytes::LoadObject(b, RUNTIME_CLASS(CCaractere))));
}

// The record of an older character object: the stored form of a current one with its schema
// word set to `schema` and everything after the curve part replaced by the older 388 bytes.
Bytes OldRecord(int schema, int fontNumber, int code) {
  CCaractere empty;
  const Bytes current = testbytes::StoreObject(&empty);
  const size_t curveEnd = current.size() - 4 * 24 - 92;
  Bytes b(current.begin(), current.begin() + static_cast<long>(curveEnd));
  b[2] = static_cast<uint8_t>(schema);
  ByteWriter old;
  old.raw(b);
  // Record A: font, then height, width, offset, italic, rotation, (unused), spacing, rightSpacing.
  old.i32(fontNumber).i32(0).f64(0.02).f64(0.9).f64(0.1).f64(0.2).f64(0.3).f64(99).f64(1.4).f64(0.05);
  old.zeros(96 - 72);
  old.zeros(96);  // the second record, not used
  for (int i = 0; i < 4; ++i) old.f64(123).f64(i).f64(i + 0.5).f64(-i);  // x, y, z at 8, 16, 24
  old.i32(code);
  old.zeros(64);
  EXPECT_EQ(old.bytes().size() - b.size(), 388u);
  return old.bytes();
}

}  // namespace

TEST_F(CharacterObject, TransformsMoveTheCornersButScalingKeepsThem) {
  auto c = Sample();
  c->Translate(1, 2, 0);
  EXPECT_EQ(Corner(*c, 2).x, 1.008);
  EXPECT_EQ(Corner(*c, 2).y, 2.01);
  EXPECT_EQ(FirstPoint(*c).x, 1.0);  // the outline moves too
  EXPECT_EQ(FirstPoint(*c).y, 2.0);
  EXPECT_EQ(c->GetFlags() & 1, 1);

  auto s = Sample();
  s->Scale(-2, CVect3D(1, 1, 0));
  EXPECT_EQ(s->GetCharAttr().height, 0.02);  // |-2|
  EXPECT_EQ(Corner(*s, 2).x, 0.008);
  EXPECT_EQ(Corner(*s, 2).y, 0.01);
  EXPECT_NE(FirstPoint(*s).x, 0.0);  // the outline is scaled
}

TEST_F(CharacterObject, StoredObjectsReadBackWithContoursCornersAndAttributes) {
  auto c = Sample();
  const Bytes b = testbytes::StoreObject(c.get());
  // After the curve part: four corners of 24 bytes, then the 92-byte attribute record.
  EXPECT_EQ(I32At(b, b.size() - 92), 4);
  EXPECT_EQ(F64At(b, b.size() - 92 - 24 * 2), 0.008);  // corner 2, x
  auto back = Load(b);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetChildCount(), 1);
  EXPECT_EQ(back->GetCode(), 'A');
  EXPECT_EQ(back->GetCharAttr().colour, 5);
  EXPECT_EQ(back->GetCharAttr().spaceWidth, 1.5);
  EXPECT_EQ(back->GetCharAttr().font, 2);
  EXPECT_EQ(Corner(*back, 1).y, 0.01);
  EXPECT_EQ(testbytes::StoreObject(back.get()), b);

  std::unique_ptr<CObDrafta> clone(c->Clone());
  ASSERT_TRUE(clone->IsKindOf(RUNTIME_CLASS(CCaractere)));
  EXPECT_EQ(testbytes::StoreObject(clone.get()), b);
}

TEST_F(CharacterObject, OlderObjectsAreConverted) {
  // The document's table maps stored font 2 to "Alpha", installed font 0.
  LoadWith(ByteWriter().i32(3).name64("Beta").name64("Arial").name64("Alpha").bytes(),
           [](CArchive& ar) { ASSERT_EQ(FontTableRead(ar, nullptr), 1); });
  for (int schema : {1, 2}) {
    SCOPED_TRACE(schema);
    const Bytes old = OldRecord(schema, 2, 'q');
    auto c = Load(old);
    ASSERT_TRUE(c);
    const CTxtAttrChar& a = c->GetCharAttr();
    EXPECT_EQ(a.code, 'q');
    EXPECT_EQ(a.font, 0);
    EXPECT_EQ(a.height, 0.02);
    EXPECT_EQ(a.width, 0.9);
    EXPECT_EQ(a.offset, 0.1);
    EXPECT_EQ(a.italic, 0.2);
    EXPECT_EQ(a.rotation, 0.3);
    EXPECT_EQ(a.spacing, 1.4);
    EXPECT_EQ(a.rightSpacing, 0.05);
    EXPECT_EQ(a.flags.underline, 0u);
    EXPECT_EQ(a.flags.caseMode, 0u);
    EXPECT_EQ(a.underlinePos, -0.4);
    EXPECT_EQ(a.colour, 0);
    EXPECT_EQ(a.spaceWidth, 1.0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(Corner(*c, k).x, k);
      EXPECT_EQ(Corner(*c, k).y, k + 0.5);
      EXPECT_EQ(Corner(*c, k).z, -k);
    }
    // The older part is exactly 388 bytes: what follows the object is read next.
    Bytes followed = ByteWriter().raw(old).i32(0x5A5A1234).bytes();
    EXPECT_EQ(followed.size(), old.size() + 4);
    LoadWith(followed, [](CArchive& ar) {
      std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CCaractere)));
      int32_t next = 0;
      ar >> next;
      EXPECT_EQ(next, 0x5A5A1234);
    });
    // Stored again, it takes the current form.
    CCaractere::ResetLoadSchema();
    auto again = Load(testbytes::StoreObject(c.get()));
    EXPECT_EQ(again->GetCharAttr().height, 0.02);
    CCaractere::ResetLoadSchema();
  }
}

// The schema of the first character object of an archive holds for the others until the next
// reset; each archive is read with its own once the document resets it.
TEST_F(CharacterObject, EachArchiveIsReadWithItsOwnSchema) {
  const Bytes old = OldRecord(1, 0, 'o');
  const Bytes current = testbytes::StoreObject(Sample().get());
  EXPECT_EQ(Load(old)->GetCode(), 'o');
  CCaractere::ResetLoadSchema();
  EXPECT_EQ(Load(current)->GetCode(), 'A');
  CCaractere::ResetLoadSchema();
  EXPECT_EQ(Load(old)->GetCode(), 'o');
}

TEST_F(CharacterObject, UnknownSchemasAndDamagedRecordsAreRefused) {
  for (int schema : {0, 4, 9}) {
    SCOPED_TRACE(schema);
    CCaractere::ResetLoadSchema();
    int cause = -1;
    try {
      Load(OldRecord(schema, 0, 'x'));
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badSchema);
  }
  for (const Bytes& full : {OldRecord(1, 0, 'x'), testbytes::StoreObject(Sample().get())}) {
    for (size_t n = 0; n < full.size(); ++n) {
      SCOPED_TRACE(n);
      CCaractere::ResetLoadSchema();
      bool failed = false;
      try {
        Load(Bytes(full.begin(), full.begin() + static_cast<long>(n)));
      } catch (CArchiveException* e) {
        failed = true;
        e->Delete();
      }
      EXPECT_TRUE(failed);
    }
    std::mt19937 random(23);
    for (int round = 0; round < 400; ++round) {
      Bytes data = full;
      for (int flips = 1 + round % 3; flips > 0; --flips)
        data[random() % data.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      CCaractere::ResetLoadSchema();
      try {
        auto c = Load(data);
        if (c) testbytes::StoreObject(c.get());
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
}

// ---- character boxes

TEST(ParaCharBox, CornersAreKeptInSinglePrecision) {
  CParaCharBox boxes;
  EXPECT_EQ(boxes.GetCount(), 0);
  boxes.SetCount(2);
  boxes.SetCorner(1, 0, CVect3D(1e-3, 2e-3, 5e-4));
  CVect3D p;
  boxes.GetCorner(p, 1, 0);
  EXPECT_EQ(p.x, static_cast<double>(1e-3f));
  EXPECT_EQ(p.y, static_cast<double>(2e-3f));
  EXPECT_EQ(p.z, static_cast<double>(5e-4f));
  // Four corners with different z: the box keeps the last one's.
  for (int k = 0; k < 4; ++k) boxes.SetCorner(0, k, CVect3D(k, -k, 10.0 * k));
  for (int k = 0; k < 4; ++k) {
    boxes.GetCorner(p, 0, k);
    EXPECT_EQ(p.x, k);
    EXPECT_EQ(p.y, -k);
    EXPECT_EQ(p.z, 30.0);
  }
  // SetCount makes fresh boxes.
  boxes.SetCount(1);
  boxes.GetCorner(p, 0, 3);
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.z, 0.0);
}

TEST(ParaCharBox, StoredFormIs36BytesPerBox) {
  CParaCharBox empty;
  empty.SetCount(0);
  EXPECT_NE(empty.GetBox(0), nullptr);  // storage for one box
  EXPECT_EQ(testbytes::StoreInline(empty), ByteWriter().i32(0).bytes());

  CParaCharBox boxes;
  boxes.SetCount(2);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k) boxes.SetCorner(i, k, CVect3D(i + k * 0.25, -k, 0.5 + i));
  const Bytes b = testbytes::StoreInline(boxes);
  ByteWriter w;
  w.i32(2);
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) w.f32(static_cast<float>(i + k * 0.25)).f32(static_cast<float>(-k));
    w.f32(static_cast<float>(0.5 + i));
  }
  EXPECT_EQ(b, w.bytes());
  EXPECT_EQ(b.size(), 4u + 2 * 36);

  CParaCharBox back;
  LoadInline(back, b);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(testbytes::StoreInline(back), b);
  CParaCharBox copy(back);
  back.SetCorner(0, 0, CVect3D(9, 9, 9));
  EXPECT_EQ(testbytes::StoreInline(copy), b);
  CParaCharBox assigned;
  assigned = copy;
  EXPECT_EQ(testbytes::StoreInline(assigned), b);
  assigned = CParaCharBox();
  EXPECT_EQ(assigned.GetCount(), 0);
}

TEST(ParaCharBox, DamagedBoxesFailCleanlyAndLeaveTheBoxes) {
  CParaCharBox source;
  source.SetCount(3);
  source.SetCorner(2, 1, CVect3D(1, 2, 3));
  const Bytes full = testbytes::StoreInline(source);
  CParaCharBox kept;
  kept.SetCount(1);
  kept.SetCorner(0, 0, CVect3D(4, 5, 6));
  const Bytes keptBytes = testbytes::StoreInline(kept);
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(LoadCause(Bytes(full.begin(), full.begin() + static_cast<long>(n)),
                        [&](CArchive& ar) { kept.Serialize(ar); }),
              CArchiveException::endOfFile);
    ASSERT_EQ(testbytes::StoreInline(kept), keptBytes);
  }
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    Bytes bad = full;
    std::memcpy(bad.data(), &count, 4);
    EXPECT_NE(LoadCause(bad, [&](CArchive& ar) { kept.Serialize(ar); }), -1);
    EXPECT_EQ(testbytes::StoreInline(kept), keptBytes);
  }
}

// ---- automatic text record

TEST(InfoVyq, StartsAutomaticAndStoresOneInt) {
  CInfoVyq info;
  EXPECT_EQ(info.GetAutomatic(), 1);
  EXPECT_EQ(testbytes::StoreInline(info), ByteWriter().i32(1).bytes());
  info.SetAutomatic(0);
  CInfoVyq back;
  LoadInline(back, testbytes::StoreInline(info));
  EXPECT_EQ(back.GetAutomatic(), 0);
  EXPECT_EQ(LoadCause(Bytes{1, 0}, [&](CArchive& ar) { back.Serialize(ar); }), CArchiveException::endOfFile);
  // Every shorter record fails and leaves the mode as it was.
  const Bytes one = ByteWriter().i32(1).bytes();
  for (size_t n = 0; n < one.size(); ++n) {
    EXPECT_EQ(LoadCause(Bytes(one.begin(), one.begin() + static_cast<long>(n)), [&](CArchive& ar) { back.Serialize(ar); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(back.GetAutomatic(), 0);
  }
}
