/*
 * Gives each test a newly made folder under the system temp directory as its current directory,
 * and on destruction returns to the previous directory and deletes the folder with everything in
 * it. The file helpers read and write whole files in binary and report no errors.
 */
#include "support/work_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

ScopedWorkDir::ScopedWorkDir() {
  namespace fs = std::filesystem;
  std::error_code error;
  // If the current directory cannot be read, previous_ stays empty and the destructor does not
  // change directory.
  previous_ = fs::current_path(error).string();
  // create_directory answers false for a name already taken: try the next.
  std::random_device random;
  const fs::path base = fs::temp_directory_path();
  // Tries up to 100 random names and throws if none can be made.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = base / ("dumper-test-" + std::to_string(random()));
    if (fs::create_directory(candidate, error)) path_ = candidate.string();
  }
  if (path_.empty()) throw std::runtime_error("no fresh test folder");
  fs::current_path(path_, error);
  if (error) throw std::runtime_error("cannot enter " + path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ignored;
  if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
  // Leaves the folder before deleting it, so it is no longer the current directory when it is
  // removed.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no bytes, since the stream's iterator starts equal to the
  // end.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // trunc replaces any earlier contents, and a failed open or write goes unnoticed.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
