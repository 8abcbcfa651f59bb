// How a routine with two versions runs: the straight one (plain loops on one thread, written as
// its rule reads) or the fast one (rows spread over OpenCV's threads, fewer passes). Both give the
// same result; the straight one stays for the tests that hold the fast one to it. Internal to the
// library.
#pragma once

#include <opencv2/core.hpp>

#include <exception>
#include <vector>

namespace quillmark {

enum class Schedule { Straight, Fast };

// Runs body(begin, end) over the rows [0, rows): in stripes on OpenCV's worker threads for the
// fast schedule, in one piece for the straight one. Stripes must write disjoint rows.
template <class Body>
void ForRows(int rows, Schedule schedule, Body&& body) {
  if (schedule == Schedule::Straight || rows < 2) {
    body(0, rows);
    return;
  }
  cv::parallel_for_(cv::Range(0, rows),
                    [&](const cv::Range& range) { body(range.start, range.end); });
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

// As ForRows, in about rows / minRows stripes of consecutive rows (at least one): for bodies that
// set up per-stripe work worth sharing among several rows.
template <class Body>
void ForRowBlocks(int rows, int minRows, Schedule schedule, Body&& body) {
  if (schedule == Schedule::Straight || rows < 2 * minRows) {
    body(0, rows);
    return;
  }
  cv::parallel_for_(
      cv::Range(0, rows), [&](const cv::Range& range) { body(range.start, range.end); },
      static_cast<double>(rows / minRows));
}

}  // namespace quillmark
