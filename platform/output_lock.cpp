/*
 * Moves transfer the path, handle and created flag and leave the source unheld, so its destructor
 * releases nothing; assignment releases this lock first.
 */
#include "platform/output_lock.h"

#include <utility>

OutputLock::OutputLock(OutputLock&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, kNoHandle)),
      created_(std::exchange(other.created_, false)) {}

OutputLock& OutputLock::operator=(OutputLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    handle_ = std::exchange(other.handle_, kNoHandle);
    created_ = std::exchange(other.created_, false);
  }
  return *this;
}
