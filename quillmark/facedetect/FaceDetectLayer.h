// The face detector the face-marking filter calls: frontal faces and profiles facing either way,
// found by OpenCV's cascade classifier with the Haar cascades installed with OpenCV.
#pragma once

#include <cstddef>
#include <string>

namespace facedetect {

// Most faces one result holds; further faces are left out.
constexpr int kMaxFaces = 1024;

// Bytes of a result: the face count (32-bit int), then per face six signed 16-bit values: x, y,
// width and height of the face rectangle, two reserved values (0).
constexpr size_t kRecordBytes = 12;
constexpr size_t kResultBytes = 4 + kMaxFaces * kRecordBytes;

// The environment variable naming the cascade folder (an absolute path) in place of the one
// fixed when the library was built.
constexpr char kCascadeDirVariable[] = "QUILLMARK_CASCADE_DIR";

// The cascade folder the detector loads from; raises cv::Exception for a relative override.
std::string CascadeDir();

}  // namespace facedetect

// Finds faces in an 8-bit grey picture of `step` bytes a row. `scale` (> 1) is the factor
// between the window sizes searched, `minNeighbours` the number of overlapping hits a face
// needs, and faces are between `minObjectWidth` and `maxObjectWidth` pixels wide (0: no upper
// limit). Returns the result laid out as above; it belongs to the detector and stays valid until
// the next call on the same thread. Faces whose position or size does not fit 16 bits are left
// out. Safe to call from several threads; a cascade that cannot be loaded, or a bad picture,
// raises cv::Exception.
int* facedetect_multiview_reinforce(const unsigned char* grey, int width, int height, int step,
                                    float scale, int minNeighbours, int minObjectWidth,
                                    int maxObjectWidth);
