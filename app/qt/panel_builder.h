// The Qt widgets and layouts of one panel, built from its description: each
// control with its id and value semantics, its events sent to the window
// through the face's events, the grids as Qt box and grid layouts.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/face.h"
#include "app/panel_description.h"

class QVBoxLayout;
class QMenuBar;
class QAction;

// The top-level window of one panel. Its close box does not close it: it
// tells the window, which presses the panel's close control when that is
// enabled.
class PanelWindow : public QWidget {
 public:
  explicit PanelWindow(QWidget* owner);
  QVBoxLayout* rootLayout() const { return root_; }
  // The operator may make it larger than its layout asks.
  void setResizable();
  bool resizable() const { return resizable_; }
  // A part that takes the room the operator gives a resizable window.
  void addGrowingPart(QWidget* part) { growing_.emplace_back(part); }
  // After a part was shown or hidden: while no growing part shows, the
  // window grows only in width, and gives back the height it had.
  void fitGrowth();
  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(class QCloseEvent* event) override;

 private:
  QVBoxLayout* root_;
  bool resizable_ = false;
  std::vector<QPointer<QWidget>> growing_;
};

// One control: the widgets it is made of, how its value reads and writes.
class QtControl {
 public:
  virtual ~QtControl() = default;
  virtual int setInt(int value);
  virtual int getInt(int* value) const;
  virtual int setText(const std::string& text);
  virtual int getText(std::string& text) const;

  void setDimmed(bool dimmed);
  void setVisible(bool visible);
  // parts[0] is the control itself; a radio group has one part per button.
  QWidget* part(size_t index) const;
  void addPart(QWidget* widget) { parts_.emplace_back(widget); }
  // Widgets (labels, a menu button) dimmed and re-enabled with the control.
  void addBuddy(QWidget* widget) { buddies_.emplace_back(widget); }

 private:
  std::vector<QPointer<QWidget>> parts_;
  std::vector<QPointer<QWidget>> buddies_;
};

// The panel's controls by id, and its grids that have an id.
struct BuiltPanel {
  std::map<int, std::unique_ptr<QtControl>> controls;
  std::map<int, QPointer<QWidget>> grids;
};

// Builds `description` into `window` for panel handle `panel`.
BuiltPanel BuildPanelWidgets(PanelWindow* window, int panel, const PanelDescription& description,
                             const FaceEvents& events);

// Builds the menus of `description` into `bar` for menu bar handle `menuBar`;
// returns the items by id.
std::map<int, QPointer<QAction>> BuildMenuBarWidgets(QMenuBar* bar, int menuBar,
                                                    const MenuBarDescription& description,
                                                    const FaceEvents& events);
