// Generated benchmark pictures. Shapes are placed in coordinates relative to the picture, so the
// three sizes show the same scene at different resolutions.
#include "Scenes.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace quillmark::bench {
namespace {

// Draws the benchmark pictures with OpenCV from a cv::RNG that each picture function seeds for
// itself. The helpers take that generator by reference and each draw advances it, so adding,
// dropping or reordering a draw changes everything drawn after it. ProvideTexture puts a texture
// file into a folder, either by copying an existing one or by finding the name in kTextureFiles
// and encoding what MakeTexture returns.
cv::Scalar RandomColour(cv::RNG& rng) {
  return cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
}

// The upper bound of an integer uniform is exclusive, so the point always lies on a pixel: x is 0
// to 639 for a width of 640.
cv::Point RandomPoint(cv::RNG& rng, cv::Size size) {
  return cv::Point(rng.uniform(0, size.width), rng.uniform(0, size.height));
}

// Zero-mean Gaussian grain of `sigma` added to every channel.
void AddGrain(cv::Mat& picture, cv::RNG& rng, double sigma) {
  // Signed 16-bit, because about half of the grain values are negative and a byte matrix would cut
  // them to 0.
  cv::Mat grain(picture.size(), CV_16SC(picture.channels()));
  rng.fill(grain, cv::RNG::NORMAL, 0, sigma);
  cv::Mat wide;
  picture.convertTo(wide, CV_16S);
  wide += grain;
  // Converting back saturates: a byte of 250 with grain +9 is 259 in `wide` and is stored as 255.
  wide.convertTo(picture, picture.type());
}

// Horizontal gradient in blue, vertical in green, diagonal in red.
cv::Mat Gradient(cv::Size size) {
  cv::Mat out(size, CV_8UC3);
  for (int y = 0; y < size.height; ++y) {
    cv::Vec3b* row = out.ptr<cv::Vec3b>(y);
    for (int x = 0; x < size.width; ++x) {
      // Both fractions stay below 1, so blue runs from 40 to just under 210, which leaves headroom
      // for the shapes' grain. Halfway across and down, the pixel is (125, 125, 120).
      const double u = double(x) / size.width, v = double(y) / size.height;
      row[x] =
          cv::Vec3b(cv::saturate_cast<uchar>(40 + 170 * u), cv::saturate_cast<uchar>(30 + 190 * v),
                    cv::saturate_cast<uchar>(60 + 120 * (u + v) / 2));
    }
  }
  return out;
}

// A texture file's picture: canvas weave, paper grain, or sparse glints on a dark ground.
enum class TextureKind { Canvas, Paper, Glints };

cv::Mat MakeTexture(TextureKind kind, uint64_t seed) {
  const cv::Size size(1024, 768);
  cv::RNG rng(seed);
  cv::Mat out;
  switch (kind) {
    case TextureKind::Canvas: {
      out.create(size, CV_8UC3);
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          // The product of the sines lies in -1 to 1, so the weave spans about 140 to 220 and
          // repeats roughly every 7 pixels.
          const double weave = std::sin(x * 0.9) * std::sin(y * 0.9);
          out.at<cv::Vec3b>(y, x) = cv::Vec3b::all(cv::saturate_cast<uchar>(180 + 40 * weave));
        }
      AddGrain(out, rng, 10);
      break;
    }
    case TextureKind::Paper:
      // MakePaper seeds its own generator, so `rng` plays no part in this case.
      out = MakePaper(size, seed);
      break;
    case TextureKind::Glints: {
      out = cv::Mat(size, CV_8UC3, cv::Scalar(20, 15, 10));
      for (int i = 0; i < 600; ++i)
        cv::circle(out, RandomPoint(rng, size), rng.uniform(1, 4), cv::Scalar::all(255), cv::FILLED,
                   cv::LINE_AA);
      // A zero kernel size makes OpenCV derive it from the sigma of 1.5.
      cv::GaussianBlur(out, out, cv::Size(0, 0), 1.5);
      break;
    }
  }
  return out;
}

struct TextureFile {
  const char* Name;
  TextureKind Kind;
};

// The position of an entry is part of its seed in ProvideTexture, so the two leading Paper files
// differ in grain. Inserting or reordering entries changes the generated pictures; append new
// ones.
const TextureFile kTextureFiles[] = {
    {"vudo_caiqian.jpg", TextureKind::Paper},   {"vudo_LifeSketch_wenli2.jpg", TextureKind::Paper},
    {"vudo_xueye.jpg", TextureKind::Glints},    {"vudo_yhwl.jpg", TextureKind::Canvas},
    {"vudo_xingmang.jpg", TextureKind::Glints}, {"yhwl.jpg", TextureKind::Canvas},
};

}  // namespace

cv::Mat MakeScene(cv::Size size, uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat scene = Gradient(size);
  // 1 at a width of 640. At 1280 the stripes are 12 pixels apart and 2 thick. The lower bound of 2
  // on the step matters below a width of 107, where int(6 * scale) is 0 and the loop would never
  // advance.
  const double scale = size.width / 640.0;
  // Stripes in the upper left quarter: fine periodic texture.
  for (int x = 0; x < size.width / 4; x += std::max(2, int(6 * scale)))
    cv::line(scene, cv::Point(x, 0), cv::Point(x + size.width / 8, size.height / 4),
             cv::Scalar(230, 230, 230), std::max(1, int(scale)), cv::LINE_8);
  // Overlapping shapes: hard-edged rectangles and polygons, anti-aliased circles and lines.
  for (int i = 0; i < 60; ++i) {
    const cv::Point a = RandomPoint(rng, size);
    // Between 2 and 15 % of the width, so 12 to 95 pixels at 640. Shapes may cross the right or
    // lower border, where OpenCV clips them.
    const int extent = int(rng.uniform(0.02, 0.15) * size.width);
    // Cycles through the four kinds, 15 of each. The cases draw different amounts from `rng`, so a
    // change in one moves all later shapes.
    switch (i % 4) {
      case 0:
        cv::rectangle(scene, cv::Rect(a, cv::Size(extent, extent * 2 / 3)), RandomColour(rng),
                      cv::FILLED, cv::LINE_8);
        break;
      case 1:
        cv::circle(scene, a, extent / 2, RandomColour(rng), cv::FILLED, cv::LINE_AA);
        break;
      case 2: {
        const std::vector<cv::Point> polygon = {a, a + cv::Point(extent, extent / 3),
                                                a + cv::Point(extent / 2, extent)};
        cv::fillPoly(scene, std::vector<std::vector<cv::Point>>{polygon}, RandomColour(rng),
                     cv::LINE_8);
        break;
      }
      default:
        cv::line(scene, a, RandomPoint(rng, size), RandomColour(rng),
                 std::max(1, int(rng.uniform(1.0, 4.0) * scale)), cv::LINE_AA);
        break;
    }
  }
  // A soft blob: a smooth highlight without edges.
  cv::Mat blob(size, CV_8UC3, cv::Scalar::all(0));
  cv::circle(blob, cv::Point(size.width * 3 / 4, size.height * 3 / 4), size.height / 6,
             cv::Scalar(60, 70, 80), cv::FILLED);
  // The blob is blurred on its own black layer, so the edges already in the scene stay sharp.
  cv::GaussianBlur(blob, blob, cv::Size(0, 0), size.height / 20.0);
  // The addition saturates at 255 instead of wrapping. Grain follows, so that the blob carries it
  // too.
  scene += blob;
  AddGrain(scene, rng, 6);
  return scene;
}

cv::Mat MakeMask(cv::Size size, uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat mask(size, CV_8UC3, cv::Scalar::all(0));
  // 3 pixels at a width of 640, and never under 2. The strokes and blots use the default line type
  // without anti-aliasing, so the mask holds only 0 and 255.
  const int thickness = std::max(2, size.width / 200);
  for (int i = 0; i < 12; ++i)
    cv::line(mask, RandomPoint(rng, size), RandomPoint(rng, size), cv::Scalar::all(255), thickness);
  for (int i = 0; i < 8; ++i)
    cv::circle(mask, RandomPoint(rng, size), size.width / 80, cv::Scalar::all(255), cv::FILLED);
  return mask;
}

cv::Mat MakePaper(cv::Size size, uint64_t seed) {
  cv::RNG rng(seed);
  cv::Mat paper(size, CV_8UC3, cv::Scalar::all(215));
  // One fibre per 400 pixels of area, 768 for 640 x 480. Their length, at most 12 pixels along
  // each axis, does not grow with the picture.
  for (int i = 0; i < size.area() / 400; ++i) {
    const cv::Point a = RandomPoint(rng, size);
    cv::line(paper, a, a + cv::Point(rng.uniform(-12, 13), rng.uniform(-12, 13)),
             cv::Scalar::all(rng.uniform(170, 240)), 1, cv::LINE_AA);
  }
  AddGrain(paper, rng, 12);
  cv::GaussianBlur(paper, paper, cv::Size(3, 3), 0);
  return paper;
}

const std::vector<std::string>& TextureFileNames() {
  // Built once, on the first call, from the table that ProvideTexture searches; the returned
  // reference stays valid until the program exits.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const TextureFile& file : kTextureFiles) out.emplace_back(file.Name);
    return out;
  }();
  return names;
}

bool ProvideTexture(const std::string& name, const std::string& folder,
                    const std::string& sourceFolder) {
  namespace fs = std::filesystem;
  const fs::path target = fs::path(folder) / name;
  const fs::path source = fs::path(sourceFolder) / name;
  // The error_code overloads report a file system failure as false instead of throwing.
  std::error_code error;
  // A source file wins even for a name outside the table. If its copy fails, the result is false,
  // with no fallback to generating.
  if (!sourceFolder.empty() && fs::is_regular_file(source, error))
    return fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  for (size_t i = 0; i < std::size(kTextureFiles); ++i)
    if (name == kTextureFiles[i].Name)
      return cv::imwrite(target.string(), MakeTexture(kTextureFiles[i].Kind, 100 + i));
  // Neither a source file nor a table entry has this name, so nothing is written.
  return false;
}

}  // namespace quillmark::bench
