// The window's face in memory, for tests of the window's behaviour that need
// no toolkit: it keeps each panel built, every value written, dimming and
// visibility, answers pop-ups and questions at once and counts the pump.
// Installed for its own life.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/face.h"
#include "app/ui.h"

// Stands in for the window toolkit by recording every call in maps keyed by (panel, control), so a
// test can read back what the window code built, wrote, dimmed, hid, labelled or filled. Its
// constructor installs it as the UI face and its destructor installs null, so the window code
// reaches it only while it lives. Questions are answered during the call from answerQuestions, and
// the choosers from folderAnswer and fileAnswer. The event pump only counts turns, timers are
// handed out but never fire, RunLoop returns at once, and settings live in maps for the face's
// life.
class RecordingFace final : public UiFace {
 public:
  RecordingFace() { InstallUiFace(this); }
  ~RecordingFace() override { InstallUiFace(nullptr); }
  RecordingFace(const RecordingFace&) = delete;
  RecordingFace& operator=(const RecordingFace&) = delete;

  // The integer values written to one control, in order.
  std::vector<int> intsWritten(int panel, int control) const {
    // Uses find rather than operator[], so asking about a control never written returns an empty
    // list and adds no entry.
    auto it = written_.find({panel, control});
    return it == written_.end() ? std::vector<int>{} : it->second;
  }
  // (title, text) of every pop-up, in order.
  const std::vector<std::pair<std::string, std::string>>& popups() const { return popups_; }
  int pumpCount() const { return pumps_; }
  // Dimming and hiding start from the descriptions given to BuildPanel and then follow SetDimmed
  // and SetVisible.
  bool isDimmed(int panel, int control) const { return dimmed_.count({panel, control}) != 0; }
  bool isHidden(int panel, int control) const { return hidden_.count({panel, control}) != 0; }
  bool isBuilt(int panel) const { return built_.count(panel) != 0; }
  std::string textOf(int panel, int control) const {
    auto it = texts_.find({panel, control});
    return it == texts_.end() ? std::string() : it->second;
  }
  std::string labelOf(int panel, int control) const {
    auto it = labels_.find({panel, control});
    return it == labels_.end() ? std::string() : it->second;
  }
  // The answer every question gets.
  bool answerQuestions = true;

  void Connect(FaceEvents) override {}
  // Seeds the current value of each described control but not its write history, so a control
  // described with value 5 and then set to 7 reads back 7 from GetValue and {7} from intsWritten.
  bool BuildPanel(int panel, const PanelDescription& description) override {
    built_.insert(panel);
    for (const ControlDescription* c : ControlsOf(description)) {
      // Controls with id 0 leave no value, dimming or hiding behind.
      if (c->id == 0) continue;
      ints_[{panel, c->id}] = c->value;
      if (c->dimmed) dimmed_.insert({panel, c->id});
      if (c->hidden) hidden_.insert({panel, c->id});
    }
    // Always reports success, so the window code's failure path for building never runs against
    // this face.
    return true;
  }
  void ShowPanel(int) override {}
  // Only forgets that the panel is built; values, texts and flags of its controls stay. A rebuild
  // overwrites values, but it never clears dimming or hiding that was set before.
  void DestroyPanel(int panel) override { built_.erase(panel); }
  bool BuildMenuBar(int, int, const MenuBarDescription&) override { return true; }
  void DimMenuBar(int) override {}
  // Keeps both the current value, for GetValue, and the full history, for intsWritten; answers 0
  // every time.
  int SetValue(int panel, int control, int value) override {
    ints_[{panel, control}] = value;
    written_[{panel, control}].push_back(value);
    return 0;
  }
  int SetText(int panel, int control, const std::string& text) override {
    texts_[{panel, control}] = text;
    return 0;
  }
  int GetValue(int panel, int control, int& value) override {
    // operator[] makes a control never set read as 0, and it adds that control to the map.
    value = ints_[{panel, control}];
    return 0;
  }
  int GetText(int panel, int control, std::string& text) override {
    // Likewise, a control never given text reads as the empty string.
    text = texts_[{panel, control}];
    return 0;
  }
  void SetDimmed(int panel, int control, bool dimmed) override {
    if (dimmed) {
      dimmed_.insert({panel, control});
    } else {
      dimmed_.erase({panel, control});
    }
  }
  void SetVisible(int panel, int control, bool visible) override {
    if (visible) {
      hidden_.erase({panel, control});
    } else {
      hidden_.insert({panel, control});
    }
  }
  void SetLabel(int panel, int control, const std::string& label) override {
    labels_[{panel, control}] = label;
  }
  int SetEntries(int panel, int control, const std::vector<ListEntry>& entries) override {
    entries_[{panel, control}] = entries;
    return 0;
  }
  void MessagePopup(const std::string& title, const std::string& text, IconMeaning) override {
    popups_.emplace_back(title, text);
  }
  // Both kinds of question get answerQuestions; AskPopup calls the callback before it returns, so
  // its answer arrives during the call and not on a later pump turn.
  bool ConfirmPopup(const Question&) override { return answerQuestions; }
  void AskPopup(const Question&, std::function<void(bool)> answer) override {
    answer(answerQuestions);
  }
  void CloseQuestions() override {}
  // What the choosers answer: a path, or nothing for Cancel.
  std::optional<std::string> folderAnswer;
  std::optional<std::string> fileAnswer;
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
    return folderAnswer;
  }
  std::optional<std::string> ChooseFileToWrite(const std::string&, const std::string&) override {
    return fileAnswer;
  }
  // Counts the turn and nothing more, since there are no toolkit events to handle.
  void ProcessEvents() override { ++pumps_; }
  int RunLoop() override { return 0; }
  void QuitLoop(int) override {}
  // Hands out ids 1, 2, 3 in the order timers are started; the callback is dropped.
  int StartTimer(int, std::function<void()>) override { return ++timers_; }
  void StopTimer(int) override {}
  // A key never written reads as nullopt, which the caller sees as no stored setting.
  std::optional<int> ReadSetting(const std::string& key) override {
    auto it = settings_.find(key);
    return it == settings_.end() ? std::nullopt : std::optional<int>(it->second);
  }
  void WriteSetting(const std::string& key, int value) override { settings_[key] = value; }
  std::optional<std::string> ReadTextSetting(const std::string& key) override {
    auto it = textSettings_.find(key);
    return it == textSettings_.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void WriteTextSetting(const std::string& key, const std::string& value) override {
    textSettings_[key] = value;
  }
  // The entries last given to a ring that takes them from the window.
  std::vector<ListEntry> entriesOf(int panel, int control) const {
    auto it = entries_.find({panel, control});
    return it == entries_.end() ? std::vector<ListEntry>{} : it->second;
  }

 private:
  using Key = std::pair<int, int>;
  // Panels built and not yet destroyed.
  std::set<int> built_;
  std::map<Key, int> ints_;
  // Every SetValue for a control in call order; ints_ holds only the latest value.
  std::map<Key, std::vector<int>> written_;
  std::map<Key, std::string> texts_;
  std::map<Key, std::string> labels_;
  std::set<Key> dimmed_;
  std::set<Key> hidden_;
  std::vector<std::pair<std::string, std::string>> popups_;
  std::map<std::string, int> settings_;
  std::map<std::string, std::string> textSettings_;
  std::map<Key, std::vector<ListEntry>> entries_;
  int pumps_ = 0;
  int timers_ = 0;
};
