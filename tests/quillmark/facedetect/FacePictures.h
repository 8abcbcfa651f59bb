// Pictures with faces for the face-detection tests: a drawn face of our own that the cascades
// find, and real photographs from Debian's scikit-image data package, fetched into the build
// tree the first time a test needs them.
#pragma once

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace quillmark::test {

// Draws a frontal face (hair, skin, brows, eyes, nose, mouth, softened) filling `where`.
inline void DrawFace(cv::Mat& canvas, const cv::Rect& where) {
  cv::Mat face(where.size(), CV_8UC3, cv::Scalar(150, 160, 170));
  const double sx = where.width / 200.0, sy = where.height / 200.0;
  const auto at = [&](double x, double y) { return cv::Point(cvRound(x * sx), cvRound(y * sy)); };
  const auto size = [&](double w, double h) { return cv::Size(cvRound(w * sx), cvRound(h * sy)); };
  cv::ellipse(face, at(100, 85), size(62, 70), 0, 0, 360, cv::Scalar(40, 50, 60), -1, cv::LINE_AA);
  cv::ellipse(face, at(100, 110), size(55, 72), 0, 0, 360, cv::Scalar(150, 180, 225), -1,
              cv::LINE_AA);
  for (const int side : {-1, 1}) {
    const double x = 100 + side * 24;
    cv::ellipse(face, at(x, 82), size(16, 4), 0, 0, 360, cv::Scalar(40, 50, 70), -1, cv::LINE_AA);
    cv::ellipse(face, at(x, 98), size(12, 6), 0, 0, 360, cv::Scalar(240, 240, 240), -1,
                cv::LINE_AA);
    cv::circle(face, at(x, 98), cvRound(5 * sx), cv::Scalar(30, 30, 40), -1, cv::LINE_AA);
  }
  cv::ellipse(face, at(100, 128), size(8, 5), 0, 0, 360, cv::Scalar(110, 140, 190), -1,
              cv::LINE_AA);
  cv::ellipse(face, at(100, 152), size(20, 6), 0, 0, 360, cv::Scalar(70, 70, 150), -1, cv::LINE_AA);
  cv::GaussianBlur(face, face, cv::Size(0, 0), 2.0 * sx);
  face.copyTo(canvas(where));
}

// A picture of the drawn face's background colour with one face in `where`.
inline cv::Mat FacePicture(cv::Size size, const cv::Rect& where) {
  cv::Mat picture(size, CV_8UC3, cv::Scalar(150, 160, 170));
  DrawFace(picture, where);
  return picture;
}

// Runs a program with its arguments in `folder`, its output into `log`; true when it exits 0.
inline bool RunIn(const std::string& folder, const std::vector<std::string>& command,
                  const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The path of `name` (e.g. "astronaut.png") of the python3-skimage data, fetched with
// apt-get download and dpkg-deb into the build tree when missing. Empty when that is not
// possible; `why` then says what failed.
inline std::string SkimagePicture(const std::string& name, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path folder = QUILLMARK_TEST_DATA_DIR;
  const fs::path picture = folder / name;
  if (fs::exists(picture)) return picture.string();

  std::error_code error;
  fs::create_directories(folder, error);
  std::string scratch = (folder / "fetch-XXXXXX").string();
  if (error || mkdtemp(scratch.data()) == nullptr) {
    why = "cannot make a folder under " + folder.string();
    return {};
  }
  const std::string log = scratch + "/log.txt";
  const char* kPackage = "python3-skimage";
  std::string result;
  if (!RunIn(scratch, {"apt-get", "download", "-q", kPackage}, log)) {
    why = std::string("apt-get download ") + kPackage + " failed (no network, or no apt-get?)";
  } else {
    std::string deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch))
      if (entry.path().extension() == ".deb") deb = entry.path().string();
    const std::string unpacked = scratch + "/root";
    if (deb.empty() || !RunIn(scratch, {"dpkg-deb", "-x", deb, unpacked}, log)) {
      why = "dpkg-deb could not unpack " + std::string(kPackage);
    } else {
      // Move every picture of the data folder in place at once; a rename never shows a
      // half-written file to a test running beside this one.
      const fs::path data = fs::path(unpacked) / "usr/lib/python3/dist-packages/skimage/data";
      for (const char* wanted : {"astronaut.png", "camera.png"})
        fs::rename(data / wanted, folder / wanted, error);
      if (fs::exists(picture))
        result = picture.string();
      else
        why = name + " is not in " + kPackage;
    }
  }
  if (result.empty()) {
    std::ifstream text(log);
    std::stringstream lines;
    lines << text.rdbuf();
    why += "\n" + lines.str();
  }
  fs::remove_all(scratch, error);
  return result;
}

}  // namespace quillmark::test
