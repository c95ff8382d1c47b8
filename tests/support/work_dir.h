// A fresh current directory for one test: the program reads and writes its
// files by bare names, so each test runs in a folder of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The file's bytes as text; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
