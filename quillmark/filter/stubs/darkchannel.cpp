// Dark-channel dehazing.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL HazeRemoval(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int, float, float, float, float) {
  QM_NOT_BUILT("HazeRemoval", src, dst, width, height, stride);
}

void QM_CALL DarkChannelDeHaze(const unsigned char* src, unsigned char* dst, int width, int height,
                               int stride, int, int, double, float, float) {
  QM_NOT_BUILT("DarkChannelDeHaze", src, dst, width, height, stride);
}

}  // extern "C"
