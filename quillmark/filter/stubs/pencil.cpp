// Pencil drawing.
// Placeholder until the family's filter is built: checks the head and the texture, then reports
// "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

void QM_CALL Quillmark(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, const unsigned char* tex, int texWidth, int texHeight,
                       int texStride, int, int, double) {
  quillmark::CheckHead("Quillmark", src, dst, width, height, stride);
  quillmark::CheckBuffer("Quillmark", tex, texWidth, texHeight, texStride);
  quillmark::RaiseNotBuilt("Quillmark", __FILE__, __LINE__);
}

void QM_CALL ColorQuillmark(const unsigned char* src, unsigned char* dst, int width, int height,
                            int stride, const unsigned char* tex, int texWidth, int texHeight,
                            int texStride, int, int, double) {
  quillmark::CheckHead("ColorQuillmark", src, dst, width, height, stride);
  quillmark::CheckBuffer("ColorQuillmark", tex, texWidth, texHeight, texStride);
  quillmark::RaiseNotBuilt("ColorQuillmark", __FILE__, __LINE__);
}

}  // extern "C"
