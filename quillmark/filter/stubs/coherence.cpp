// Coherence shock filter and its colour grading.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL CoherenceFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, int, int, float, int) {
  QM_NOT_BUILT("CoherenceFilter", src, dst, width, height, stride);
}

void QM_CALL GTA5Style(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, int, int) {
  QM_NOT_BUILT("GTA5Style", src, dst, width, height, stride);
}

}  // extern "C"
