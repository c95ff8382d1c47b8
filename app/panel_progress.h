// The window's listener: writes the progress controls of the main and erase
// panels from the operation events, exactly where the operations' own
// progress used to be written.
#pragma once

#include "base/events.h"

class PanelProgress : public OperationObserver {
 public:
  void onEvent(const OperationEvent& event) override;
};
