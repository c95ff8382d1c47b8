// A whole handset in memory: the simulated handset's model behind the
// scripted serial port, so that the PC's protocol code talks to it as to a
// real one.
#pragma once

#include "platform/serial.h"
#include "sim/handset_model.h"
#include "support/scripted_serial.h"

// Switches the handset on (unless it is on) and places it behind `port`: its
// announcement waits for the PC's first read, and every write of the PC is
// answered by the model, which checks it against the port's line settings.
// After a switch-off, call it again for the next boot.
inline void PlaceBehind(ScriptedPort& port, sim::HandsetModel& model) {
  if (!model.poweredOn()) model.powerOn();
  port.handset(model.announcement());
  port.respondWith([&port, &model](const Bytes& written, Bytes& reply) {
    const LineSettings& settings = port.settings();
    const sim::PcLine pc = port.isOpen() ? sim::PcLine{static_cast<uint32_t>(settings.baud),
                                                       settings.parity == kParityEven ? 1 : 0}
                                         : sim::PcLine{};
    model.receive(written, reply, pc);
  });
}
