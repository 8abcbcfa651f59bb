// Boundary-constraint dehazing.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL BoundDehaze(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int, float, float, float) {
  QM_NOT_BUILT("BoundDehaze", src, dst, width, height, stride);
}

void QM_CALL DenseDehaze(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int, float, float, float) {
  QM_NOT_BUILT("DenseDehaze", src, dst, width, height, stride);
}

void QM_CALL TSmoothing(const unsigned char* src, unsigned char* dst, int width, int height,
                        int stride, int, float, float, float) {
  QM_NOT_BUILT("TSmoothing", src, dst, width, height, stride);
}

}  // extern "C"
