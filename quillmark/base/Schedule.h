// How a filter's hand-written loops run. Every such loop is written once, straight, and then given
// a faster schedule that must produce the same bytes; the tests run both and compare. Internal to
// the library.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace quillmark {

enum class Schedule {
  Straight,  // the plain computation: one thread, the operations as first written
  Fast,      // the same results: rows in stripes on worker threads, fewer passes, vector kernels
};

// The work of one stripe of rows, in bytes touched: enough to be worth a task, small enough that
// a stripe's working images stay in the core's cache.
constexpr double kStripeBytes = 256.0 * 1024;

// How ForRows cuts the rows into stripes: by default OpenCV chooses; a hint fixes the rows of a
// stripe, for bodies whose rows cost unlike or that set up work worth sharing among rows.
struct Stripes {
  int Rows = 0;  // rows a stripe; 0 lets OpenCV choose

  // Stripes of `rows` rows (at least one).
  static Stripes OfRows(int rows) { return Stripes{std::max(rows, 1)}; }
  // Stripes of about kStripeBytes of work, `rowBytes` being the work of one row.
  static Stripes OfBytes(double rowBytes) {
    return OfRows(int(std::clamp(kStripeBytes / std::max(rowBytes, 1.0), 1.0, double(1 << 30))));
  }
};

// Runs `body(begin, end)` over the rows [0, rows): as one range in this thread for Straight; for
// Fast in stripes as `stripes` says on OpenCV's worker threads (one after the other when OpenCV
// runs one thread). The body must treat its rows independently of each other, and stripes must
// write disjoint rows.
template <class Body>
void ForRows(int rows, Schedule schedule, Stripes stripes, Body&& body) {
  if (rows <= 0) return;
  if (schedule == Schedule::Straight || rows < 2) {
    body(0, rows);
    return;
  }
  if (stripes.Rows <= 0) {
    cv::parallel_for_(cv::Range(0, rows),
                      [&](const cv::Range& range) { body(range.start, range.end); });
    return;
  }
  const int stripeRows = stripes.Rows;
  const int count = (rows + stripeRows - 1) / stripeRows;
  if (count == 1) {
    body(0, rows);
    return;
  }
  cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
    for (int stripe = range.start; stripe < range.end; ++stripe)
      body(stripe * stripeRows, std::min(rows, (stripe + 1) * stripeRows));
  });
}

// The same with OpenCV choosing the stripes: for bodies whose rows cost alike.
template <class Body>
void ForRows(int rows, Schedule schedule, Body&& body) {
  ForRows(rows, schedule, Stripes{}, std::forward<Body>(body));
}

// Runs body(i) for every i in [0, count): side by side on OpenCV's worker threads for the fast
// schedule, one after another for the straight one. The tasks must write disjoint data. When
// tasks fail, the error of the first of them in order leaves, as it would one after another.
template <class Body>
void ForTasks(int count, Schedule schedule, Body&& body) {
  if (schedule == Schedule::Straight || count < 2) {
    for (int i = 0; i < count; ++i) body(i);
    return;
  }
  std::vector<std::exception_ptr> errors(static_cast<size_t>(count));
  cv::parallel_for_(cv::Range(0, count), [&](const cv::Range& range) {
    for (int i = range.start; i < range.end; ++i) {
      try {
        body(i);
      } catch (...) {
        errors[static_cast<size_t>(i)] = std::current_exception();
      }
    }
  });
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

}  // namespace quillmark
