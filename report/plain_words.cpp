/*
 * Turns a failed operation's result kind and code, together with the run's record of where it
 * stood, into sentences telling the operator what went wrong and what to do. PlainWords dispatches
 * first on the kind and then on the code. It reaches helpers for the device, the bootstrap file,
 * the description files, set-up steps, NAND files, dump blocks and erases; an empty string means
 * there are no extra words. The helpers look at the file system (stat, access, file sizes, a
 * file's first bytes) and at the run's folder, which falls back to the working folder.
 */
#include "report/plain_words.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/flash_map.h"
#include "base/text_format.h"
#include "cmd/command_codes.h"
#include "desc/flash_description.h"
#include "desc/tfs_description.h"
#include "link/boot.h"
#include "link/spm_file.h"
#include "ops/resume_record.h"
#include "ops/run_operation.h"
#include "platform/files.h"
#include "platform/device_access.h"
#include "platform/serial.h"

namespace {

// A description file must fit the 32-bit size of the file helpers.
constexpr uintmax_t kLargestDescriptionBytes = INT32_MAX;
// How much of a description file is looked at for its line ends.
constexpr size_t kLineEndProbeBytes = 65536;

// An empty run folder means the working folder. If even that cannot be read, "." keeps the paths
// relative instead of failing.
std::string FolderOf(const RunRecord& run) {
  if (!run.folder.empty()) return run.folder;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

// std::filesystem's join replaces the folder when the name is absolute, so an absolute output name
// passes through unchanged.
std::string InFolder(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// What stands at `path` when a file was wanted there, in a few words, or
// empty when it is a readable file.
std::string FileProblem(const std::string& path, const char* what) {
  struct stat st {};
  // A failed stat also gives empty. Both callers check Exists first, so a missing file has its own
  // words there.
  if (::stat(path.c_str(), &st) != 0) return "";
  if (S_ISDIR(st.st_mode)) return path + " is a folder, not " + what + ".";
  // access checks the real user's rights, so a file that only another user may read gets the chmod
  // hint.
  if (::access(path.c_str(), R_OK) != 0) {
    return path + " cannot be read by this user: check its permissions (chmod a+r).";
  }
  return "";
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// True when the file's lines end in a bare LF, which the description
// loaders do not take: they expect CR LF.
bool HasBareLineFeeds(const std::string& path) {
  // Only the first kLineEndProbeBytes bytes are read. gcount trims the buffer when the file is
  // shorter, and a file that cannot be opened gives zero bytes and false.
  std::ifstream in(path, std::ios::binary);
  std::string head(kLineEndProbeBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  for (size_t i = 0; i < head.size(); ++i) {
    // An LF at the very start counts as bare. "A\r\nB\nC" is flagged at its second LF, since the
    // byte before it is 'B'.
    if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) return true;
  }
  return false;
}

// With notFound set, the loader's not-found code is narrowed to its cause: no file, a folder, no
// read permission, a size beyond the 32-bit limit, or else a plain read failure. Without notFound,
// only the line ends are examined, and a file with CR LF ends gets no words.
std::string DescriptionPlainWords(bool notFound, const std::string& path) {
  if (notFound) {
    if (!Exists(path)) {
      return "There is no " + std::filesystem::path(path).filename().string() + " at " + path +
             ": put the description file there, or start the tool in the folder that holds it.";
    }
    std::string problem = FileProblem(path, "a description file");
    if (!problem.empty()) return problem;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // If the size query fails, this test is skipped and the generic read-failure text follows.
    if (!error && size > kLargestDescriptionBytes) {
      return Format("%s holds %ju bytes, more than the 2 GiB a description file may hold.", path.c_str(),
                    size);
    }
    return path + " could not be read.";
  }
  if (HasBareLineFeeds(path)) {
    return path + " has LF line ends; the description files need CR LF (convert it with unix2dos).";
  }
  return "";
}

// Words for the negative serial error codes from opening the port, each with its remedy. An
// unknown code is shown with its number.
std::string DeviceWords(int32_t code, const std::string& device) {
  switch (code) {
    case kComErrNoDevice:
      return "There is no device " + device +
             ": check that the cable or adapter is plugged in, and list the serial ports with "
             "`dumper-cli ports`.";
    case kComErrDenied:
      // This case examines the device node itself, so the advice can name the group that would
      // grant access.
      return DeniedWords(device, CheckDeviceAccess(device));
    case kComErrBusy:
      return device +
             " is in use by another program (a terminal program, ModemManager, another dumper): close "
             "it and try again.";
    case kComErrBadSettings:
      return device + " does not take the line settings: it is not a serial port, or its driver refuses them.";
    default:
      return Format("%s could not be opened (error %d).", device.c_str(), code);
  }
}

std::string SpmWords(int32_t code, const RunRecord& run) {
  const std::string folder = FolderOf(run);
  const std::string path = InFolder(folder, kSpmFileName);
  // A bootstrap that is too long is described by its size. If the size cannot be read, the text
  // shows 0 bytes.
  if (code == LIBPC_SPM_TOO_LONG) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return Format("%s holds %ju bytes, more than the %u a bootstrap may have: it is not the bootstrap file.",
                  path.c_str(), error ? uintmax_t{0} : size, static_cast<unsigned>(kSpmMaxBytes));
  }
  if (!Exists(path)) {
    return "There is no " + std::string(kSpmFileName) + " in " + folder +
           ": copy the bootstrap file there, or start the tool in the folder that holds it.";
  }
  const std::string problem = FileProblem(path, "the bootstrap file");
  if (!problem.empty()) return problem;
  // A FIFO, a device or an empty file is refused before the port opens.
  const std::string refused = BootstrapProblem();
  return refused.empty() ? path + " could not be read." : refused;
}

// The command codes by which a sector erase fails.
bool IsEraseCode(int32_t code) {
  switch (code) {
    case CMD_BAD_ERASE_ACK:
    case CMD_ERASE_ABORTED:
    case CMD_ERASE_FAILED:
    case CMD_ERASE_FAILED_DQ6:
    case CMD_ERASE_FAILED_DQ6_BIS:
    case CMD_ERASE_DEFAULT_ABORTED:
      return true;
    default:
      return false;
  }
}

// The command codes by which a NAND file command or the handset refuses a file.
bool IsNandFileCode(int32_t code) {
  switch (code) {
    case CMD_BAD_NAND_DUMP_ACK:
    case CMD_NAND_FILE_OPEN:
    case CMD_VOLUME_INVALID:
    case CMD_FFS_FULL:
    case CMD_FILE_ID_INVALID:
    case CMD_MAX_OPEN_FILES:
    case CMD_FILE_ID_OR_NAME_NULL:
    case CMD_UNKNOWN_NAND_ERROR:
    case CMD_PATH_INVALID:
    case CMD_PATH_OR_LENGTH_INVALID:
    case CMD_FILE_NOT_FOUND:
    case CMD_FILE_NOT_OPENED:
    case CMD_FILE_PERMISSION:
      return true;
    default:
      return false;
  }
}

// Walks down from the last sector and returns the first whose start is at or below the offset,
// which is the sector holding it if SectorOffset rises with the sector number. An offset below
// sector 1's start gives sector 0.
int32_t SectorAt(uint32_t offset) {
  for (int32_t sector = kLastSector; sector > 0; --sector) {
    if (SectorOffset(sector) <= offset) return sector;
  }
  return 0;
}

// The codes by which the link set-up fails: the GPIO set-up, the speed
// change and its confirmation, the PMU set-up.
const char* SetUpStep(int32_t code) {
  // Returns null for every other code, so PlainWords goes on to its later checks.
  switch (code) {
    case CMD_BAD_ACK:
      return "the handset did not accept a set-up command (GPIO, speed change or PMU)";
    case CMD_BAD_SPEED_ACK:
    case CMD_BAD_SPEED_CHECKSUM:
      return "the handset did not accept the speed change";
    case CMD_SPEED_CONTROL:
      return "the handset did not answer at the new speed";
    case CMD_BAD_PMU_ACK:
      return "the PMU set-up was not completed";
    case CMD_BAD_GPIO_ACK:
      return "the GPIO set-up was not completed";
    default:
      return nullptr;
  }
}

std::string SetUpWords(const char* step, const RunRecord& run) {
  // An empty output file means the operation read nothing into a file, so the text says nothing
  // was done.
  const std::string nothing = run.outputFile.empty() ? "nothing was done" : "nothing was read";
  return std::string("The link set-up failed after the boot: ") + step + "; " + nothing +
         ". Check the cable; at a speed index above 2 the serial adapter must support the non-standard rate, so "
         "try a lower speed.";
}

std::string OutputName(const RunRecord& run) {
  return run.outputFile.empty() ? std::string("the output file") : run.outputFile;
}

// Everything was done when only the switch-off failed: a failed step before
// it ends an operation without the switch-off.
std::string SwitchOffWords(const RunRecord& run) {
  const std::string off = "only the switch-off was not acknowledged, so switch the handset off by hand.";
  // A NOR dump's byte count is exact, so it is named. Other reads name only their output file, and
  // operations without one speak only of the work done.
  if (run.what == OperationKind::NorDump) {
    return Format("All %" PRIu64 " bytes of the range reached %s: the dump is complete and kept; ", run.done,
                  OutputName(run).c_str()) +
           off;
  }
  if (!run.outputFile.empty()) return "Everything the handset sent reached " + run.outputFile + " whole; " + off;
  return "The operation's work was done; " + off;
}

std::string LineLostWords(const RunRecord& run) {
  return "The line to the handset dropped: " + run.device +
         " went away (a cable or adapter pulled out, or the handset lost power).";
}

std::string BlockWords(int32_t kind, int32_t code, const RunRecord& run) {
  // Before any block arrived, the failing block is the first one of the start sector; after that,
  // it is the next offset the run expected.
  const uint32_t offset = run.anyBlock ? run.nextOffset : SectorOffset(run.startSector);
  const char* what = "did not come whole";
  if (kind == RESULT_COMMAND_ERROR && code == CMD_CHECKSUM) what = "failed its checksum";
  if (kind == RESULT_BAD_CHECKSUM) what = "failed its checksum";
  if (kind == RESULT_COMMAND_ERROR && (code == CMD_BAD_READ_ACK || code == CMD_BAD_READ_PARAMS)) {
    // A wrong byte is as likely the line's doing (noise, another program
    // changing the port's settings) as the handset's.
    what = "got no valid answer to its read command (the line garbled it, another program changed the port's "
           "settings, or the handset refused it)";
  }
  // Set last, so a dropped line wins over any checksum or read-answer wording.
  if (run.lineLost) what = "was not read: the line to the handset dropped";
  // The resume record stays true: the dump goes on from this block, where a
  // fresh dump into the same file would be refused.
  return Format("The block at flash offset 0x%06X (address 0x%08X, sector %d) %s; the %" PRIu64
                " bytes before it are kept in %s. Check the cable, then continue the dump: it resumes at this "
                "block.",
                offset, kFlashBase + offset, SectorAt(offset), what, run.done, OutputName(run).c_str());
}

std::string NandName(const RunRecord& run) {
  std::string text = run.nandFile;
  // A file "a.txt" at table index 2, listed 4th of 9, reads "a.txt (table index 2) (file 4 of 9)".
  // The position is counted from one.
  if (run.nandIndex >= 0) text += Format(" (table index %d)", run.nandIndex);
  if (run.listedFiles && run.filePosition >= 0) {
    text += Format(" (file %d of %d)", run.filePosition + 1, run.fileCount);
  }
  return text;
}

std::string NandWords(int32_t code, const RunRecord& run) {
  const std::string name = NandName(run);
  switch (code) {
    case CMD_FILE_NOT_FOUND:
      return "The handset holds no file " + name + ": check the name or path.";
    case CMD_UNKNOWN_NAND_ERROR:
      return "The handset's answer for " + name +
             " made no sense: bytes were lost on the line. Check the cable and try again, at a lower speed if "
             "it recurs.";
    case CMD_PATH_INVALID:
    case CMD_PATH_OR_LENGTH_INVALID:
      return "The handset refused the path or size of " + name + ".";
    case CMD_FILE_PERMISSION:
      return "The handset refused to open " + name + ".";
    default:
      return "The operation was at the NAND file " + name + ".";
  }
}

std::string OutputRefusedWords(int32_t code, const RunRecord& run) {
  // The path is built from the run's folder and output name, so the words name the same file the
  // operation tried to open.
  const std::string path = InFolder(FolderOf(run), OutputName(run));
  switch (code) {
    case OUTPUT_HELD:
      return path +
             " is being written by another dumper (another dumper-cli or the window): nothing of this run "
             "went into it. Wait until that run has ended, or write to another file or folder.";
    case OUTPUT_NOT_A_FILE: {
      // A null kind from NotARegularFile falls back to the general wording.
      const char* kind = NotARegularFile(path.c_str());
      return path + " is " + (kind != nullptr ? kind : "not a regular file") +
             ": the tool appends only to regular files, and makes no record beside anything else. Name a "
             "file instead.";
    }
    default:
      return path + " cannot be opened for writing: check that its folder exists and that this user may write there.";
  }
}

std::string PendingWords(const RunRecord& run) {
  const std::string output = OutputName(run);
  const std::string record = ResumeRecordPath(output);
  return "The resume record " + record + " says that an interrupted dump's blocks are at the end of " + output +
         ": continue that dump, or start it over (which removes those blocks first). To append a fresh dump "
         "after everything " + output + " holds instead, remove " + record + ".";
}

// Where an erase that was stopped stopped: the sector in hand may be partly
// erased, those before it are (but for one that failed).
std::string EraseStoppedWords(const RunRecord& run) {
  // A negative sector means the erase stopped before it reached any sector.
  if (run.sector < 0) return "The erase was stopped before its first sector: nothing was erased.";
  const int32_t first = run.startSector;
  // The first failed sector is noted in both wordings below, because those before the stop are
  // otherwise erased.
  const std::string failed =
      run.firstFailed >= 0 ? Format(" (but for sector %d, which did not erase)", run.firstFailed) : "";
  // Erasing means the stop came inside run.sector, so only the sectors before it count. Otherwise
  // run.sector itself finished. With start 2, a stop while erasing 5 says sectors 2 to 4 are
  // erased; a stop after 5 says sectors 2 to 5.
  if (run.sectorState == SectorState::Erasing) {
    std::string before = "no sector was erased before it";
    if (run.sector > first) before = Format("sectors %d to %d before it are erased", first, run.sector - 1);
    return Format("The erase was stopped at sector %d (flash offset 0x%06X, address 0x%08X), which may be partly "
                  "erased; %s%s.",
                  run.sector, run.sectorOffset, kFlashBase + run.sectorOffset, before.c_str(), failed.c_str());
  }
  const std::string through = run.sector > first ? Format("sectors %d to %d are erased", first, run.sector)
                                                  : Format("sector %d is erased", run.sector);
  return "The erase was stopped after sector " + std::to_string(run.sector) + ": " + through + failed +
         "; the sectors after it are as they were.";
}

}  // namespace

// Order matters. Kinds that need no code come first. The switch-off and set-up codes follow,
// because further down a NOR dump would report them as a failed block and other runs would get no
// words. The remaining cases are tried from the most specific run state to the least.
std::string PlainWords(const DownloadResult& result, const RunRecord& run) {
  const int32_t kind = result.kind;
  const int32_t code = result.code;
  switch (kind) {
    case RESULT_OUTPUT_REFUSED:
      return OutputRefusedWords(code, run);
    case RESULT_DUMP_PENDING:
      return PendingWords(run);
    case RESULT_RECORD_UNTRUE:
      return ResumeRecordPath(OutputName(run)) + " or " + OutputName(run) +
             " changed after the resume was readied, so nothing was changed: look at both before trying again.";
    case RESULT_NOTHING_LISTED:
      return InFolder(FolderOf(run), kTfsDescriptionFileName) +
             " lists no file (no FILE_NAME line): write the handset files to dump into it.";
    case RESULT_STOPPED:
      // A stop in any operation other than an erase adds no words.
      return run.what == OperationKind::NorErase ? EraseStoppedWords(run) : "";
    default:
      break;
  }
  if (kind == RESULT_COMMAND_ERROR && code == CMD_SWITCH_OFF) return SwitchOffWords(run);
  if (kind == RESULT_COMMAND_ERROR) {
    if (const char* step = SetUpStep(code)) return SetUpWords(step, run);
  }
  if (kind == RESULT_LIB_PC_ERROR) {
    // Negative library codes are the serial open errors that DeviceWords explains.
    if (code < 0) return DeviceWords(code, run.device);
    if (code == LIBPC_SPM_NOT_FOUND || code == LIBPC_SPM_TOO_LONG) return SpmWords(code, run);
    if (code == LIB_PC_WRITE_FAILED) {
      const std::string file = run.outputFile.empty() ? std::string("The output file") : run.outputFile;
      return file + " in " + FolderOf(run) +
             " could not be written whole: check the free space and that the folder is writable.";
    }
    return "";
  }
  if (kind == RESULT_FLASH_FILE_ERROR) {
    return FlashFilePlainWords(code, InFolder(FolderOf(run), kFlashDescriptionFileName));
  }
  if (kind == RESULT_BOOT_ERROR && code == BOOT_WAKEUP_TIMEOUT) {
    return "The tool listened on " + run.device +
           ": if the handset is not on that line, find its port with `dumper-cli ports`.";
  }
  const bool nandCode = kind == RESULT_COMMAND_ERROR && IsNandFileCode(code);
  // A dropped line explains any command error, except in a NOR dump, where BlockWords reports it
  // against the block being read.
  if (run.lineLost && kind == RESULT_COMMAND_ERROR && run.what != OperationKind::NorDump) return LineLostWords(run);
  // NAND codes get file words only when the run names a file; otherwise they fall through to the
  // checks below.
  if (nandCode && !run.nandFile.empty()) return NandWords(code, run);
  if (run.what == OperationKind::NorDump && (kind == RESULT_COMMAND_ERROR || kind == RESULT_BAD_CHECKSUM ||
                        kind == RESULT_DOWNLOAD_TIMEOUT)) {
    return BlockWords(kind, code, run);
  }
  if (kind == RESULT_COMMAND_ERROR && IsEraseCode(code)) {
    // The first failed sector, when one is recorded, is named instead of the one in hand. A
    // negative result means no sector was reached, so no words are given.
    const int32_t sector = run.firstFailed >= 0 ? run.firstFailed : run.sector;
    const uint32_t offset = run.firstFailed >= 0 ? run.firstFailedOffset : run.sectorOffset;
    if (sector < 0) return "";
    return Format("Sector %d (flash offset 0x%06X, address 0x%08X) did not erase.", sector, offset,
                  kFlashBase + offset);
  }
  return "";
}

// Gives the most specific of three answers: the group that would grant access, the owner, group
// and mode when the device was examined, or else a general hint.
std::string DeniedWords(const std::string& device, const DeviceAccess& access) {
  const std::string lead = "This user may not open " + device;
  if (GroupWouldGrant(access)) {
    return lead + ": add it to the " + access.group + " group (sudo usermod -aG " + access.group +
           " $USER), then log out and in again.";
  }
  if (access.examined && access.exists) {
    return lead + Format(" (owner %s, group %s, mode %04o): joining a group would not help; have its "
                         "permissions changed, or use another port.",
                         access.owner.c_str(), access.group.c_str(), access.mode);
  }
  return lead + ": check who may (its owner, group and permissions).";
}

// The short form of DeniedWords, naming the group only when joining it would grant access.
std::string DeniedNote(const DeviceAccess& access) {
  std::string note = "this user may not open it";
  if (GroupWouldGrant(access)) note += ": join the " + access.group + " group";
  return note;
}

// Only the not-found code leads to the file checks; any other flash code gets the line-end check
// alone.
std::string FlashFilePlainWords(int32_t code, const std::string& path) {
  return DescriptionPlainWords(code == FLASH_DESC_FILE_NOT_FOUND, path);
}

// Same as for flash.txt: the not-found code narrows to its cause, and other codes only check the
// line ends.
std::string TfsFilePlainWords(int32_t code, const std::string& path) {
  return DescriptionPlainWords(code == TFS_DESC_FILE_NOT_FOUND, path);
}
