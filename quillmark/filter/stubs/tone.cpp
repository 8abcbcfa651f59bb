// Histogram tone corrections.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL AutoLevel(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, double) {
  QM_NOT_BUILT("AutoLevel", src, dst, width, height, stride);
}

void QM_CALL AutoContrast(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, double) {
  QM_NOT_BUILT("AutoContrast", src, dst, width, height, stride);
}

}  // extern "C"
