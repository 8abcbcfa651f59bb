// The web service's data folder: what clients save (scene configuration, scene parameters,
// uploaded pictures and their filings) kept across restarts. Every file is written whole, to a
// temporary file first and then renamed over the old one, so a crash never leaves half a file.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

class FDataStore
{
public:
  // Opens (and creates) the folder and reads what an earlier run saved. Throws std::runtime_error
  // when a saved file cannot be read back.
  explicit FDataStore(std::filesystem::path Folder);

  // Each setter writes its file before it returns and throws std::runtime_error when it cannot;
  // the stored state then stays as it was.
  void SaveConfig(const nlohmann::ordered_json& Config);
  std::optional<nlohmann::ordered_json> ReadConfig() const;
  void SaveSceneParams(const nlohmann::ordered_json& Params);
  std::optional<nlohmann::ordered_json> ReadSceneParams() const;

  // Stores an uploaded picture's bytes unchanged under a new name made from a running number and
  // the client's file name (reduced to safe characters); returns that name.
  std::string StoreUpload(const std::string& ClientFileName, const std::string& Bytes);
  // True when Name is the name of a stored upload (and nothing but a plain file name).
  bool HasUpload(const std::string& Name) const;

  // Files a stored upload as a screenshot (once; filing it again changes nothing).
  void FileScreenshot(const std::string& UploadName);
  // Files a stored upload as a panorama and returns its panorama number; the same upload keeps
  // the number it got first.
  int64_t FileFullview(const std::string& UploadName);
  // The bytes of the upload filed as panorama Aid; none for an unknown number or an unreadable file.
  std::optional<std::string> ReadFullview(int64_t Aid) const;

private:
  std::filesystem::path UploadDir() const { return Folder / "uploads"; }

  std::filesystem::path Folder;
  mutable std::mutex Lock;
  std::optional<nlohmann::ordered_json> Config;
  std::optional<nlohmann::ordered_json> SceneParams;
  nlohmann::ordered_json Screenshots = nlohmann::ordered_json::array();
  nlohmann::ordered_json Fullviews = nlohmann::ordered_json::array();
  int64_t NextUpload = 1;
};
