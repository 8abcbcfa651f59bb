// Oil paint with canvas texture.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL OilPaintWithTexture(const unsigned char* src, unsigned char* dst, int width,
                                 int height, int stride, int, int, float) {
  QM_NOT_BUILT("OilPaintWithTexture", src, dst, width, height, stride);
}

}  // extern "C"
