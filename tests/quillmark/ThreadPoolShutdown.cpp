// At the end of a quillmark test program, waits until the worker threads of OpenCV's pool (TBB)
// have ended, so that LeakSanitizer's check at exit never meets threads that are still winding
// down (its tracer can crash on those).
#include <oneapi/tbb/global_control.h>

#include <gtest/gtest.h>

#include <new>

namespace {

class ThreadPoolShutdown : public ::testing::Environment {
 public:
  void SetUp() override { handle_ = oneapi::tbb::task_scheduler_handle(oneapi::tbb::attach{}); }
  void TearDown() override {
    // False only while other threads still use the pool; the exit then goes on as before.
    oneapi::tbb::finalize(handle_, std::nothrow);
  }

 private:
  oneapi::tbb::task_scheduler_handle handle_;
};

::testing::Environment* const kThreadPoolShutdown =
    ::testing::AddGlobalTestEnvironment(new ThreadPoolShutdown);

}  // namespace
