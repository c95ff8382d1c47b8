// PC-side file operations. Every write reports a failed or short write.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 when the file exists (its size in bytes then in *size), 0 otherwise,
// also for a file too large for a long (2 GiB and more on Windows). What
// must stay right past 2 GiB asks FileLength instead.
int GetFileInfo(const char* path, long* size);
// True when `path` is a regular file, its length in bytes then in *length,
// 64-bit on every system.
bool FileLength(const char* path, uint64_t* length);
// Reads up to `count` raw bytes from the start of the file into `buffer`.
// Returns the number read, or -1 when the file cannot be opened.
long FileToArray(const char* path, void* buffer, size_t count);
// Appends (or, with append false, replaces the file with) `count` raw bytes.
// Returns 0 when every byte reached the file, -1 otherwise (cannot open,
// disk full, short write, failed close).
int ArrayToFile(const char* path, const void* buffer, size_t count, bool append);

// Appends all `count` bytes to `path`, or leaves the file as long as it was:
// after a failed or short write the file is cut back to its length before
// the append, so that an output only ever grows by whole blocks or files.
// Returns true when every byte reached the file. A regular file whose length
// cannot be read is not written to at all, since a failure could not be
// undone; a device or FIFO is written to, and has nothing to cut back.
bool AppendWhole(const char* path, const void* data, size_t count);

// What the file at `path` is when it exists but is not a regular file ("a
// FIFO", "a directory", "a device", "a socket"), or nullptr. Opening a FIFO
// for reading waits for a writer, so the loaders ask this first.
const char* NotARegularFile(const char* path);
