#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "win/tempfile.h"

// Small persistent classes; every instance is counted so that the tests see leaks.
int g_live = 0;

class CTestPoint : public CObject {
  DECLARE_SERIAL(CTestPoint)

 public:
  CTestPoint(int x = 0, int y = 0) : x(x), y(y) { ++g_live; }
  ~CTestPoint() override { --g_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << x << y;
    else
      ar >> x >> y;
  }
  int x, y;
};
IMPLEMENT_SERIAL(CTestPoint, CObject, 1)

class CTestLabel : public CObject {
  DECLARE_SERIAL(CTestLabel)

 public:
  CTestLabel() { ++g_live; }
  CTestLabel(const char* t, WORD w) : text(t), w(w) { ++g_live; }
  ~CTestLabel() override { --g_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << text << w;
    else
      ar >> text >> w;
  }
  CString text;
  WORD w = 0;
};
IMPLEMENT_SERIAL(CTestLabel, CObject, 2)

class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)

 public:
  CTestVersioned() { ++g_live; }
  ~CTestVersioned() override { --g_live; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << a << b;
      return;
    }
    loadedSchema = ar.GetObjectSchema();
    secondAsk = ar.GetObjectSchema();
    ar >> a;
    if (loadedSchema >= 2) ar >> b;
  }
  int a = 0, b = 0;
  UINT loadedSchema = 0, secondAsk = 0;
};
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// A container owning its children, which point back to it through the archive's references.
class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)

 public:
  CTestNode() { ++g_live; }
  ~CTestNode() override {
    --g_live;
    while (!children.IsEmpty()) delete children.RemoveHead();
  }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << name;
      ar << static_cast<CObject*>(parent);
    } else {
      ar >> name;
      CObject* p;
      ar >> p;
      parent = p;
    }
    children.Serialize(ar);
  }
  CString name;
  CObject* parent = nullptr;  // not owned
  CObList children;
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

namespace {

std::string Hex(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out += static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16));
    p += 2;
  }
  return out;
}

template <class F>
std::string Store(F write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  ar.Close();
  const DWORD n = file.GetLength();
  BYTE* block = file.Detach();
  std::string bytes(reinterpret_cast<char*>(block), n);
  std::free(block);
  return bytes;
}

template <class F>
void Load(const std::string& bytes, F read) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Runs `read` and returns the cause of the CArchiveException it throws (-1 for none).
template <class F>
int ArchiveCause(const std::string& bytes, F read) {
  try {
    Load(bytes, read);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

void DeleteAll(CObList& list) {
  std::set<CObject*> seen;
  while (!list.IsEmpty()) {
    CObject* o = list.RemoveHead();
    if (o && seen.insert(o).second) delete o;
  }
}

class Archive : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(g_live, 0) << "objects leaked or freed twice"; }
};

TEST_F(Archive, NumbersAreLittleEndian) {
  const std::string bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << -2 << static_cast<DWORD>(0xDEADBEEF)
       << static_cast<short>(-3) << 'c' << 1.0f << -2.5;
  });
  EXPECT_EQ(bytes, Hex("AB 3412 FEFFFFFF EFBEADDE FDFF 63 0000803F 00000000000004C0"));
  Load(bytes, [](CArchive& ar) {
    BYTE b;
    WORD w;
    int i;
    DWORD d;
    short s;
    char c;
    float f;
    double x;
    ar >> b >> w >> i >> d >> s >> c >> f >> x;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(x, -2.5);
  });
}

TEST_F(Archive, StringLengthPrefixes) {
  const struct {
    int length;
    const char* prefix;
  } cases[] = {
      {0, "00"},        {3, "03"},           {254, "FE"},
      {255, "FF FF00"}, {65534, "FF FFFF FEFF0000"}, {65535, "FF FFFF FFFF0000"},
  };
  for (const auto& c : cases) {
    const CString text(static_cast<char>('a' + c.length % 26), c.length);
    const std::string bytes = Store([&](CArchive& ar) { ar << text; });
    const std::string prefix = Hex(c.prefix);
    ASSERT_EQ(bytes.size(), prefix.size() + static_cast<size_t>(c.length)) << c.length;
    EXPECT_EQ(bytes.substr(0, prefix.size()), prefix) << c.length;
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back, text) << c.length;
    });
  }
}

TEST_F(Archive, ShortStringsOfEveryLength) {
  // Every length around the short-text path, all ASCII, then with one 1252 character at each
  // position; each text once in its inline buffer and once in a larger heap block.
  for (int length = 0; length <= 17; ++length) {
    for (int accent = -1; accent < length; ++accent) {
      std::string utf8;
      for (int i = 0; i < length; ++i) utf8 += i == accent ? "\xC3\xA9" : std::string(1, static_cast<char>('a' + i));
      std::string expected(1, static_cast<char>(length));
      for (int i = 0; i < length; ++i) expected += i == accent ? '\xE9' : static_cast<char>('a' + i);
      CString inline_text{std::string(utf8)};
      CString heap_text;
      std::strcpy(heap_text.GetBuffer(100), utf8.c_str());
      heap_text.ReleaseBuffer();
      ASSERT_EQ(heap_text, inline_text);
      const std::string bytes = Store([&](CArchive& ar) { ar << inline_text << heap_text; });
      ASSERT_EQ(bytes, expected + expected) << length << " " << accent;
      Load(bytes, [&](CArchive& ar) {
        CString a, b;
        ar >> a >> b;
        EXPECT_EQ(a, inline_text);
        EXPECT_EQ(b, inline_text);
      });
    }
  }
}

TEST_F(Archive, StringsCrossAsWindows1252) {
  const CString text("caf\xC3\xA9 \xE2\x82\xAC");  // "café €" in UTF-8
  const std::string bytes = Store([&](CArchive& ar) { ar << text << "x"; });
  EXPECT_EQ(bytes, Hex("06 636166E9 2080 01 78"));
  Load(bytes, [&](CArchive& ar) {
    CString back, x;
    ar >> back >> x;
    EXPECT_EQ(back, text);
    EXPECT_EQ(x, "x");
  });
  // A UTF-16 string (0xFF 0xFFFE prefix, then the length) is read as well.
  Load(Hex("FF FEFF 02 4100 AC20"), [](CArchive& ar) {
    CString back;
    ar >> back;
    EXPECT_EQ(back, "A\xE2\x82\xAC");
  });
}

TEST_F(Archive, TextOutsideWindows1252IsStoredWide) {
  // Text that fits 1252 keeps its single-byte form; any other text takes the wide form whole
  // (a stray byte in memory stands for its 1252 character, as in the narrow form).
  const struct {
    const char* utf8;
    const char* hex;
    const char* back = nullptr;  // when it differs from utf8
  } cases[] = {
      {"\xD0\xA1\xD0\xBB\xD0\xBE\xD0\xB9", "FF FEFF 04 2104 3B04 3E04 3904"},  // Cyrillic
      {"\xE6\x9C\xBA\xE5\x99\xA8", "FF FEFF 02 3A67 6856"},                      // CJK
      {"a\xF0\x9F\x98\x80", "FF FEFF 03 6100 3DD8 00DE"},                        // past U+FFFF: a pair
      {"caf\xC3\xA9 \xCE\xB1", "FF FEFF 06 6300 6100 6600 E900 2000 B103"},      // 1252 and Greek
      {"\xE9\xE4\xB8\xAD", "FF FEFF 02 E900 2D4E", "\xC3\xA9\xE4\xB8\xAD"},      // stray 1252 byte
  };
  for (const auto& c : cases) {
    const std::string bytes = Store([&](CArchive& ar) { ar << CString(c.utf8) << "x"; });
    EXPECT_EQ(bytes, Hex(c.hex) + Hex("01 78")) << c.utf8;
    Load(bytes, [&](CArchive& ar) {
      CString back, x;
      ar >> back >> x;
      EXPECT_EQ(back, c.back ? c.back : c.utf8);
      EXPECT_EQ(x, "x");
    });
  }
}

TEST_F(Archive, WideStringLengthForms) {
  // Every length form after the wide marker, written and read; 0xFFFE units take the DWORD form.
  const struct {
    size_t units;
    const char* prefix;
  } cases[] = {
      {1, "FF FEFF 01"}, {254, "FF FEFF FE"}, {255, "FF FEFF FF FF00"}, {0xFFFD, "FF FEFF FF FDFF"},
      {0xFFFE, "FF FEFF FF FFFF FEFF0000"}, {0x12345, "FF FEFF FF FFFF 45230100"},
  };
  for (const auto& c : cases) {
    std::string text;
    for (size_t i = 0; i < c.units; ++i) text += i % 2 ? "\xE2\x82\xAC" : "\xD0\x96";  // U+0416, U+20AC
    const std::string bytes = Store([&](CArchive& ar) { ar << CString(text.c_str()); });
    const std::string prefix = Hex(c.prefix);
    ASSERT_EQ(bytes.size(), prefix.size() + 2 * c.units) << c.units;
    EXPECT_EQ(bytes.substr(0, prefix.size()), prefix) << c.units;
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back.Utf8(), text) << c.units;
    });
  }
  // Forms only ever read: the empty wide string, 0xFFFE after the marker as a length (not a
  // second marker), and the 64-bit length behind a DWORD 0xFFFFFFFF, narrow and wide.
  const std::string units(2 * 0xFFFE, 'A');  // U+4141 each
  std::string u4141;
  for (int i = 0; i < 0xFFFE; ++i) u4141 += "\xE4\x85\x81";
  const struct {
    std::string bytes;
    std::string utf8;
  } reads[] = {
      {Hex("FF FEFF 00 01 78"), ""},
      {Hex("FF FEFF FF FEFF") + units + Hex("01 78"), u4141},
      {Hex("FF FFFF FFFFFFFF 0200000000000000 6162 01 78"), "ab"},
      {Hex("FF FEFF FF FFFF FFFFFFFF 0100000000000000 1604 01 78"), "\xD0\x96"},
  };
  for (const auto& r : reads) {
    Load(r.bytes, [&](CArchive& ar) {
      CString back, x;
      ar >> back >> x;
      EXPECT_EQ(back.Utf8(), r.utf8);
      EXPECT_EQ(x, "x");
    });
  }
}

TEST_F(Archive, DamagedWideStrings) {
  auto read = [](CArchive& ar) {
    CString s;
    ar >> s;
  };
  // Cut anywhere, including inside a unit (an odd byte count) or between the two units of a
  // pair: endOfFile, never a partial string.
  const std::string whole = Hex("FF FEFF 03 6100 3DD8 00DE");
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_EQ(ArchiveCause(whole.substr(0, cut), read), CArchiveException::endOfFile) << cut;
  EXPECT_EQ(ArchiveCause(whole, read), -1);
  // Lengths far past the data end there without allocating ahead.
  for (const char* hex : {"FF FEFF FF FFFF FEFFFFFF 4100", "FF FEFF FF FFFF FFFFFFFF FFFFFFFFFFFFFFFF 4100",
                          "FF FFFF FFFFFFFF 0000000001000000 41"})
    EXPECT_EQ(ArchiveCause(Hex(hex), read), CArchiveException::endOfFile) << hex;
  // Lone surrogates (a high one at the end, a low one alone, a high one before a plain unit)
  // read as U+FFFD.
  Load(Hex("FF FEFF 04 00DE 3DD8 4100 3DD8"), [](CArchive& ar) {
    CString s;
    ar >> s;
    EXPECT_EQ(s, "\xEF\xBF\xBD\xEF\xBF\xBD" "A\xEF\xBF\xBD");
  });
}

TEST_F(Archive, ListOfThreeObjectsOfTwoClasses) {
  CTestPoint p1(1, 2), p2(3, 4);
  CTestLabel label("abc", 0x0102);
  CObList list;
  list.AddTail(&p1);
  list.AddTail(&label);
  list.AddTail(&p2);
  list.AddTail(&p1);
  list.AddTail(static_cast<CObject*>(nullptr));
  const std::string bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  const std::string want = Hex("0500") +                                              // count
                           Hex("FFFF 0100 0A00") + "CTestPoint" + Hex("01000000 02000000") +  // class 1, object 2
                           Hex("FFFF 0200 0A00") + "CTestLabel" + Hex("03") + "abc" + Hex("0201") +  // 3, 4
                           Hex("0180 03000000 04000000") +                             // class ref 1, object 5
                           Hex("0200") +                                               // object ref 2
                           Hex("0000");                                                // null
  EXPECT_EQ(bytes, want);

  CObList back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetCount(), 5);
  POSITION pos = back.GetHeadPosition();
  CObject* a = back.GetNext(pos);
  CObject* b = back.GetNext(pos);
  CObject* c = back.GetNext(pos);
  CObject* d = back.GetNext(pos);
  CObject* e = back.GetNext(pos);
  ASSERT_TRUE(a->IsKindOf(RUNTIME_CLASS(CTestPoint)));
  EXPECT_EQ(static_cast<CTestPoint*>(a)->y, 2);
  ASSERT_TRUE(b->IsKindOf(RUNTIME_CLASS(CTestLabel)));
  EXPECT_EQ(static_cast<CTestLabel*>(b)->text, "abc");
  EXPECT_EQ(static_cast<CTestPoint*>(c)->x, 3);
  EXPECT_EQ(d, a);  // shared reference kept
  EXPECT_EQ(e, nullptr);
  DeleteAll(back);
}

TEST_F(Archive, NestedObjectsAndReferencesToTheParent) {
  CTestNode root;
  root.name = "root";
  CTestNode* child = new CTestNode;
  child->name = "child";
  child->parent = &root;
  root.children.AddTail(child);
  root.children.AddTail(new CTestPoint(5, 6));
  const std::string bytes = Store([&](CArchive& ar) { ar << &root; });
  Load(bytes, [](CArchive& ar) {
    CTestNode* back = nullptr;
    ar >> back;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, "root");
    ASSERT_EQ(back->children.GetCount(), 2);
    CTestNode* c = static_cast<CTestNode*>(back->children.GetHead());
    EXPECT_EQ(c->parent, back);
    EXPECT_EQ(static_cast<CTestPoint*>(back->children.GetTail())->y, 6);
    delete back;
  });
}

TEST_F(Archive, NullObject) {
  EXPECT_EQ(Store([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }), Hex("0000"));
  Load(Hex("0000"), [](CArchive& ar) {
    CTestPoint* p = reinterpret_cast<CTestPoint*>(1);
    ar >> p;  // typed read of a null pointer
    EXPECT_EQ(p, nullptr);
  });
}

TEST_F(Archive, VersionableSchemaReadBack) {
  CTestVersioned v;
  v.a = 7;
  v.b = 8;
  const std::string bytes = Store([&](CArchive& ar) { ar << &v; });
  // The schema word carries the schema alone, without the versionable flag.
  EXPECT_EQ(bytes, Hex("FFFF 0300 0E00") + "CTestVersioned" + Hex("07000000 08000000"));
  Load(bytes, [](CArchive& ar) {
    CTestVersioned* back;
    ar >> back;
    EXPECT_EQ(back->loadedSchema, 3u);
    EXPECT_EQ(back->secondAsk, 0xFFFFFFFFu);  // once per object
    EXPECT_EQ(back->b, 8);
    EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);
    delete back;
  });
  // An older object: schema 1 has no b; the second object comes through a class reference and
  // keeps the stored schema; the data after it is read at the right place.
  const std::string old = Hex("FFFF 0100 0E00") + "CTestVersioned" + Hex("05000000") + Hex("0180 06000000") + Hex("3412");
  Load(old, [](CArchive& ar) {
    CTestVersioned *x, *y;
    WORD tail;
    ar >> x >> y >> tail;
    EXPECT_EQ(x->loadedSchema, 1u);
    EXPECT_EQ(y->loadedSchema, 1u);
    EXPECT_EQ(x->a, 5);
    EXPECT_EQ(y->a, 6);
    EXPECT_EQ(x->b, 0);
    EXPECT_EQ(tail, 0x1234);
    delete x;
    delete y;
  });
}

TEST_F(Archive, BigIndexEscape) {
  // 0x7FFD points fill the map up to index 0x7FFE (class 1, objects 2 .. 0x7FFE); what
  // follows needs the 0x7FFF escape.
  const int n = 0x7FFD;
  std::vector<CTestPoint> points(n);
  CTestLabel l0("", 0x1234), l1("", 0x5678);
  CObList list;
  for (auto& p : points) list.AddTail(&p);
  list.AddTail(&points.back());
  list.AddTail(&l0);  // new class: index 0x7FFF, object 0x8000
  list.AddTail(&l1);  // class reference 0x7FFF, object 0x8001
  list.AddTail(&l0);
  list.AddTail(&points.front());
  const std::string bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
  const std::string tail = Hex("FE7F") + Hex("FFFF 0200 0A00") + "CTestLabel" + Hex("00 3412") +
                           Hex("FF7F FF7F0080 00 7856") + Hex("FF7F 00800000") + Hex("0200");
  EXPECT_EQ(bytes.substr(0, 2), Hex("0280"));
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

  CObList back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetCount(), n + 5);
  POSITION pos = back.FindIndex(n - 1);
  CObject* last = back.GetNext(pos);
  EXPECT_EQ(back.GetNext(pos), last);
  CObject* b0 = back.GetNext(pos);
  CObject* b1 = back.GetNext(pos);
  EXPECT_EQ(static_cast<CTestLabel*>(b1)->w, 0x5678);
  EXPECT_EQ(back.GetNext(pos), b0);
  EXPECT_EQ(back.GetNext(pos), back.GetHead());
  DeleteAll(back);
  points.clear();
}

TEST_F(Archive, EveryObjectIsFoundAgainWhateverItsAddress) {
  // Objects packed 16 bytes apart in one block and others spread over the heap, each stored
  // twice in a scrambled order across several regrowths of the pointer table: the second
  // mention of each must be a reference to the first, and no two objects may be confused.
  std::vector<CTestPoint> packed(20000);
  std::vector<std::unique_ptr<CTestPoint>> spread;
  for (int i = 0; i < 20000; ++i) spread.push_back(std::make_unique<CTestPoint>(i, -i));
  std::vector<CObject*> twice;
  for (auto& p : packed) twice.push_back(&p);
  for (auto& p : spread) twice.push_back(p.get());
  const size_t distinct = twice.size();
  twice.insert(twice.end(), twice.begin(), twice.end());
  std::shuffle(twice.begin(), twice.end(), std::mt19937(7));
  CObList list;
  for (CObject* o : twice) list.AddTail(o);
  // Twice: the second store grows its table into the block the first one left behind.
  for (int round = 0; round < 2; ++round) {
    const std::string bytes = Store([&](CArchive& ar) { list.Serialize(ar); });
    CObList back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), list.GetCount());
    std::map<CObject*, CObject*> forward, reverse;  // a one-to-one match of stored and loaded objects
    for (POSITION a = list.GetHeadPosition(), b = back.GetHeadPosition(); a && b;) {
      CObject* stored = list.GetNext(a);
      CObject* loaded = back.GetNext(b);
      EXPECT_EQ(forward.emplace(stored, loaded).first->second, loaded);
      EXPECT_EQ(reverse.emplace(loaded, stored).first->second, stored);
    }
    EXPECT_EQ(forward.size(), distinct) << round;
    EXPECT_EQ(reverse.size(), distinct) << round;
    DeleteAll(back);
  }
}

TEST_F(Archive, DamagedArchivesThrow) {
  const std::string point = Hex("FFFF 0100 0A00") + "CTestPoint" + Hex("01000000 02000000");
  const struct {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"empty", "", CArchiveException::endOfFile},
      {"unknown class name", Hex("FFFF 0100 0500") + "CNone", CArchiveException::badClass},
      {"unregistered class", Hex("FFFF 0100 0700") + "CObject", CArchiveException::badClass},
      {"class name too long", Hex("FFFF 0100 4000") + std::string(64, 'C'), CArchiveException::badClass},
      {"class name cut", Hex("FFFF 0100 0A00") + "CTest", CArchiveException::endOfFile},
      {"class reference past the map", Hex("0580"), CArchiveException::badIndex},
      {"object reference past the map", Hex("0700"), CArchiveException::badIndex},
      {"object reference to a class", point + Hex("0100"), CArchiveException::badIndex},
      {"class reference to an object", point + Hex("0280"), CArchiveException::badIndex},
      {"big object reference", Hex("FF7F FFFFFF0F"), CArchiveException::badIndex},
      {"big class reference", Hex("FF7F 05000080"), CArchiveException::badIndex},
      {"schema unknown to the class", Hex("FFFF 0200 0A00") + "CTestPoint" + Hex("01000000 02000000"),
       CArchiveException::badSchema},
      {"object data cut", Hex("FFFF 0100 0A00") + "CTestPoint" + Hex("010000"), CArchiveException::endOfFile},
      {"string length past the end", Hex("FFFF 0200 0A00") + "CTestLabel" + Hex("05") + "ab",
       CArchiveException::endOfFile},
      {"huge string length", Hex("FFFF 0200 0A00") + "CTestLabel" + Hex("FF FFFF F0FFFFFF") + "abc",
       CArchiveException::endOfFile},
  };
  for (const auto& c : cases) {
    std::vector<CObject*> got;
    const int cause = ArchiveCause(c.bytes, [&](CArchive& ar) {
      for (int i = 0; i < 4; ++i) got.push_back(ar.ReadObject(nullptr));
    });
    EXPECT_EQ(cause, c.cause) << c.what;
    for (CObject* o : got) delete o;
  }
}

TEST_F(Archive, ClassByNameLooksAgainUntilTheClassRegisters) {
  // A library loaded later registers its classes late: an early look-up must not stick.
  static CRuntimeClass late = {"CLateRegistered", static_cast<int>(sizeof(CObject)), 1, nullptr,
                               &CObject::classCObject};
  qv::ClassByName byName("CLateRegistered");
  EXPECT_EQ(byName.Get(), nullptr);
  EXPECT_EQ(byName.Get(), nullptr);
  qv::ClassRegistration registration(&late);
  EXPECT_EQ(byName.Get(), &late);
  EXPECT_EQ(byName.Get(), &late);
}

TEST_F(Archive, ReadingChecksTheExpectedClass) {
  CTestLabel label("x", 1);
  const std::string bytes = Store([&](CArchive& ar) { ar << &label << &label; });
  EXPECT_EQ(ArchiveCause(bytes,
                         [](CArchive& ar) {
                           CTestPoint* p;
                           ar >> p;
                         }),
            CArchiveException::badClass);
  // The same for a back-reference to an object of another class.
  EXPECT_EQ(ArchiveCause(bytes,
                         [](CArchive& ar) {
                           CTestLabel* l;
                           ar >> l;
                           std::unique_ptr<CTestLabel> owned(l);
                           ar.ReadObject(RUNTIME_CLASS(CTestPoint));
                         }),
            CArchiveException::badClass);
}

TEST_F(Archive, TruncatedAtEveryByte) {
  // A small document: a list holding a container (whose child points back to it), a point,
  // a second reference to the container and a null, then a list of strings.
  CTestNode* node = new CTestNode;
  node->name = "group";
  CTestNode* inner = new CTestNode;
  inner->parent = node;
  inner->children.AddTail(new CTestLabel("t\xC3\xA9xt", 9));
  node->children.AddTail(inner);
  node->children.AddTail(new CTestPoint(1, 2));
  CObList list;
  list.AddTail(node);
  list.AddTail(new CTestPoint(3, 4));
  list.AddTail(node);
  list.AddTail(static_cast<CObject*>(nullptr));
  CStringList strings;
  strings.AddTail("one");
  strings.AddTail("two");
  const std::string bytes = Store([&](CArchive& ar) {
    list.Serialize(ar);
    strings.Serialize(ar);
  });
  DeleteAll(list);
  ASSERT_EQ(g_live, 0);

  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    CObList back;
    CStringList backStrings;
    const int cause = ArchiveCause(bytes.substr(0, cut), [&](CArchive& ar) {
      back.Serialize(ar);
      backStrings.Serialize(ar);
    });
    if (cut == bytes.size()) {
      EXPECT_EQ(cause, -1);
      EXPECT_EQ(back.GetCount(), 4);
      EXPECT_EQ(backStrings.GetTail(), "two");
    } else {
      EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut;
    }
    DeleteAll(back);  // what was returned before the failure belongs to the list's owner
    ASSERT_EQ(g_live, 0) << "cut at " << cut;
  }
}

TEST_F(Archive, DamagedCountsDoNotAllocateAhead) {
  // Counts near 2^32 with a few bytes behind them end with endOfFile, not an allocation.
  for (const char* hex : {"FFFF FFFFFF7F 00", "FFFF FFFFFFFF 0000"}) {
    EXPECT_EQ(ArchiveCause(Hex(hex),
                           [](CArchive& ar) {
                             CStringArray a;
                             a.Serialize(ar);
                           }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause(Hex(hex),
                           [](CArchive& ar) {
                             CDWordArray a;
                             a.Serialize(ar);
                           }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause(Hex(hex),
                           [](CArchive& ar) {
                             CObList a;
                             a.Serialize(ar);
                           }),
              CArchiveException::endOfFile);
  }
}

TEST_F(Archive, DirectionErrors) {
  CMemFile file;
  CArchive out(&file, CArchive::store);
  out << 1;
  EXPECT_EQ(ArchiveCause("", [&](CArchive&) {
              int i;
              out >> i;
            }),
            CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause("", [&](CArchive&) {
              CString line;
              out.ReadString(line);
            }),
            CArchiveException::writeOnly);
  EXPECT_EQ(ArchiveCause("", [](CArchive& in) { in << 1; }), CArchiveException::readOnly);
  EXPECT_EQ(ArchiveCause("", [](CArchive& in) { in.WriteObject(nullptr); }), CArchiveException::readOnly);
}

TEST_F(Archive, CountForms) {
  EXPECT_EQ(Store([](CArchive& ar) {
              ar.WriteCount(0xFFFE);
              ar.WriteCount(0xFFFF);
              ar.WriteCount(0x12345);
            }),
            Hex("FEFF FFFF FFFF0000 FFFF 45230100"));
}

TEST_F(Archive, RawBlocksAndTextLines) {
  std::string big(600000, '\0');  // more than the archive's buffer
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  const std::string bytes = Store([&](CArchive& ar) {
    ar << static_cast<BYTE>(1);
    ar.Write(big.data(), static_cast<UINT>(big.size()));
    ar.WriteString("first\r\nsecond caf\xC3\xA9\nlast");
  });
  EXPECT_EQ(bytes.size(), 1 + big.size() + 23);
  EXPECT_EQ(bytes.substr(1 + big.size() + 17, 1), "\xE9");
  Load(bytes, [&](CArchive& ar) {
    BYTE b;
    ar >> b;
    std::string back(big.size(), '\0');
    EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), big.size());
    EXPECT_EQ(back, big);
    CString line;
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "first");
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "second caf\xC3\xA9");
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(ar.ReadString(line));
    char rest[4];
    EXPECT_EQ(ar.Read(rest, 4), 0u);  // a short read is not an error
  });
}

// A disk file, removed at the end.
class ArchiveFile : public Archive {
 protected:
  void SetUp() override {
    int fd = -1;
    path = qv::CreatePrivateTempFile("qvafx", &fd);
    ASSERT_FALSE(path.empty());
    ::close(fd);
  }
  void TearDown() override {
    ::unlink(path.c_str());
    Archive::TearDown();
  }
  std::string path;
};

TEST_F(ArchiveFile, StoreAndLoadThroughAFile) {
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ar.m_strFileName, path.c_str());
    EXPECT_EQ(ar.GetFile(), &file);
    EXPECT_TRUE(ar.IsStoring());
    CTestPoint p(10, 20);
    ar << &p << CString("end");
    // no Close: the destructor flushes
  }
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(file.GetLength(), 2u + 2 + 2 + 10 + 8 + 4);  // class record, x, y, "end"
  {
    CArchive ar(&file, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    CTestPoint* p;
    ar >> p;
    EXPECT_EQ(p->y, 20);
    delete p;
    ar.Close();  // gives back the bytes read ahead
  }
  EXPECT_EQ(file.GetPosition(), 24u);
  CString end;
  CArchive again(&file, CArchive::load);
  again >> end;
  EXPECT_EQ(end, "end");
}

TEST_F(ArchiveFile, FileErrors) {
  CFileException error;
  error.m_bAutoDelete = FALSE;
  CFile file;
  const std::string missing = path + "/x";  // a file used as a folder
  EXPECT_FALSE(file.Open(missing.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::badPath);
  EXPECT_EQ(error.m_strFileName, missing.c_str());
  EXPECT_FALSE(file.Open((path + ".none").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, ENOENT);
  EXPECT_FALSE(file.Open("/", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
  try {
    CFile none((path + ".none").c_str(), CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_EQ(static_cast<CFileException*>(e)->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  try {
    file.Write("x", 1);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
}

TEST_F(ArchiveFile, WindowsStyleNames) {
  // Backslashes and another spelling of the name reach the same file.
  std::string windows = path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  const size_t slash = windows.rfind('\\');
  for (size_t i = slash + 1; i < windows.size(); ++i) windows[i] = static_cast<char>(std::toupper(windows[i]));
  {
    CFile file(windows.c_str(), CFile::modeWrite);
    file.Write("abc", 3);
    EXPECT_EQ(file.GetFilePath(), windows.c_str());
    EXPECT_EQ(file.GetFileName(), windows.substr(slash + 1).c_str());
  }
  CFile file(path.c_str(), CFile::modeRead);
  EXPECT_EQ(file.GetLength(), 3u);
  CFile::Rename(windows.c_str(), (path + ".moved").c_str());
  CFile::Remove((windows + ".MOVED").c_str());
  CFileException error;
  error.m_bAutoDelete = FALSE;
  EXPECT_FALSE(file.Open((path + ".moved").c_str(), CFile::modeRead, &error));
  EXPECT_FALSE(file.Open("", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST_F(Archive, MemoryFileOverACallersBlock) {
  BYTE block[4] = {1, 2, 3, 4};
  CMemFile fixed(block, 4);
  BYTE two[2];
  EXPECT_EQ(fixed.Read(two, 2), 2u);
  fixed.Write("\x09", 1);
  EXPECT_EQ(block[2], 9);
  fixed.Seek(0, CFile::end);
  try {
    fixed.Write("x", 1);  // a fixed block does not grow
    ADD_FAILURE() << "no exception";
  } catch (CMemoryException* e) {
    e->Delete();
  }
  CMemFile growing(block, 4, 16);
  growing.Seek(0, CFile::end);
  growing.Write("\x05", 1);
  EXPECT_EQ(growing.GetLength(), 5u);
  EXPECT_EQ(block[3], 4);  // the caller's block is left as it was
}

}  // namespace
