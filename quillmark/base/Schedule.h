// How a filter's hand-written loops run. Every such loop is written once, straight, and then given
// a faster schedule that must produce the same bytes; the tests run both and compare. Internal to
// the library.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>

namespace quillmark {

enum class Schedule {
  Straight,  // the plain computation: one thread, the operations as first written
  Fast,      // the same results: rows in stripes on worker threads, fewer passes, vector kernels
};

// The work of one stripe of rows, in bytes touched: enough to be worth a task, small enough that
// a stripe's working images stay in the core's cache.
constexpr double kStripeBytes = 256.0 * 1024;

// Runs `body(cv::Range)` over the rows [0, rows): as one range in this thread for Straight; for
// Fast in stripes of about kStripeBytes, given `rowBytes` as the work of one row, on OpenCV's
// worker threads (one after the other when OpenCV runs one thread). The body must treat its rows
// independently of each other.
template <class Body>
void ForRows(Schedule schedule, int rows, double rowBytes, const Body& body) {
  if (rows <= 0) return;
  const int stripeRows = int(std::clamp(kStripeBytes / std::max(rowBytes, 1.0), 1.0, double(rows)));
  const int stripes = (rows + stripeRows - 1) / stripeRows;
  if (schedule == Schedule::Straight || stripes == 1) {
    body(cv::Range(0, rows));
    return;
  }
  cv::parallel_for_(cv::Range(0, stripes), [&](const cv::Range& range) {
    for (int stripe = range.start; stripe < range.end; ++stripe)
      body(cv::Range(stripe * stripeRows, std::min(rows, (stripe + 1) * stripeRows)));
  });
}

}  // namespace quillmark
