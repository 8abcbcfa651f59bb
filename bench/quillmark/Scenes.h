// The pictures the quillmark benchmark runs on, all generated from a seed: scenes with edges,
// gradients and texture, an inpainting mask, a paper texture, and the texture files that some
// filters read from the working folder.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace quillmark::bench {

// A B, G, R scene of `size`: a colour gradient, overlapping shapes with hard and soft edges,
// stripes, and grain. The same seed and size give the same pixels.
cv::Mat MakeScene(cv::Size size, uint64_t seed);

// A B, G, R inpainting mask of `size`: white strokes and blots on black, about 2 % of the area.
cv::Mat MakeMask(cv::Size size, uint64_t seed);

// A B, G, R paper texture of `size`: fine grain over a faint fibre pattern.
cv::Mat MakePaper(cv::Size size, uint64_t seed);

// The texture files the filters read by bare name from the working folder.
const std::vector<std::string>& TextureFileNames();

// Writes `name` into `folder`: copied from `sourceFolder` when it holds a file of that name,
// generated otherwise. Returns false when the file could not be written.
bool ProvideTexture(const std::string& name, const std::string& folder,
                    const std::string& sourceFolder);

}  // namespace quillmark::bench
