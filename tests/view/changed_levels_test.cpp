/*
 * Tests TChangedLevels, which collects changed (X, Y, Z) levels of a laid-out TRoomScene and turns
 * them into rectangles to redraw. The calls come in this order: SetPictures with the six scene
 * pictures, then Add for each level, then Take with the shown region. The first test runs random
 * rounds at several zooms and checks two things: every opaque pixel of each changed level's
 * pictures falls in some band, and no pixel falls in two. The second test checks that past
 * MaxLevels the region comes back whole, and that Take forgets what it returned.
 */
#include "view/changed_levels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/view/view_fixture.h"
#include "world/engine.h"

namespace {

// The redraw composes only the bands: a pixel that a changed level's picture can cover
// but no band holds would keep a stale picture, and a pixel in two bands would be
// composed twice (blending a smoothed edge twice).
TEST(ChangedLevelsTest, BandsHoldEveryPixelOfTheLevelsPicturesOnce) {
  const TObjekty objects(ExecutableDir());
  const TVozadPictures robot(ExecutableDir());
  const std::vector<const TPicture*> natural{&objects.BrickPicture, &objects.MarkPicture,
                                             &robot.Pictures[0],    &robot.Pictures[1],
                                             &robot.Pictures[2],    &robot.Pictures[3]};
  TMiestnost room(7, 6, 5);
  // A fixed seed, so a failing round repeats with the same levels.
  std::mt19937 random(99);
  for (const double zoom : {1.0, 0.75, 2.5, 3.0}) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    // The natural picture sizes; SetZoom works out the scene's scaled sizes from these and the
    // zoom.
    TPictureSizes sizes{};
    for (int i = 0; i < ScenePictureCount; ++i) {
      sizes[i] = {natural[i]->Width(), natural[i]->Height()};
    }
    TRoomScene scene;
    scene.SetZoom(zoom, sizes);
    const TSceneSize imageSize = scene.Layout(room);
    // The shown rectangle is the whole laid-out image, so the index y * width + x into composed
    // covers every pixel of it.
    const QRect shown(0, 0, static_cast<int>(imageSize.Width), static_cast<int>(imageSize.Height));
    std::vector<TPicture> zoomed;
    TChangedLevels::TPictures pictures{};
    for (int i = 0; i < ScenePictureCount; ++i) {
      // Each picture is scaled to the size the scene chose, so the opaque pixels checked below are
      // the ones drawn at this zoom.
      zoomed.push_back(natural[i]->Scaled(scene.Pictures[i].Width, scene.Pictures[i].Height));
    }
    // Pointers are taken only after every push_back, because a growing vector may move its
    // pictures.
    for (int i = 0; i < ScenePictureCount; ++i) pictures[i] = &zoomed[i];

    TChangedLevels levels;
    levels.SetPictures(pictures);
    for (int round = 0; round < 60; ++round) {
      // One to MaxLevels levels, often a square and its neighbour, sometimes one twice.
      struct TLevel {
        int32_t X, Y, Z;
      };
      std::vector<TLevel> changed{{static_cast<int32_t>(random() % 7),
                                   static_cast<int32_t>(random() % 6),
                                   static_cast<int32_t>(random() % 5)}};
      // At most MaxLevels, so Take is expected to return bands and not the whole region.
      const size_t count = 1 + random() % TChangedLevels::MaxLevels;
      while (changed.size() < count) {
        // Each new level neighbours an earlier one, with each coordinate moved by -1, 0 or +1 and
        // clamped into the 7 by 6 by 5 room. It may repeat a level already listed.
        const TLevel& last = changed[random() % changed.size()];
        changed.push_back(
            {std::clamp<int32_t>(last.X + static_cast<int32_t>(random() % 3) - 1, 0, 6),
             std::clamp<int32_t>(last.Y + static_cast<int32_t>(random() % 3) - 1, 0, 5),
             std::clamp<int32_t>(last.Z + static_cast<int32_t>(random() % 3) - 1, 0, 4)});
      }
      for (const TLevel& level : changed) levels.Add(scene, level.X, level.Y, level.Z);
      const std::vector<QRect>& bands = levels.Take(shown);

      // Counts how many bands hold each pixel of the image.
      std::vector<int> composed(static_cast<size_t>(shown.width() * shown.height()), 0);
      for (const QRect& band : bands) {
        ASSERT_TRUE(shown.contains(band)) << "band outside the image";
        for (int y = band.top(); y <= band.bottom(); ++y) {
          for (int x = band.left(); x <= band.right(); ++x) ++composed[y * shown.width() + x];
        }
      }
      int twice = 0, missed = 0;
      for (const int times : composed) twice += times > 1;
      for (const TLevel& level : changed) {
        const auto places = scene.LevelPlaces(level.X, level.Y, level.Z);
        for (int i = 0; i < ScenePictureCount; ++i) {
          for (int y = 0; y < zoomed[i].Height(); ++y) {
            for (int x = 0; x < zoomed[i].Width(); ++x) {
              if (!zoomed[i].Opaque(x, y)) continue;
              // places[i] is where picture i of this level lands in the image; an opaque pixel
              // that no band holds counts as missed.
              missed += composed[(places[i].Y + y) * shown.width() + places[i].X + x] == 0;
            }
          }
        }
      }
      EXPECT_EQ(twice, 0) << "round " << round;
      EXPECT_EQ(missed, 0) << "round " << round;
    }
  }
}

// Past MaxLevels the whole region is composed, as one band.
TEST(ChangedLevelsTest, TooManyLevelsTakeTheWholeRegion) {
  const TObjekty objects(ExecutableDir());
  const TVozadPictures robot(ExecutableDir());
  TMiestnost room(12, 2, 2);
  TRoomScene scene;
  TPictureSizes sizes{};
  sizes[0] = {objects.BrickPicture.Width(), objects.BrickPicture.Height()};
  sizes[1] = {objects.MarkPicture.Width(), objects.MarkPicture.Height()};
  for (int i = 0; i < 4; ++i)
    sizes[2 + i] = {robot.Pictures[i].Width(), robot.Pictures[i].Height()};
  scene.SetZoom(1, sizes);
  scene.Layout(room);
  const TChangedLevels::TPictures pictures{&objects.BrickPicture, &objects.MarkPicture,
                                           &robot.Pictures[0],    &robot.Pictures[1],
                                           &robot.Pictures[2],    &robot.Pictures[3]};
  TChangedLevels levels;
  levels.SetPictures(pictures);
  // The loop runs from 0 to MaxLevels inclusive, so it adds MaxLevels + 1 levels, one past the
  // limit.
  for (int32_t x = 0; x <= static_cast<int32_t>(TChangedLevels::MaxLevels); ++x) {
    levels.Add(scene, x, 0, 0);
  }
  // An offset rectangle, so the single band must be exactly this region and not the image.
  const QRect region(3, 4, 50, 60);
  const std::vector<QRect> bands = levels.Take(region);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0], region);
  // Taken, the levels are forgotten: the next redraw starts afresh.
  levels.Add(scene, 0, 0, 0);
  // With a single level added after Take, the first band is no longer the whole rectangle given.
  EXPECT_NE(levels.Take(QRect(0, 0, 2000, 2000)).front(), QRect(0, 0, 2000, 2000));
}

}  // namespace
