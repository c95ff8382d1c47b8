#include "cli/event_stream.h"

#include <string>

namespace {

std::string Hex2(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

const char* SectorStateName(SectorState state) {
  switch (state) {
    case SectorState::Erasing:
      return "erasing";
    case SectorState::Erased:
      return "erased";
    case SectorState::Failed:
      return "failed";
  }
  return "failed";
}

const char* FileStateName(const NandFile& file) {
  if (!file.ended) return "started";
  return file.ok ? "done" : "failed";
}

}  // namespace

namespace {

// One overload per event, so that a new event does not build until the
// stream says whether it has a line and what the line holds.
struct EventLine {
  Json operator()(const WaitingForHandset& e) const { return {{"event", "waiting"}, {"timeout", e.timeoutSeconds}}; }
  Json operator()(const HandsetAnswered&) const { return {{"event", "answered"}}; }
  // The bootstrap's progress is too fine for a station program.
  Json operator()(const BootstrapSent&) const { return nullptr; }
  // "booted" follows at once with the flash identity.
  Json operator()(const BootstrapRunning&) const { return nullptr; }
  Json operator()(const HandsetIdentified& e) const {
    return {{"event", "booted"}, {"flash_id", Hex2(e.manufacturerId) + ":" + Hex2(e.deviceId)}};
  }
  Json operator()(const LinkUp& e) const { return {{"event", "link"}, {"rate", e.rate}}; }
  Json operator()(const BlockRead& e) const {
    return {{"event", "block"}, {"offset", e.offset}, {"bytes", e.bytes}, {"done", e.done}, {"total", e.total}};
  }
  Json operator()(const RetryAttempt& e) const {
    Json line = {{"event", "retry"}};
    if (e.unit == RetryAttempt::Unit::Block) {
      line["unit"] = "block";
      line["offset"] = e.offset;
    } else {
      line["unit"] = "file";
      line["name"] = e.name;
    }
    line["code"] = e.code;
    line["attempt"] = e.attempt;
    line["tries"] = e.tries;
    return line;
  }
  Json operator()(const SectorErase& e) const {
    return {{"event", "sector"},
            {"sector", e.sector},
            {"offset", e.offset},
            {"bytes", e.bytes},
            {"state", SectorStateName(e.state)},
            {"done", e.done},
            {"total", e.total}};
  }
  Json operator()(const NandFile& e) const {
    Json line = {{"event", "file"}, {"name", e.name}, {"state", FileStateName(e)}};
    if (e.listed) {
      line["position"] = e.position;
      line["count"] = e.count;
    }
    if (e.ended && e.ok && e.bytes > 0) line["bytes"] = e.bytes;
    return line;
  }
  // Not streamed: the terminal face writes the pop-up's line on stderr.
  Json operator()(const PopupRaised&) const { return nullptr; }
  // The tool writes the "result" line itself, with the message it shows.
  Json operator()(const OperationFinished&) const { return nullptr; }
};

}  // namespace

Json EventJson(const OperationEvent& event) { return std::visit(EventLine{}, event); }

std::string OneLineJson(const Json& value) {
  // The library's compact form has no blanks; a blank after each colon and
  // comma keeps the lines as readable as the tool always printed them.
  if (value.is_object()) {
    std::string text = "{";
    for (const auto& [key, item] : value.items()) {
      if (text.size() > 1) text += ", ";
      text += Json(key).dump() + ": " + OneLineJson(item);
    }
    return text + "}";
  }
  if (value.is_array()) {
    std::string text = "[";
    for (const Json& item : value) {
      if (text.size() > 1) text += ", ";
      text += OneLineJson(item);
    }
    return text + "]";
  }
  // Bytes that are not UTF-8 (a handset's file name) are replaced, never refused.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void WriteJsonLine(std::FILE* out, const Json& value) {
  std::fprintf(out, "%s\n", OneLineJson(value).c_str());
  std::fflush(out);
}

void EventStream::Write(const Json& line) { WriteJsonLine(out_, line); }

void EventStream::onEvent(const OperationEvent& event) {
  const Json line = EventJson(event);
  if (!line.is_null()) Write(line);
}

void EventStream::WriteResult(const Json& result) {
  Json line = {{"event", "result"}};
  for (const auto& [key, value] : result.items()) line[key] = value;
  Write(line);
}
