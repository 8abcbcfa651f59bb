// Face marking: the count in blue at the top left and a red rectangle per face, drawn here on a
// copy of the picture from the detector's own answer, must be exactly what the export writes;
// on a blank picture only the count 0, on the drawn face and on a photograph one face where it is.
#include "PixelBuffers.h"
#include "facedetect/FaceDetectLayer.h"
#include "facedetect/FacePictures.h"
#include "quillmark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quillmark::test {
namespace {

constexpr float kScale = 1.1f;
constexpr int kNeighbours = 3, kMinWidth = 20, kMaxWidth = 0;

cv::Mat Mark(const cv::Mat& picture, int channels) {
  cv::Mat source;
  if (channels == 4)
    cv::cvtColor(picture, source, cv::COLOR_BGR2BGRA);
  else
    source = picture.clone();
  cv::Mat destination(picture.size(), source.type(), cv::Scalar::all(0x5C));
  FaceDetect(source.data, destination.data, picture.cols, picture.rows, int(source.step), kScale,
             kNeighbours, kMinWidth, kMaxWidth);
  if (channels == 4) {
    std::vector<cv::Mat> planes;
    cv::split(destination, planes);
    EXPECT_EQ(cv::countNonZero(planes[3] != 0x5C), 0) << "alpha written";
    cv::cvtColor(destination, destination, cv::COLOR_BGRA2BGR);
  }
  return destination;
}

// The faces the detector reports for the picture.
std::vector<cv::Rect> DetectorFaces(const cv::Mat& picture) {
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  const int* result = facedetect_multiview_reinforce(
      grey.data, grey.cols, grey.rows, int(grey.step), kScale, kNeighbours, kMinWidth, kMaxWidth);
  std::vector<cv::Rect> faces;
  for (int i = 0; i < result[0]; ++i) {
    int16_t record[6];
    std::memcpy(record, reinterpret_cast<const char*>(result) + 4 + 12 * i, 12);
    faces.emplace_back(record[0], record[1], record[2], record[3]);
  }
  return faces;
}

cv::Mat Expected(const cv::Mat& picture, const std::vector<cv::Rect>& faces) {
  cv::Mat marked = picture.clone();
  cv::putText(marked, std::to_string(faces.size()) + " faces detected", cv::Point(20, 40),
              cv::FONT_HERSHEY_COMPLEX, 1.0, cv::Scalar(255, 0, 0), 2, cv::LINE_8);
  for (const cv::Rect& face : faces) cv::rectangle(marked, face, cv::Scalar(0, 0, 255), 1);
  return marked;
}

double Difference(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF); }

TEST(FaceDetect, BlankPictureGetsOnlyTheCountZero) {
  for (const cv::Size size : {cv::Size(320, 120), cv::Size(30, 25)}) {
    SCOPED_TRACE(size);
    const cv::Mat blank(size, CV_8UC3, cv::Scalar(20, 200, 90));
    for (const int channels : {3, 4}) {
      const cv::Mat marked = Mark(blank, channels);
      EXPECT_EQ(Difference(marked, Expected(blank, {})), 0.0);
      EXPECT_GT(Difference(marked, blank), 0.0) << "no text";
    }
  }
}

TEST(FaceDetect, MarksTheDrawnFace) {
  const cv::Rect where(140, 60, 110, 110);
  const cv::Mat picture = FacePicture(cv::Size(300, 220), where);
  const std::vector<cv::Rect> faces = DetectorFaces(picture);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_TRUE(faces[0].contains(cv::Point(195, 115)));
  EXPECT_EQ(Difference(Mark(picture, 3), Expected(picture, faces)), 0.0);
  EXPECT_EQ(Difference(Mark(picture, 4), Expected(picture, faces)), 0.0);
}

TEST(FaceDetect, MarksTheFaceOfAPhotograph) {
  std::string why;
  const std::string path = SkimagePicture("astronaut.png", why);
  if (path.empty()) GTEST_SKIP() << "no photograph to look at: " << why;
  const cv::Mat photograph = cv::imread(path);
  const std::vector<cv::Rect> faces = DetectorFaces(photograph);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_TRUE(faces[0].contains(cv::Point(225, 120))) << faces[0];
  const cv::Mat marked = Mark(photograph, 3);
  EXPECT_EQ(Difference(marked, Expected(photograph, faces)), 0.0);
  // The rectangle is red where it runs over her face.
  const cv::Point corner = faces[0].tl();
  EXPECT_EQ(marked.at<cv::Vec3b>(corner.y, corner.x + faces[0].width / 2), cv::Vec3b(0, 0, 255));
}

}  // namespace
}  // namespace quillmark::test
