// Plain words for a result: a second line, shown after the operator's own
// text, that names the cause and the remedy with what is known about the run
// (the device actually opened, the folder and files, the block or NAND file
// the operation was at). The window and the command-line tool show the same
// line; neither is named here.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"
#include "platform/device_access.h"
#include "report/run_record.h"

// The second line for `result`, or empty when the operator's text says all
// there is (a success, a stop of a dump).
std::string PlainWords(const DownloadResult& result, const RunRecord& run);

// Why this user may not open `device` and what helps: joining its group
// only when that group may read and write it.
std::string DeniedWords(const std::string& device, const DeviceAccess& access);
// The same in a few words, for a list of ports: "this user may not open it",
// with ": join the dialout group" only when that would help.
std::string DeniedNote(const DeviceAccess& access);

// The second line for a description file that did not load with `code`
// (the flash.txt or tfs.cfg family); `path` is the file that was read.
std::string FlashFilePlainWords(int32_t code, const std::string& path);
std::string TfsFilePlainWords(int32_t code, const std::string& path);
