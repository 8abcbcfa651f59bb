// The face detector on real photographs (a frontal face, a profile facing the other way), on the
// drawn face and on blank pictures; its result layout, its limits (a full result, coordinates
// past 16 bits), its cascade folder, and calls from several threads.
#include "facedetect/FaceDetectLayer.h"
#include "facedetect/FacePictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

namespace quillmark::test {
namespace {

// Runs the exported detector over pictures whose faces are known and checks how many it reports
// and where. Detect makes the call for every test but the refusals: it turns colour into grey,
// calls the layer and unpacks the raw result into a Faces, whose Rects and Reserved share one
// index. The tests compare mostly centres, with some leeway, since a detected box need not have
// the exact size of the face. WithCascadeDir runs work on a fresh thread, because the folder
// variable has to be set before the cascades are loaded.
struct Faces {
  int Count = 0;
  std::vector<cv::Rect> Rects;
  std::vector<std::pair<int, int>> Reserved;
};

// A single-channel picture is passed on as it is, with its own step, so a view into a wider matrix
// reaches the layer with its padding; three channels are converted into a new matrix first. The
// records are copied out before returning, so a Faces does not depend on the result memory
// afterwards.
Faces Detect(const cv::Mat& bgr, float scale = 1.1f, int neighbours = 3, int minWidth = 20,
             int maxWidth = 0) {
  cv::Mat grey;
  if (bgr.channels() == 3)
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  else
    grey = bgr;
  const int* result = facedetect_multiview_reinforce(
      grey.data, grey.cols, grey.rows, int(grey.step), scale, neighbours, minWidth, maxWidth);
  EXPECT_NE(result, nullptr);
  Faces faces;
  faces.Count = result[0];
  for (int i = 0; i < faces.Count; ++i) {
    int16_t record[6];
    // The count takes the first 4 bytes and a record is six 16-bit numbers, 12 bytes, so face 2
    // starts at byte 4 + 12 * 2 = 28.
    std::memcpy(record, reinterpret_cast<const char*>(result) + 4 + 12 * i, 12);
    faces.Rects.emplace_back(record[0], record[1], record[2], record[3]);
    faces.Reserved.emplace_back(record[4], record[5]);
  }
  return faces;
}

cv::Point Centre(const cv::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(FaceDetectLayer, FindsTheFrontalFaceOfAPhotograph) {
  std::string why;
  const std::string path = SkimagePicture("astronaut.png", why);
  ASSERT_FALSE(path.empty()) << why;
  const Faces faces = Detect(cv::imread(path));
  // The frontal and the profile cascade both find her face: one face.
  ASSERT_EQ(faces.Count, 1);
  // The right and bottom edges do not count as inside, so the centre must lie in columns 190 to
  // 259 and rows 85 to 154.
  EXPECT_TRUE(cv::Rect(190, 85, 70, 70).contains(Centre(faces.Rects[0]))) << faces.Rects[0];
  EXPECT_GT(faces.Rects[0].width, 60);
  EXPECT_LT(faces.Rects[0].width, 140);
  EXPECT_EQ(faces.Reserved[0], std::make_pair(0, 0));
}

TEST(FaceDetectLayer, FindsAProfileFacingEitherWay) {
  std::string why;
  const std::string path = SkimagePicture("camera.png", why);
  ASSERT_FALSE(path.empty()) << why;
  const cv::Mat photograph = cv::imread(path);
  // The camera man looks to the right; the profile cascade finds him on the mirror image.
  const Faces faces = Detect(photograph);
  ASSERT_EQ(faces.Count, 1);
  EXPECT_TRUE(cv::Rect(190, 105, 75, 75).contains(Centre(faces.Rects[0]))) << faces.Rects[0];
  cv::Mat mirrored;
  cv::flip(photograph, mirrored, 1);
  // Mirrored, the direct profile finds him, about where the mirror of the first face is.
  const Faces again = Detect(mirrored);
  ASSERT_EQ(again.Count, 1);
  cv::Rect expected = faces.Rects[0];
  // Flipping moves the right edge of the box to the left: in a picture 500 wide, x 190 with width
  // 60 becomes 500 - 190 - 60 = 250. The two detections come from different passes, so more than
  // half the area in common is enough.
  expected.x = photograph.cols - expected.x - expected.width;
  EXPECT_GT((again.Rects[0] & expected).area(), expected.area() / 2) << again.Rects[0];
}

TEST(FaceDetectLayer, FindsTheDrawnFaceAndNothingOnBlankPictures) {
  for (const cv::Rect& where : {cv::Rect(60, 40, 100, 100), cv::Rect(10, 90, 48, 48)}) {
    SCOPED_TRACE(where);
    const Faces faces = Detect(FacePicture(cv::Size(240, 180), where));
    ASSERT_EQ(faces.Count, 1);
    // The leeway grows with the face: 15 pixels for the one 100 wide, 7.2 for the one 48 wide.
    EXPECT_LE(cv::norm(Centre(faces.Rects[0]) - Centre(where)), where.width * 0.15);
    EXPECT_GT(faces.Rects[0].width, where.width / 2);
    EXPECT_LT(faces.Rects[0].width, where.width * 3 / 2);
  }
  EXPECT_EQ(Detect(cv::Mat(180, 240, CV_8UC3, cv::Scalar(150, 160, 170))).Count, 0);
  EXPECT_EQ(Detect(cv::Mat(180, 240, CV_8UC3, cv::Scalar::all(0))).Count, 0);
  // Too small for the face, or a size window that leaves it out.
  EXPECT_EQ(
      Detect(FacePicture(cv::Size(240, 180), cv::Rect(60, 40, 100, 100)), 1.1f, 3, 20, 50).Count,
      0);
}

TEST(FaceDetectLayer, ReadsRowsByTheirStep) {
  const cv::Mat picture = FacePicture(cv::Size(200, 150), cv::Rect(50, 25, 90, 90));
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  // Rows here are 260 bytes apart while the picture uses 200 of them. The view must stay
  // single-channel: Detect would convert a colour view into a new matrix and the padding would
  // never reach the layer.
  cv::Mat wide(150, 260, CV_8UC1, cv::Scalar(0));
  grey.copyTo(wide(cv::Rect(0, 0, 200, 150)));
  const Faces plain = Detect(grey);
  const Faces padded = Detect(wide(cv::Rect(0, 0, 200, 150)));
  ASSERT_EQ(plain.Count, 1);
  ASSERT_EQ(padded.Count, 1);
  EXPECT_EQ(plain.Rects[0], padded.Rects[0]);
}

TEST(FaceDetectLayer, HoldsAtMostAFullResult) {
  // More drawn faces than a result holds, on a grid of small cells.
  constexpr int kCell = 30, kColumns = 33, kRows = 32;
  static_assert(kColumns * kRows > facedetect::kMaxFaces);
  cv::Mat picture(kRows * kCell, kColumns * kCell, CV_8UC3, cv::Scalar(150, 160, 170));
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      DrawFace(picture, cv::Rect(x * kCell + 2, y * kCell + 2, kCell - 4, kCell - 4));
  // The faces are 26 pixels wide in cells of 30, so the size window of 20 to 30 admits them and
  // keeps out boxes spanning several cells.
  const Faces faces = Detect(picture, 1.1f, 3, 20, kCell);
  EXPECT_EQ(faces.Count, facedetect::kMaxFaces);
  for (const cv::Rect& face : faces.Rects) {
    const cv::Point centre = Centre(face);
    // A face in column 2 starts at x 62 and has its centre at 75, which leaves 15 in its cell. A
    // box lying across two cells would leave a remainder near 0 or 29 and fail.
    EXPECT_NEAR(centre.x % kCell, kCell / 2, 5) << face;
    EXPECT_NEAR(centre.y % kCell, kCell / 2, 5) << face;
  }
}

TEST(FaceDetectLayer, LeavesOutFacesPastSixteenBits) {
  cv::Mat picture(120, 33000, CV_8UC3, cv::Scalar(150, 160, 170));
  DrawFace(picture, cv::Rect(100, 20, 80, 80));
  // The largest 16-bit coordinate is 32767. Stored in a record, x 32850 would wrap to -32686, so
  // this face has to be dropped and the one at x 100 kept.
  DrawFace(picture, cv::Rect(32850, 20, 80, 80));
  const Faces faces = Detect(picture, 1.2f, 3, 60, 100);
  ASSERT_EQ(faces.Count, 1);
  EXPECT_LT(faces.Rects[0].x, 200);
}

TEST(FaceDetectLayer, CallsFromSeveralThreadsAgree) {
  const cv::Mat pictures[] = {FacePicture(cv::Size(240, 180), cv::Rect(60, 40, 100, 100)),
                              FacePicture(cv::Size(160, 160), cv::Rect(20, 30, 64, 64)),
                              cv::Mat(100, 100, CV_8UC3, cv::Scalar::all(90))};
  std::vector<Faces> serial;
  for (const cv::Mat& picture : pictures) serial.push_back(Detect(picture));
  std::vector<std::thread> threads;
  // Sized before any thread starts, so the outer vector never moves and each thread appends only
  // to its own element, without a lock.
  std::vector<std::vector<Faces>> found(6);
  for (size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&, t] {
      // Thread 4 takes pictures 1, 2, 0, 1: the threads work on different pictures at once, and
      // each one changes picture size between calls.
      for (int round = 0; round < 4; ++round) found[t].push_back(Detect(pictures[(t + round) % 3]));
    });
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < found.size(); ++t)
    for (int round = 0; round < 4; ++round) {
      const Faces& want = serial[(t + round) % 3];
      EXPECT_EQ(found[t][round].Count, want.Count);
      EXPECT_EQ(found[t][round].Rects, want.Rects);
    }
}

TEST(FaceDetectLayer, RefusesBadPictures) {
  // A valid 64 by 48 picture; each call below spoils one argument, so a refusal can only come from
  // that one. A step of 63 is too short for rows of 64 pixels.
  std::vector<unsigned char> grey(64 * 48, 100);
  EXPECT_THROW(facedetect_multiview_reinforce(nullptr, 64, 48, 64, 1.1f, 3, 20, 0), cv::Exception);
  EXPECT_THROW(facedetect_multiview_reinforce(grey.data(), 0, 48, 64, 1.1f, 3, 20, 0),
               cv::Exception);
  EXPECT_THROW(facedetect_multiview_reinforce(grey.data(), 64, -1, 64, 1.1f, 3, 20, 0),
               cv::Exception);
  EXPECT_THROW(facedetect_multiview_reinforce(grey.data(), 64, 48, 63, 1.1f, 3, 20, 0),
               cv::Exception);
  // The scale must be finite and above 1. NaN is in the list because every ordered comparison with
  // it is false, so a plain test for scale <= 1 would let it pass.
  for (const float scale : {1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()})
    EXPECT_THROW(facedetect_multiview_reinforce(grey.data(), 64, 48, 64, scale, 3, 20, 0),
                 cv::Exception)
        << scale;
}

// Runs `work` on a new thread (which loads its own cascades) with the cascade folder variable
// set to `folder`; returns the error OpenCV raised, if any.
std::optional<std::string> WithCascadeDir(const char* folder, const std::function<void()>& work) {
  setenv(facedetect::kCascadeDirVariable, folder, 1);
  std::optional<std::string> error;
  std::thread([&] {
    try {
      work();
    } catch (const cv::Exception& e) {
      // Caught inside the thread, since an exception leaving a thread's function ends the process.
      // The join below makes the message visible to the caller and keeps the variable set until
      // the work is done.
      error = e.err;
    }
  }).join();
  unsetenv(facedetect::kCascadeDirVariable);
  return error;
}

TEST(FaceDetectLayer, LoadsTheCascadesFromTheFolderTheVariableNames) {
  namespace fs = std::filesystem;
  const cv::Mat picture = FacePicture(cv::Size(240, 180), cv::Rect(60, 40, 100, 100));
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path copy = fs::temp_directory_path() / ("cascades-" + std::to_string(getpid()));
  fs::create_directories(copy);
  for (const char* name : {"haarcascade_frontalface_alt2.xml", "haarcascade_profileface.xml"})
    fs::copy_file(fs::path(facedetect::CascadeDir()) / name, copy / name,
                  fs::copy_options::overwrite_existing);
  // Starts at -1 so that work that never finished is told apart from a picture without faces.
  int count = -1;
  EXPECT_EQ(WithCascadeDir(copy.c_str(), [&] { count = Detect(picture).Count; }), std::nullopt);
  EXPECT_EQ(count, 1);

  // A folder without them, and a folder relative to wherever the caller runs, are errors.
  fs::remove(copy / "haarcascade_profileface.xml");
  // This needs the new thread: the one before had loaded both cascades while the file was still
  // there.
  const std::optional<std::string> missing = WithCascadeDir(copy.c_str(), [&] { Detect(picture); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("haarcascade_profileface.xml"), std::string::npos) << *missing;
  const std::optional<std::string> relative = WithCascadeDir("cascades", [&] { Detect(picture); });
  ASSERT_TRUE(relative.has_value());
  EXPECT_NE(relative->find("absolute"), std::string::npos) << *relative;
  fs::remove_all(copy);
}

}  // namespace
}  // namespace quillmark::test
