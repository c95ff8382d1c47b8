// PC-side file operations. Every write reports a failed or short write.
#pragma once

#include <cstddef>

// 1 when the file exists (its size in bytes then in *size), 0 otherwise,
// also for a file too large for a long (2 GiB and more on Windows).
int GetFileInfo(const char* path, long* size);
// Reads up to `count` raw bytes from the start of the file into `buffer`.
// Returns the number read, or -1 when the file cannot be opened.
long FileToArray(const char* path, void* buffer, size_t count);
// Appends (or, with append false, replaces the file with) `count` raw bytes.
// Returns 0 when every byte reached the file, -1 otherwise (cannot open,
// disk full, short write, failed close).
int ArrayToFile(const char* path, const void* buffer, size_t count, bool append);

// What the file at `path` is when it exists but is not a regular file ("a
// FIFO", "a directory", "a device", "a socket"), or nullptr. Opening a FIFO
// for reading waits for a writer, so the loaders ask this first.
const char* NotARegularFile(const char* path);
