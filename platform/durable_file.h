// Small files that must survive a crash or a power cut whole: the resume
// record of a dump, and whatever later records prove what they keep.
#pragma once

#include <string>

// The temporary name a replacement is written under before it is renamed.
inline constexpr const char* kReplacementSuffix = ".new";

// Replaces `path` with `text` so that a crash or a power cut leaves either
// the old file or the whole new one: the text goes into "<path>.new",
// created exclusively (a file or link left there is removed first, never
// followed or written through), synced to the disk, renamed over `path`, and
// the folder synced where the system allows. False when any step failed;
// `path` is then as it was.
bool ReplaceFileDurably(const std::string& path, const std::string& text);

// Removes `path` and syncs its folder where the system allows. True when no
// file is left there.
bool RemoveFileDurably(const std::string& path);
