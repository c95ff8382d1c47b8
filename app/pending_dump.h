// A NOR dump asked for while the record of an interrupted dump waits beside
// dump.txt: a fresh dump would be appended after that dump's blocks, so the
// window asks first whether to resume it, start it over or leave it.
#pragma once

#include <string>

#include "ops/nor_resume.h"

// The question's panel while it is up (0 otherwise).
extern int v_PanelPendingDump;

// What the question says about the interrupted dump of `state`, and what a
// start over would dump in its place (sectors first..last).
std::string PendingDumpText(const std::string& output, const NorResumeState& state, int32_t first,
                            int32_t last);

// Called by the dump button before anything else. False when nothing waits:
// the dump runs as it is. Otherwise the press is dealt with here: the
// question comes up, the main panel locked behind it; or, when the record
// does not prove what it keeps, a pop-up says so and nothing is changed.
bool AskAboutPendingDump();

// Takes the question away (the answer's callback runs on).
void DiscardPendingDumpQuestion();
