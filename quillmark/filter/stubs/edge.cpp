// Edge map and high-pass sharpening.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL FindEdge(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride) {
  QM_NOT_BUILT("FindEdge", src, dst, width, height, stride);
}

void QM_CALL HighPassSharpen(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, float, int) {
  QM_NOT_BUILT("HighPassSharpen", src, dst, width, height, stride);
}

}  // extern "C"
