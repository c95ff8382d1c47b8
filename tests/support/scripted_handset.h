// A whole handset in memory: the simulated handset's model behind the
// scripted serial port, so that the PC's protocol code talks to it as to a
// real one, and what the PC asked of it, read from the commands it took.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/handset_model.h"
#include "support/scripted_serial.h"

// Switches the handset on (unless it is on) and places it behind `port`: its
// announcement, if it has one, waits for the PC's first read, and every
// write of the PC is answered by the model, which checks it against the
// port's line settings. `afterWrite`, when given, runs once the model has
// taken a write. After a switch-off, call it again for the next boot.
void PlaceBehind(ScriptedPort& port, sim::HandsetModel& model,
                 std::function<void()> afterWrite = {});

// The requests of the model's session, each counted once all its
// parameters were in.
struct EraseRequest {
  uint32_t address = 0;
  uint32_t size = 0;
  bool operator==(const EraseRequest&) const = default;
};
std::vector<uint8_t> CommandBytes(const sim::HandsetModel& model);
int CommandCount(const sim::HandsetModel& model, uint8_t command);
// The start address of each memory read.
std::vector<uint32_t> ReadAddresses(const sim::HandsetModel& model);
std::vector<EraseRequest> EraseRequests(const sim::HandsetModel& model);
// Each NAND file asked for: "file <selector>", "path <handset path>" or
// "all <described name>".
std::vector<std::string> NandRequests(const sim::HandsetModel& model);
