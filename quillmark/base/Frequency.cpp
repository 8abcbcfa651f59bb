// Kernel transfer functions and image spectra on cv::dft.
#include "base/Frequency.h"

#include <vector>

namespace quillmark {

cv::Mat Psf2Otf(const cv::Mat& kernel, cv::Size size) {
  // Transformed at exactly the requested size, not at a faster padded size: only then does the
  // spectrum sample the same frequencies as the image spectra it is combined with.
  const int width = size.width;
  const int height = size.height;
  cv::Mat padded = cv::Mat::zeros(height, width, kernel.type());
  kernel.copyTo(padded(cv::Rect(0, 0, kernel.cols, kernel.rows)));

  // Circular shift by half the kernel: E(y, x) = P((y + cy) mod H, (x + cx) mod W).
  const int cx = kernel.cols / 2;
  const int cy = kernel.rows / 2;
  cv::Mat shifted = padded.clone();
  const auto move = [&](cv::Rect from, cv::Rect to) {
    if (from.width > 0 && from.height > 0) padded(from).copyTo(shifted(to));
  };
  move(cv::Rect(0, 0, cx, cy), cv::Rect(width - cx, height - cy, cx, cy));
  move(cv::Rect(cx, cy, width - cx, height - cy), cv::Rect(0, 0, width - cx, height - cy));
  move(cv::Rect(cx, 0, width - cx, cy), cv::Rect(0, height - cy, width - cx, cy));
  move(cv::Rect(0, cy, cx, height - cy), cv::Rect(width - cx, 0, cx, height - cy));

  const cv::Mat planes[] = {shifted, cv::Mat::zeros(shifted.size(), shifted.type())};
  cv::Mat spectrum;
  cv::merge(planes, 2, spectrum);
  cv::dft(spectrum, spectrum, 0);
  return spectrum;
}

cv::Mat ImageDFT(const cv::Mat& image, cv::Size size) {
  cv::Mat padded(size, image.type(), cv::Scalar(0));
  image.copyTo(padded(cv::Rect(0, 0, image.cols, image.rows)));
  if (padded.channels() == 1) {
    cv::Mat spectrum;
    cv::dft(padded, spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
  }
  std::vector<cv::Mat> planes;
  cv::split(padded, planes);
  std::vector<cv::Mat> spectra(planes.size());
  for (size_t c = 0; c < planes.size(); ++c) cv::dft(planes[c], spectra[c], cv::DFT_COMPLEX_OUTPUT);
  cv::Mat spectrum;
  cv::merge(spectra, spectrum);
  return spectrum;
}

}  // namespace quillmark
