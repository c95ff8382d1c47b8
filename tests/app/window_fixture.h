// The window on Qt's offscreen platform, opened as `dumper` opens it, with
// helpers that act on its controls as an operator does: only on enabled,
// visible controls, through the same signals a click or a typed value sends.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/pending_dump.h"
#include "app/port_device.h"
#include "app/stopping.h"
#include "base/context.h"
#include "ops/dump_options.h"
#include "app/panels.h"
#include "app/qt/engine.h"
#include "app/qt/qt_ui.h"
#include "app/ui.h"

// With nothing running, the main panel's only dimmed control is Stop.
inline const std::vector<int> kIdleDimmed = {MAIN_STOP};

class WindowTest : public ::testing::Test {
 protected:
  using Popup = std::pair<std::string, std::string>;

  static void SetUpTestSuite() {
    // Tests never need a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The offscreen platform says so each time a window is raised or sized.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (text.startsWith(QLatin1String("This plugin does not support"))) return;
      std::fprintf(stderr, "Qt %d: %s\n", static_cast<int>(type), qPrintable(text));
    });
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "tests_app";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    // The remembered settings go to a folder of the tests', never the user's.
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  }

  void SetUp() override {
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    RegisterDumperResources();
    ASSERT_EQ(InitCVIRTE(nullptr, argv, nullptr), 1);
    ui = EngineUi();
    // Every pop-up is noted and closed at once, as an operator pressing OK.
    // A question is noted apart and answered with `answerQuestions`.
    ui->setPopupWatcher([this](QMessageBox& box) {
      const Popup seen{box.windowTitle().toStdString(), box.text().toStdString()};
      if (box.objectName() == QLatin1String("question")) {
        questions.push_back(seen);
        cancelIsDefault = box.defaultButton() == box.button(QMessageBox::Cancel) &&
                          box.escapeButton() == box.button(QMessageBox::Cancel);
        // The button that goes ahead wears the warning icon.
        const QIcon warning = box.style()->standardIcon(QStyle::SP_MessageBoxWarning);
        confirmWarns = box.button(QMessageBox::Yes)->icon().pixmap(16).toImage() ==
                       warning.pixmap(16).toImage();
        box.button(answerQuestions ? QMessageBox::Yes : QMessageBox::Cancel)->click();
        return;
      }
      popups.push_back(seen);
      box.accept();
    });
    sg_DownloadContext = DownloadContext{};
    sg_DumpOptions = DumpOptions{};
    // The machine's own ports, and no device chosen.
    UsePortListing(nullptr);
    ResetDeviceChoice();
    prior_value_start = 0;
    prior_value_end = 269;
    for (int* handle : {&v_PanelTurnOn, &v_PanelErase, &v_EraseSuccessful, &v_PanelSuccessful,
                        &v_PanelTimeout, &v_PanelBootErr, &v_PanelCommandErr, &v_PanelGenericErr,
                        &v_PanelLibPCErr, &v_PanelFlashFileErr, &v_PanelConfFileErr,
                        &v_PanelTFSFileErr, &v_PanelStopped, &v_PanelPendingDump}) {
      *handle = 0;
    }
    dumper = LoadPanel(0, kDumperUir, PANEL_MAIN);
    ASSERT_GT(dumper, 0);
    DisplayPanel(dumper);
    v_MenuBarHandle = LoadMenuBar(dumper, kDumperUir, MENUBAR_MAIN);
    ASSERT_GT(v_MenuBarHandle, 0);
  }

  void TearDown() override {
    ResetDeviceChoice();
    UsePortListing(nullptr);
    CloseCVIRTE();
    EXPECT_EQ(InstalledUiFace(), nullptr);
  }

  template <typename W>
  W* widget(int panel, int id, size_t part = 0) const {
    QWidget* w = ui->controlWidget(panel, id, part);
    EXPECT_NE(w, nullptr) << "panel " << panel << " has no control " << id;
    W* typed = qobject_cast<W*>(w);
    EXPECT_NE(typed, nullptr) << "control " << id << " is not of the expected kind";
    return typed;
  }

  // True when an operator can reach the control.
  bool usable(int panel, int id, size_t part = 0) const {
    QWidget* w = ui->controlWidget(panel, id, part);
    return w != nullptr && w->isEnabled() && w->isVisible();
  }

  // A button press; does nothing on a dimmed button, as for an operator.
  void press(int panel, int id, size_t part = 0) {
    if (auto* b = widget<QAbstractButton>(panel, id, part)) b->click();
  }

  // A number typed into a numeric control and committed with Enter.
  void enter(int panel, int id, int value) {
    ASSERT_TRUE(usable(panel, id)) << "control " << id << " is dimmed";
    widget<QSpinBox>(panel, id)->setValue(value);
  }

  void choose(int panel, int id, int index) {
    ASSERT_TRUE(usable(panel, id)) << "control " << id << " is dimmed";
    widget<QComboBox>(panel, id)->setCurrentIndex(index);
  }

  void typeText(int panel, int id, const std::string& text) {
    ASSERT_TRUE(usable(panel, id)) << "control " << id << " is dimmed";
    QLineEdit* edit = widget<QLineEdit>(panel, id);
    edit->clear();
    edit->insert(QString::fromStdString(text));  // as typed: validator and length apply
  }

  // A menu item chosen from the main panel's menu bar.
  void chooseMenu(int item) {
    QAction* action = ui->menuItem(v_MenuBarHandle, item);
    ASSERT_NE(action, nullptr) << "the menu bar is not there";
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  int intOf(int panel, int id) const {
    int value = -1;
    EXPECT_EQ(GetCtrlVal(panel, id, &value), 0);
    return value;
  }

  std::string shownText(int panel, int id) const {
    auto* label = qobject_cast<QLabel*>(ui->controlWidget(panel, id));
    auto* edit = qobject_cast<QLineEdit*>(ui->controlWidget(panel, id));
    auto* box = qobject_cast<QPlainTextEdit*>(ui->controlWidget(panel, id));
    if (label) return label->text().toStdString();
    if (edit) return edit->text().toStdString();
    if (box) return box->toPlainText().toStdString();
    return {};
  }

  // The operator's answer to the next folder or file chooser: `path`, or
  // Cancel when it is empty.
  void answerChooser(const std::string& path) {
    ui->setChooserWatcher([path](QFileDialog& dialog) {
      if (path.empty()) {
        dialog.reject();
        return;
      }
      dialog.selectFile(QString::fromStdString(path));
      QMetaObject::invokeMethod(&dialog, "accept");
    });
  }

  // Runs `act` once, at the first event pump at which `ready` holds: what an
  // operator does while an operation runs.
  void when(std::function<bool()> ready, std::function<void()> act) {
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, ready, act]() {
      if (!ready()) return;
      poll->stop();
      poll->deleteLater();
      act();
    });
    poll->start();
  }

  bool shown(int panel) const {
    QWidget* w = ui->panelWindow(panel);
    return w != nullptr && w->isVisible();
  }

  // Controls of `panel` that an operator sees dimmed now, in increasing order.
  std::vector<int> dimmedControls(int panel) const {
    std::vector<int> out;
    for (int id : ui->controlIds(panel)) {
      QWidget* w = ui->controlWidget(panel, id);
      if (w != nullptr && !w->isEnabled()) out.push_back(id);
    }
    return out;
  }

  QtUi* ui = nullptr;
  std::vector<Popup> popups;
  // Questions asked (erase, format, stop), and how they are answered.
  std::vector<Popup> questions;
  bool answerQuestions = true;
  bool cancelIsDefault = false;
  bool confirmWarns = false;
};
