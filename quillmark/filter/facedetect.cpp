// Face marking: the faces the detector finds, enclosed in red rectangles, and their count written
// in blue in the top-left corner of a copy of the picture.
#include "base/Frame.h"
#include "facedetect/FaceDetectLayer.h"
#include "quillmark.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstring>

namespace quillmark {
namespace {

cv::Rect FaceRecord(const int* result, int index) {
  int16_t record[6];
  std::memcpy(record,
              reinterpret_cast<const unsigned char*>(result) + 4 +
                  static_cast<size_t>(index) * facedetect::kRecordBytes,
              sizeof record);
  return cv::Rect(record[0], record[1], record[2], record[3]);
}

cv::Mat MarkFaces(const cv::Mat& image, float scale, int minNeighbours, int minFaceWidth,
                  int maxFaceWidth) {
  cv::Mat marked = image.clone();
  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  const int* result =
      facedetect_multiview_reinforce(grey.data, grey.cols, grey.rows, static_cast<int>(grey.step),
                                     scale, minNeighbours, minFaceWidth, maxFaceWidth);
  const int count = result != nullptr ? result[0] : 0;
  cv::putText(marked, cv::format("%d faces detected", count), cv::Point(20, 40),
              cv::FONT_HERSHEY_COMPLEX, 1.0, cv::Scalar(255, 0, 0), 2, 8, false);
  for (int i = 0; result != nullptr && i < result[0]; ++i)
    cv::rectangle(marked, FaceRecord(result, i), cv::Scalar(0, 0, 255), 1, 8, 0);
  return marked;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL FaceDetect(const unsigned char* src, unsigned char* dst, int width, int height,
                        int stride, float scale, int minNeighbours, int minFaceWidth,
                        int maxFaceWidth) {
  quillmark::RunFilter("FaceDetect", src, dst, width, height, stride, [&](const cv::Mat& image) {
    // A step between scales larger than the picture leaves nothing to look at after the first.
    QM_ASSERT(std::isfinite(scale) && scale <= quillmark::LargerSide(image), "FaceDetect");
    return quillmark::MarkFaces(image, scale, minNeighbours, minFaceWidth, maxFaceWidth);
  });
}

}  // extern "C"
