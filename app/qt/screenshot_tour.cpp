// dumper-screenshots DIR: opens the window as `dumper` does and goes round
// it as a technician would: the device list, a work folder without its
// files and back, the output file chosen, a NOR dump through its controls
// and one that it stops, the log in a window made larger, the erase panel
// with an erase of one sector, the "Invalid value" pop-up and About. It
// saves what the screen shows at each stage as PNG pictures in DIR.
// scripts/screenshots runs it under a virtual display against the
// simulated handset.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/remembered_settings.h"
#include "app/dump_output.h"
#include "app/work_folder.h"
#include "app/stopping.h"
#include "desc/flash_description.h"
#include "app/panels.h"
#include "app/qt/engine.h"
#include "app/qt/qt_ui.h"
#include "app/ui.h"

namespace {

// The dump shot is taken once the progress has reached this percentage.
constexpr int kMidDumpPercent = 40;
// The second dump is stopped here.
constexpr int kStopPercent = 30;
// The longest wait for the windows to be on screen before a picture.
constexpr int kSettleLimitMs = 2000;
// Room left around the windows in each picture.
constexpr int kMarginPixels = 16;
// The tour dumps these sectors: enough blocks for a picture in the middle.
constexpr int kTourLastSector = 3;
// The sector the tour erases.
constexpr int kTourErasedSector = 1;
// How much larger the operator makes the window to read the log.
constexpr int kGrowWidth = 240;
constexpr int kGrowHeight = 220;
// Pictures taken by the dump watch.
constexpr const char* kPromptPicture = "6-main-switch-on-prompt.png";
constexpr const char* kDumpingPicture = "7-main-dumping.png";

QString g_dir;
bool g_failed = false;

// The window manager maps, frames and places windows in its own time: wait
// (a bounded while) until every visible window is on screen, then let the
// frames be drawn.
void settle() {
  QElapsedTimer clock;
  clock.start();
  auto allExposed = []() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && (w->windowHandle() == nullptr || !w->windowHandle()->isExposed())) {
        return false;
      }
    }
    return true;
  };
  while (!allExposed() && clock.elapsed() < kSettleLimitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  while (clock.elapsed() < kSettleLimitMs / 4) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

// The part of the screen that the visible panels cover.
void shoot(const char* name) {
  settle();
  QRect area;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) area = area.united(w->frameGeometry());
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  area = area.adjusted(-kMarginPixels, -kMarginPixels, kMarginPixels, kMarginPixels)
             .intersected(screen->geometry());
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  const QString path = QDir(g_dir).filePath(QString::fromLatin1(name));
  if (!shot.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    g_failed = true;
    return;
  }
  std::printf("%s\n", qPrintable(path));
}

// Watches the running dump at each turn of the event pump, as an operator
// looking at the screen: the pictures of the prompt and of the dump under
// way are taken, and the dump to be stopped is stopped, when the panels show
// that their moment has come.
class DumpWatch {
 public:
  DumpWatch() {
    poll_.setInterval(0);
    QObject::connect(&poll_, &QTimer::timeout, [this]() { look(); });
    poll_.start();
  }
  // The next dump is stopped by its Stop button once it is under way.
  bool stopArmed = false;

 private:
  void look() {
    char stage[200] = {};
    if (!promptTaken_ && v_PanelTurnOn > 0 &&
        GetCtrlVal(v_PanelTurnOn, TURN_ON_STAGE, stage, sizeof stage) == 0 &&
        std::string(stage).rfind("Waiting for the handset", 0) == 0) {
      promptTaken_ = true;
      shoot(kPromptPicture);
    }
    int percent = 0;
    if (!OperationRunning() || GetCtrlVal(dumper, MAIN_PROGRESS_2, &percent) != 0) return;
    if (!midDumpTaken_ && percent >= kMidDumpPercent) {
      midDumpTaken_ = true;
      shoot(kDumpingPicture);
    }
    if (stopArmed && percent >= kStopPercent) {
      stopArmed = false;
      QWidget* stop = EngineUi()->controlWidget(dumper, MAIN_STOP);
      if (auto* button = qobject_cast<QAbstractButton*>(stop)) button->click();
    }
  }

  QTimer poll_;
  bool midDumpTaken_ = false;
  bool promptTaken_ = false;
};

template <typename W>
W* control(int panel, int id, size_t part = 0) {
  return qobject_cast<W*>(EngineUi()->controlWidget(panel, id, part));
}

// The OK of every panel up besides the main panel.
void acknowledge() {
  for (int panel : EngineUi()->loadedPanels()) {
    if (panel == dumper || panel == v_PanelErase) continue;
    if (auto* ok = control<QPushButton>(panel, PANEL_OK)) ok->click();
  }
}

DumpWatch* g_watch = nullptr;

// The answers the folder and file choosers get, in turn: the picture to
// take of the chooser (or none) and the path chosen.
std::deque<std::pair<const char*, std::string>> g_chooserAnswers;

void answerChooser(QFileDialog& dialog) {
  if (g_chooserAnswers.empty()) {
    dialog.reject();
    return;
  }
  const auto [picture, path] = g_chooserAnswers.front();
  g_chooserAnswers.pop_front();
  dialog.selectFile(QString::fromStdString(path));
  if (picture != nullptr) shoot(picture);
  QMetaObject::invokeMethod(&dialog, "accept");
}

void tour() {
  QtUi& ui = *EngineUi();
  const std::string work = QDir::currentPath().toStdString();
  shoot("1-main-idle.png");

  // The devices this machine has, as the list opens.
  auto* devices = control<QComboBox>(dumper, MAIN_DEVICE);
  devices->showPopup();
  shoot("2-device-list.png");
  devices->hidePopup();

  // A folder for the next handset, empty yet: the panel says what is
  // missing; then back to the folder that holds the files.
  const std::string next = work + "/next-handset";
  QDir().mkpath(QString::fromStdString(next));
  g_chooserAnswers = {{"3-work-folder-chooser.png", next}, {nullptr, work},
                      {"5-output-file-chooser.png", work + "/handset-42.bin"}};
  control<QPushButton>(dumper, MAIN_CHOOSE_FOLDER)->click();
  shoot("4-main-folder-without-files.png");
  control<QPushButton>(dumper, MAIN_CHOOSE_FOLDER)->click();
  // The dumps go to a file named for the handset.
  control<QPushButton>(dumper, MAIN_CHOOSE_OUTPUT)->click();

  // The operator narrows the range and starts the dump.
  control<QSpinBox>(dumper, MAIN_END_SECTOR)->setValue(kTourLastSector);
  control<QPushButton>(dumper, MAIN_DUMP_NOR)->click();
  shoot("8-main-result.png");
  if (!ui.isPanelLoaded(v_PanelSuccessful)) {
    std::fprintf(stderr, "the dump did not end with the success panel\n");
    g_failed = true;
  }
  acknowledge();

  // A second dump, stopped on the way: what it kept, and how to go on.
  g_watch->stopArmed = true;
  control<QPushButton>(dumper, MAIN_DUMP_NOR)->click();
  shoot("9-main-stopped.png");
  if (!ui.isPanelLoaded(v_PanelStopped)) {
    std::fprintf(stderr, "the stopped dump did not end with the Stopped panel\n");
    g_failed = true;
  }
  acknowledge();

  // The log, in a window made larger to read it.
  control<QPushButton>(dumper, MAIN_LOG_TOGGLE)->click();
  settle();
  QWidget* window = ui.panelWindow(dumper);
  // Moved to the top of the screen and made as large as the screen lets it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window->move(window->x(), screen.top());
  settle();
  const int room = screen.bottom() - window->geometry().top() - kMarginPixels;
  window->resize(window->width() + kGrowWidth, std::min(window->height() + kGrowHeight, room));
  shoot("10-main-log-larger.png");
  control<QPushButton>(dumper, MAIN_LOG_TOGGLE)->click();

  ui.menuItem(v_MenuBarHandle, MENU_FLASH_ERASE)->trigger();
  shoot("11-erase-panel.png");
  control<QRadioButton>(v_PanelErase, ERASE_MODE, 1)->click();
  control<QSpinBox>(v_PanelErase, ERASE_END_SECTOR)->setValue(kTourErasedSector);
  control<QSpinBox>(v_PanelErase, ERASE_START_SECTOR)->setValue(kTourErasedSector);
  shoot("12-erase-range.png");
  // The question is pictured and answered: the sector is erased.
  control<QPushButton>(v_PanelErase, ERASE_GO)->click();
  shoot("14-erase-result.png");
  if (!ui.isPanelLoaded(v_EraseSuccessful)) {
    std::fprintf(stderr, "the erase did not end with the success panel\n");
    g_failed = true;
  }
  if (auto* ok = control<QPushButton>(v_EraseSuccessful, PANEL_OK)) ok->click();
  control<QPushButton>(v_PanelErase, ERASE_EXIT)->click();
  // A start after the end: the "ERROR" pop-up, its title whole.
  control<QSpinBox>(dumper, MAIN_START_SECTOR)->setValue(kTourLastSector + 1);
  ui.menuItem(v_MenuBarHandle, MENU_HELP_ABOUT)->trigger();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  g_dir = QString::fromLocal8Bit(argv[1]);
  RegisterDumperResources();
  if (InitCVIRTE(nullptr, argv, nullptr) == 0) return 1;
  QDir().mkpath(g_dir);
  // The settings the tour changes stay in its own folder, not the user's.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::currentPath());
  DumpWatch watch;
  g_watch = &watch;
  EngineUi()->setChooserWatcher(&answerChooser);
  // The erase's question is pictured and answered; the About box is the
  // last picture and is closed once taken.
  EngineUi()->setPopupWatcher([](QMessageBox& box) {
    if (box.objectName() == QLatin1String("question")) {
      shoot("13-erase-question.png");
      box.button(QMessageBox::Yes)->click();
      return;
    }
    if (box.windowTitle() == QLatin1String("ERROR")) {
      shoot("15-invalid-value.png");
      box.accept();
      return;
    }
    shoot("16-about.png");
    box.accept();
    QuitUserInterface(0);
  });

  dumper = LoadPanel(0, kDumperUir, PANEL_MAIN);
  if (dumper < 0) return 1;
  DisplayPanel(dumper);
  v_MenuBarHandle = LoadMenuBar(dumper, kDumperUir, MENUBAR_MAIN);
  RestoreRememberedSettings();
  dwl10_100InitFlashDescription();
  // The kept work folder, where flash.txt is read again.
  RestoreWorkFolder();
  RestoreDumpOutput();
  QTimer::singleShot(0, &tour);
  RunUserInterface();
  DiscardPanel(dumper);
  CloseCVIRTE();
  return g_failed ? 1 : 0;
}
