// The Qt face of the window: panels, menu bars and pop-ups as Qt widgets,
// the event loop, its pump and the timers as Qt's, the settings in QSettings.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/face.h"
#include "app/qt/panel_builder.h"

class QAction;
class QEventLoop;
class QFileDialog;
class QMenuBar;
class QMessageBox;
class QTimer;

class QtUi final : public UiFace {
 public:
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  void Connect(FaceEvents events) override { events_ = std::move(events); }
  bool BuildPanel(int panel, const PanelDescription& description) override;
  void ShowPanel(int panel) override;
  void DestroyPanel(int panel) override;
  bool BuildMenuBar(int menuBar, int panel, const MenuBarDescription& description) override;
  void DimMenuBar(int menuBar) override;
  int SetValue(int panel, int control, int value) override;
  int SetText(int panel, int control, const std::string& text) override;
  int GetValue(int panel, int control, int& value) override;
  int GetText(int panel, int control, std::string& text) override;
  void SetDimmed(int panel, int control, bool dimmed) override;
  void SetVisible(int panel, int control, bool visible) override;
  void SetLabel(int panel, int control, const std::string& label) override;
  int SetEntries(int panel, int control, const std::vector<ListEntry>& entries) override;
  void MessagePopup(const std::string& title, const std::string& text, IconMeaning icon) override;
  bool ConfirmPopup(const Question& question) override;
  void AskPopup(const Question& question, std::function<void(bool)> answer) override;
  void CloseQuestions() override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  std::optional<std::string> ChooseFileToWrite(const std::string& title,
                                               const std::string& start) override;
  void ProcessEvents() override;
  int RunLoop() override;
  void QuitLoop(int code) override;
  int StartTimer(int intervalMs, std::function<void()> tick) override;
  void StopTimer(int timer) override;
  std::optional<int> ReadSetting(const std::string& key) override;
  void WriteSetting(const std::string& key, int value) override;
  std::optional<std::string> ReadTextSetting(const std::string& key) override;
  void WriteTextSetting(const std::string& key, const std::string& value) override;

  // Called with each pop-up once it is on screen (its title and text are
  // the box's; a question's object name is "question"); whoever watches may
  // close it or answer it. Tests close every pop-up.
  using PopupWatcher = std::function<void(QMessageBox& box)>;
  void setPopupWatcher(PopupWatcher watcher) { popupWatcher_ = std::move(watcher); }
  // The same for the folder and file choosers, once each is on screen.
  using ChooserWatcher = std::function<void(QFileDialog& dialog)>;
  void setChooserWatcher(ChooserWatcher watcher) { chooserWatcher_ = std::move(watcher); }

  // What a person sees and touches, for tests and the screenshot tour.
  QWidget* panelWindow(int panel) const;
  QWidget* controlWidget(int panel, int control, size_t part = 0) const;
  QAction* menuItem(int menuBar, int item) const;
  bool isPanelLoaded(int panel) const { return panels_.count(panel) != 0; }
  // Handles of the loaded panels, oldest first.
  std::vector<int> loadedPanels() const;
  // Ids of every control of a panel, in increasing order.
  std::vector<int> controlIds(int panel) const;
  bool isRunning() const { return loop_ != nullptr; }
  // QuitLoop was called while no event loop ran.
  bool quitPending() const { return quitPending_; }

  // Discards every panel and menu bar.
  void discardAll();

 private:
  struct Panel {
    QPointer<PanelWindow> window;
    bool shown = false;
    BuiltPanel built;
  };
  struct MenuBar {
    int panel = 0;
    QPointer<QMenuBar> bar;
    std::map<int, QPointer<QAction>> items;
  };

  QtControl* control(int panel, int id) const;
  void placeOnFirstShow(int panel, Panel& p);
  void watch(QMessageBox* box);
  QWidget* owner() const;

  std::map<int, Panel> panels_;
  std::map<int, MenuBar> menuBars_;
  std::map<int, std::unique_ptr<QTimer>> timers_;
  int nextTimer_ = 1;
  QEventLoop* loop_ = nullptr;
  bool quitPending_ = false;
  int quitCode_ = 0;
  PopupWatcher popupWatcher_;
  ChooserWatcher chooserWatcher_;
  std::optional<std::string> choose(QFileDialog* dialog);
  FaceEvents events_;
};
