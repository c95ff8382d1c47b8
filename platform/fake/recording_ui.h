// The user-interface face of the tests: keeps every control write, dimming
// and pop-up, and answers pop-ups at once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

class RecordingUi final : public UiFace {
 public:
  struct Call {
    std::string op;  // "SetCtrlVal", "MessagePopup", "LoadPanel", ...
    int panel = 0;
    int control = 0;
    int value = 0;
    std::string text;
  };

  // Installs itself until destroyed.
  RecordingUi();
  ~RecordingUi() override;

  const std::vector<Call>& calls() const { return calls_; }
  // The integer values written to one control, in order.
  std::vector<int> intsWritten(int panel, int control) const;
  // (title, text) of every pop-up, in order.
  std::vector<std::pair<std::string, std::string>> popups() const;
  int pumpCount() const { return pumps_; }
  bool isDimmed(int panel, int control) const;
  // The resource number a panel handle was loaded from, or -1.
  int resourceOf(int panel) const;
  bool isLoaded(int panel) const { return resources_.count(panel) != 0; }
  std::string textOf(int panel, int control) const;
  // Sets what GetCtrlVal reads back, as an operator typing would.
  void type(int panel, int control, int value) { ints_[{panel, control}] = value; }
  void type(int panel, int control, const std::string& text) { texts_[{panel, control}] = text; }

  int LoadPanel(int parent, const char* file, int resource) override;
  int DisplayPanel(int panel) override;
  int DiscardPanel(int panel) override;
  int LoadMenuBar(int panel, const char* file, int resource) override;
  int DiscardMenuBar(int menuBar) override;
  int SetCtrlValInt(int panel, int control, int value) override;
  int SetCtrlValText(int panel, int control, const char* text) override;
  int GetCtrlValInt(int panel, int control, int* value) override;
  int GetCtrlValText(int panel, int control, char* text, int capacity) override;
  int SetCtrlAttribute(int panel, int control, int attribute, int value) override;
  int MessagePopup(const char* title, const char* message) override;
  void ProcessSystemEvents() override {
    ++pumps_;
    if (onPump_) onPump_(pumps_);
  }
  // Runs at each turn of the event pump with the count so far, as an
  // operator acting while the program waits.
  void onPump(std::function<void(int)> action) { onPump_ = std::move(action); }
  int RunUserInterface() override { return 0; }
  int QuitUserInterface(int code) override;

  bool quitRequested() const { return quit_; }

 private:
  void push(std::string op, int panel = 0, int control = 0, int value = 0, std::string text = {}) {
    calls_.push_back({std::move(op), panel, control, value, std::move(text)});
  }
  std::vector<Call> calls_;
  std::map<std::pair<int, int>, int> ints_;
  std::map<std::pair<int, int>, std::string> texts_;
  std::map<std::pair<int, int>, bool> dimmed_;
  std::map<int, int> resources_;
  int nextHandle_ = 1;
  int pumps_ = 0;
  std::function<void(int)> onPump_;
  bool quit_ = false;
  UiFace* previous_ = nullptr;
};
