/*
 * Makes the single engine: a QApplication when none exists yet, and a QtUi installed as the
 * current face. A second InitCVIRTE returns 1 and changes nothing. CloseCVIRTE refuses while the
 * face's loop runs or a callback is in progress. Otherwise it uninstalls the face if it is still
 * installed, then releases the face and the application.
 */
#include "app/qt/engine.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/qt/qt_ui.h"
#include "app/ui.h"

namespace {

struct Engine {
  std::unique_ptr<QApplication> ownApp;  // empty when the application was there before
  std::unique_ptr<QtUi> ui;
  int argc = 0;
};

Engine* g_engine = nullptr;

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Without any of these, Qt would abort in its constructor instead of failing.
bool displayReachable() {
  return envSet("QT_QPA_PLATFORM") || envSet("DISPLAY") || envSet("WAYLAND_DISPLAY");
}

}  // namespace

int InitCVIRTE(void* /*instance*/, char* argv[], void* /*reserved*/) {
  if (g_engine != nullptr) return 1;
  auto engine = std::make_unique<Engine>();
  if (QApplication::instance() == nullptr) {
    if (!displayReachable()) {
      std::fprintf(stderr, "dumper: no display to show the window on\n");
      return 0;
    }
    while (argv != nullptr && argv[engine->argc] != nullptr) ++engine->argc;
    static char fallbackName[] = "dumper";
    static char* fallbackArgv[] = {fallbackName, nullptr};
    if (engine->argc == 0) {
      argv = fallbackArgv;
      engine->argc = 1;
    }
    engine->ownApp = std::make_unique<QApplication>(engine->argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel Dumper"));
    // The same look on every desktop, and in the screenshots.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }
  engine->ui = std::make_unique<QtUi>();
  InstallUiFace(engine->ui.get());
  g_engine = engine.release();
  return 1;
}

int CloseCVIRTE() {
  if (g_engine == nullptr) return 0;
  if (g_engine->ui->isRunning() || InUiCallback()) return 0;
  if (InstalledUiFace() == g_engine->ui.get()) InstallUiFace(nullptr);
  // The face is released before the application it was built on.
  g_engine->ui.reset();
  g_engine->ownApp.reset();
  delete g_engine;
  g_engine = nullptr;
  return 0;
}

QtUi* EngineUi() { return g_engine ? g_engine->ui.get() : nullptr; }
