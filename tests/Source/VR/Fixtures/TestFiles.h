// Whole files read and written by the game's suites, as bytes.
#pragma once

#include <filesystem>
#include <string>

/** The file's bytes; empty when it cannot be read. */
std::string ReadBytes(const std::filesystem::path& Path);
/** Writes Bytes as the whole file, making its folders. */
void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes);
