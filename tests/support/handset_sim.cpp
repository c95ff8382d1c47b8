/*
 * Runs the handset-sim program from the build tree as a ChildProcess with stdout on a pipe. It
 * keeps the first line the program prints, read within kStartLimit, as line_. The default flash
 * image is produced once per test process: the program writes it with --write-default-image into a
 * temp file named by the pid, and it is then served in slices. ScopedComPath sets a
 * DUMPER_COM<port> variable for its lifetime.
 */
#include "support/handset_sim.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/work_dir.h"

namespace {

const std::string kProgram = DUMPER_BINARY_DIR "/sim/handset-sim";

std::vector<std::string> WithProgram(const std::vector<std::string>& options) {
  std::vector<std::string> arguments{kProgram};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return arguments;
}

ChildStreams SimStreams(const std::string& stderrPath) {
  ChildStreams streams;
  streams.stdoutToPipe = true;
  streams.stderrPath = stderrPath;
  return streams;
}

}  // namespace

HandsetSim::HandsetSim(const std::vector<std::string>& options, const std::string& stderrPath)
    : ChildProcess(WithProgram(options), SimStreams(stderrPath)) {
  line_ = ReadFirstLine(kStartLimit);
}

const std::vector<uint8_t>& HandsetSimDefaultImage() {
  static const std::vector<uint8_t> image = [] {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("handset-sim-image-" + std::to_string(::getpid()))).string();
    std::vector<uint8_t> bytes;
    ChildProcess writer(WithProgram({"--write-default-image", path}));
    // If the writer fails or overstays, the image stays empty, and every slice request then
    // returns empty.
    if (writer.WaitForExitCode(HandsetSim::kStartLimit) == 0) bytes = ReadFileBytes(path);
    std::filesystem::remove(path);
    return bytes;
  }();
  return image;
}

std::vector<uint8_t> HandsetSimImageSlice(size_t offset, size_t count) {
  const std::vector<uint8_t>& image = HandsetSimDefaultImage();
  // A range past the end of the image yields an empty vector rather than a partial slice.
  if (image.size() < offset + count) return {};
  return {image.begin() + static_cast<long>(offset), image.begin() + static_cast<long>(offset + count)};
}

// Port 4, for example, sets DUMPER_COM4 and overwrites any earlier value; the destructor unsets
// it.
ScopedComPath::ScopedComPath(int port, const std::string& path) : variable_("DUMPER_COM" + std::to_string(port)) {
  ::setenv(variable_.c_str(), path.c_str(), 1);
}

ScopedComPath::~ScopedComPath() { ::unsetenv(variable_.c_str()); }
