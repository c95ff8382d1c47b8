// The question that the destructive commands ask on a terminal before
// anything is sent to the handset.
#pragma once

#include <cstdint>
#include <string>

// The question for erasing sectors start..end: the sectors, their flash
// addresses and their size.
std::string EraseQuestion(int32_t start, int32_t end);
// The question for formatting the NAND volume.
std::string FormatQuestion();

// True when no operator can be at stdin (on POSIX: it is no terminal, and
// scripts run as they always did), or when the operator answers yes to
// `question` on stderr; the end of the input is a no. Ctrl-C while the
// question waits ends the run with kExitStopped, nothing sent.
bool ConfirmedOnTerminal(const std::string& question);

// True for "y" and "yes" in any case, with blanks around.
bool IsYes(const std::string& answer);
