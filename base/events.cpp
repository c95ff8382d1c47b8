#include "base/events.h"

namespace {
OperationObserver* g_observer = nullptr;
}  // namespace

void InstallOperationObserver(OperationObserver* observer) { g_observer = observer; }

OperationObserver* InstalledOperationObserver() { return g_observer; }

void Announce(const OperationEvent& event) {
  if (g_observer != nullptr) g_observer->onEvent(event);
}
