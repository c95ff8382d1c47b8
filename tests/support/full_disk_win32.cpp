// Windows has no full-disk device and caps no file size per process.
#include "support/full_disk.h"

ScopedFileSizeLimit::ScopedFileSizeLimit(long) {}
ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

bool MakeFullDiskFile(const char*) { return false; }
