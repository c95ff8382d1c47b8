/*
 * Puts the face's panels, menu bars, pop-ups, file choosers, event loop, timers and settings on
 * Qt. Each built panel is kept by handle with its window and its controls by id, and each menu bar
 * is kept with the panel it sits on. Value calls find the control by panel handle and id and pass
 * the call to its QtControl, answering kUiErrNoSuchControl when there is none. New windows and
 * dialogs are owned by the live panel with the lowest handle. Discarded windows are hidden and
 * deleted later, and discardAll finally carries out every deletion still pending.
 */
#include "app/qt/qt_ui.h"

#include "app/qt/qt_controls.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A short text makes a box narrower than its title under a plain window
// manager, which then cuts the title ("ER...R"): the box is given room.
constexpr int kPopupMinWidth = 320;

// These two names locate the settings store. Changing either makes previously saved settings
// unreachable.
const QString kOrganisation = QStringLiteral("Tavrel");
const QString kApplication = QStringLiteral("Tavrel Dumper");

void keepTitleWhole(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // The spacer is added in a new row spanning every column, which forces the box to be at least
    // kPopupMinWidth pixels wide. This only happens when the box's layout is a QGridLayout;
    // otherwise the box is left as it is.
    grid->addItem(new QSpacerItem(kPopupMinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

QMessageBox::Icon boxIcon(IconMeaning icon) {
  switch (icon) {
    case IconMeaning::Warning: return QMessageBox::Warning;
    case IconMeaning::Error: return QMessageBox::Critical;
    case IconMeaning::None: return QMessageBox::NoIcon;
    // Any meaning other than the three listed, information included, gets the information icon.
    default: return QMessageBox::Information;
  }
}

// The question's box: Cancel is the default and Escape's, so that a stray
// Return never destroys anything.
QMessageBox* questionBox(const Question& q, QWidget* owner) {
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(q.title),
                              QString::fromStdString(q.text),
                              QMessageBox::Yes | QMessageBox::Cancel, owner);
  // CloseQuestions looks for this name. Message pop-ups do not carry it, so they are left open.
  box->setObjectName(QStringLiteral("question"));
  box->setTextFormat(Qt::PlainText);
  keepTitleWhole(*box);
  // The button that goes ahead destroys: the warning look of the panels'
  // destructive buttons, not the style's reassuring "Yes" icon.
  QAbstractButton* confirm = box->button(QMessageBox::Yes);
  confirm->setText(QString::fromStdString(q.confirm));
  confirm->setIcon(box->style()->standardIcon(QStyle::SP_MessageBoxWarning));
  box->setDefaultButton(QMessageBox::Cancel);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() { discardAll(); }

// Panels are searched in ascending handle order, so the owner is the live panel with the lowest
// handle. With no live panel it is null, and the new window has no owner.
QWidget* QtUi::owner() const {
  for (const auto& [handle, p] : panels_) {
    if (p.window) return p.window;
  }
  return nullptr;
}

bool QtUi::BuildPanel(int panel, const PanelDescription& description) {
  // The owner is taken before this panel enters the map, so the first panel gets no owner and
  // later panels are owned by it.
  auto* window = new PanelWindow(owner());
  Panel& p = panels_[panel];
  p.window = window;
  p.built = BuildPanelWidgets(window, panel, description, events_);
  // A panel that nothing closes shows no close box.
  if (description.closeControl == 0) window->setWindowFlag(Qt::WindowCloseButtonHint, false);
  // The lambda captures a copy of events_, and it is cleared in DestroyPanel.
  window->onCloseRequest = [events = events_, panel]() { events.onCloseBox(panel); };
  return true;
}

void QtUi::placeOnFirstShow(int panel, Panel& p) {
  // The size is settled first so that the frame geometry being centred is the final one.
  p.window->adjustSize();
  QRect area;
  QWidget* over = nullptr;
  // The window is centred over the first visible other panel in handle order, or over the primary
  // screen's free area when no other panel is visible.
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
    // Only the top-left corner is clamped. For example, a 1000x800 frame centred on (400,300)
    // would start at (-100,-100), so it is moved to (0,0).
    p.window->move(frame.topLeft().x() < 0 ? 0 : frame.topLeft().x(),
                   frame.topLeft().y() < 0 ? 0 : frame.topLeft().y());
  }
}

void QtUi::ShowPanel(int panel) {
  auto it = panels_.find(panel);
  if (it == panels_.end() || !it->second.window) return;
  Panel& p = it->second;
  // The window is placed only on its first showing. After that it reappears wherever the operator
  // left it.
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
}

void QtUi::DestroyPanel(int panel) {
  auto it = panels_.find(panel);
  if (it == panels_.end()) return;
  Panel p = std::move(it->second);
  panels_.erase(it);
  // Menu bars on this panel are forgotten as well, so that menuItem and DimMenuBar no longer find
  // them.
  for (auto bar = menuBars_.begin(); bar != menuBars_.end();) {
    bar = bar->second.panel == panel ? menuBars_.erase(bar) : std::next(bar);
  }
  if (p.window) {
    // With the callback cleared, a close event that arrives before the deferred deletion reaches
    // nothing.
    p.window->onCloseRequest = nullptr;
    p.window->hide();
    // The callback that discards a panel may be running from one of its buttons.
    p.window->deleteLater();
  }
}

bool QtUi::BuildMenuBar(int menuBar, int panel, const MenuBarDescription& description) {
  auto it = panels_.find(panel);
  if (it == panels_.end() || !it->second.window) return false;
  PanelWindow* window = it->second.window;
  auto* bar = new QMenuBar(window);
  std::map<int, QPointer<QAction>> items = BuildMenuBarWidgets(bar, menuBar, description, events_);
  // A discarded bar stays on screen, dimmed, until this one replaces it.
  QWidget* old = window->rootLayout()->menuBar();
  window->rootLayout()->setMenuBar(bar);
  if (old != nullptr) old->deleteLater();
  // A menu bar id that is built again replaces its old entry.
  menuBars_[menuBar] = MenuBar{panel, bar, std::move(items)};
  return true;
}

// Items and bar are dimmed, and then the entry is forgotten. A second call with the same id does
// nothing, and the bar stays on screen until BuildMenuBar puts another in its place.
void QtUi::DimMenuBar(int menuBar) {
  auto it = menuBars_.find(menuBar);
  if (it == menuBars_.end()) return;
  for (auto& [id, item] : it->second.items) {
    if (item) item->setEnabled(false);
  }
  if (it->second.bar) it->second.bar->setEnabled(false);
  menuBars_.erase(it);
}

QtControl* QtUi::control(int panel, int id) const {
  auto it = panels_.find(panel);
  if (it == panels_.end()) return nullptr;
  auto c = it->second.built.controls.find(id);
  return c == it->second.built.controls.end() ? nullptr : c->second.get();
}

int QtUi::SetValue(int panel, int id, int value) {
  QtControl* c = control(panel, id);
  return c ? c->setInt(value) : kUiErrNoSuchControl;
}

int QtUi::SetText(int panel, int id, const std::string& text) {
  QtControl* c = control(panel, id);
  return c ? c->setText(text) : kUiErrNoSuchControl;
}

int QtUi::GetValue(int panel, int id, int& value) {
  QtControl* c = control(panel, id);
  return c ? c->getInt(&value) : kUiErrNoSuchControl;
}

int QtUi::GetText(int panel, int id, std::string& text) {
  QtControl* c = control(panel, id);
  return c ? c->getText(text) : kUiErrNoSuchControl;
}

void QtUi::SetDimmed(int panel, int id, bool dimmed) {
  if (QtControl* c = control(panel, id)) c->setDimmed(dimmed);
}

// The id is looked up among the controls first and then among the grids. Only showing or hiding a
// grid calls fitGrowth, so the window's height follows the parts that remain.
void QtUi::SetVisible(int panel, int id, bool visible) {
  if (QtControl* c = control(panel, id)) {
    c->setVisible(visible);
    return;
  }
  auto it = panels_.find(panel);
  if (it == panels_.end()) return;
  auto grid = it->second.built.grids.find(id);
  if (grid == it->second.built.grids.end() || !grid->second) return;
  grid->second->setVisible(visible);
  if (it->second.window) it->second.window->fitGrowth();
}

void QtUi::SetLabel(int panel, int id, const std::string& label) {
  if (QtControl* c = control(panel, id)) {
    // Only a control whose first part is a button takes a label. Other controls, and ids that do
    // not exist, are ignored without an error.
    if (auto* button = qobject_cast<QAbstractButton*>(c->part(0))) {
      button->setText(QString::fromStdString(label));
    }
  }
}

int QtUi::SetEntries(int panel, int id, const std::vector<ListEntry>& entries) {
  auto* ring = dynamic_cast<RingControl*>(control(panel, id));
  // A control that exists but is not a ring gets the same error as a missing one.
  if (ring == nullptr) return kUiErrNoSuchControl;
  ring->setEntries(entries);
  return 0;
}

void QtUi::watch(QMessageBox* box) {
  if (!popupWatcher_) return;
  // Runs inside the box's own event loop, once it is showing.
  QTimer::singleShot(0, box, [this, box = QPointer<QMessageBox>(box)]() {
    if (popupWatcher_ && box) popupWatcher_(*box);
  });
}

void QtUi::MessagePopup(const std::string& title, const std::string& text, IconMeaning icon) {
  // Owned by the first panel, which lives for the whole run: a panel that an
  // operation discards while the pop-up is up (the switch-on prompt) must not
  // take the pop-up with it.
  QPointer<QMessageBox> box =
      new QMessageBox(boxIcon(icon), QString::fromLatin1(title.c_str()),
                      QString::fromLatin1(text.c_str()), QMessageBox::Ok, owner());
  box->setTextFormat(Qt::PlainText);
  keepTitleWhole(*box);
  watch(box);
  box->exec();
  // If the box was destroyed during exec, data() is null and the delete does nothing.
  delete box.data();
}

bool QtUi::ConfirmPopup(const Question& question) {
  QPointer<QMessageBox> box = questionBox(question, owner());
  watch(box);
  // exec returns the button that was pressed. Escape and the default button both give Cancel, so
  // only an explicit Yes confirms.
  const int answer = box->exec();
  delete box.data();
  return answer == QMessageBox::Yes;
}

// Returns at once and does not wait for the answer. The answer is called exactly once, from
// finished, and the box then deletes itself because of WA_DeleteOnClose.
void QtUi::AskPopup(const Question& question, std::function<void(bool)> answer) {
  QMessageBox* box = questionBox(question, owner());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QObject::connect(box, &QMessageBox::finished, box,
                   [answer = std::move(answer)](int result) {
                     answer(result == QMessageBox::Yes);
                   });
  box->open();
  watch(box);
}

void QtUi::CloseQuestions() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->objectName() == QLatin1String("question")) {
      // reject() finishes the dialog with QDialog::Rejected, which is not QMessageBox::Yes. A
      // pending AskPopup therefore receives false, and a running ConfirmPopup returns false.
      box->reject();
    }
  }
}

// Takes ownership of the dialog and deletes it before returning, whatever the outcome.
std::optional<std::string> QtUi::choose(QFileDialog* dialog) {
  QPointer<QFileDialog> d = dialog;
  // Qt's own chooser: the same on every desktop, and one a test can answer.
  d->setOption(QFileDialog::DontUseNativeDialog);
  if (chooserWatcher_) {
    QTimer::singleShot(0, d, [this, d]() {
      if (chooserWatcher_ && d) chooserWatcher_(*d);
    });
  }
  std::optional<std::string> chosen;
  // The pointer is checked again after exec because the dialog may be deleted while it runs. Only
  // the first selected path is returned, and a cancelled dialog gives nullopt.
  if (d->exec() == QDialog::Accepted && d && !d->selectedFiles().isEmpty()) {
    // The path is returned in the platform's form, for example with backslashes on Windows.
    chosen = QDir::toNativeSeparators(d->selectedFiles().front()).toStdString();
  }
  delete d.data();
  return chosen;
}

std::optional<std::string> QtUi::ChooseFolder(const std::string& title, const std::string& start) {
  auto* dialog = new QFileDialog(owner(), QString::fromStdString(title), QString::fromStdString(start));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return choose(dialog);
}

std::optional<std::string> QtUi::ChooseFileToWrite(const std::string& title, const std::string& start) {
  auto* dialog = new QFileDialog(owner(), QString::fromStdString(title), QString::fromStdString(start));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // The window appends to a file that is there: nothing is replaced.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  return choose(dialog);
}

void QtUi::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int QtUi::RunLoop() {
  // A QuitLoop made while no loop was running is kept and answered once. For example, QuitLoop(3)
  // followed by RunLoop() returns 3 without entering a loop.
  if (quitPending_) {
    quitPending_ = false;
    return quitCode_;
  }
  QEventLoop loop;
  loop_ = &loop;
  // loop_ points at the local loop only while exec is running. Any other time, QuitLoop records
  // the code as pending.
  const int code = loop.exec();
  loop_ = nullptr;
  return code;
}

void QtUi::QuitLoop(int code) {
  if (loop_ != nullptr) {
    loop_->exit(code);
  } else {
    quitPending_ = true;
    quitCode_ = code;
  }
}

int QtUi::StartTimer(int intervalMs, std::function<void()> tick) {
  // Timer ids count up from nextTimer_ and are never reused.
  const int id = nextTimer_++;
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  // Because the timer is the connection's context, the tick stops being called as soon as the
  // timer is destroyed.
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(tick));
  timer->start();
  timers_[id] = std::move(timer);
  return id;
}

// Erasing the entry destroys the QTimer, which stops it. An unknown id is ignored.
void QtUi::StopTimer(int timer) { timers_.erase(timer); }

std::optional<int> QtUi::ReadSetting(const std::string& key) {
  const QSettings settings(kOrganisation, kApplication);
  bool ok = false;
  // A missing key, or one whose stored value does not convert to an integer, gives nullopt.
  const int value = settings.value(QString::fromStdString(key)).toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

void QtUi::WriteSetting(const std::string& key, int value) {
  QSettings settings(kOrganisation, kApplication);
  settings.setValue(QString::fromStdString(key), value);
}

std::optional<std::string> QtUi::ReadTextSetting(const std::string& key) {
  const QSettings settings(kOrganisation, kApplication);
  const QVariant value = settings.value(QString::fromStdString(key));
  // Only a missing key gives nullopt. A stored integer comes back as its text, so 42 reads as
  // "42".
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QtUi::WriteTextSetting(const std::string& key, const std::string& value) {
  QSettings settings(kOrganisation, kApplication);
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

QWidget* QtUi::panelWindow(int panel) const {
  auto it = panels_.find(panel);
  return it == panels_.end() ? nullptr : it->second.window.data();
}

QWidget* QtUi::controlWidget(int panel, int id, size_t part) const {
  QtControl* c = control(panel, id);
  return c ? c->part(part) : nullptr;
}

QAction* QtUi::menuItem(int menuBar, int item) const {
  auto it = menuBars_.find(menuBar);
  if (it == menuBars_.end()) return nullptr;
  auto entry = it->second.items.find(item);
  return entry == it->second.items.end() ? nullptr : entry->second.data();
}

std::vector<int> QtUi::loadedPanels() const {
  std::vector<int> out;
  // The handles come out in ascending order.
  for (const auto& [handle, p] : panels_) out.push_back(handle);
  return out;
}

std::vector<int> QtUi::controlIds(int panel) const {
  std::vector<int> out;
  auto it = panels_.find(panel);
  if (it == panels_.end()) return out;
  for (const auto& [id, c] : it->second.built.controls) out.push_back(id);
  return out;
}

void QtUi::discardAll() {
  // Newest first: the first panel owns the windows of the later ones.
  while (!panels_.empty()) DestroyPanel(std::prev(panels_.end())->first);
  menuBars_.clear();
  timers_.clear();
  // Carries out the deleteLater calls made above, so every discarded window is actually deleted
  // before the function returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
