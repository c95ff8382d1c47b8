// Mnemonics that do not clash on any panel, result panels that Return
// acknowledges, and the settings kept between runs.
#include <QGroupBox>
#include <QMenuBar>
#include <QRegularExpression>
#include <map>

#include "app/port_device.h"
#include "platform/serial_ports.h"
#include "app/remembered_settings.h"
#include "support/handset_sim.h"
#include "tests/app/window_fixture.h"

namespace {

using KeyboardTest = WindowTest;

// The mnemonic letters of every button, label and menu title of a window.
std::multimap<QChar, QString> Mnemonics(QWidget* window) {
  // Keyed by the lower-cased letter, so "&Save" and "&stop" land under the same key. A multimap
  // keeps both entries, which lets ExpectUnique see the clash.
  std::multimap<QChar, QString> found;
  const QRegularExpression amp(QStringLiteral("&([^&])"));
  auto note = [&](const QString& text) {
    const QRegularExpressionMatch m = amp.match(text);
    // match() gives only the first ampersand-and-character pair of a text, so only that letter is
    // recorded for the text.
    if (m.hasMatch()) found.emplace(m.captured(1).at(0).toLower(), text);
  };
  // Labels count as well as buttons, because a label's mnemonic also answers to Alt plus its
  // letter.
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) note(b->text());
  for (QLabel* l : window->findChildren<QLabel*>()) note(l->text());
  // bar->actions() holds only the menu titles, not the items inside each menu, so menu items are
  // not checked here.
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    for (QAction* a : bar->actions()) note(a->text());
  }
  return found;
}

void ExpectUnique(const std::multimap<QChar, QString>& mnemonics) {
  for (auto it = mnemonics.begin(); it != mnemonics.end(); ++it) {
    // Each entry under a shared letter fails on its own. A clash between two texts therefore gives
    // two failures, and each failure names one of the two texts.
    EXPECT_EQ(mnemonics.count(it->first), 1u)
        << "Alt+" << QString(it->first).toStdString() << " is also " << it->second.toStdString();
  }
}

TEST_F(KeyboardTest, EveryPanelHasUniqueMnemonics) {
  ExpectUnique(Mnemonics(ui->panelWindow(dumper)));
  // Fourteen or more mnemonics must be found on the main panel. This keeps the uniqueness check
  // above from passing on a panel where none were found at all.
  EXPECT_GE(Mnemonics(ui->panelWindow(dumper)).size(), 14u);
  chooseMenu(MENU_FLASH_ERASE);
  ExpectUnique(Mnemonics(ui->panelWindow(v_PanelErase)));
  // The prompt is loaded from its resource with no parent and is never shown. Its mnemonics are
  // still found, because findChildren does not depend on visibility.
  const int prompt = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
  ExpectUnique(Mnemonics(ui->panelWindow(prompt)));
}

// Return acknowledges a result panel: its OK is the default button and has
// the focus within the panel.
TEST_F(KeyboardTest, ResultPanelsAnswerReturnWithTheirOk) {
  // Each pair is the resource file and the panel resource inside it. Both utility errors and the
  // three dump outcome panels share the PANEL_OK control id.
  for (auto [file, resource] : {std::pair{kUtilityUir, PANEL_COMMAND_ERR},
                                std::pair{kUtilityUir, PANEL_LIB_PC_ERR},
                                std::pair{kDumperUir, PANEL_TIMEOUT},
                                std::pair{kDumperUir, PANEL_DUMP_SUCCESSFUL},
                                std::pair{kDumperUir, PANEL_STOPPED}}) {
    const int panel = LoadPanel(0, file, resource);
    // A panel that failed to load stops the test here, before widget() is asked for a control of
    // an invalid handle.
    ASSERT_GT(panel, 0) << resource;
    auto* ok = widget<QPushButton>(panel, PANEL_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault()) << resource;
    // focusWidget() is the widget that gets the focus once the window is active. It is checked
    // without showing the panel, so OK must be given focus at load time.
    EXPECT_EQ(ui->panelWindow(panel)->focusWidget(), ok) << resource;
    // Each panel is discarded before the next one is loaded, so the loop leaves no panels behind
    // for later tests.
    DiscardPanel(panel);
  }
}

class SettingsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The kept values are wiped before every test, so nothing written by an earlier test or run
    // can reach RestoreRememberedSettings.
    QSettings(QStringLiteral("Tavrel"), QStringLiteral("Tavrel Dumper")).clear();
  }
};

// Every value goes in through the controls, as an operator would enter it. For the test to pass,
// the controls' handlers must be what writes the settings.
TEST_F(SettingsTest, PortSpeedAndRangesComeBackInTheNextRun) {
  enter(dumper, MAIN_COM_PORT, 9);
  choose(dumper, MAIN_SPEED, 6);
  enter(dumper, MAIN_START_SECTOR, 12);
  enter(dumper, MAIN_END_SECTOR, 40);
  chooseMenu(MENU_FLASH_ERASE);
  // Index 1 is the sector-range mode. In mode 0 the erase range fields are dimmed, so they could
  // not be entered.
  press(v_PanelErase, ERASE_MODE, 1);
  enter(v_PanelErase, ERASE_END_SECTOR, 150);
  enter(v_PanelErase, ERASE_START_SECTOR, 100);
  // The erase range must still be kept after the erase panel has closed.
  press(v_PanelErase, ERASE_EXIT);

  // The next run: defaults everywhere, then what was kept.
  sg_DownloadContext = DownloadContext{};
  // 0 and 269 are the full sector range. Resetting to them makes sure the expected 100 and 150 can
  // only come from the kept settings.
  prior_value_start = 0;
  prior_value_end = 269;
  RestoreRememberedSettings();

  EXPECT_EQ(sg_DownloadContext.v_ComPort, 9);
  EXPECT_EQ(sg_DownloadContext.v_SpeedIndex, 6);
  EXPECT_EQ(sg_DownloadContext.v_DumpStartSector, 12);
  EXPECT_EQ(sg_DownloadContext.v_DumpEndSector, 40);
  EXPECT_EQ(prior_value_start, 100);
  EXPECT_EQ(prior_value_end, 150);
  // The controls must show the restored values too. Updating sg_DownloadContext alone would leave
  // the panel showing the old values.
  EXPECT_EQ(intOf(dumper, MAIN_COM_PORT), 9);
  EXPECT_EQ(intOf(dumper, MAIN_SPEED), 6);
  EXPECT_EQ(intOf(dumper, MAIN_START_SECTOR), 12);
  EXPECT_EQ(intOf(dumper, MAIN_END_SECTOR), 40);
  // rfind(prefix, 0) equal to 0 is a starts-with test. Only the start of the device line is
  // checked, because the device name that follows depends on the platform.
  EXPECT_EQ(shownText(dumper, MAIN_PORT_DEVICE).rfind("COM9 \u2014 ", 0), 0u);
}

TEST_F(SettingsTest, KeptValuesOutOfRangeLeaveTheDefaults) {
  // Each kept value is invalid in its own way. Port 0 is below the minimum of 1, and speed index
  // 99 is past the speed list. The dump range 50 to 10 has its start after its end, and erase end
  // 270 is past the last sector, 269.
  QSettings s(QStringLiteral("Tavrel"), QStringLiteral("Tavrel Dumper"));
  s.setValue(QStringLiteral("port"), 0);
  s.setValue(QStringLiteral("speedIndex"), 99);
  s.setValue(QStringLiteral("dump/start"), 50);
  s.setValue(QStringLiteral("dump/end"), 10);
  s.setValue(QStringLiteral("erase/start"), 5);
  s.setValue(QStringLiteral("erase/end"), 270);
  // sync() writes the values out before RestoreRememberedSettings reads them back through its own
  // QSettings object.
  s.sync();
  RestoreRememberedSettings();
  // The expected values match those checked after a fresh reset: port 4, speed index 2 and the
  // full range 0 to 269. The dump start of 50 is refused as well, although 50 alone lies within 0
  // to 269.
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 4);
  EXPECT_EQ(sg_DownloadContext.v_SpeedIndex, 2);
  EXPECT_EQ(sg_DownloadContext.v_DumpStartSector, 0);
  EXPECT_EQ(sg_DownloadContext.v_DumpEndSector, 269);
  EXPECT_EQ(prior_value_end, 269);
}

// A number typed chooses the device it opens; one that is not there is marked.
TEST_F(SettingsTest, ATypedNumberChoosesItsDeviceAndMarksAMissingOne) {
  // Each ScopedComPath maps its COM number to a path only for this test. 201 points at a path that
  // does not exist, and 202 points at /dev/null, which does.
  const ScopedComPath missing(201, "/nonexistent/ttyUSB9");
  const ScopedComPath present(202, "/dev/null");
  auto* list = widget<QComboBox>(dumper, MAIN_DEVICE);
  // For a mapped number, the entry shows the path, the number in parentheses and the variable that
  // set it. A missing path adds two spaces and "(no such device)".
  enter(dumper, MAIN_COM_PORT, 201);
  EXPECT_EQ(list->currentText().toStdString(),
            "/nonexistent/ttyUSB9 (COM201) \u2014 set by DUMPER_COM201  (no such device)");
  enter(dumper, MAIN_COM_PORT, 202);
  const std::string shown = list->currentText().toStdString();
  EXPECT_EQ(shown.rfind("/dev/null (COM202)", 0), 0u) << shown;
  EXPECT_EQ(shown.find("(no such device)"), std::string::npos) << shown;
  // A number nothing answers to: the list says so, and below it what it opens.
  enter(dumper, MAIN_COM_PORT, 203);
  // A number with no device behind it leaves the list on the by-number entry. The line below the
  // list then names the device that number opens.
  EXPECT_EQ(intOf(dumper, MAIN_DEVICE), kByComNumberEntry);
  EXPECT_EQ(shownText(dumper, MAIN_PORT_DEVICE), "COM203 \u2014 " + ComDeviceName(203) + "  (no such device)");
}

}  // namespace
