// Working folders for the filters that read texture pictures by bare file name: enter a folder
// for a scope, or make a temporary one and write textures into it.
#pragma once

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillmark::test {

// Makes `folder` the process's working folder until the end of the scope.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::filesystem::path& folder)
      : Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingFolder() { std::filesystem::current_path(Previous); }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  std::filesystem::path Previous;
};

// A new empty folder under the temporary folder, entered while it lives and removed after.
class TemporaryWorkingFolder {
 public:
  TemporaryWorkingFolder() : Path(MakeFolder()), Enter(Path) {}
  ~TemporaryWorkingFolder() = default;

  const std::filesystem::path& Folder() const { return Path; }

  // A uniform B, G, R picture of `level` as a quality-100 JPEG, which decodes to exactly that
  // level (a flat block has nothing but its mean to lose).
  void WriteUniformJpeg(const std::string& name, cv::Size size, int level) const {
    const cv::Mat picture(size, CV_8UC3, cv::Scalar::all(level));
    ASSERT_TRUE(cv::imwrite((Path / name).string(), picture, {cv::IMWRITE_JPEG_QUALITY, 100}));
    const cv::Mat back = cv::imread((Path / name).string(), cv::IMREAD_COLOR);
    ASSERT_EQ(cv::norm(back, picture, cv::NORM_INF), 0.0) << name << " does not decode exactly";
  }

  // Any picture, losslessly: PNG data under `name` (the decoder goes by content, not by name).
  void WriteExact(const std::string& name, const cv::Mat& picture) const {
    std::vector<uchar> bytes;
    ASSERT_TRUE(cv::imencode(".png", picture, bytes));
    std::ofstream file(Path / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(file.good());
  }

 private:
  static std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", std::make_error_code(std::errc::io_error));
    return pattern;
  }

  struct Remover {
    std::filesystem::path Folder;
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(Folder, ignored);
    }
  };

  std::filesystem::path Path;
  Remover Remove{Path};  // destroyed after Enter, so the folder is left before it is removed
  ScopedWorkingFolder Enter;
};

}  // namespace quillmark::test
