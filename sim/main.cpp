// handset-sim: a simulated PCF5087 handset on a pseudo-terminal. It prints
// the path of the line's slave side, which the PC opens as its serial port,
// and then behaves as the boot ROM and the started bootstrap do.
#include <sys/prctl.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/handset_model.h"
#include "sim/nor_flash.h"
#include "sim/pty_line.h"
#include "sim/session_server.h"

namespace {

// Set only by the signal handler and read by the server's loop, which stops once it is nonzero.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

void installSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Writes to a line the PC has closed then fail with an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Held back except while the server waits (its waits let them through),
  // so that one arriving just before a wait cannot be missed by it.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  // From here on, SIGINT and SIGTERM are only delivered during the server's waits.
  sigprocmask(SIG_BLOCK, &stops, nullptr);
}

// An empty file gives an empty vector and true; false means the file could not be opened.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The flush result also reflects a failed open or write, so it is the single success check.
bool writeDefaultImage(const std::string& path) {
  const std::vector<uint8_t> image = sim::DefaultNorImage();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(out.flush());
}

// Options whose text needs a parser of its own.
struct FaultTexts {
  // Each string is empty when its option was not given, and it is then skipped.
  std::string silentFrom;
  // These options may be repeated, and each occurrence adds one string that is parsed by itself.
  std::vector<std::string> badAcks;
  std::vector<std::string> noReplies;
  std::vector<std::string> eraseStatus;
  std::string nandStatus;
  std::string badChecksum;
  std::string cutBlock;
  // This default is parsed like a given value, so the manufacturer and device bytes are always
  // set.
  std::string flashId = "89:18";
};

// Parses the texts in a fixed order and stops at the first failure. The parser's message is
// prefixed with the option's name, so main can print it as it stands. The parsers write into
// setup.faults, so parts of it may already be filled when a later text fails.
bool applyFaultTexts(const FaultTexts& texts, sim::HandsetSetup& setup, std::string& error) {
  sim::Faults& faults = setup.faults;
  if (!texts.silentFrom.empty() && !sim::ParseSilentFrom(texts.silentFrom, faults, error)) {
    error = "--silent-from: " + error;
    return false;
  }
  for (const std::string& text : texts.badAcks) {
    if (!sim::ParseBadAck(text, faults, error)) {
      error = "--bad-ack: " + error;
      return false;
    }
  }
  for (const std::string& text : texts.noReplies) {
    if (!sim::ParseNoReply(text, faults, error)) {
      error = "--no-reply: " + error;
      return false;
    }
  }
  for (const std::string& text : texts.eraseStatus) {
    if (!sim::ParseEraseStatus(text, faults, error)) {
      error = "--erase-status: " + error;
      return false;
    }
  }
  if (!texts.nandStatus.empty() && !sim::ParseNandStatus(texts.nandStatus, faults, error)) {
    error = "--nand-status: " + error;
    return false;
  }
  if (!texts.badChecksum.empty() &&
      !sim::ParseBlockFault(texts.badChecksum, faults.badChecksumBlock, faults.badChecksumTimes, error)) {
    error = "--bad-checksum-block: " + error;
    return false;
  }
  if (!texts.cutBlock.empty() &&
      !sim::ParseBlockFault(texts.cutBlock, faults.cutBlock, faults.cutBlockTimes, error)) {
    error = "--cut-block: " + error;
    return false;
  }
  // Reached on every run, because flashId never stays empty unless the user passes an empty value.
  if (!sim::ParseBytePair(texts.flashId, setup.manufacturer, setup.device)) {
    error = "--flash-id: expected MAN:DEV in hexadecimal, e.g. 89:18";
    return false;
  }
  return true;
}

}  // namespace

// Order matters here. Options are parsed and the fault texts are applied before the model is built
// from setup, and the image is loaded into that model. Only then are the pseudo-terminal opened
// and the signals set up. The server runs last, until g_stop is set.
int main(int argc, char** argv) {
  CLI::App app{
      "handset-sim: a simulated PCF5087 handset on a pseudo-terminal.\n"
      "Prints the path of the line's slave side as its first line of output."};
  std::string imagePath;
  std::string defaultImageOut;
  std::string nandDir;
  std::string linkPath;
  std::string bootstrapPath;
  bool noPacing = false;
  bool anyPcRate = false;
  bool log = false;
  bool once = false;
  sim::HandsetSetup setup;
  FaultTexts texts;

  app.add_option("--image", imagePath, "NOR image (at most 16 MiB, erased bytes after it)")
      ->check(CLI::ExistingFile);
  app.add_option("--write-default-image", defaultImageOut,
                 "write the default 16 MiB NOR image to FILE and exit");
  app.add_option("--nand-dir", nandDir, "folder that holds the NAND files")
      ->check(CLI::ExistingDirectory);
  app.add_option("--link", linkPath, "place a symbolic link to the line at PATH");
  app.add_option("--bootstrap", bootstrapPath, "start only a bootstrap equal to FILE")
      ->check(CLI::ExistingFile);
  app.add_flag("--no-pacing", noPacing, "bytes cross the line at once, not at the line rate");
  app.add_flag("--any-pc-rate", anyPcRate,
               "take the PC's bytes at whatever rate its side of the line is set to");
  app.add_flag("--log", log, "log the exchange on stderr");
  app.add_flag("--once", once, "exit when the PC closes the line the first time");
  app.add_option("--flash-id", texts.flashId, "manufacturer and device bytes (default 89:18)");
  // Options like this write straight into setup, while the text options go through
  // applyFaultTexts.
  app.add_option("--noise", setup.faults.noiseBytes, "N noise bytes before each 0xBE")
      ->check(CLI::Range(0, 1 << 20));
  app.add_option("--silent-from", texts.silentFrom,
                 "STEP[:N]: silent from occurrence N (default 0) of STEP in each session");
  app.add_option("--bad-ack", texts.badAcks,
                 "STEP[:POS[:TIMES[:FROM]]]: a wrong reply byte POS (default 0) of STEP, for TIMES "
                 "occurrences (default all) from occurrence FROM (default 0) in each session");
  app.add_option("--no-reply", texts.noReplies,
                 "STEP[:POS[:TIMES[:FROM]]]: reply byte POS of STEP left out, counted as for "
                 "--bad-ack");
  app.add_flag("--noise-only", setup.faults.noiseOnly,
               "the announcements hold the noise bytes only, never 0xBE");
  app.add_option("--bad-checksum-block", texts.badChecksum,
                 "K[:TIMES]: a wrong checksum after data block K (from 0) of each session, for "
                 "its first TIMES reads (default all); a request equal to the one before reads "
                 "the same block again");
  app.add_option("--stray-bytes", setup.faults.strayAfterBadChecksum,
                 "N: N stray bytes (C0) follow every wrong checksum")
      ->check(CLI::Range(0, 1 << 20));
  app.add_option("--cut-block", texts.cutBlock,
                 "K[:TIMES]: data block K stops after half its bytes, for its first TIMES reads "
                 "(default all)");
  app.add_option("--refuse-erase", setup.faults.refuseEraseCommand,
                 "N: answer 0xC1 to sector erase command N (from 0) of each session")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--erase-status", texts.eraseStatus,
                 "SECTOR:BYTE: erase status BYTE for SECTOR, which stays as it was");
  app.add_option("--nand-status", texts.nandStatus,
                 "BYTE[:K]: NAND file status BYTE for request K (from 0) of each session, or all");
  app.add_option("--drop-after-block", setup.faults.dropAfterBlock,
                 "K: the line drops (the simulator exits) after data block K")
      ->check(CLI::NonNegativeNumber);
  app.footer(
      "Steps: wakeup start flash-id gpio speed confirm pmu read erase nand-erase nand-file\n"
      "nand-path nand-all switch-off, or a command byte in hexadecimal (E6).");
  // Returns from main on --help or on a parse error.
  CLI11_PARSE(app, argc, argv);

  // Writing the default image needs no model or line, and the program exits at once, with 0 on
  // success and 1 on failure.
  if (!defaultImageOut.empty()) {
    if (writeDefaultImage(defaultImageOut)) return 0;
    std::fprintf(stderr, "handset-sim: cannot write %s\n", defaultImageOut.c_str());
    return 1;
  }
  std::string error;
  if (!applyFaultTexts(texts, setup, error)) {
    std::fprintf(stderr, "handset-sim: %s\n", error.c_str());
    // Exit code 2 marks a bad fault option, apart from file and line failures, which give 1.
    return 2;
  }
  if (!bootstrapPath.empty()) {
    std::vector<uint8_t> expected;
    if (!readWholeFile(bootstrapPath, expected)) {
      std::fprintf(stderr, "handset-sim: cannot read %s\n", bootstrapPath.c_str());
      return 1;
    }
    // Without --bootstrap, setup.expectedBootstrap is left as it was.
    setup.expectedBootstrap = expected;
  }
  setup.nandFolder = nandDir;

  // setup must be complete by now, as the model is built from it here.
  sim::HandsetModel model(setup);
  // Without --image, the flash keeps the default image that NorFlash starts with.
  if (!imagePath.empty() && !model.flash().load(imagePath, error)) {
    std::fprintf(stderr, "handset-sim: %s\n", error.c_str());
    return 1;
  }
  const int64_t startedNs = sim::MonotonicNs();
  // Log times are seconds since start-up, with six decimals, that is to the microsecond.
  auto logLine = [&](int64_t atNs, const std::string& text) {
    if (log) std::fprintf(stderr, "[%11.6f] %s\n", static_cast<double>(atNs - startedNs) / 1e9, text.c_str());
  };

  sim::PtyLine line;
  // The link is only placed once the line has opened; a failure of either ends the run with code
  // 1.
  if (!line.open(error) || (!linkPath.empty() && !line.placeLink(linkPath, error))) {
    std::fprintf(stderr, "handset-sim: %s\n", error.c_str());
    return 1;
  }
  installSignals();
  // Paced bytes leave on time only if the waits end on time.
  prctl(PR_SET_TIMERSLACK, 10000UL);
  // Flushed at once so that a process reading stdout gets the path before the server starts
  // waiting.
  std::printf("%s\n", line.slavePath().c_str());
  std::fflush(stdout);

  sim::ServeOptions options;
  options.paced = !noPacing;
  options.checkPcRate = !anyPcRate;
  options.once = once;
  sim::HandsetServer server(line, model, options, logLine);
  server.run(g_stop);
  return 0;
}
