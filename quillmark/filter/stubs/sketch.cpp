// Colour-dodge sketch.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL Sketch(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    double) {
  QM_NOT_BUILT("Sketch", src, dst, width, height, stride);
}

}  // extern "C"
