// Queries from several threads on one unchanging mesh (the renderer casts rays from worker
// threads): every thread must get the answers of a single-threaded run.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "alg/mxalgpointclassify.h"
#include "alg/mxalgrayfire.h"
#include "mxcache.h"
#include "mxtesthelp.h"

TEST(MxThreads, ConcurrentRayCastsAndClassificationsAgree) {
  MeshPtr m = NewMesh();
  const int n = 60;
  std::vector<MxPstMesh::vertex*> v;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) v.push_back(m->AddVertex(GxVector3(i, j, std::sin(i * 0.3) + std::cos(j * 0.2))));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Vertices are stored row by row, n + 1 to a row: i = 2, j = 1 is entry 1 * 61 + 2 = 63.
      MxPstMesh::vertex* a = v[size_t(j * (n + 1) + i)];
      MxPstMesh::vertex* b = v[size_t(j * (n + 1) + i + 1)];
      MxPstMesh::vertex* c = v[size_t((j + 1) * (n + 1) + i + 1)];
      MxPstMesh::vertex* d = v[size_t((j + 1) * (n + 1) + i)];
      AddFace(*m, a, b, c);
      AddFace(*m, a, c, d);
    }
  MeshPtr contour = NewMesh();
  AddPolygon(*contour, {GxVector3(0, 0, 0), GxVector3(30, 5, 0), GxVector3(50, 40, 0), GxVector3(10, 55, 0)});

  std::vector<MxAlgRayFire::Ray> rays;
  // Fixed steps wrapped at 60 give the same rays in each run; k = 10 starts at x = 73.1 - 60 =
  // 13.1.
  for (int k = 0; k < 1500; ++k)
    rays.push_back({GxVector3(std::fmod(k * 7.31, 60.0), std::fmod(k * 3.17, 60.0), 5), GxVector3(0, 0, -1)});
  // Runs on the main thread and on the workers. The mesh, contour and rays are shared; the ray
  // caster and the output vectors belong to one call.
  auto castAll = [&](std::vector<double>& out, std::vector<int>& cls) {
    out.clear();
    cls.clear();
    MxAlgRayFire rf;
    for (const auto& r : rays) {
      MxAlgRayFire::Solution s;
      rf.Compute(*m, r, s);
      // A miss as -1 cannot be mistaken for a hit: rays start at height 5 and the surface stays
      // below 2, so hits are more than 3 away.
      out.push_back(s.found ? s.distance : -1);
      MxAlgPointClassify::Type t;
      MxPstMesh::edge* e;
      MxAlgPointClassify().ComputeForEdge(*contour, GxVector3(r.origin[0], r.origin[1], 0), t, e);
      cls.push_back(int(t));
    }
  };
  std::vector<double> expected;
  std::vector<int> expectedCls;
  {
    MxCacheMgr scope(10, 4);  // shallow limit: nodes split and collapse all the time
    castAll(expected, expectedCls);
    // One slot per thread, sized before any thread starts, so no slot moves while it is written.
    std::vector<std::vector<double>> got(4);
    std::vector<std::vector<int>> gotCls(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { castAll(got[size_t(t)], gotCls[size_t(t)]); });
    for (auto& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(got[size_t(t)], expected);
      EXPECT_EQ(gotCls[size_t(t)], expectedCls);
    }
  }
  // The tree is handed out with a use that Release gives back, so a count of 1 is this one alone.
  mxCacheNode* root = m->GetCache()->GetFaceTree();
  EXPECT_EQ(root->GetUseCount(), 1);  // every node taken was given back
  root->Release();
}
