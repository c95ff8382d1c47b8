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

Json EventJson(const OperationEvent& event) {
  if (const auto* waiting = std::get_if<WaitingForHandset>(&event)) {
    return {{"event", "waiting"}, {"timeout", waiting->timeoutSeconds}};
  }
  if (std::holds_alternative<HandsetAnswered>(event)) return {{"event", "answered"}};
  if (const auto* identified = std::get_if<HandsetIdentified>(&event)) {
    return {{"event", "booted"},
            {"flash_id", Hex2(identified->manufacturerId) + ":" + Hex2(identified->deviceId)}};
  }
  if (const auto* link = std::get_if<LinkUp>(&event)) return {{"event", "link"}, {"rate", link->rate}};
  if (const auto* block = std::get_if<BlockRead>(&event)) {
    return {{"event", "block"},
            {"offset", block->offset},
            {"bytes", block->bytes},
            {"done", block->done},
            {"total", block->total}};
  }
  if (const auto* retry = std::get_if<RetryAttempt>(&event)) {
    Json line = {{"event", "retry"}};
    if (retry->unit == RetryAttempt::Unit::Block) {
      line["unit"] = "block";
      line["offset"] = retry->offset;
    } else {
      line["unit"] = "file";
      line["name"] = retry->name;
    }
    line["code"] = retry->code;
    line["attempt"] = retry->attempt;
    line["tries"] = retry->tries;
    return line;
  }
  if (const auto* sector = std::get_if<SectorErase>(&event)) {
    return {{"event", "sector"},
            {"sector", sector->sector},
            {"offset", sector->offset},
            {"bytes", sector->bytes},
            {"state", SectorStateName(sector->state)},
            {"done", sector->done},
            {"total", sector->total}};
  }
  if (const auto* file = std::get_if<NandFile>(&event)) {
    Json line = {{"event", "file"}, {"name", file->name}, {"state", FileStateName(*file)}};
    if (file->listed) {
      line["position"] = file->position;
      line["count"] = file->count;
    }
    if (file->ended && file->ok && file->bytes > 0) line["bytes"] = file->bytes;
    return line;
  }
  return nullptr;
}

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
