// dumper-screenshots DIR: opens the window as `dumper` does, runs a NOR dump
// through its controls, then one that it stops, and saves what the screen
// shows at each stage as PNG pictures in DIR. scripts/screenshots runs it under a virtual display
// against the simulated handset.
#include <QAction>
#include <QApplication>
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
#include <cstdio>
#include <string>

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
      shoot("2-main-switch-on-prompt.png");
    }
    int percent = 0;
    if (!OperationRunning() || GetCtrlVal(dumper, MAIN_PROGRESS_2, &percent) != 0) return;
    if (!midDumpTaken_ && percent >= kMidDumpPercent) {
      midDumpTaken_ = true;
      shoot("3-main-dumping.png");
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

void tour() {
  QtUi& ui = *EngineUi();
  shoot("1-main-idle.png");

  // The operator narrows the range and starts the dump.
  control<QSpinBox>(dumper, MAIN_END_SECTOR)->setValue(kTourLastSector);
  control<QPushButton>(dumper, MAIN_DUMP_NOR)->click();
  shoot("4-main-result.png");
  if (!ui.isPanelLoaded(v_PanelSuccessful)) {
    std::fprintf(stderr, "the dump did not end with the success panel\n");
    g_failed = true;
  }
  acknowledge();

  // A second dump, stopped on the way: what it kept, and how to go on.
  g_watch->stopArmed = true;
  control<QPushButton>(dumper, MAIN_DUMP_NOR)->click();
  shoot("5-main-stopped.png");
  if (!ui.isPanelLoaded(v_PanelStopped)) {
    std::fprintf(stderr, "the stopped dump did not end with the Stopped panel\n");
    g_failed = true;
  }
  acknowledge();

  control<QPushButton>(dumper, MAIN_LOG_TOGGLE)->click();
  shoot("6-main-log.png");
  control<QPushButton>(dumper, MAIN_LOG_TOGGLE)->click();

  ui.menuItem(v_MenuBarHandle, MENU_FLASH_ERASE)->trigger();
  shoot("7-erase-panel.png");
  control<QRadioButton>(v_PanelErase, ERASE_MODE, 1)->click();
  shoot("8-erase-range.png");
  // The question before the erase is pictured and answered with Cancel.
  control<QPushButton>(v_PanelErase, ERASE_GO)->click();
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
  // The erase's question is pictured and cancelled; the About box is the
  // last picture and is closed once taken.
  EngineUi()->setPopupWatcher([](QMessageBox& box) {
    if (box.objectName() == QLatin1String("question")) {
      shoot("9-erase-question.png");
      box.button(QMessageBox::Cancel)->click();
      return;
    }
    if (box.windowTitle() == QLatin1String("ERROR")) {
      shoot("11-invalid-value.png");
      box.accept();
      return;
    }
    shoot("10-about.png");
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
