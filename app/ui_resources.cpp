/*
 * Keeps spans over the installed resource files and named callbacks, and finds entries in them by
 * exact name with a linear search. The arrays themselves are not copied.
 */
#include "app/ui_resources.h"

#include <cstring>

namespace {
std::span<const UirFile> g_files;
std::span<const UiCallback> g_callbacks;

// The first entry with the name wins, and the callers then read only the field of the kind they
// want.
const UiCallback* findCallback(const std::string& name) {
  for (const UiCallback& c : g_callbacks) {
    if (name == c.name) return &c;
  }
  return nullptr;
}
}  // namespace

void InstallUiResources(std::span<const UirFile> files, std::span<const UiCallback> callbacks) {
  g_files = files;
  g_callbacks = callbacks;
}

const UirFile* FindUirFile(const char* name) {
  // A null name finds nothing; otherwise the match is exact and case-sensitive.
  if (name == nullptr) return nullptr;
  for (const UirFile& f : g_files) {
    if (std::strcmp(f.name, name) == 0) return &f;
  }
  return nullptr;
}

CtrlCallbackPtr FindControlCallback(const std::string& name) {
  const UiCallback* c = findCallback(name);
  return c ? c->control : nullptr;
}

MenuCallbackPtr FindMenuCallback(const std::string& name) {
  const UiCallback* c = findCallback(name);
  return c ? c->menu : nullptr;
}

EntriesSourcePtr FindEntriesSource(const std::string& name) {
  const UiCallback* c = findCallback(name);
  return c ? c->entries : nullptr;
}
