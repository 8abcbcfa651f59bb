// L0 smoothing.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL L0Smoothing(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, float, float) {
  QM_NOT_BUILT("L0Smoothing", src, dst, width, height, stride);
}

}  // extern "C"
