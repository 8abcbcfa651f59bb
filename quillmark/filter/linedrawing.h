// Coherent line drawing: an edge tangent flow and a difference-of-Gaussians edge detector run
// across it and smoothed along it. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// Fill kernel[0 .. 2n] with weights around the centre kernel[n] that add up to 1. They do
// nothing when `kernel` is null or n is negative.
void MakeGaussianKernel(float* kernel, int n, float sigma);
void MakeDoGKernel(float* kernel, int n, float sigmaC, float sigmaS);

// The half-width ceil(2 sigma) of the kernel for `sigma`; refuses a sigma that is not a
// positive number or whose kernel would not fit an int-sized array.
int KernelHalfWidth(float sigma);

// The flow of an 8-bit one- or three-channel image of at least 2 x 2 pixels: 32-bit float, three
// channels (tx, ty, m): the unit tangent along the edges and the gradient magnitude scaled so
// that the largest interior one is 1, the tangents smoothed `iterations` times over a window of
// half-width `radius`.
cv::Mat EdgeTangentFlow(const cv::Mat& image, int radius, int iterations,
                        Schedule schedule = Schedule::Fast);

// The edge detector across the flow and its smoothing along it: an 8-bit grey image of the B, G,
// R `image`'s size holding 0 (line) and 255 (paper).
cv::Mat FlowDoG(float sigmaC, float sigmaM, const cv::Mat& image, const cv::Mat& flow,
                Schedule schedule = Schedule::Fast);

// FlowDoG of the image's EdgeTangentFlow, after refusing sigmas and pictures it cannot work on.
// Every step's pixels are independent of each other: the fast schedule runs them in stripes of
// rows on several threads, the straight one in one piece, with the same result.
cv::Mat CoherentLineDrawing(const cv::Mat& image, int radius, int iterations, float sigmaC,
                            float sigmaM, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
