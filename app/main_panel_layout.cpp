// The main panel (resource 2 of dumper.uir) and its menu bar (menu bar 1).
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/control_ids.h"
#include "base/flash_map.h"
#include "app/panel_layouts.h"
#include "app/port_device.h"
#include "cmd/link_control.h"
#include "cmd/nand_file_table.h"
#include "ops/settings_check.h"
#include "platform/panels.h"
#include "platform/qt/panel_builder.h"

namespace {

// Initial values: the download context's defaults.
constexpr int kDefaultComPort = 4;
constexpr int kDefaultSpeedIndex = 2;

QStringList speedItems() {
  QStringList items;
  for (uint32_t rate : a_PCSpeedValue) items << QStringLiteral("%1 bit/s").arg(rate);
  return items;
}

QStringList nandFileItems() {
  QStringList items;
  for (int i = 0; i < kNandSelectableFiles; ++i) {
    items << QString::fromStdString(DUMPFileNumber[static_cast<size_t>(i)]);
  }
  return items;
}

QGroupBox* linkGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("Serial link"), b.window());
  auto* grid = new QGridLayout(box);
  QLabel* portLabel = b.label(MAIN_COM_PORT_LABEL, QStringLiteral("P&ort"));
  QSpinBox* port = b.numeric(MAIN_COM_PORT, 1, kMaxComPort, kDefaultComPort, "select_port");
  port->setPrefix(QStringLiteral("COM"));
  port->setMinimumWidth(90);
  portLabel->setBuddy(port);
  QLabel* speedLabel = b.label(MAIN_SPEED_LABEL, QStringLiteral("&Speed"));
  QComboBox* speed = b.ring(MAIN_SPEED, speedItems(), kDefaultSpeedIndex, "dwl51_62MMISelectSpeed");
  speedLabel->setBuddy(speed);
  // The device behind the chosen number, written by the window.
  QLabel* device = b.label(MAIN_PORT_DEVICE, QString());
  device->setTextFormat(Qt::PlainText);
  // The ports this machine has, listed afresh each time the menu opens;
  // choosing one sets the number as typing it would.
  auto* ports = new QToolButton(b.window());
  ports->setText(QStringLiteral("Ports"));
  ports->setToolTip(QStringLiteral("The serial ports of this machine"));
  ports->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(ports);
  ports->setMenu(menu);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, port]() {
    menu->clear();
    const auto choices = PortChoices();
    if (choices.empty()) menu->addAction(QStringLiteral("(no serial port found)"))->setEnabled(false);
    for (const auto& [number, text] : choices) {
      QAction* choice = menu->addAction(QString::fromStdString(text));
      QObject::connect(choice, &QAction::triggered, port, [port, n = number]() { port->setValue(n); });
    }
  });
  b.dimWith(MAIN_COM_PORT, ports);
  auto* portRow = new QHBoxLayout;
  portRow->setSpacing(2);
  portRow->addWidget(port);
  portRow->addWidget(ports);
  grid->addWidget(portLabel, 0, 0);
  grid->addLayout(portRow, 0, 1);
  grid->addItem(new QSpacerItem(24, 1), 0, 2);
  grid->addWidget(speedLabel, 0, 3);
  grid->addWidget(speed, 0, 4);
  grid->setColumnStretch(5, 1);
  grid->addWidget(device, 1, 1, 1, 5);
  return box;
}

QGroupBox* norGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("NOR flash"), b.window());
  auto* grid = new QGridLayout(box);
  QLabel* startLabel = b.label(MAIN_START_LABEL, QStringLiteral("Sta&rt sector"));
  QSpinBox* start = b.numeric(MAIN_START_SECTOR, kFirstSector, kLastSector, kFirstSector,
                              "select_start");
  startLabel->setBuddy(start);
  QLabel* endLabel = b.label(MAIN_END_LABEL, QStringLiteral("&End sector"));
  QSpinBox* end = b.numeric(MAIN_END_SECTOR, kFirstSector, kLastSector, kLastSector, "select_end");
  endLabel->setBuddy(end);
  for (QSpinBox* s : {start, end}) s->setMinimumWidth(90);
  QLabel* hint = b.label(MAIN_RANGE_HINT, QStringLiteral("Any of sectors 0 to 269; each dump is appended to dump.txt"));
  QPushButton* dump = b.button(MAIN_DUMP_NOR, QStringLiteral("&Dump NOR flash"), "dumper_start");
  grid->addWidget(startLabel, 0, 0);
  grid->addWidget(start, 0, 1);
  grid->addItem(new QSpacerItem(24, 1), 0, 2);
  grid->addWidget(endLabel, 0, 3);
  grid->addWidget(end, 0, 4);
  grid->setColumnStretch(5, 1);
  grid->addWidget(hint, 1, 0, 1, 5);
  grid->addWidget(dump, 1, 5, Qt::AlignRight);
  return box;
}

QGroupBox* nandGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("NAND files"), b.window());
  auto* grid = new QGridLayout(box);
  QLabel* fileLabel = b.label(MAIN_NAND_FILE_LABEL, QStringLiteral("F&ile"));
  QComboBox* file = b.ring(MAIN_NAND_FILE, nandFileItems(), 0, "select_nand_file");
  fileLabel->setBuddy(file);
  QPushButton* dumpFile =
      b.button(MAIN_DUMP_NAND_FILE, QStringLiteral("D&ump this file"), "Dump_NAND_File");
  QLabel* pathLabel = b.label(MAIN_NAND_PATH_LABEL, QStringLiteral("Ha&ndset path"));
  QLineEdit* path = b.text(MAIN_NAND_PATH, kNandPathMaxChars, nullptr);
  path->setPlaceholderText(QStringLiteral("handset path, e.g. /user/sms.dat"));
  pathLabel->setBuddy(path);
  QPushButton* dumpPath =
      b.button(MAIN_DUMP_NAND_PATH, QStringLiteral("Dump this &path"), "Dump_NAND_Flex_File");
  QPushButton* dumpAll = b.button(MAIN_DUMP_NAND_ALL, QStringLiteral("Dump &all files of tfs.cfg"),
                                  "Dump_NAND_All_File");
  grid->addWidget(fileLabel, 0, 0);
  grid->addWidget(file, 0, 1);
  grid->addWidget(dumpFile, 0, 2);
  grid->addWidget(pathLabel, 1, 0);
  grid->addWidget(path, 1, 1);
  grid->addWidget(dumpPath, 1, 2);
  grid->addWidget(dumpAll, 2, 2);
  grid->setColumnStretch(1, 1);
  return box;
}

QGroupBox* progressGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("Progress"), b.window());
  auto* grid = new QGridLayout(box);
  QLabel* barLabel = b.label(MAIN_PROGRESS_LABEL, QStringLiteral("Dump"));
  QProgressBar* bar = b.progress(MAIN_PROGRESS_1);
  bar->setMinimumWidth(220);
  // The percentage has its own indicator beside the bar.
  bar->setTextVisible(false);
  QLabel* percentLabel = b.label(MAIN_PERCENT_LABEL, QStringLiteral("Done"));
  QLineEdit* percent = b.indicator(MAIN_PROGRESS_2, IndicatorFormat::Percent);
  percent->setFixedWidth(70);
  QLabel* offsetLabel = b.label(MAIN_OFFSET_LABEL, QStringLiteral("Flash offset"));
  QLineEdit* offset = b.indicator(MAIN_FLASH_OFFSET, IndicatorFormat::Hex32);
  offset->setFixedWidth(110);
  // Bytes done of total, rate, time left, the sector in hand, retries; the
  // boot's stage before the work begins.
  QLabel* figures = b.label(MAIN_FIGURES, QString());
  figures->setTextFormat(Qt::PlainText);
  figures->setMinimumWidth(420);
  QPushButton* stop = b.button(MAIN_STOP, QStringLiteral("S&top"), "stop_operation");
  stop->setToolTip(QStringLiteral("Stop at the next block, sector or file (Escape)"));
  b.dim(MAIN_STOP);
  grid->addWidget(barLabel, 0, 0);
  grid->addWidget(bar, 0, 1, 1, 3);
  grid->addWidget(percentLabel, 0, 4, Qt::AlignRight);
  grid->addWidget(percent, 0, 5);
  grid->addWidget(offsetLabel, 1, 0);
  grid->addWidget(offset, 1, 1);
  grid->addWidget(stop, 1, 5);
  grid->addWidget(figures, 2, 0, 1, 6);
  grid->setColumnStretch(3, 1);
  return box;
}

// The log of what the operations did, folded away until asked for.
QGroupBox* logGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("Log (also in dumper.log)"), b.window());
  auto* column = new QVBoxLayout(box);
  QPlainTextEdit* log = b.textBox(MAIN_LOG);
  log->setMinimumSize(560, 150);
  // Long lines wrap, so that every line starts with its time.
  log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  column->addWidget(log);
  box->setVisible(false);
  return box;
}

}  // namespace

bool BuildMainPanel(PanelBuilder& b) {
  b.window()->setWindowTitle(QStringLiteral("Tavrel Dumper"));
  QVBoxLayout* root = b.layout();
  root->addWidget(linkGroup(b));
  root->addWidget(norGroup(b));
  root->addWidget(nandGroup(b));
  root->addWidget(progressGroup(b));
  QGroupBox* log = logGroup(b);
  auto* buttons = new QHBoxLayout;
  QPushButton* fold = b.button(MAIN_LOG_TOGGLE, QStringLiteral("Show lo&g"), nullptr);
  fold->setCheckable(true);
  QObject::connect(fold, &QPushButton::toggled, log, [fold, log](bool on) {
    log->setVisible(on);
    fold->setText(on ? QStringLiteral("Hide lo&g") : QStringLiteral("Show lo&g"));
  });
  buttons->addWidget(fold);
  buttons->addStretch(1);
  buttons->addWidget(b.button(MAIN_QUIT, QStringLiteral("&Quit"), "dumper_exit"));
  root->addLayout(buttons);
  root->addWidget(log);
  b.setCloseControl(MAIN_QUIT);
  b.setEscapeControl(MAIN_STOP);
  return true;
}

bool BuildMainMenuBar(MenuBuilder& m) {
  QMenu* flash = m.menu(QStringLiteral("&Flash"));
  m.item(flash, MENU_FLASH_ERASE, QStringLiteral("&Erase NOR or format NAND..."), "erase_flash");
  QMenu* help = m.menu(QStringLiteral("&Help"));
  m.item(help, MENU_HELP_ABOUT, QStringLiteral("&About"), "about_display");
  return true;
}
