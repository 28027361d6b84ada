// What stays visible under covers, checked pixel by pixel against the
// covers themselves on random scenes.
#include <gtest/gtest.h>

#include <QRect>
#include <random>
#include <vector>

#include "KRTOcclusion.h"

namespace {

struct TScene {
  QRect Area{0, 0, 400, 300};
  std::vector<QRect> Covers;
  bool Covered(int x, int y, int above) const {
    for (size_t i = size_t(above + 1); i < Covers.size(); ++i)
      if (Covers[i].contains(x, y)) return true;
    return false;
  }
};

TScene RandomScene(std::mt19937& random) {
  TScene scene;
  // Boxes on a coarse grid, so that many lie exactly on each other.
  for (int i = 0; i < 60; ++i) {
    const int x = int(random() % 10) * 40 + int(random() % 3) * 4;
    const int y = int(random() % 10) * 30;
    scene.Covers.emplace_back(x, y, 20 + int(random() % 3) * 10, 20 + int(random() % 2) * 10);
  }
  return scene;
}

TEST(Occlusion, VisiblePartHoldsEveryUncoveredPixel) {
  std::mt19937 random(3);
  int emptied = 0, cut = 0;
  for (int round = 0; round < 20; ++round) {
    const TScene scene = RandomScene(random);
    TKRTOcclusion occlusion(scene.Area, 1);
    for (const QRect& c : scene.Covers) occlusion.AddCover(c);
    for (int level = -1; level < int(scene.Covers.size()); ++level) {
      const QRect r = level >= 0 ? scene.Covers[size_t(level)] : QRect(13, 17, 90, 60);
      const QRect visible = occlusion.VisiblePart(r, level);
      EXPECT_TRUE(visible.isEmpty() || r.contains(visible));
      emptied += visible.isEmpty();
      cut += !visible.isEmpty() && visible != r;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (!scene.Covered(x, y, level)) ASSERT_TRUE(visible.contains(x, y)) << x << "," << y << " level " << level;
    }
  }
  // The scenes do hide boxes, whole and in part.
  EXPECT_GT(emptied, 50);
  EXPECT_GT(cut, 50);
}

TEST(Occlusion, CoversSideBySideHideWhatNoneHidesAlone) {
  TKRTOcclusion occlusion(QRect(0, 0, 100, 100), 1);
  occlusion.AddCover(QRect(10, 10, 20, 20));
  occlusion.AddCover(QRect(30, 10, 20, 20));
  EXPECT_TRUE(occlusion.VisiblePart(QRect(15, 12, 30, 10)).isEmpty());
  EXPECT_EQ(occlusion.VisiblePart(QRect(15, 12, 40, 10)), QRect(50, 12, 5, 10));
  // Only covers above the level count.
  EXPECT_EQ(occlusion.VisiblePart(QRect(15, 12, 30, 10), 0), QRect(15, 12, 15, 10));
}

TEST(Occlusion, VisibleRunsHoldEveryPixelNoCoverHidesWhole) {
  std::mt19937 random(5);
  for (int round = 0; round < 30; ++round) {
    const TScene scene = RandomScene(random);
    TKRTOcclusion occlusion(scene.Area, 1);
    for (const QRect& c : scene.Covers) occlusion.AddCover(c);
    const bool vertical = round % 2 == 0;
    const int at = int(random() % 300);
    const int from = int(random() % 300), to = int(random() % 300);
    const auto runs = occlusion.VisibleRuns(from, to, at, vertical);
    const auto inRun = [&](int v) {
      for (const auto& [a, b] : runs)
        if (std::min(a, b) <= v && v <= std::max(a, b)) return true;
      return false;
    };
    for (const auto& [a, b] : runs) {
      // Runs lie on the line and run its way.
      EXPECT_LE(std::min(from, to), std::min(a, b));
      EXPECT_GE(std::max(from, to), std::max(a, b));
      EXPECT_EQ(from <= to, a <= b);
    }
    for (int v = std::min(from, to); v <= std::max(from, to); ++v) {
      bool hidden = true;  // the line's pixel and its neighbours across are covered
      for (int across = at - 1; across <= at + 1; ++across)
        hidden = hidden && (vertical ? scene.Covered(across, v, -1) : scene.Covered(v, across, -1));
      if (!hidden) ASSERT_TRUE(inRun(v)) << "pixel " << v << " round " << round;
    }
  }
}

TEST(Occlusion, LineNothingHidesIsOneRunAsGiven) {
  TKRTOcclusion occlusion(QRect(0, 0, 100, 100), 1);
  occlusion.AddCover(QRect(50, 50, 10, 10));
  using Runs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(occlusion.VisibleRuns(80, 5, 20, true), (Runs{{80, 5}}));
  // Covered from 50 to 59: the runs reach a pixel into it either side.
  EXPECT_EQ(occlusion.VisibleRuns(5, 95, 55, false), (Runs{{5, 50}, {59, 95}}));
}

}  // namespace
