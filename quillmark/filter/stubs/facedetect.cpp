// Face detection.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL FaceDetect(const unsigned char* src, unsigned char* dst, int width, int height,
                        int stride, float, int, int, int) {
  QM_NOT_BUILT("FaceDetect", src, dst, width, height, stride);
}

}  // extern "C"
