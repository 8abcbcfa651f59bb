// Spectra for the Fourier-domain solvers: the transfer function of a small kernel and the
// transform of a zero-padded image. Internal to the library.
#pragma once

#include <opencv2/core.hpp>

namespace quillmark {

// The optical transfer function of `kernel` (one floating-point channel) at `size`: the kernel
// zero-padded to size, shifted so that its centre (row rows / 2, column cols / 2) sits at the
// origin, and transformed. Returns size.height x size.width, two channels (real, imaginary) of
// the kernel's depth. The kernel must fit into size.
cv::Mat Psf2Otf(const cv::Mat& kernel, cv::Size size);

// The spectrum of `image` (32- or 64-bit float, any channel count, not larger than size)
// zero-padded at the bottom and right to exactly `size`, without shift. Returns
// size.height x size.width with two channels (real, imaginary) per image channel, in order.
cv::Mat ImageDFT(const cv::Mat& image, cv::Size size);

}  // namespace quillmark
