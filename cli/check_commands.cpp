// check-flash and check-tfs: load a description file with the tool's own
// loaders and show what they made of it, or the operator's text for the fault.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/event_stream.h"
#include "cli/operation_runner.h"
#include "desc/description_file.h"
#include "desc/flash_description.h"
#include "desc/tfs_description.h"
#include "report/desc_messages.h"
#include "report/plain_words.h"

namespace {

// One mebibyte. SizeText adds a MiB figure only for whole multiples of it.
constexpr uint32_t kMiB = 1024 * 1024;

// A name as it stands in its field, up to its terminator or the field's end,
// with control and non-ASCII bytes written as \xNN so the terminal stays sane.
std::string Printable(const char* field, size_t fieldBytes) {
  std::string out;
  // strnlen stops at the field's end when a full field has no terminator, so a name is never read
  // past its field.
  const size_t length = strnlen(field, fieldBytes);
  for (size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    // The backslash is escaped too, so a literal backslash in a name cannot be mistaken for the
    // start of an escaped byte.
    if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
      char escaped[5];
      // Five bytes hold the backslash, the x, two hex digits and the terminator. An unsigned char
      // never needs more than two digits.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string SizeText(uint32_t bytes) {
  std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  // Example: 16777216 gives "16777216 bytes (16 MiB)". 16777217, and anything under 1 MiB, gets no
  // MiB part.
  if (bytes >= kMiB && bytes % kMiB == 0) text += " (" + std::to_string(bytes / kMiB) + " MiB)";
  return text;
}

// The default file goes through the loader exactly as the window uses it;
// another file is read whole and handed to the same parser.
template <typename Parse>
int32_t LoadFrom(const std::string& file, const char* defaultName, int32_t (*loader)(), Parse parse,
                 int32_t notFound) {
  // The names are compared as text. Only the default name spelled exactly this way takes the
  // loader path; any other spelling of the same file is read as another file.
  if (file == defaultName) return loader();
  std::vector<uint8_t> bytes;
  // Any failure to read the file is reported with the family's not-found code.
  if (!ReadDescriptionFile(file.c_str(), bytes)) return notFound;
  return parse(bytes.data(), bytes.size());
}

// The operator's texts name the default file; a file named on the command
// line is put in front so the technician knows which one was refused.
// With --json the object names the file, the description family, its code
// and the operator's text.
void Refuse(const std::string& file, const char* defaultName, const char* text, const char* family, int32_t code,
            const std::string& plainWords) {
  if (file == defaultName) {
    std::fprintf(stderr, "%s\n", text);
  } else {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), text);
  }
  if (!plainWords.empty()) std::fprintf(stderr, "%s\n", plainWords.c_str());
  // The JSON object goes to stdout while the texts go to stderr, so a script that reads stdout
  // sees only the object.
  if (GlobalCliOptions().json) {
    WriteJsonLine(stdout, {{"file", file}, {"error", family}, {"code", code}, {"message", text}});
  }
  // Refuse never returns: the throw leaves the subcommand callback carrying kExitFailed. A caller
  // therefore goes on past its call only when the load succeeded.
  throw CLI::RuntimeError(kExitFailed);
}

std::string FullPath(const std::string& file) {
  std::error_code error;
  // This overload of absolute reports failure through error instead of throwing. On failure the
  // name is used as given, so the text still names the file.
  const std::filesystem::path path = std::filesystem::absolute(file, error);
  return error ? file : path.string();
}

void CheckFlash(const std::string& file) {
  const int32_t status = LoadFrom(file, kFlashDescriptionFileName, dwl10_100InitFlashDescription,
                                  ParseFlashDescription, FLASH_DESC_FILE_NOT_FOUND);
  if (status != FLASH_DESC_OK) {
    Refuse(file, kFlashDescriptionFileName, FlashFileErrorText(status), "flash description", status,
           FlashFilePlainWords(status, FullPath(file)));
  }

  // The chips are read from the global table after a successful load, by whichever path LoadFrom
  // took.
  const FlashDescriptionTable& table = vg_FlashDescritpion;
  if (GlobalCliOptions().json) {
    Json chips = Json::array();
    // NbFlash is the number of entries used in Flash. The names go through Printable because the
    // fields may lack a terminator or hold control bytes.
    for (int i = 0; i < table.NbFlash; ++i) {
      const FlashEntry& flash = table.Flash[i];
      chips.push_back({{"manufacturer", Printable(flash.ManufacturerName, kFlashNameBytes)},
                       {"device", Printable(flash.DeviceName, kFlashNameBytes)},
                       {"manufacturer_id", flash.ManufacturerId},
                       {"device_id", flash.DeviceId},
                       {"banks", flash.NbBanks},
                       {"sectors", flash.NbSectors},
                       {"bytes", flash.FlashSize}});
    }
    WriteJsonLine(stdout, {{"file", file}, {"chips", chips}});
    return;
  }
  // Plain output gives one summary line, then one line per chip, numbered from 1.
  std::printf("%s: %d flash chip%s\n", file.c_str(), table.NbFlash, table.NbFlash == 1 ? "" : "s");
  for (int i = 0; i < table.NbFlash; ++i) {
    const FlashEntry& flash = table.Flash[i];
    std::printf("chip %d: %s %s, manufacturer id 0x%02X, device id 0x%02X, %d bank%s, %d sectors, %s\n", i + 1,
                Printable(flash.ManufacturerName, kFlashNameBytes).c_str(),
                Printable(flash.DeviceName, kFlashNameBytes).c_str(), flash.ManufacturerId, flash.DeviceId,
                flash.NbBanks, flash.NbBanks == 1 ? "" : "s", flash.NbSectors, SizeText(flash.FlashSize).c_str());
  }
}

void CheckTfs(const std::string& file) {
  const int32_t status = LoadFrom(file, kTfsDescriptionFileName, dwl10_200InitTFSDescription,
                                  ParseTfsDescription, TFS_DESC_FILE_NOT_FOUND);
  if (status != TFS_DESC_OK) {
    Refuse(file, kTfsDescriptionFileName, TfsFileErrorText(status), "tfs description", status,
           TfsFilePlainWords(status, FullPath(file)));
  }

  const TFSDescription& tfs = vg_TFSDescritpion;
  if (GlobalCliOptions().json) {
    Json directories = Json::array();
    // DirNames is one flat buffer of NbDir fixed-width names, kTfsNameBytes each, so directory i
    // starts at i times that width.
    for (int i = 0; i < tfs.NbDir; ++i) {
      directories.push_back(Printable(tfs.DirNames + static_cast<size_t>(i) * kTfsNameBytes, kTfsNameBytes));
    }
    Json files = Json::array();
    for (int i = 0; i < tfs.NbFiles; ++i) {
      files.push_back({{"name", Printable(tfs.Files[i].Name, kTfsNameBytes)}, {"bytes", tfs.Files[i].Size}});
    }
    // The version is read with the size of its own field, not kTfsNameBytes.
    WriteJsonLine(stdout, {{"file", file},
                           {"version", Printable(tfs.Version, sizeof tfs.Version)},
                           {"directories", directories},
                           {"files", files},
                           {"max_files", tfs.MaxFiles},
                           {"bytes", tfs.TotalSize}});
    return;
  }
  std::printf("%s: version %s\n", file.c_str(), Printable(tfs.Version, sizeof tfs.Version).c_str());
  std::printf("directories: %d\n", tfs.NbDir);
  for (int i = 0; i < tfs.NbDir; ++i) {
    std::printf("  %s\n", Printable(tfs.DirNames + static_cast<size_t>(i) * kTfsNameBytes, kTfsNameBytes).c_str());
  }
  // MaxFiles is shown beside the count as the room that the description gives for files.
  std::printf("files: %d (room for %d)\n", tfs.NbFiles, tfs.MaxFiles);
  for (int i = 0; i < tfs.NbFiles; ++i) {
    const TFSFileEntry& entry = tfs.Files[i];
    std::printf("  %s  %s\n", Printable(entry.Name, kTfsNameBytes).c_str(),
                SizeText(static_cast<uint32_t>(entry.Size)).c_str());
  }
  std::printf("total size: %s\n", SizeText(tfs.TotalSize).c_str());
}

}  // namespace

void RegisterCheckCommands(CLI::App& app) {
  // The value is held in a shared_ptr because CLI11 writes into it while parsing, and the callback
  // that runs later must still reach it after this function returns.
  auto flashFile = std::make_shared<std::string>(kFlashDescriptionFileName);
  CLI::App* flash = app.add_subcommand("check-flash", "Load a flash description file and list its chips");
  // capture_default_str shows the default file name in the help text.
  flash->add_option("FILE", *flashFile, "the file to load")->capture_default_str();
  // This callback runs only when check-flash is the subcommand given, after its FILE argument has
  // been parsed.
  flash->callback([flashFile] { CheckFlash(*flashFile); });
  AddCommandHelp(*flash, "dumper-cli check-flash flash.txt");

  auto tfsFile = std::make_shared<std::string>(kTfsDescriptionFileName);
  CLI::App* tfs = app.add_subcommand("check-tfs", "Load a file-system description file and list its contents");
  tfs->add_option("FILE", *tfsFile, "the file to load")->capture_default_str();
  tfs->callback([tfsFile] { CheckTfs(*tfsFile); });
  AddCommandHelp(*tfs, "dumper-cli --json check-tfs tfs.cfg");
}
