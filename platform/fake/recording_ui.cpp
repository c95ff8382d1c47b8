/*
 * Records every UI call the code under test makes in one ordered list, and also keeps the latest
 * integer, text, dimming and resource per control or panel so that tests can query state directly.
 * The constructor installs the object as the UI face and the destructor puts the previous face
 * back, so instances must nest like scopes. Values set through type() are what GetCtrlVal reads
 * back, standing in for operator input.
 */
#include "platform/fake/recording_ui.h"

#include <algorithm>
#include <cstring>

RecordingUi::RecordingUi() : previous_(InstalledUiFace()) { InstallUiFace(this); }

RecordingUi::~RecordingUi() { InstallUiFace(previous_); }

std::vector<int> RecordingUi::intsWritten(int panel, int control) const {
  std::vector<int> out;
  for (const Call& c : calls_) {
    if (c.op == "SetCtrlVal" && c.panel == panel && c.control == control && c.text.empty()) {
      out.push_back(c.value);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> RecordingUi::popups() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Call& c : calls_) {
    if (c.op != "MessagePopup") continue;
    const size_t cut = c.text.find('\n');
    // MessagePopup joined title and message with a newline, so splitting at the first one recovers
    // the title when the title itself holds no newline.
    out.emplace_back(c.text.substr(0, cut), c.text.substr(cut + 1));
  }
  return out;
}

bool RecordingUi::isDimmed(int panel, int control) const {
  auto it = dimmed_.find({panel, control});
  return it != dimmed_.end() && it->second;
}

int RecordingUi::resourceOf(int panel) const {
  auto it = resources_.find(panel);
  return it == resources_.end() ? -1 : it->second;
}

std::string RecordingUi::textOf(int panel, int control) const {
  auto it = texts_.find({panel, control});
  return it == texts_.end() ? std::string() : it->second;
}

int RecordingUi::LoadPanel(int, const char* file, int resource) {
  // Panels and menu bars draw handles from the same counter starting at 1, so no two loaded
  // objects share a handle.
  const int handle = nextHandle_++;
  resources_[handle] = resource;
  push("LoadPanel", handle, 0, resource, file);
  return handle;
}

int RecordingUi::DisplayPanel(int panel) {
  push("DisplayPanel", panel);
  return 0;
}

int RecordingUi::DiscardPanel(int panel) {
  push("DiscardPanel", panel);
  // Gives -1 for a handle never loaded or already discarded, since erase then removes nothing.
  return resources_.erase(panel) == 1 ? 0 : -1;
}

int RecordingUi::LoadMenuBar(int panel, const char* file, int resource) {
  const int handle = nextHandle_++;
  push("LoadMenuBar", panel, 0, resource, file);
  return handle;
}

int RecordingUi::DiscardMenuBar(int menuBar) {
  push("DiscardMenuBar", menuBar);
  return 0;
}

int RecordingUi::SetCtrlValInt(int panel, int control, int value) {
  ints_[{panel, control}] = value;
  push("SetCtrlVal", panel, control, value);
  return 0;
}

int RecordingUi::SetCtrlValText(int panel, int control, const char* text) {
  texts_[{panel, control}] = text;
  push("SetCtrlValText", panel, control, 0, text);
  return 0;
}

int RecordingUi::GetCtrlValInt(int panel, int control, int* value) {
  *value = ints_[{panel, control}];
  return 0;
}

int RecordingUi::GetCtrlValText(int panel, int control, char* text, int capacity) {
  if (capacity <= 0) return -1;
  // operator[] creates an empty entry for an unwritten control, which then reads back as an empty
  // string.
  const std::string& value = texts_[{panel, control}];
  // Copies at most capacity-1 bytes and terminates them; "hello" with capacity 4 yields "hel".
  const size_t n = std::min(value.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(text, value.data(), n);
  text[n] = '\0';
  return 0;
}

int RecordingUi::SetCtrlAttribute(int panel, int control, int attribute, int value) {
  // Only the dimmed attribute is kept as state, with any nonzero value counting as dimmed, yet
  // every attribute call is logged.
  if (attribute == ATTR_DIMMED) dimmed_[{panel, control}] = value != 0;
  push("SetCtrlAttribute", panel, control, value);
  return 0;
}

int RecordingUi::MessagePopup(const char* title, const char* message) {
  push("MessagePopup", 0, 0, 0, std::string(title) + "\n" + message);
  return 0;
}

int RecordingUi::QuitUserInterface(int) {
  quit_ = true;
  push("QuitUserInterface");
  return 0;
}
