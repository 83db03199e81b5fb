/*
 * Exercises the pointer list, string list and array classes, and the bytes they write through an
 * archive. Pointer lists carry small integers packed into pointers by P, and Values walks a list
 * from the head to turn it back into integers, so an expected order can be written as a plain
 * vector. The archive tests go through StoreObject, which returns the written bytes as a string,
 * and LoadInto, which feeds such a string back into an object. Each test builds its own
 * containers; the random-edit test also seeds the C library's generator.
 */
#include "afx/collections.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afx/cfile.h"

namespace {

// GetNext returns the element at pos and moves pos on, so pos is null once the tail has been read
// and an empty list gives an empty vector.
std::vector<int> Values(const CPtrList& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetNext(pos))));
  return out;
}

// The pointers are only compared or cast back, never followed. P(0) is a null pointer, which the
// list must hold like any other element.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(Lists, PositionsAndEditing) {
  CPtrList list(2);  // small blocks: nodes come from several blocks
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  list.AddTail(P(2));
  list.AddHead(P(1));
  // A position must outlive edits around it: three is used below after inserts on both sides and
  // after other nodes are removed.
  const POSITION three = list.AddTail(P(3));
  list.InsertBefore(three, P(25));
  list.InsertAfter(three, P(4));
  list.InsertBefore(nullptr, P(0));   // at the head
  list.InsertAfter(nullptr, P(5));    // at the tail
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 25, 3, 4, 5}));
  EXPECT_EQ(list.GetCount(), 7);

  EXPECT_EQ(list.Find(P(3)), three);
  // A search given a position starts after it, so the only 3 is not found again.
  EXPECT_EQ(list.Find(P(3), three), nullptr);
  EXPECT_EQ(list.Find(P(9)), nullptr);
  EXPECT_EQ(list.FindIndex(4), three);
  EXPECT_EQ(list.FindIndex(7), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  list.RemoveAt(list.Find(P(25)));
  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAt(list.GetTailPosition());
  list.SetAt(three, P(33));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 33, 4}));
  EXPECT_EQ(list.RemoveHead(), P(1));
  EXPECT_EQ(list.RemoveTail(), P(4));

  std::vector<int> backwards;
  for (POSITION pos = list.GetTailPosition(); pos;)
    backwards.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list.GetPrev(pos))));
  EXPECT_EQ(backwards, (std::vector<int>{33, 2}));

  // The copy has to end at the tail the list had on entry; following the links as they grow would
  // never finish.
  list.AddTail(&list);  // appended to itself: doubles once
  EXPECT_EQ(Values(list), (std::vector<int>{2, 33, 2, 33}));
  CPtrList other;
  other.AddTail(P(7));
  other.AddTail(P(8));
  // The other list goes in front as a block in its own order, 7 then 8, not reversed.
  list.AddHead(&other);
  EXPECT_EQ(Values(list), (std::vector<int>{7, 8, 2, 33, 2, 33}));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  list.AddTail(P(1));
  EXPECT_EQ(list.GetHead(), P(1));
}

TEST(Lists, StringListFindsByValue) {
  CStringList list;
  list.AddTail("a");
  list.AddTail(CString("b"));
  const POSITION pos = list.Find("b");
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(list.GetAt(pos), "b");
  // GetAt on a non-const list gives a reference, so the append changes the stored string.
  list.GetAt(pos) += "!";
  EXPECT_EQ(list.GetTail(), "b!");
  EXPECT_EQ(list.RemoveHead(), "a");
}

// A list emptied (all at once or by taking its last element) and filled again, past one block of
// nodes, keeps its order, count and positions; the nodes it had are used again.
TEST(Lists, RefillAfterEmptying) {
  // The three ways empty the list with RemoveAll, by taking heads, and by removing stored
  // positions.
  for (int way = 0; way < 3; ++way) {
    CPtrList list(3);
    for (int round = 0; round < 4; ++round) {
      std::vector<int> expected;
      std::vector<POSITION> positions;
      // The rounds add 2, 5, 8 and 11 elements: the first fits one block of three nodes, the later
      // ones do not.
      for (int i = 0; i < 2 + 3 * round; ++i) {
        // Even values go to the head and odd ones to the tail, so five of them give 4 2 0 1 3.
        // Position i still belongs to value i, wherever it ends up.
        positions.push_back(i % 2 ? list.AddTail(P(i)) : list.AddHead(P(i)));
        if (i % 2)
          expected.push_back(i);
        else
          expected.insert(expected.begin(), i);
      }
      EXPECT_EQ(Values(list), expected);
      EXPECT_EQ(list.GetCount(), static_cast<int>(expected.size()));
      for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(list.GetAt(positions[i]), P(static_cast<intptr_t>(i)));
      EXPECT_EQ(list.GetAt(list.FindIndex(list.GetCount() - 1)), P(expected.back()));
      switch (way) {
        case 0:
          list.RemoveAll();
          break;
        case 1:
          while (!list.IsEmpty()) list.RemoveHead();
          break;
        default:
          // Removal follows insertion order, so with 4 2 0 1 3 the first node unlinked is the 0 in
          // the middle. The positions are dead afterwards, and the next round collects new ones.
          for (POSITION pos : positions) list.RemoveAt(pos);
          break;
      }
      EXPECT_TRUE(list.IsEmpty());
      EXPECT_EQ(list.GetHeadPosition(), nullptr);
      EXPECT_EQ(list.GetTailPosition(), nullptr);
      // The lookup of the last index above must not leave a remembered element behind once the
      // list is empty.
      EXPECT_EQ(list.FindIndex(0), nullptr);
    }
  }
  CStringList strings(2);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) strings.AddTail(CString(std::string(40, static_cast<char>('a' + i)).c_str()));
    EXPECT_EQ(strings.GetCount(), 5);
    EXPECT_EQ(strings.GetHead(), CString(std::string(40, 'a').c_str()));
    EXPECT_EQ(strings.GetTail(), CString(std::string(40, 'e').c_str()));
    strings.RemoveAll();
  }
}

TEST(Arrays, GrowInsertRemove) {
  CArray<int, int> a;
  a.SetAtGrow(3, 7);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a[0], 0);  // new elements are zero
  a.InsertAt(1, 5, 2);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[2], 5);
  // The array becomes 0 5 5 0 0 7 0 0 9: the gap at 6 and 7 is filled before 9 lands at index 8.
  a.InsertAt(8, 9);  // past the end: grows first
  EXPECT_EQ(a.GetSize(), 9);
  EXPECT_EQ(a[8], 9);
  a.RemoveAt(0, 3);
  EXPECT_EQ(a.GetUpperBound(), 5);
  // The count is cut to what is left: of six elements, only those at 4 and 5 go.
  a.RemoveAt(4, 99);
  EXPECT_EQ(a.GetSize(), 4);
  EXPECT_EQ(a.Add(1), 4);
  // Appending the array to itself must use the size from before the call: 5 becomes 10.
  a.Append(a);
  EXPECT_EQ(a.GetSize(), 10);

  CStringArray s;
  s.Add("x");
  // The argument refers into the storage being shifted, so its value must be kept before elements
  // move.
  s.InsertAt(0, s[0]);  // an element of the array itself
  EXPECT_EQ(s[0], "x");
  EXPECT_EQ(s.GetSize(), 2);
}

// Writing through the pointer puts a class header before the contents; calling Serialize directly
// writes the contents alone. For the two-string array below that is 24 bytes against 6.
std::string StoreObject(CObject& object, bool asObject) {
  CMemFile file;
  {
    // The archive buffers its output, so it must be destroyed before the file's length and block
    // are taken.
    CArchive ar(&file, CArchive::store);
    if (asObject)
      ar << &object;
    else
      object.Serialize(ar);
  }
  const DWORD n = file.GetLength();
  // Detach hands the block to the caller, who must free it; the length is read first, while the
  // file still holds the data.
  BYTE* block = file.Detach();
  std::string bytes(reinterpret_cast<char*>(block), n);
  std::free(block);
  return bytes;
}

template <class T>
void LoadInto(const std::string& bytes, T& object) {
  // The file works on the string's own bytes; the const_cast is tolerable because the archive only
  // loads.
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  object.Serialize(ar);
}

TEST(Arrays, ArchiveForms) {
  CStringArray strings;
  strings.Add("ab");
  strings.Add("");
  // A 16-bit count with the low byte first, then each string as a length byte and its characters.
  // The literal is split so that "ab" is not read as part of the hex escape, and its size is given
  // because it contains zeros.
  EXPECT_EQ(StoreObject(strings, false), std::string("\x02\x00\x02" "ab\x00", 6));
  // Stored as an object, the array names its class with schema 0.
  EXPECT_EQ(StoreObject(strings, true), std::string("\xFF\xFF\x00\x00\x0C\x00" "CStringArray\x02\x00\x02" "ab\x00", 24));

  CDWordArray dwords;
  dwords.Add(0x01020304);
  EXPECT_EQ(StoreObject(dwords, false), std::string("\x01\x00\x04\x03\x02\x01", 6));

  CWordArray many;
  // 0xFFFF is the smallest count that cannot be written in 16 bits, since that value marks the
  // longer form.
  many.SetSize(0xFFFF);
  many[0xFFFE] = 0xBEEF;
  const std::string bytes = StoreObject(many, false);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\xFF\xFF\xFF\xFF\x00\x00", 6));  // 0xFFFF escapes to a DWORD
  CWordArray back;
  LoadInto(bytes, back);
  ASSERT_EQ(back.GetSize(), 0xFFFF);
  EXPECT_EQ(back[0xFFFE], 0xBEEF);

  CStringArray strBack;
  LoadInto(StoreObject(strings, false), strBack);
  ASSERT_EQ(strBack.GetSize(), 2);
  EXPECT_EQ(strBack[0], "ab");

  CStringList list;
  list.AddTail("q");
  EXPECT_EQ(StoreObject(list, false), std::string("\x01\x00\x01q", 4));
}

}  // namespace

// FindIndex remembers the element it found last; every change of the links must make it forget,
// so a table of random edits interleaved with lookups always agrees with a walk from the head.
TEST(Collections, FindIndexAgreesWithAWalkThroughRandomEdits) {
  CPtrList list;
  // A fixed seed repeats the same edits on each run with the same C library.
  std::srand(7);
  for (int step = 0; step < 4000; ++step) {
    const int n = list.GetCount();
    switch (std::rand() % 7) {
      case 0: list.AddTail(reinterpret_cast<void*>(static_cast<intptr_t>(step + 1))); break;
      case 1: list.AddHead(reinterpret_cast<void*>(static_cast<intptr_t>(step + 1))); break;
      case 2:
        // FindIndex has just remembered this element when the insert shifts its index by one. The
        // test of n also keeps the remainder from dividing by zero.
        if (n) list.InsertBefore(list.FindIndex(std::rand() % n), reinterpret_cast<void*>(static_cast<intptr_t>(step + 1)));
        break;
      case 3:
        if (n) list.RemoveAt(list.FindIndex(std::rand() % n));
        break;
      case 4:
        if (n > 1) list.RemoveHead();
        break;
      case 5:
        // Emptying is kept rare so that the list, which gains elements more often than it loses
        // them, grows long enough for lookups to matter.
        if (step % 500 == 0) list.RemoveAll();
        break;
      default: break;
    }
    const int count = list.GetCount();
    for (int k = 0; k < 3 && count; ++k) {
      const int index = std::rand() % count;
      POSITION walk = list.GetHeadPosition();
      // Only the advance of walk is wanted; after index steps it stands on the expected node.
      for (int i = 0; i < index; ++i) list.GetNext(walk);
      ASSERT_EQ(list.FindIndex(index), walk) << "step " << step << " index " << index;
    }
    // One past the last index gives null, on an empty list too.
    ASSERT_EQ(list.FindIndex(count), nullptr);
  }
}
