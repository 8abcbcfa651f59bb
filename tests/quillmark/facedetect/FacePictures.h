// Pictures with faces for the face-detection tests: a drawn face of our own that the cascades
// find, and real photographs of Debian's scikit-image package, which scripts/install-deps
// installs (nothing is fetched while the tests run).
#pragma once

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <string>

namespace quillmark::test {

// Draws a frontal face (hair, skin, brows, eyes, nose, mouth, softened) filling `where`.
inline void DrawFace(cv::Mat& canvas, const cv::Rect& where) {
  cv::Mat face(where.size(), CV_8UC3, cv::Scalar(150, 160, 170));
  const double sx = where.width / 200.0, sy = where.height / 200.0;
  const auto at = [&](double x, double y) { return cv::Point(cvRound(x * sx), cvRound(y * sy)); };
  const auto size = [&](double w, double h) { return cv::Size(cvRound(w * sx), cvRound(h * sy)); };
  cv::ellipse(face, at(100, 85), size(62, 70), 0, 0, 360, cv::Scalar(40, 50, 60), -1, cv::LINE_AA);
  cv::ellipse(face, at(100, 110), size(55, 72), 0, 0, 360, cv::Scalar(150, 180, 225), -1,
              cv::LINE_AA);
  for (const int side : {-1, 1}) {
    const double x = 100 + side * 24;
    cv::ellipse(face, at(x, 82), size(16, 4), 0, 0, 360, cv::Scalar(40, 50, 70), -1, cv::LINE_AA);
    cv::ellipse(face, at(x, 98), size(12, 6), 0, 0, 360, cv::Scalar(240, 240, 240), -1,
                cv::LINE_AA);
    cv::circle(face, at(x, 98), cvRound(5 * sx), cv::Scalar(30, 30, 40), -1, cv::LINE_AA);
  }
  cv::ellipse(face, at(100, 128), size(8, 5), 0, 0, 360, cv::Scalar(110, 140, 190), -1,
              cv::LINE_AA);
  cv::ellipse(face, at(100, 152), size(20, 6), 0, 0, 360, cv::Scalar(70, 70, 150), -1, cv::LINE_AA);
  cv::GaussianBlur(face, face, cv::Size(0, 0), 2.0 * sx);
  face.copyTo(canvas(where));
}

// A picture of the drawn face's background colour with one face in `where`.
inline cv::Mat FacePicture(cv::Size size, const cv::Rect& where) {
  cv::Mat picture(size, CV_8UC3, cv::Scalar(150, 160, 170));
  DrawFace(picture, where);
  return picture;
}

// The path of `name` (e.g. "astronaut.png") among the photographs of the python3-skimage package;
// empty when the package is not installed, `why` then says so.
inline std::string SkimagePicture(const std::string& name, std::string& why) {
  const std::filesystem::path picture =
      std::filesystem::path(QUILLMARK_TEST_PHOTOGRAPHS_DIR) / name;
  std::error_code error;
  if (std::filesystem::is_regular_file(picture, error)) return picture.string();
  why = picture.string() + " is missing: scripts/install-deps installs python3-skimage";
  return {};
}

}  // namespace quillmark::test
