/*
 * Keeps every loaded panel and menu bar in tables keyed by handles drawn from one counter, and
 * carries out the engine's panel, value, attribute, pop-up and event-loop operations on them.
 * LoadPanel and LoadMenuBar fetch the resource file's build function and pass it a builder whose
 * fire function routes each Qt signal, by handle, to fireControl or fireMenu. These two look their
 * target up again at every event, so anything fired after a panel or bar is discarded finds
 * nothing and calls no callback. Value operations all go through control(), which maps a panel and
 * an id to its UiControl. Windows are hidden at once but deleted later, and discardAll flushes
 * those deletions.
 */
#include "platform/qt/qt_ui.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/qt/ui_resources.h"

namespace {

// A short text makes a box narrower than its title under a plain window
// manager, which then cuts the title ("ER...R"): the box is given room.
constexpr int kPopupMinWidth = 320;

// Only a grid layout gets the extra row; the spacer spans every column of a new last row, so the
// box is at least that wide.
void keepTitleWhole(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(kPopupMinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

// Each name that matched no callback is printed on its own line to standard error, with the file
// and resource.
void reportUnresolved(const char* file, int resource, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::fprintf(stderr, "%s resource %d: no callback named %s\n", file, resource, name.c_str());
  }
}

}  // namespace

QtUi::QtUi() = default;

// Destroying the face discards every panel and menu bar it still holds.
QtUi::~QtUi() { discardAll(); }

// The owner is the first panel in the table whose window still exists; with none, the result is
// nullptr and the next panel becomes a top-level window.
QWidget* QtUi::owner() const {
  for (const auto& [handle, p] : panels_) {
    if (p.window) return p.window;
  }
  return nullptr;
}

int QtUi::LoadPanel(int /*parent*/, const char* file, int resource) {
  const UirFile* uir = FindUirFile(file);
  if (uir == nullptr || uir->buildPanel == nullptr) return kUiErrNoSuchResource;
  // The handle is drawn before building, so a failed load still uses up a number: after handles 1
  // and 2, a failed load takes 3 and the next success gets 4.
  const int handle = nextHandle_++;
  auto* window = new PanelWindow(owner());
  PanelBuilder builder(window, [this, handle](int control, int event) {
    fireControl(handle, control, event);
  });
  if (!uir->buildPanel(resource, builder)) {
    // Deleting the window removes every widget the builder made; the builder's controls are
    // destroyed with the builder when this function returns.
    delete window;
    return kUiErrNoSuchResource;
  }
  // A single unmatched callback name rejects the whole panel rather than loading it with controls
  // that would call nothing.
  if (!builder.unresolved().empty()) {
    reportUnresolved(file, resource, builder.unresolved());
    delete window;
    return kUiErrCallbackNotFound;
  }
  // The table entry is created only after every check has passed, so a rejected panel leaves no
  // trace in panels_.
  Panel& p = panels_[handle];
  p.window = window;
  p.file = file;
  p.resource = resource;
  p.closeControl = builder.closeControl();
  // A panel that nothing closes (the switch-on prompt) shows no close box.
  if (p.closeControl == 0) window->setWindowFlag(Qt::WindowCloseButtonHint, false);
  p.controls = builder.takeControls();
  // From here on the close box goes through closeRequested, which looks the panel up by its
  // handle.
  window->onCloseRequest = [this, handle]() { closeRequested(handle); };
  return handle;
}

void QtUi::placeOnFirstShow(int panel, Panel& p) {
  // adjustSize comes first, so the frame used for centring has the size the layout asks for.
  p.window->adjustSize();
  QRect area;
  QWidget* over = nullptr;
  // The new panel is centred over the first other panel that is visible, or else on the primary
  // screen's free area.
  for (const auto& [handle, other] : panels_) {
    if (handle != panel && other.window && other.window->isVisible()) {
      over = other.window;
      break;
    }
  }
  if (over != nullptr) {
    area = over->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) {
    QRect frame = p.window->frameGeometry();
    frame.moveCenter(area.center());
    // Coordinates are clamped at zero: an 800 by 600 area centred at (400, 300), with a frame 1000
    // wide, would put the left edge at -100, which becomes 0.
    p.window->move(frame.topLeft().x() < 0 ? 0 : frame.topLeft().x(),
                   frame.topLeft().y() < 0 ? 0 : frame.topLeft().y());
  }
}

int QtUi::DisplayPanel(int panel) {
  auto it = panels_.find(panel);
  if (it == panels_.end() || !it->second.window) return kUiErrNoSuchPanel;
  Panel& p = it->second;
  // Placement happens only on the first show, so a panel that the operator moved, then hid and
  // showed again, keeps its place.
  if (!p.shown) {
    placeOnFirstShow(panel, p);
    p.shown = true;
  }
  p.window->show();
  p.window->raise();
  p.window->activateWindow();
  // A plain window manager may map the window after this call and give the
  // focus elsewhere: ask once more when the window is up, so that Return
  // reaches the panel's default button.
  QTimer::singleShot(0, p.window, [w = p.window]() {
    if (w && w->isVisible()) {
      w->raise();
      w->activateWindow();
    }
  });
  return 0;
}

int QtUi::DiscardPanel(int panel) {
  auto it = panels_.find(panel);
  if (it == panels_.end()) return kUiErrNoSuchPanel;
  // Out of the table first, so that nothing the hiding sets off (a spin box
  // committing as it loses focus) reaches a callback of a discarded panel.
  Panel p = std::move(it->second);
  panels_.erase(it);
  // Menu bars loaded onto this panel leave the table with it; their widgets are children of the
  // window and are deleted with it.
  for (auto bar = menuBars_.begin(); bar != menuBars_.end();) {
    bar = bar->second.panel == panel ? menuBars_.erase(bar) : std::next(bar);
  }
  if (p.window) {
    // Clearing the handler first means a close event raised during hiding does nothing.
    p.window->onCloseRequest = nullptr;
    p.window->hide();
    // The callback that discards a panel may be running from one of its buttons.
    p.window->deleteLater();
  }
  return 0;
}

int QtUi::LoadMenuBar(int panel, const char* file, int resource) {
  auto it = panels_.find(panel);
  if (it == panels_.end() || !it->second.window) return kUiErrNoSuchPanel;
  const UirFile* uir = FindUirFile(file);
  if (uir == nullptr || uir->buildMenuBar == nullptr) return kUiErrNoSuchResource;
  const int handle = nextHandle_++;
  PanelWindow* window = it->second.window;
  // The bar is a child of the panel's window and is destroyed with it.
  auto* bar = new QMenuBar(window);
  MenuBuilder builder(bar, [this, handle](int item) { fireMenu(handle, item); });
  if (!uir->buildMenuBar(resource, builder)) {
    delete bar;
    return kUiErrNoSuchResource;
  }
  if (!builder.unresolved().empty()) {
    reportUnresolved(file, resource, builder.unresolved());
    delete bar;
    return kUiErrCallbackNotFound;
  }
  // A discarded bar stays on screen, dimmed, until this one replaces it, so
  // that the panel does not jump while an operation runs.
  QWidget* old = window->rootLayout()->menuBar();
  window->rootLayout()->setMenuBar(bar);
  if (old != nullptr) old->deleteLater();
  menuBars_[handle] = MenuBar{panel, bar, builder.takeItems()};
  return handle;
}

int QtUi::DiscardMenuBar(int menuBar) {
  auto it = menuBars_.find(menuBar);
  if (it == menuBars_.end()) return kUiErrNoSuchMenuBar;
  // The items and the bar are disabled, not removed, and the entry is erased, so fireMenu finds
  // nothing even if an item is still triggered.
  for (auto& [id, item] : it->second.items) {
    if (item.first) item.first->setEnabled(false);
  }
  if (it->second.bar) it->second.bar->setEnabled(false);
  menuBars_.erase(it);
  return 0;
}

// Unknown panels and unknown ids both give nullptr, which the callers turn into
// kUiErrNoSuchControl.
UiControl* QtUi::control(int panel, int id) const {
  auto it = panels_.find(panel);
  if (it == panels_.end()) return nullptr;
  auto c = it->second.controls.find(id);
  return c == it->second.controls.end() ? nullptr : c->second.get();
}

int QtUi::SetCtrlValInt(int panel, int control, int value) {
  if (!isPanelLoaded(panel)) return kUiErrNoSuchPanel;
  UiControl* c = this->control(panel, control);
  return c ? c->setInt(value) : kUiErrNoSuchControl;
}

int QtUi::SetCtrlValText(int panel, int control, const char* text) {
  if (!isPanelLoaded(panel)) return kUiErrNoSuchPanel;
  UiControl* c = this->control(panel, control);
  // A null text is written as an empty string.
  return c ? c->setText(text ? text : "") : kUiErrNoSuchControl;
}

int QtUi::GetCtrlValInt(int panel, int control, int* value) {
  if (!isPanelLoaded(panel)) return kUiErrNoSuchPanel;
  UiControl* c = this->control(panel, control);
  if (c == nullptr) return kUiErrNoSuchControl;
  // A null output pointer is refused before the control is asked.
  return value ? c->getInt(value) : kUiErrWrongValueType;
}

int QtUi::GetCtrlValText(int panel, int control, char* text, int capacity) {
  if (!isPanelLoaded(panel)) return kUiErrNoSuchPanel;
  UiControl* c = this->control(panel, control);
  return c ? c->getText(text, capacity) : kUiErrNoSuchControl;
}

int QtUi::SetCtrlAttribute(int panel, int control, int attribute, int value) {
  if (!isPanelLoaded(panel)) return kUiErrNoSuchPanel;
  UiControl* c = this->control(panel, control);
  if (c == nullptr) return kUiErrNoSuchControl;
  // Dimming is the only attribute this face sets; any other is refused with kUiErrWrongValueType
  // once the control has been found.
  if (attribute != ATTR_DIMMED) return kUiErrWrongValueType;
  c->setDimmed(value != 0);
  return 0;
}

int QtUi::MessagePopup(const char* title, const char* message) {
  // Only a title of exactly "ERROR" gives the box a warning icon; any other title, null included,
  // gives an information icon. Title and message are read as Latin-1.
  const QString t = QString::fromLatin1(title ? title : "");
  // Owned by the first panel, which lives for the whole run: a panel that an
  // operation discards while the pop-up is up (the switch-on prompt) must not
  // take the pop-up with it.
  QPointer<QMessageBox> box = new QMessageBox(
      t == QLatin1String("ERROR") ? QMessageBox::Warning : QMessageBox::Information, t,
      QString::fromLatin1(message ? message : ""), QMessageBox::Ok, owner());
  // Plain text format shows the message literally, never as rich text.
  box->setTextFormat(Qt::PlainText);
  keepTitleWhole(*box);
  // The watcher, when set, gets the box once the box's event loop is running; the QPointer check
  // skips it if the box is already gone.
  if (popupWatcher_) {
    // Runs inside the box's own event loop, once it is showing.
    QTimer::singleShot(0, box, [this, box]() {
      if (popupWatcher_ && box) popupWatcher_(*box);
    });
  }
  // exec blocks here in a nested event loop until the box is closed; deleting through the QPointer
  // deletes null if the box was destroyed meanwhile. The result is always 1.
  box->exec();
  delete box.data();
  return 1;
}

namespace {

// The question's box: Cancel is the default and Escape's, so that a stray
// Return never destroys anything.
QMessageBox* questionBox(const char* title, const char* message, const char* confirmText,
                         QWidget* owner) {
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(title ? title : ""),
                              QString::fromUtf8(message ? message : ""),
                              QMessageBox::Yes | QMessageBox::Cancel, owner);
  box->setObjectName(QStringLiteral("question"));
  box->setTextFormat(Qt::PlainText);
  keepTitleWhole(*box);
  // A null confirm text labels the button "OK".
  box->button(QMessageBox::Yes)->setText(QString::fromUtf8(confirmText ? confirmText : "OK"));
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

}  // namespace

bool QtUi::ConfirmPopup(const char* title, const char* message, const char* confirmText) {
  QPointer<QMessageBox> box = questionBox(title, message, confirmText, owner());
  if (popupWatcher_) {
    QTimer::singleShot(0, box, [this, box]() {
      if (popupWatcher_ && box) popupWatcher_(*box);
    });
  }
  // Only the confirm button answers true; Cancel, Escape and the close box all give false.
  const int answer = box->exec();
  delete box.data();
  return answer == QMessageBox::Yes;
}

void QtUi::AskPopup(const char* title, const char* message, const char* confirmText,
                    std::function<void(bool)> answer) {
  QMessageBox* box = questionBox(title, message, confirmText, owner());
  // The call returns at once: the box is window-modal, deletes itself when closed, and delivers
  // the answer through finished.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QObject::connect(box, &QMessageBox::finished, box,
                   [answer = std::move(answer)](int result) { answer(result == QMessageBox::Yes); });
  // open shows the box without a nested event loop; the watcher is then scheduled as in the
  // blocking pop-ups.
  box->open();
  if (popupWatcher_) {
    QTimer::singleShot(0, box, [this, box = QPointer<QMessageBox>(box)]() {
      if (popupWatcher_ && box) popupWatcher_(*box);
    });
  }
}

// Handles the events already pending and returns without waiting for more.
void QtUi::ProcessSystemEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int QtUi::RunUserInterface() {
  // A quit asked for before the loop runs is kept until here, so this call clears it and returns
  // its code at once.
  if (quitPending_) {
    quitPending_ = false;
    return quitCode_;
  }
  QEventLoop loop;
  // loop_ points at this stack object only while exec runs, which is what QuitUserInterface checks
  // to choose between ending the loop and storing the code.
  loop_ = &loop;
  const int code = loop.exec();
  loop_ = nullptr;
  return code;
}

int QtUi::QuitUserInterface(int code) {
  if (loop_ != nullptr) {
    loop_->exit(code);
  } else {
    quitPending_ = true;
    quitCode_ = code;
  }
  // The result is always 0.
  return 0;
}

void QtUi::fireControl(int panel, int control, int event) {
  UiControl* c = this->control(panel, control);
  // Controls without a callback, and controls of discarded panels, drop the event.
  if (c == nullptr || c->callback == nullptr) return;
  // callbackDepth_ stays raised for as long as the callback runs, counting callbacks started from
  // inside it too.
  ++callbackDepth_;
  c->callback(panel, control, event, nullptr, 0, 0);
  --callbackDepth_;
}

void QtUi::fireMenu(int menuBar, int item) {
  auto it = menuBars_.find(menuBar);
  if (it == menuBars_.end()) return;
  auto entry = it->second.items.find(item);
  if (entry == it->second.items.end() || entry->second.second == nullptr) return;
  ++callbackDepth_;
  // The menu callback also receives the handle of the panel the bar was loaded onto.
  entry->second.second(menuBar, item, nullptr, it->second.panel);
  --callbackDepth_;
}

void QtUi::closeRequested(int panel) {
  auto it = panels_.find(panel);
  if (it == panels_.end()) return;
  UiControl* c = it->second.closeControl == 0 ? nullptr : control(panel, it->second.closeControl);
  // An enabled close control gets a commit; a dimmed or missing one passes the request to
  // busyClose_ when that is set, and otherwise the window simply stays open.
  if (c != nullptr && !c->dimmed()) {
    fireControl(panel, it->second.closeControl, EVENT_COMMIT);
  } else if (busyClose_) {
    busyClose_(panel);
  }
}

QWidget* QtUi::panelWindow(int panel) const {
  auto it = panels_.find(panel);
  return it == panels_.end() ? nullptr : it->second.window.data();
}

QWidget* QtUi::controlWidget(int panel, int control, size_t part) const {
  UiControl* c = this->control(panel, control);
  return c ? c->part(part) : nullptr;
}

QAction* QtUi::menuItem(int menuBar, int item) const {
  auto it = menuBars_.find(menuBar);
  if (it == menuBars_.end()) return nullptr;
  auto entry = it->second.items.find(item);
  return entry == it->second.items.end() ? nullptr : entry->second.first.data();
}

bool QtUi::isDimmed(int panel, int control) const {
  UiControl* c = this->control(panel, control);
  return c != nullptr && c->dimmed();
}

int QtUi::resourceOf(int panel) const {
  auto it = panels_.find(panel);
  // An unknown panel gives -1.
  return it == panels_.end() ? -1 : it->second.resource;
}

std::string QtUi::fileOf(int panel) const {
  auto it = panels_.find(panel);
  // An unknown panel gives an empty string.
  return it == panels_.end() ? std::string() : it->second.file;
}

std::vector<int> QtUi::loadedPanels() const {
  std::vector<int> out;
  for (const auto& [handle, p] : panels_) out.push_back(handle);
  return out;
}

std::vector<int> QtUi::controlIds(int panel) const {
  std::vector<int> out;
  auto it = panels_.find(panel);
  if (it == panels_.end()) return out;
  for (const auto& [id, c] : it->second.controls) out.push_back(id);
  return out;
}

void QtUi::discardAll() {
  // Newest first: the first panel owns the windows of the later ones.
  while (!panels_.empty()) DiscardPanel(std::prev(panels_.end())->first);
  menuBars_.clear();
  // Sending the deferred deletions here destroys the windows that DiscardPanel scheduled with
  // deleteLater before discardAll returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
