// Makes the texture pictures that the filters read from their working folder: a canvas for oil
// paint with texture, and the five overlay textures. Every picture comes from a fixed seed, so
// each build writes the same files.
//   quillmark_texture_maker <output folder>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Smooth noise of about `grain` pixels, zero mean and unit deviation.
cv::Mat Grain(cv::RNG& rng, cv::Size size, double grain) {
  cv::Mat noise(size, CV_32F);
  rng.fill(noise, cv::RNG::NORMAL, 0.0, 1.0);
  if (grain > 0) cv::GaussianBlur(noise, noise, cv::Size(0, 0), grain);
  cv::Scalar mean, deviation;
  cv::meanStdDev(noise, mean, deviation);
  return (noise - mean[0]) / std::max(deviation[0], 1e-6);
}

// A plain weave: warp and weft threads `period` pixels wide over and under each other, each
// thread shaded across its width; values in -1..1.
cv::Mat Weave(cv::Size size, int period) {
  cv::Mat weave(size, CV_32F);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool bWarpOnTop = ((x / period) + (y / period)) % 2 == 0;
      const double along = bWarpOnTop ? (x % period + 0.5) / period : (y % period + 0.5) / period;
      const double across = bWarpOnTop ? (y % period + 0.5) / period : (x % period + 0.5) / period;
      // Bright thread middles, dark gaps between threads and a shadow where a thread dives.
      const double profile = std::sin(CV_PI * along);
      const double dive = 0.6 + 0.4 * std::sin(CV_PI * across);
      weave.at<float>(y, x) = static_cast<float>(2.0 * profile * dive - 1.0);
    }
  }
  return weave;
}

// The grey canvas multiplied into the luma: mostly bright, with the weave and a fine grain.
cv::Mat Canvas(cv::RNG& rng) {
  const cv::Size size(1024, 1024);
  cv::Mat canvas = 228.0f + 18.0f * Weave(size, 6) + 5.0f * Grain(rng, size, 0.7);
  cv::GaussianBlur(canvas, canvas, cv::Size(3, 3), 0);
  cv::Mat out;
  canvas.convertTo(out, CV_8U);
  return out;
}

// The overlaid oil-painting canvas: mid grey (neutral under overlay) with the weave in relief.
cv::Mat OverlayCanvas(cv::RNG& rng) {
  const cv::Size size(kWidth, kHeight);
  cv::Mat canvas = 128.0f + 30.0f * Weave(size, 7) + 6.0f * Grain(rng, size, 0.8) +
                   8.0f * Grain(rng, size, 40.0);
  cv::GaussianBlur(canvas, canvas, cv::Size(3, 3), 0);
  cv::Mat grey, out;
  canvas.convertTo(grey, CV_8U);
  cv::cvtColor(grey, out, cv::COLOR_GRAY2BGR);
  return out;
}

// Star glare under soft light: a background just above one half (almost neutral) and bright
// stars with crossed rays.
cv::Mat StarGlare(cv::RNG& rng) {
  const cv::Size size(kWidth, kHeight);
  std::vector<cv::Mat> planes(3);
  for (cv::Mat& plane : planes) plane = cv::Mat(size, CV_32F, cv::Scalar(128.0f));
  for (int star = 0; star < 28; ++star) {
    const double cx = rng.uniform(0.0, double(size.width));
    const double cy = rng.uniform(0.0, double(size.height));
    const double radius = rng.uniform(3.0, 14.0);
    const double rays = radius * rng.uniform(5.0, 12.0);
    const double turn = rng.uniform(0.0, CV_PI / 4);
    const cv::Vec3d tint(rng.uniform(0.85, 1.0), rng.uniform(0.9, 1.0), rng.uniform(0.85, 1.0));
    const int reach = static_cast<int>(rays) + 2;
    for (int y = std::max(0, int(cy) - reach); y < std::min(size.height, int(cy) + reach); ++y) {
      for (int x = std::max(0, int(cx) - reach); x < std::min(size.width, int(cx) + reach); ++x) {
        const double dx = x - cx, dy = y - cy;
        const double r = std::hypot(dx, dy);
        double light = std::exp(-r * r / (2 * radius * radius));
        for (int k = 0; k < 4; ++k) {  // two crossed pairs of rays
          const double angle = turn + k * CV_PI / 4;
          const double along = std::fabs(dx * std::cos(angle) + dy * std::sin(angle));
          const double off = std::fabs(-dx * std::sin(angle) + dy * std::cos(angle));
          const double strength = k % 2 == 0 ? 1.0 : 0.5;
          light += strength * std::exp(-off * off / 2.0) * std::exp(-along / (rays / 3));
        }
        light = std::min(light, 1.0);
        for (int c = 0; c < 3; ++c) {
          float& v = planes[c].at<float>(y, x);
          v = std::max(v, static_cast<float>(128.0 + 127.0 * light * tint[c]));
        }
      }
    }
  }
  cv::Mat merged, out;
  cv::merge(planes, merged);
  merged.convertTo(out, CV_8UC3);
  return out;
}

// Strokes of a pencil: short, slightly bent hatching lines in a few directions, each with its
// own pressure and colour shift, on `paper` (float, three channels, 0..255).
void Hatch(cv::RNG& rng, cv::Mat& paper, int count, double baseAngle, double length,
           double pressure, double colour) {
  for (int i = 0; i < count; ++i) {
    const cv::Point2d start(rng.uniform(-50.0, paper.cols + 50.0),
                            rng.uniform(-50.0, paper.rows + 50.0));
    const double angle = baseAngle + rng.gaussian(0.12);
    const double l = length * rng.uniform(0.5, 1.2);
    const cv::Point2d end = start + l * cv::Point2d(std::cos(angle), std::sin(angle));
    const double p = pressure * rng.uniform(0.4, 1.0);
    const cv::Scalar shade(p + colour * rng.gaussian(1.0), p + colour * rng.gaussian(1.0),
                           p + colour * rng.gaussian(1.0));
    cv::line(paper, cv::Point(start * 16), cv::Point(end * 16), shade, 1, cv::LINE_AA, 4);
  }
}

// The coloured-pencil texture: paper near one half (screen, then overlay) with tinted hatching.
cv::Mat ColouredPencil(cv::RNG& rng) {
  const cv::Size size(kWidth, kHeight);
  cv::Mat strokes(size, CV_32FC3, cv::Scalar::all(0));
  Hatch(rng, strokes, 2600, CV_PI / 4, 60, -40, 12);
  Hatch(rng, strokes, 1400, -CV_PI / 3, 45, 30, 12);
  cv::Mat grain = Grain(rng, size, 0.8) * 7.0f;
  cv::Mat grain3;
  cv::merge(std::vector<cv::Mat>{grain, grain, grain}, grain3);
  cv::Mat paper = cv::Scalar::all(124.0) + strokes + grain3;
  cv::GaussianBlur(paper, paper, cv::Size(3, 3), 0);
  cv::Mat out;
  paper.convertTo(out, CV_8UC3);
  return out;
}

// Sketch paper screened over the picture: dark (little change) with a lighter paper tooth and
// faint graphite hatching.
cv::Mat SketchPaper(cv::RNG& rng) {
  const cv::Size size(kWidth, kHeight);
  cv::Mat strokes(size, CV_32FC3, cv::Scalar::all(0));
  Hatch(rng, strokes, 1800, CV_PI / 5, 80, 45, 0);
  Hatch(rng, strokes, 600, CV_PI / 5 + CV_PI / 2, 50, 30, 0);
  cv::Mat tooth = cv::max(Grain(rng, size, 1.2), 0.0f) * 18.0f + Grain(rng, size, 60.0) * 6.0f;
  cv::Mat tooth3;
  cv::merge(std::vector<cv::Mat>{tooth, tooth, tooth}, tooth3);
  cv::Mat paper = cv::Scalar::all(22.0) + strokes + tooth3;
  cv::Mat out;
  paper.convertTo(out, CV_8UC3);
  return out;
}

// A snowy night screened over the picture: black (no change) with flakes of several sizes,
// the large ones near and blurred.
cv::Mat SnowNight(cv::RNG& rng) {
  const cv::Size size(kWidth, kHeight);
  cv::Mat night(size, CV_32FC3, cv::Scalar::all(0));
  struct Layer {
    int Count;
    double MinRadius, MaxRadius, Blur, Brightness;
  };
  const Layer layers[] = {
      {1400, 0.6, 1.4, 0.6, 200}, {420, 1.5, 3.0, 1.2, 235}, {60, 4.0, 8.0, 3.5, 220}};
  for (const Layer& layer : layers) {
    cv::Mat flakes(size, CV_32FC3, cv::Scalar::all(0));
    for (int i = 0; i < layer.Count; ++i) {
      const cv::Point2d centre(rng.uniform(0.0, double(size.width)),
                               rng.uniform(0.0, double(size.height)));
      const double radius = rng.uniform(layer.MinRadius, layer.MaxRadius);
      const double brightness = layer.Brightness * rng.uniform(0.6, 1.0);
      cv::circle(flakes, cv::Point(centre * 16), static_cast<int>(radius * 16),
                 cv::Scalar(brightness, brightness * 0.98, brightness * 0.95), cv::FILLED,
                 cv::LINE_AA, 4);
    }
    cv::GaussianBlur(flakes, flakes, cv::Size(0, 0), layer.Blur);
    night = cv::max(night, flakes * 1.8);
  }
  cv::Mat out;
  night.convertTo(out, CV_8UC3);
  return out;
}

bool Write(const std::string& folder, const char* name, const cv::Mat& picture) {
  const std::string path = folder + "/" + name;
  const std::vector<int> options = {cv::IMWRITE_JPEG_QUALITY, 92};
  if (cv::imwrite(path, picture, options)) return true;
  std::fprintf(stderr, "quillmark_texture_maker: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillmark_texture_maker <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  cv::RNG rng(20151107);
  bool bOk = Write(folder, "yhwl.jpg", Canvas(rng));
  bOk = Write(folder, "vudo_yhwl.jpg", OverlayCanvas(rng)) && bOk;
  bOk = Write(folder, "vudo_xingmang.jpg", StarGlare(rng)) && bOk;
  bOk = Write(folder, "vudo_caiqian.jpg", ColouredPencil(rng)) && bOk;
  bOk = Write(folder, "vudo_LifeSketch_wenli2.jpg", SketchPaper(rng)) && bOk;
  bOk = Write(folder, "vudo_xueye.jpg", SnowNight(rng)) && bOk;
  return bOk ? 0 : 1;
}
