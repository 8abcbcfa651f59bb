// Multi-view face detection over OpenCV's cascade classifier: the frontal cascade on the picture,
// the profile cascade on the picture and on its mirror image (profiles facing the other way),
// with hits of several views on one face merged into the first.
#include "facedetect/FaceDetectLayer.h"

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#ifndef QUILLMARK_DEFAULT_CASCADE_DIR
#error "QUILLMARK_DEFAULT_CASCADE_DIR must name the folder of OpenCV's Haar cascades"
#endif

namespace facedetect {
namespace {

constexpr char kFrontalCascade[] = "haarcascade_frontalface_alt2.xml";
constexpr char kProfileCascade[] = "haarcascade_profileface.xml";

cv::CascadeClassifier LoadCascade(const std::string& folder, const char* name) {
  const std::string path = folder + "/" + name;
  cv::CascadeClassifier cascade;
  if (!cascade.load(path))
    cv::error(cv::Error::StsObjectNotFound, "cannot load the face cascade " + path,
              "facedetect_multiview_reinforce", __FILE__, __LINE__);
  return cascade;
}

// A classifier keeps scratch state while it detects, so every thread has its own pair.
struct Cascades {
  cv::CascadeClassifier Frontal;
  cv::CascadeClassifier Profile;
  Cascades() {
    const std::string folder = CascadeDir();
    Frontal = LoadCascade(folder, kFrontalCascade);
    Profile = LoadCascade(folder, kProfileCascade);
  }
};

Cascades& ThreadCascades() {
  thread_local Cascades cascades;
  return cascades;
}

// Two hits are one face when they share at least half of the smaller one.
bool SameFace(const cv::Rect& a, const cv::Rect& b) {
  const double shared = (a & b).area();
  return shared * 2.0 >= std::min(a.area(), b.area());
}

void AddFaces(const std::vector<cv::Rect>& found, std::vector<cv::Rect>& faces) {
  for (const cv::Rect& face : found) {
    const bool bKnown = std::any_of(faces.begin(), faces.end(),
                                    [&](const cv::Rect& kept) { return SameFace(face, kept); });
    if (!bKnown) faces.push_back(face);
  }
}

bool FitsRecord(const cv::Rect& face) {
  constexpr int kMax = std::numeric_limits<int16_t>::max();
  constexpr int kMin = std::numeric_limits<int16_t>::min();
  return face.x >= kMin && face.x <= kMax && face.y >= kMin && face.y <= kMax && face.width >= 0 &&
         face.width <= kMax && face.height >= 0 && face.height <= kMax;
}

// The result of the calling thread, as bytes that hold the count and the records.
struct Result {
  alignas(int) unsigned char Bytes[kResultBytes];
};

int* StoreResult(const std::vector<cv::Rect>& faces) {
  thread_local Result result;
  int32_t count = 0;
  for (const cv::Rect& face : faces) {
    if (count == kMaxFaces) break;
    if (!FitsRecord(face)) continue;
    const int16_t record[6] = {static_cast<int16_t>(face.x),
                               static_cast<int16_t>(face.y),
                               static_cast<int16_t>(face.width),
                               static_cast<int16_t>(face.height),
                               0,
                               0};
    std::memcpy(result.Bytes + 4 + static_cast<size_t>(count) * kRecordBytes, record, kRecordBytes);
    ++count;
  }
  std::memcpy(result.Bytes, &count, sizeof count);
  return reinterpret_cast<int*>(result.Bytes);
}

}  // namespace

std::string CascadeDir() {
  const char* folder = std::getenv(kCascadeDirVariable);
  if (folder == nullptr || folder[0] == '\0') return QUILLMARK_DEFAULT_CASCADE_DIR;
  // Cascades come from an installed folder, never from wherever the caller happens to run.
  if (folder[0] != '/')
    cv::error(cv::Error::StsBadArg,
              std::string(kCascadeDirVariable) + " is not an absolute path: " + folder,
              "facedetect_multiview_reinforce", __FILE__, __LINE__);
  return folder;
}

}  // namespace facedetect

int* facedetect_multiview_reinforce(const unsigned char* grey, int width, int height, int step,
                                    float scale, int minNeighbours, int minObjectWidth,
                                    int maxObjectWidth) {
  CV_Assert(grey != nullptr && width > 0 && height > 0 && step >= width);
  CV_Assert(std::isfinite(scale));
  facedetect::Cascades& cascades = facedetect::ThreadCascades();
  // The classifier only reads the picture; the header is not written through.
  const cv::Mat picture(height, width, CV_8UC1, const_cast<unsigned char*>(grey),
                        static_cast<size_t>(step));
  const cv::Size minSize(minObjectWidth, minObjectWidth);
  const cv::Size maxSize(maxObjectWidth, maxObjectWidth);

  std::vector<cv::Rect> faces;
  std::vector<cv::Rect> found;
  cascades.Frontal.detectMultiScale(picture, found, scale, minNeighbours, 0, minSize, maxSize);
  facedetect::AddFaces(found, faces);
  cascades.Profile.detectMultiScale(picture, found, scale, minNeighbours, 0, minSize, maxSize);
  facedetect::AddFaces(found, faces);

  cv::Mat mirror;
  cv::flip(picture, mirror, 1);
  cascades.Profile.detectMultiScale(mirror, found, scale, minNeighbours, 0, minSize, maxSize);
  for (cv::Rect& face : found) face.x = width - face.x - face.width;
  facedetect::AddFaces(found, faces);

  return facedetect::StoreResult(faces);
}
