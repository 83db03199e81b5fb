/*
 * Exercises a triangle mesh container, the attribute rings on its elements, callback lists, and
 * the cached box trees built over its vertices, edges and faces. Elements are listed newest first,
 * and the trees are built in that same order, so many expected values depend on the order of the
 * AddVertex calls. A tree is built when it is first asked for and dropped when the mesh changes.
 * The caller holds each node it obtains until it releases it, and the tests release children
 * before their parents. Trees of different meshes compete for one limit, which MxCacheMgr scopes
 * change for a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <tuple>

#include "mxcache.h"
#include "mxcallbacklist.h"
#include "mxtesthelp.h"

namespace {
// Attribute that reports its own destruction: when a counter is passed in, the destructor
// increments it. The counter is not owned and must outlive the tag, which is why tests declare it
// before the mesh that holds the tags.
class Tag : public MxAttribut {
  MX_ATTRIBUTE_CLASS
public:
  explicit Tag(int v = 0, int* deaths = nullptr) : value(v), dead(deaths) {}
  ~Tag() override {
    if (dead) ++*dead;
  }
  int value;
  int* dead;
};
// A second attribute class, so that lookups and removals by class id have something they must
// leave alone.
class Other : public MxAttribut {
  MX_ATTRIBUTE_CLASS
};
}  // namespace
MX_ATTRIBUTE_CLASS_ID(Tag);
MX_ATTRIBUTE_CLASS_ID(Other);

// ---------------------------------------------------------------- mesh core

TEST(MxPstMesh, NewMeshIsEmptyAndIteratesNewestFirst) {
  MeshPtr m = NewMesh();
  EXPECT_EQ(m->GetNbVertex(), 0);
  EXPECT_EQ(m->GetNbEdge(), 0);
  EXPECT_EQ(m->GetNbFace(), 0);
  EXPECT_TRUE(m->GetIterVertex().End());
  EXPECT_TRUE(m->GetIterEdge().End());
  EXPECT_TRUE(m->GetIterFace().End());
  EXPECT_EQ(m->GetTolerance(), 0.0);
  EXPECT_NE(m->GetCache(), nullptr);

  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  // The points went in as a, b, c, so the iterator must give c, b, a. The cache tests rely on this
  // order as well.
  EXPECT_EQ(Collect(m->GetIterVertex()), (std::vector<MxPstMesh::vertex*>{c, b, a}));
  EXPECT_EQ(a->GetType(), MxPstMesh::eVertex);
  EXPECT_EQ(a->GetOwner(), m.get());
}

TEST(MxPstMesh, UseCountsRemovalAndReuse) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::face* f = AddFace(*m, a, b, c, 3);
  // A vertex counts the references made to it by faces and edges; one face gives 1.
  EXPECT_EQ(a->use, 1);
  EXPECT_TRUE(m->RemoveFace(f));
  EXPECT_EQ(a->use, 0);
  // Removing a face only lowers the counts of its corners. The vertices themselves stay, even when
  // nothing uses them any more.
  EXPECT_EQ(m->GetNbVertex(), 3);
  EXPECT_EQ(AddFace(*m, c, b, a, 4), f);  // the freed record is reused first

  MxPstMesh::edge* loop = AddEdge(*m, a, a);
  // The edge has a at both ends and counts it twice: 1 from the face plus 2 from the loop gives 3.
  EXPECT_EQ(a->use, 3);
  // A vertex still in use is refused and nothing changes. Only after the loop and the face are
  // gone does its count reach 0, and the same call succeeds.
  EXPECT_FALSE(m->RemoveVertex(a));
  EXPECT_EQ(m->GetNbVertex(), 3);
  m->RemoveEdge(loop);
  m->RemoveFace(f);
  EXPECT_TRUE(m->RemoveVertex(a));
  EXPECT_EQ(m->GetNbVertex(), 2);
}

TEST(MxPstMesh, SwapsAndGroups) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::face* f = AddFace(*m, a, b, c, 7);
  MxPstMesh::edge* e = AddEdge(*m, a, b, 9);
  // Swapping reverses the orientation by exchanging the first two corners, so (a, b, c) becomes
  // (b, a, c). The third corner and the group number are untouched.
  m->SwapFace(f);
  MxPstMesh::vertex* fv[3];
  m->GetFaceVertex(f, fv);
  EXPECT_EQ(fv[0], b);
  EXPECT_EQ(fv[1], a);
  EXPECT_EQ(fv[2], c);
  m->SwapEdge(e);
  MxPstMesh::vertex* ev[2];
  m->GetEdgeVertex(e, ev);
  EXPECT_EQ(ev[0], b);
  EXPECT_EQ(ev[1], a);
  EXPECT_EQ(m->GetFaceGrp(f), 7);
  EXPECT_EQ(m->GetEdgeGrp(e), 9);
}

TEST(MxPstMesh, BlocksRestartAfterRemoveAll) {
  MeshPtr m = NewMesh();
  for (int i = 0; i < 1000; ++i) m->AddVertex(GxVector3(i, 0, 0));
  // The budget has grown while 1000 vertices were added. RemoveAll must also reset that growth, so
  // that the single vertex added afterwards finds the small budget of 512 again rather than 65536.
  EXPECT_EQ(m->GetBlockBudget(MxPstMesh::eVertex), 65536);
  m->RemoveAll();
  EXPECT_EQ(m->GetNbVertex(), 0);
  m->AddVertex(GxVector3(0, 0, 0));
  EXPECT_EQ(m->GetBlockBudget(MxPstMesh::eVertex), 512);
  // Destroying a null mesh is allowed and does nothing the test has to undo.
  MxPstMesh::DestroyMesh(nullptr);
}

TEST(MxPstMesh, AttributesDoNotDiscardTheCacheButChangesDo) {
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* a = m->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* b = m->AddVertex(GxVector3(1, 0, 0));
  MxPstMesh::edge* e = AddEdge(*m, a, b);
  mxCache* cache = m->GetCache();
  mxCacheNode* root = cache->GetEdgeTree();
  // Releasing the root gives up the hold but leaves the tree in the cache, which is what lets
  // HasTree below tell whether a later call discarded it.
  root->Release();
  // A null attribute is accepted, and like a real one it must leave the edge tree in place.
  m->AddEleAttr(e, nullptr, true);
  m->AddEleAttr(e, new Tag(1), true);
  EXPECT_TRUE(m->GetCache()->HasTree(MxPstMesh::eEdge));
  // Changing a group counts as a change of the mesh, although no coordinate moves, and so it drops
  // the tree.
  m->SetEdgeGrp(e, 2);
  EXPECT_FALSE(m->GetCache()->HasTree(MxPstMesh::eEdge));

  m->ActivateCache(false);
  // With the cache switched off GetCache returns null, so callers have to test the pointer before
  // asking for a tree.
  EXPECT_EQ(m->GetCache(), nullptr);
  m->ActivateCache(true);
  EXPECT_NE(m->GetCache(), nullptr);
}

TEST(MxPstMesh, RemovingAnElementDeletesItsAttributes) {
  int deaths = 0;
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* a = m->AddVertex(GxVector3(0, 0, 0));
  m->AddEleAttr(a, new Tag(1, &deaths), true);
  m->AddEleAttr(a, new Tag(2, &deaths), false);
  m->RemoveVertex(a);
  // Both tags die with their vertex, whichever end of the ring they were added to.
  EXPECT_EQ(deaths, 2);
  MxPstMesh::vertex* b = m->AddVertex(GxVector3(0, 0, 0));
  m->AddEleAttr(b, new Tag(3, &deaths), true);
  m->AddMeshAttr(new Tag(4, &deaths), true);
  m.reset();
  // Destroying the mesh deletes what is still attached: the tag on the remaining vertex and the
  // one on the mesh itself, which takes the count from 2 to 4.
  EXPECT_EQ(deaths, 4);
}

// ---------------------------------------------------------------- attributes

TEST(MxAttribut, ClassIdsAreDrawnOnceAndDistinct) {
  const long t = Tag::GetClassId();
  const long o = Other::GetClassId();
  EXPECT_GT(t, 0);
  EXPECT_GT(o, 0);
  EXPECT_NE(t, o);
  // Asking again must return the same number, since attributes are looked up by comparing ids. The
  // id read through an object has to agree with the one read from its class.
  EXPECT_EQ(Tag::GetClassId(), t);
  Other x;
  EXPECT_EQ(x.GetObjClassId(), o);
}

TEST(MxCtrAttribut, RingOrderLookupAndRemoval) {
  MxCtrAttribut ring;
  auto* a = new Tag(1);
  auto* b = new Tag(2);
  ring.AddAttr(a, true);
  ring.AddAttr(b, true);
  // Adding with true puts the attribute at the head, so the ring is now b, a and the lookup finds
  // b first.
  EXPECT_EQ(ring.GetAttr(Tag::GetClassId()), b);
  EXPECT_EQ(ring.GetNextAttr(Tag::GetClassId(), b), a);
  EXPECT_EQ(ring.GetNextAttr(Tag::GetClassId(), a), nullptr);  // the walk stops at the head
  auto* c = new Tag(3);
  ring.AddAttr(c, false);
  // Adding with false appends at the tail: the ring is b, a, c and the head is unchanged. Removing
  // b must then move the head on to a.
  EXPECT_EQ(ring.GetAttr(Tag::GetClassId()), b);
  ring.RemoveAttr(b);
  EXPECT_EQ(ring.GetHead(), a);

  MxCtrAttribut mixed;
  mixed.AddAttr(new Tag(1), false);
  mixed.AddAttr(new Tag(2), false);
  auto* keep1 = new Other();
  mixed.AddAttr(keep1, false);
  mixed.AddAttr(new Tag(3), false);
  auto* keep2 = new Other();
  mixed.AddAttr(keep2, false);
  // The ring is tag, tag, other, tag, other. The removal has to move the head past two matching
  // entries in a row and also take one from the middle, leaving keep1 as head followed by keep2.
  mixed.RemoveClassAttr(Tag::GetClassId());
  EXPECT_EQ(mixed.GetAttr(Tag::GetClassId()), nullptr);
  EXPECT_EQ(mixed.GetHead(), keep1);
  EXPECT_EQ(mixed.GetNextAttr(Other::GetClassId(), keep1), keep2);

  MxCtrAttribut one;
  auto* only = new Tag(1);
  one.AddAttr(only, true);
  // Removing the sole entry, which is its own neighbour in the ring, must leave the ring empty
  // rather than with a stale head.
  one.RemoveAttr(only);
  EXPECT_TRUE(one.IsEmpty());
}

TEST(MxAttribut, RemoveAttrEOnlyTakesTheFirstOfEachEdge) {
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* a = m->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* b = m->AddVertex(GxVector3(1, 0, 0));
  MxPstMesh::edge* e = AddEdge(*m, a, b);
  auto* first = new Tag(1);
  auto* second = new Tag(2);
  m->AddEleAttr(e, first, false);
  m->AddEleAttr(e, second, false);
  // One call takes a single matching attribute from the edge, so the second tag survives and
  // becomes the one that the lookup finds.
  MxAttribut::RemoveAttrE(m.get(), Tag::GetClassId());
  EXPECT_EQ(m->GetEleAttr(e, Tag::GetClassId()), second);
}

// ---------------------------------------------------------------- callback lists

namespace {
// Log shared by the recording callback and the test. It outlives a single test run, so it is
// cleared before the first Invoke.
std::vector<std::pair<intptr_t, intptr_t>> calls;
void record(void* user, void* arg) { calls.emplace_back(intptr_t(user), intptr_t(arg)); }
}  // namespace

TEST(MxCallbackList, InvocationOrderRemovalAndClear) {
  MxCallbackList list;
  EXPECT_EQ(list.GetNb(), 0);
  // Removing from an empty list reports false, and invoking an empty list calls nothing.
  EXPECT_FALSE(list.Remove(record, nullptr));
  calls.clear();
  list.Invoke(nullptr);
  EXPECT_TRUE(calls.empty());

  list.Add(record, reinterpret_cast<void*>(1));
  list.Add(record, reinterpret_cast<void*>(2));
  list.Invoke(reinterpret_cast<void*>(9));
  ASSERT_EQ(calls.size(), 2u);
  // Callbacks run newest first: the one added with 2 comes before the one added with 1, and both
  // receive the argument 9.
  EXPECT_EQ(calls[0], std::make_pair(intptr_t(2), intptr_t(9)));
  EXPECT_EQ(calls[1], std::make_pair(intptr_t(1), intptr_t(9)));

  list.Add(record, reinterpret_cast<void*>(1));
  // The pair (record, 1) is now registered twice among three entries. Remove takes one of them,
  // not both, so two entries remain.
  EXPECT_TRUE(list.Remove(record, reinterpret_cast<void*>(1)));
  EXPECT_EQ(list.GetNb(), 2);
  list.Clear();
  EXPECT_EQ(list.GetNb(), 0);
}

// ---------------------------------------------------------------- cache

TEST(MxCache, RootsBoxesLeavesAndSplits) {
  MeshPtr m = NewMesh();
  m->AddVertex(GxVector3(0, 0, 0));
  m->AddVertex(GxVector3(4, 2, 1));
  mxCache* cache = m->GetCache();
  // Asking for a tree over a kind that has no elements gives null, so a root must be checked
  // before use.
  EXPECT_EQ(cache->GetFaceTree(), nullptr);
  EXPECT_EQ(cache->GetTree(MxPstMesh::TypeEle(3)), nullptr);
  mxCacheNode* root = cache->GetVertexTree();
  ASSERT_NE(root, nullptr);
  // Index 0 of the box is the minimum corner and index 1 the maximum, here (0, 0, 0) and (4, 2,
  // 1).
  EXPECT_EQ(root->GetBox()[0][0], 0);
  EXPECT_EQ(root->GetBox()[1][0], 4);
  EXPECT_EQ(root->GetBox()[1][2], 1);
  // Two elements: the first goes left whatever their positions (newest first: (4,2,1)).
  mxCacheNode* l = root->GetLeft();
  mxCacheNode* r = root->GetRight();
  EXPECT_TRUE(l->IsLeaf());
  EXPECT_EQ(l->GetVertex()->coo[0], 4);
  EXPECT_EQ(r->GetVertex()->coo[0], 0);
  l->Release();
  r->Release();
  root->Release();

  MeshPtr one = NewMesh();
  AddFace(*one, one->AddVertex(GxVector3(0, 0, 0)), one->AddVertex(GxVector3(1, 0, 0)),
          one->AddVertex(GxVector3(0, 1, 0)));
  mxCacheNode* froot = one->GetCache()->GetFaceTree();
  // With a single element the root is itself the leaf, so code that descends must test IsLeaf
  // before it asks for children.
  EXPECT_TRUE(froot->IsLeaf());
  froot->Release();
}

// The distance of two nodes by the spheres they keep is GxDist2MinBoxBox of their boxes to the
// bit (the nearest-pair searches prune and order their descent by it): every pair of nodes of two
// trees of edges with coordinates of all magnitudes, flat boxes and boxes of one point among them.
TEST(MxCache, SphereDistanceIsTheBoxDistanceToTheBit) {
  MeshPtr a = NewMesh(), b = NewMesh();
  unsigned seed = 99;
  // Small fixed generator, so each run sees the same sequence. Unsigned overflow wraps by
  // definition, and the result is a multiple of 1/65536 in the range 0 up to but not including 1.
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xffff) / 65536.0;
  };
  for (MxPstMesh* m : {a.get(), b.get()})
    for (int i = 0; i < 40; ++i) {
      const double scale = i % 4 == 0 ? 1e-3 : i % 4 == 1 ? 1.0 : i % 4 == 2 ? 1e3 : 1e6;
      const GxVector3 p(scale * next(), scale * next(), i % 3 == 0 ? 0.0 : scale * next());
      // Axis-parallel, oblique and of no length.
      const GxVector3 q = i % 5 == 0 ? p : i % 5 == 1 ? GxVector3(p[0] + scale, p[1], p[2])
                                                      : GxVector3(p[0] + scale * next(), p[1] - scale * next(), p[2]);
      AddEdge(*m, m->AddVertex(p), m->AddVertex(q));
    }
  std::vector<mxCacheNode*> na, nb;
  // Collects the nodes in pre-order and keeps them all held, so that their boxes stay valid while
  // the two trees are compared pair by pair.
  std::function<void(mxCacheNode*, std::vector<mxCacheNode*>&)> gather = [&](mxCacheNode* n,
                                                                            std::vector<mxCacheNode*>& out) {
    out.push_back(n);
    if (n->IsLeaf()) return;
    gather(n->GetLeft(), out);
    gather(n->GetRight(), out);
  };
  gather(a->GetCache()->GetEdgeTree(), na);
  gather(b->GetCache()->GetEdgeTree(), nb);
  // Forty edges with one per leaf make 40 + 39 = 79 nodes. The check makes sure that the
  // comparison below does not pass on a nearly empty list.
  ASSERT_GT(na.size(), 60u);
  long differ = 0;
  for (mxCacheNode* x : na)
    for (mxCacheNode* y : nb) {
      double d;
      GxDist2MinBoxBox(x->GetBox(), y->GetBox(), d);
      // Written as a negated equality so that a NaN on either side counts as a difference too.
      // Both argument orders are tried, because rounding could make the result depend on them.
      if (!(mxCacheNode::Dist2Spheres(x, y) == d)) ++differ;
      GxDist2MinBoxBox(y->GetBox(), x->GetBox(), d);
      if (!(mxCacheNode::Dist2Spheres(y, x) == d)) ++differ;
    }
  EXPECT_EQ(differ, 0);
  // Parents precede their children in the lists, so walking backwards releases the children first.
  for (std::vector<mxCacheNode*>* v : {&na, &nb})
    for (auto n = v->rbegin(); n != v->rend(); ++n) (*n)->Release();
}

TEST(MxCache, IdenticalPointsSplitByHalvesAndAxisChoice) {
  MeshPtr m = NewMesh();
  for (int i = 0; i < 5; ++i) m->AddVertex(GxVector3(1, 1, 1));
  mxCacheNode* root = m->GetCache()->GetVertexTree();
  mxCacheNode *l, *r;
  root->GetChildren(l, r);
  // Five equal points cannot be separated by position, so the elements are cut by count: 5 / 2 = 2
  // go left and 3 go right.
  EXPECT_EQ(l->GetNbBundle(), 2);
  EXPECT_EQ(r->GetNbBundle(), 3);
  mxCacheNode::ReleaseChildren(l, r);
  root->Release();

  // Halving keeps the elements in their order: the leaves, left to right, are the vertices newest
  // first (the order the trees are built in), for every count.
  for (int count = 2; count <= 9; ++count) {
    MeshPtr same = NewMesh();
    std::vector<MxPstMesh::ele*> made;
    // Inserting at the front keeps this list newest first, the order expected of the leaves.
    for (int i = 0; i < count; ++i) made.insert(made.begin(), same->AddVertex(GxVector3(1, 1, 1)));
    std::vector<mxCacheNode*> held;
    std::vector<MxPstMesh::ele*> leaves;
    std::function<void(mxCacheNode*)> walk = [&](mxCacheNode* n) {
      held.push_back(n);
      if (n->IsLeaf()) {
        leaves.push_back(n->GetEle());
        return;
      }
      walk(n->GetLeft());
      walk(n->GetRight());
    };
    walk(same->GetCache()->GetVertexTree());
    EXPECT_EQ(leaves, made) << count << " identical points";
    for (auto n = held.rbegin(); n != held.rend(); ++n) (*n)->Release();
  }

  // x and y extents equal and larger than z: split on x.
  MeshPtr xy = NewMesh();
  xy->AddVertex(GxVector3(0, 0, 0));
  xy->AddVertex(GxVector3(2, 2, 0));
  xy->AddVertex(GxVector3(0.5, 1.9, 0));
  root = xy->GetCache()->GetVertexTree();
  root->GetChildren(l, r);
  // The count tells the axes apart: a split on y at 1 would put only (0, 0) on the left, because
  // the third point has y = 1.9.
  EXPECT_EQ(l->GetNbBundle(), 2);  // x < 1: (0,0) and (0.5, 1.9)
  mxCacheNode::ReleaseChildren(l, r);
  root->Release();
}

TEST(MxCache, TreeLimitEvictsTheLeastRecentlyUsedFreeTree) {
  std::vector<MeshPtr> meshes;
  for (int i = 0; i < 11; ++i) {
    meshes.push_back(NewMesh());
    meshes.back()->AddVertex(GxVector3(i, 0, 0));
  }
  // Each tree is released at once and is therefore free to be evicted. The eleventh request
  // exceeds the limit of 10, and the tree of the first mesh, unused for longest, goes.
  for (auto& m : meshes) m->GetCache()->GetVertexTree()->Release();
  EXPECT_FALSE(meshes[0]->GetCache()->HasTree(MxPstMesh::eVertex));
  EXPECT_TRUE(meshes[1]->GetCache()->HasTree(MxPstMesh::eVertex));
  EXPECT_TRUE(meshes[10]->GetCache()->HasTree(MxPstMesh::eVertex));
  // 1280 is 16 times 80, the size per node that DeepNodesGiveTheirChildrenBack also counts with.
  EXPECT_EQ(MxCacheMgr::GetSizeRam(2, 3), 1280);
}

// Trees that queries hold are passed over by the trimming: the list grows past the limit.
TEST(MxCache, HeldTreesAreNeverEvicted) {
  std::vector<MeshPtr> meshes;
  std::vector<mxCacheNode*> held;
  for (int i = 0; i < 12; ++i) {
    meshes.push_back(NewMesh());
    meshes.back()->AddVertex(GxVector3(i, 0, 0));
    held.push_back(meshes.back()->GetCache()->GetVertexTree());
  }
  // Twelve trees are alive although the limit is 10. Evicting a held one would leave its holder
  // with a dangling root.
  for (auto& m : meshes) EXPECT_TRUE(m->GetCache()->HasTree(MxPstMesh::eVertex));
  for (mxCacheNode* r : held) r->Release();
  meshes.back()->GetCache()->GetVertexTree()->Release();  // the next request trims to 10
  EXPECT_FALSE(meshes[0]->GetCache()->HasTree(MxPstMesh::eVertex));
  EXPECT_FALSE(meshes[1]->GetCache()->HasTree(MxPstMesh::eVertex));
  EXPECT_TRUE(meshes[2]->GetCache()->HasTree(MxPstMesh::eVertex));
}

TEST(MxCache, ManagerScopesChangeTheLimits) {
  MeshPtr a = NewMesh(), b = NewMesh();
  for (int i = 0; i < 64; ++i) {
    a->AddVertex(GxVector3(i, i % 7, i % 3));
    b->AddVertex(GxVector3(i, i % 5, i % 2));
  }
  {
    // The first argument limits the number of trees, the second the level from which nodes give up
    // their children on release. With one tree allowed, the request for b pushes out the free tree
    // of a.
    MxCacheMgr scope(1, 16);
    a->GetCache()->GetVertexTree()->Release();
    b->GetCache()->GetVertexTree()->Release();
    EXPECT_FALSE(a->GetCache()->HasTree(MxPstMesh::eVertex));
    EXPECT_TRUE(b->GetCache()->HasTree(MxPstMesh::eVertex));
  }
  // A change deletes the trees; the next query rebuilds them.
  b->AddVertex(GxVector3(0, 0, 0));
  EXPECT_FALSE(b->GetCache()->HasTree(MxPstMesh::eVertex));
  mxCacheNode* root = b->GetCache()->GetVertexTree();
  ASSERT_NE(root, nullptr);
  // The rebuilt root covers the 64 original vertices and the one just added.
  EXPECT_EQ(root->GetNbBundle(), 65);
  root->Release();
}

TEST(MxCache, DeepNodesGiveTheirChildrenBack) {
  MeshPtr m = NewMesh();
  for (int i = 0; i < 8; ++i) m->AddVertex(GxVector3(i, 0, 0));
  // The size is a running total, so the test compares against a starting value taken before the
  // tree exists.
  const unsigned long before = MxCacheMgr::GetActualSize();
  {
    MxCacheMgr scope(10, 1);
    mxCacheNode* root = m->GetCache()->GetVertexTree();
    mxCacheNode *l, *r;
    root->GetChildren(l, r);  // level 1 nodes
    mxCacheNode *ll, *lr;
    l->GetChildren(ll, lr);
    mxCacheNode::ReleaseChildren(ll, lr);
    EXPECT_TRUE(l->HasChildren());
    mxCacheNode::ReleaseChildren(l, r);  // level 1 >= limit 1: collapsed on release
    // Reading l after its release is valid only because the root is still held and, at level 0,
    // keeps its children.
    EXPECT_FALSE(l->HasChildren());
    // A collapsed node still knows its elements: x runs from 0 to 7, the split falls at 3.5, and
    // four points lie on the left.
    EXPECT_EQ(l->GetNbBundle(), 4);
    root->Release();
  }
  EXPECT_EQ(MxCacheMgr::GetActualSize() - before, 3u * 80u);  // root and its two children live
}

// A split orders its node's part of the tree's element array in place and a collapse takes that
// part back as it stands: after any sequence of collapses and splits every node must list the
// same elements in the same order, with the same box, as in a tree never collapsed (the searches'
// answers at equal distances depend on the leaves' order). Points scattered, points sharing
// coordinates (the halving fallback), and edges; level limits from the first level down.
TEST(MxCache, CollapsedNodesSplitAgainIntoTheSameLeaves) {
  struct Layout {
    const char* name;
    std::function<void(MxPstMesh&)> fill;
    MxPstMesh::TypeEle kind;
  };
  const std::vector<Layout> layouts = {
      {"scattered points",
       [](MxPstMesh& m) {
         unsigned s = 12345;
         for (int i = 0; i < 150; ++i) {
           s = s * 1103515245u + 12345u;
           // The shift binds tighter than the mask, so x is an integer from 0 to 1023 and y below
           // from 0 to 511.
           const double x = double(s >> 16 & 1023);
           s = s * 1103515245u + 12345u;
           m.AddVertex(GxVector3(x, double(s >> 16 & 511), 0));
         }
       },
       MxPstMesh::eVertex},
      {"columns of equal x",
       [](MxPstMesh& m) {
         // Ninety points share at most six positions, so splitting by position soon stops working
         // and the halving by count takes over.
         for (int i = 0; i < 90; ++i) m.AddVertex(GxVector3(double(i % 3), i % 7 == 0 ? 1.0 : 0.0, 0));
       },
       MxPstMesh::eVertex},
      {"polyline edges",
       [](MxPstMesh& m) {
         std::vector<MxPstMesh::vertex*> v;
         for (int i = 0; i < 70; ++i) v.push_back(m.AddVertex(GxVector3(i * 0.5, (i * 37) % 11, 0)));
         for (int i = 0; i + 1 < 70; ++i) {
           MxPstMesh::vertex* ends[2] = {v[size_t(i)], v[size_t(i + 1)]};
           m.AddEdge(ends, 0);
         }
       },
       MxPstMesh::eEdge},
  };
  struct Seen {
    std::vector<MxPstMesh::ele*> leaves;
    std::vector<std::vector<double>> boxes;  // every node, in pre-order
  };
  // Visits the whole tree from a root that the caller holds, and records the leaves from left to
  // right and the boxes. Children are released on the way back up, so one walk leaves the tree
  // collapsed as far as the current level limit demands.
  auto walk = [](mxCacheNode* root) {
    Seen seen;
    std::vector<mxCacheNode*> held{root};
    std::function<void(mxCacheNode*)> go = [&](mxCacheNode* n) {
      const GxBBox3& b = n->GetBox();
      seen.boxes.push_back({b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]});
      if (n->IsLeaf()) {
        seen.leaves.push_back(n->GetEle());
        return;
      }
      mxCacheNode *l, *r;
      n->GetChildren(l, r);
      go(l);
      go(r);
      mxCacheNode::ReleaseChildren(l, r);  // collapses the nodes at or below the level limit
    };
    go(root);
    return seen;
  };
  for (const Layout& lay : layouts) {
    MeshPtr m = NewMesh();
    lay.fill(*m);
    Seen ref;
    {
      // The reference walk uses a level limit of 64, far above those tried below, so that its
      // nodes are not collapsed on release.
      MxCacheMgr scope(10, 64);
      mxCacheNode* root = m->GetCache()->GetTree(lay.kind);
      ASSERT_NE(root, nullptr);
      ref = walk(root);
      root->Release();
    }
    // Drops the reference tree; otherwise the next request could return it with its array already
    // ordered by the earlier splits.
    m->InvalidCache();
    for (int limit : {1, 2, 3, 5}) {
      MxCacheMgr scope(10, limit);
      mxCacheNode* root = m->GetCache()->GetTree(lay.kind);
      // The root stays held through the three rounds, so the second and third walks split again
      // the nodes that the walk before them collapsed.
      for (int round = 0; round < 3; ++round) {
        const Seen again = walk(root);
        EXPECT_EQ(again.leaves, ref.leaves) << lay.name << ", level limit " << limit << ", round " << round;
        EXPECT_EQ(again.boxes, ref.boxes) << lay.name << ", level limit " << limit << ", round " << round;
      }
      root->Release();
      m->InvalidCache();
    }
  }
}

// Reserving room is a capacity hint only: the same operations give the same newest-first order,
// the same reuse of removed records and the same counts as on a mesh that grows block by block.
TEST(MxPstMesh, ReserveChangesNoResult) {
  // Runs one fixed sequence of additions and removals and describes the outcome by indices and
  // group numbers. Addresses differ between two meshes, so they could not be compared directly.
  auto run = [](bool reserve) {
    MeshPtr m = NewMesh();
    if (reserve) m->Reserve(5000, 0, 5000);
    std::vector<MxPstMesh::vertex*> made;
    for (int i = 0; i < 3000; ++i) made.push_back(m->AddVertex(GxVector3(i, i % 7, 0)));
    std::vector<MxPstMesh::face*> faces;
    for (int i = 0; i + 2 < 3000; i += 3) faces.push_back(AddFace(*m, made[i], made[i + 1], made[i + 2], i));
    // Removes faces 0, 5, 10 and so on, 200 of the 1000, which leaves more free records than the
    // 100 new faces below need.
    for (size_t i = 0; i < faces.size(); i += 5) m->RemoveFace(faces[i]);
    std::vector<long> reused;  // index of the removed face whose record each new face takes
    for (int i = 0; i < 100; ++i) {
      MxPstMesh::face* f = AddFace(*m, made[i], made[i + 1], made[i + 2], -1);
      // The pointers of removed faces are only compared here, not followed. A result of -1 would
      // mean that the new face took a record which none of the first faces had.
      auto it = std::find(faces.begin(), faces.end(), f);
      reused.push_back(it == faces.end() ? -1 : static_cast<long>(it - faces.begin()));
    }
    std::vector<long> order;  // vertices in iteration order, by creation index
    for (MxPstMesh::vertex* v : Collect(m->GetIterVertex()))
      order.push_back(static_cast<long>(std::find(made.begin(), made.end(), v) - made.begin()));
    std::vector<long> groups;
    // Original faces carry their starting index as group and the new ones carry -1, so this list
    // shows where reused records stand in the iteration order. The final count is 1000 - 200 + 100
    // = 900.
    for (MxPstMesh::face* f : Collect(m->GetIterFace())) groups.push_back(f->grp);
    return std::make_tuple(order, reused, groups, m->GetNbFace());
  };
  EXPECT_EQ(run(true), run(false));
}
