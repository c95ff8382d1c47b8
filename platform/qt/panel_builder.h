// Building one panel or menu bar of a resource file out of Qt widgets.
//
// The layout code creates each control through the builder, which gives it
// its id, its value semantics and the callback bound by name, and then
// arranges the returned widgets as it likes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/ui_resources.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

// Results of the user-interface operations on the Qt face (the engine's are
// negative too).
inline constexpr int kUiErrNoSuchPanel = -4;
inline constexpr int kUiErrNoSuchControl = -13;
inline constexpr int kUiErrNoSuchMenuBar = -28;
inline constexpr int kUiErrNoSuchResource = -32;
inline constexpr int kUiErrCallbackNotFound = -35;
inline constexpr int kUiErrWrongValueType = -55;
inline constexpr int kUiErrNoEngine = -60;

// The top-level window of one panel. Its close box does not close it: it
// asks the face, which presses the panel's close control when that is enabled.
class PanelWindow : public QWidget {
 public:
  explicit PanelWindow(QWidget* owner);
  QVBoxLayout* rootLayout() const { return root_; }
  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(class QCloseEvent* event) override;

 private:
  QVBoxLayout* root_;
};

// One control: the widgets it is made of, how its value reads and writes.
class UiControl : public QObject {
 public:
  UiControl() = default;
  virtual int setInt(int value);
  virtual int getInt(int* value) const;
  virtual int setText(const char* text);
  virtual int getText(char* text, int capacity) const;

  void setDimmed(bool dimmed);
  bool dimmed() const { return dimmed_; }
  // parts[0] is the control itself; a radio group has one part per button.
  QWidget* part(size_t index) const;
  void addPart(QWidget* widget) { parts_.emplace_back(widget); }
  // Widgets (labels) that are dimmed and re-enabled with the control.
  void addBuddy(QWidget* widget) { buddies_.emplace_back(widget); }

  CtrlCallbackPtr callback = nullptr;

 private:
  std::vector<QPointer<QWidget>> parts_;
  std::vector<QPointer<QWidget>> buddies_;
  bool dimmed_ = false;
};

// How a read-only numeric indicator shows its value.
enum class IndicatorFormat { Decimal, Percent, Hex32 };

class PanelBuilder {
 public:
  // `fire(control, event)` delivers a control's events to its callback.
  using Fire = std::function<void(int control, int event)>;
  PanelBuilder(PanelWindow* window, Fire fire);

  PanelWindow* window() const { return window_; }
  QVBoxLayout* layout() const;

  // An integer entry with arrows; commits on Enter, focus change or an arrow.
  QSpinBox* numeric(int id, int min, int max, int value, const char* callback);
  // A list: its value is the index of the chosen entry.
  QComboBox* ring(int id, const QStringList& items, int value, const char* callback);
  // Radio buttons: the value is the index of the checked one.
  std::vector<QRadioButton*> radio(int id, const QStringList& items, int value,
                                   const char* callback);
  // A one-line text entry of at most `maxLength` printable ASCII characters.
  QLineEdit* text(int id, int maxLength, const char* callback);
  QPushButton* button(int id, const QString& label, const char* callback);
  QProgressBar* progress(int id);
  QLineEdit* indicator(int id, IndicatorFormat format);
  // A read-only text box: each text written to it is added as a new line,
  // and reading it gives every line.
  QPlainTextEdit* textBox(int id);
  // A text that the code writes (an error message), wrapped over lines.
  QLabel* message(int id, const QString& initial = QString());
  // A label with an id of its own, so that it can be dimmed.
  QLabel* label(int id, const QString& text);
  // `buddy` is dimmed and re-enabled together with control `id`.
  void dimWith(int id, QWidget* buddy);
  // Control `id` starts dimmed.
  void dim(int id);
  // The window's close box acts as pressing button `id` (when enabled).
  void setCloseControl(int id) { closeControl_ = id; }
  // Escape presses button `id` (when enabled).
  void setEscapeControl(int id);

  std::map<int, std::unique_ptr<UiControl>> takeControls() { return std::move(controls_); }
  int closeControl() const { return closeControl_; }
  // Callback names that matched no callback.
  const std::vector<std::string>& unresolved() const { return unresolved_; }

 private:
  UiControl* add(int id, std::unique_ptr<UiControl> control, QWidget* widget,
                 const char* callback);

  PanelWindow* window_;
  Fire fire_;
  std::map<int, std::unique_ptr<UiControl>> controls_;
  int closeControl_ = 0;
  std::vector<std::string> unresolved_;
};

class MenuBuilder {
 public:
  // `fire(item)` delivers a chosen item to its callback.
  using Fire = std::function<void(int item)>;
  MenuBuilder(QMenuBar* bar, Fire fire);

  QMenu* menu(const QString& title);
  QAction* item(QMenu* menu, int id, const QString& label, const char* callback);

  std::map<int, std::pair<QPointer<QAction>, MenuCallbackPtr>> takeItems() {
    return std::move(items_);
  }
  const std::vector<std::string>& unresolved() const { return unresolved_; }

 private:
  QMenuBar* bar_;
  Fire fire_;
  std::map<int, std::pair<QPointer<QAction>, MenuCallbackPtr>> items_;
  std::vector<std::string> unresolved_;
};
