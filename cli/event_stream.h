// --events: one JSON object per line on stdout for each operation event, so
// that a station program can follow several handsets at once. Each line is
// flushed as it is written.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "base/events.h"

using Json = nlohmann::ordered_json;

// The line of an event, or null for the events that are not streamed (the
// bootstrap's progress, and the end: the tool writes the "result" line
// itself, with the message it shows).
Json EventJson(const OperationEvent& event);

class EventStream : public OperationObserver {
 public:
  explicit EventStream(std::FILE* out) : out_(out) {}
  void onEvent(const OperationEvent& event) override;
  // The last line: {"event": "result", ...} with the keys of `result`.
  void WriteResult(const Json& result);

 private:
  void Write(const Json& line);

  std::FILE* out_;
};

// `value` on one line, a blank after each colon and comma.
std::string OneLineJson(const Json& value);
// Writes `value` as one line and flushes it.
void WriteJsonLine(std::FILE* out, const Json& value);
