// Texture overlays.
// Placeholder until the family's filter is built: checks the head, then reports "not implemented".
#include "base/Frame.h"
#include "quillmark.h"

extern "C" {

// Gives the texture overlay exports bodies that only pass their name, buffers and geometry to
// QM_NOT_BUILT. No body reads the strength, so even a NaN goes unexamined here.
// filter/textureoverlay.cpp defines the same C symbols, so a binary can link only one of the two
// files.
void QM_CALL VudoCQ(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    float) {
  QM_NOT_BUILT("VudoCQ", src, dst, width, height, stride);
}

void QM_CALL VudoLifeSketch(const unsigned char* src, unsigned char* dst, int width, int height,
                            int stride, float) {
  QM_NOT_BUILT("VudoLifeSketch", src, dst, width, height, stride);
}

void QM_CALL VudoSnow(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride, float) {
  QM_NOT_BUILT("VudoSnow", src, dst, width, height, stride);
}

// The unnamed float keeps the signature equal to the built filter's, so callers stay unchanged
// when one file replaces the other.
void QM_CALL VudoOilPaint(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, float) {
  QM_NOT_BUILT("VudoOilPaint", src, dst, width, height, stride);
}

void QM_CALL VudoXingMang(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, float) {
  // The literal is not tied to the function's name, so a renamed or copied export needs it changed
  // by hand.
  QM_NOT_BUILT("VudoXingMang", src, dst, width, height, stride);
}

}  // extern "C"
