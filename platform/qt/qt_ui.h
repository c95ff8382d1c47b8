// The user-interface face of the window: panels, menu bars and pop-ups as Qt
// widgets, the event loop and the event pump as Qt's.
#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/panel_builder.h"
#include "platform/ui.h"

class QAction;
class QEventLoop;
class QMenuBar;
class QMessageBox;

class QtUi final : public UiFace {
 public:
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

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
  void ProcessSystemEvents() override;
  int RunUserInterface() override;
  int QuitUserInterface(int code) override;

  // A question before something that cannot be undone: `confirmText` names
  // the button that goes ahead; Cancel is the default button and Escape's.
  // Returns true only when the operator chose to go ahead.
  bool ConfirmPopup(const char* title, const char* message, const char* confirmText);
  // The same question without waiting for the answer, so that the operation
  // running underneath goes on; `answer` gets true when the operator went ahead.
  void AskPopup(const char* title, const char* message, const char* confirmText,
                std::function<void(bool)> answer);

  // Called when a panel's close box is used while its close control is
  // dimmed or it has none (the window asks whether to stop a running operation).
  void setBusyCloseHandler(std::function<void(int panel)> handler) {
    busyClose_ = std::move(handler);
  }

  // Called with each pop-up once it is on screen (its title and text are
  // the box's; a question's object name is "question"); whoever watches may
  // close it or answer it. Tests close every pop-up.
  using PopupWatcher = std::function<void(QMessageBox& box)>;
  void setPopupWatcher(PopupWatcher watcher) { popupWatcher_ = std::move(watcher); }

  // What a person sees and touches, for tests and the screenshot tour.
  QWidget* panelWindow(int panel) const;
  QWidget* controlWidget(int panel, int control, size_t part = 0) const;
  QAction* menuItem(int menuBar, int item) const;
  bool isPanelLoaded(int panel) const { return panels_.count(panel) != 0; }
  bool isDimmed(int panel, int control) const;
  int resourceOf(int panel) const;
  std::string fileOf(int panel) const;
  // Handles of the loaded panels, oldest first.
  std::vector<int> loadedPanels() const;
  // Ids of every control of a panel, in increasing order.
  std::vector<int> controlIds(int panel) const;
  bool isRunning() const { return loop_ != nullptr; }
  // A callback is running (the engine must not go away under it).
  bool inCallback() const { return callbackDepth_ > 0; }
  // QuitUserInterface was called while no event loop ran.
  bool quitPending() const { return quitPending_; }

  // Discards every panel and menu bar.
  void discardAll();

 private:
  struct Panel {
    QPointer<PanelWindow> window;
    std::string file;
    int resource = 0;
    int closeControl = 0;
    bool shown = false;
    std::map<int, std::unique_ptr<UiControl>> controls;
  };
  struct MenuBar {
    int panel = 0;
    QPointer<QMenuBar> bar;
    std::map<int, std::pair<QPointer<QAction>, MenuCallbackPtr>> items;
  };

  UiControl* control(int panel, int id) const;
  void fireControl(int panel, int control, int event);
  void fireMenu(int menuBar, int item);
  void closeRequested(int panel);
  void placeOnFirstShow(int panel, Panel& p);
  QWidget* owner() const;

  std::map<int, Panel> panels_;
  std::map<int, MenuBar> menuBars_;
  int nextHandle_ = 1;
  QEventLoop* loop_ = nullptr;
  int callbackDepth_ = 0;
  bool quitPending_ = false;
  int quitCode_ = 0;
  PopupWatcher popupWatcher_;
  std::function<void(int panel)> busyClose_;
};
