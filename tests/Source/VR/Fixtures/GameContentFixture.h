// A temporary game content folder for the game's suites: empty, or a copy of the demo content,
// set as FPaths::GameContentDir() for the test and removed afterwards.
#pragma once

#include "Containers/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

/** The object system started on a copy of the demo content, as the program starts it, so that the
 *  game mode's one-time lookup finds the Blueprint controller class. Register it once per suite
 *  with ::testing::AddGlobalTestEnvironment. */
class FDemoObjectSystemEnvironment : public ::testing::Environment
{
public:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Folder;
};

/** Shuts the test's engine down and destroys it, when one was made. */
void DestroyTestEngine();

class FGameContentFixture : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  /** Copies the demo content into the folder (call before anything loads from it). */
  void CopyDemoContent();
  /** Writes a text file (UTF-8) under the content folder, making its folders. */
  void WriteContentFile(const std::string& Relative, const std::string& Text) const;
  std::string ReadContentFile(const std::string& Relative) const;
  bool ContentFileExists(const std::string& Relative) const;
  /** Sets "OpenLevelName" in the content folder's settings file. */
  void SetOpenLevelName(const std::string& LevelName) const;

  std::filesystem::path ContentDir;
};
