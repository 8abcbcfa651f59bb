// The sliding-histogram, multi-threaded quantisation against the straight one that builds every
// window's histogram afresh.
#include "Schedules.h"
#include "base/IntensityBins.h"

namespace quillmark::test {
namespace {

using IntensityBinsSchedule = ScheduleTest;

TEST_F(IntensityBinsSchedule, FastMatchesStraight) {
  struct Case {
    int Radius, Levels;
  };
  // The clamped values 0 and 9, levels 300, and windows wider than some of the pictures.
  const Case cases[] = {{1, 1}, {3, 20}, {8, 255}, {0, 300}, {9, 7}};
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const Case& c : cases)
      for (const BinMean mean : {BinMean::Round, BinMean::Truncate}) {
        SCOPED_TRACE(::testing::Message() << size << " radius " << c.Radius << " levels "
                                          << c.Levels << " round " << (mean == BinMean::Round));
        EXPECT_TRUE(Identical(
            QuantizeIntensityBins(picture, c.Radius, c.Levels, mean),
            QuantizeIntensityBins(picture, c.Radius, c.Levels, mean, Schedule::Straight)));
      }
  }
}

}  // namespace
}  // namespace quillmark::test
