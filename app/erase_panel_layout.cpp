// The erase panel (resource 4 of dumper.uir). It opens on "whole flash",
// with the range controls dimmed, as the erase panel's opening expects.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/control_ids.h"
#include "base/flash_map.h"
#include "app/panel_layouts.h"
#include "platform/panels.h"
#include "platform/qt/panel_builder.h"

namespace {


QGroupBox* norGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("NOR flash"), b.window());
  auto* grid = new QGridLayout(box);
  const std::vector<QRadioButton*> mode =
      b.radio(ERASE_MODE,
              {QStringLiteral("&Whole flash (sectors 0 to 267)"), QStringLiteral("Sector &range")},
              0, "erase_select");
  QSpinBox* start = b.numeric(ERASE_START_SECTOR, kFirstSector, kLastSector, kFirstSector,
                              "erase_start");
  QSpinBox* end = b.numeric(ERASE_END_SECTOR, kFirstSector, kLastSector, kWholeFlashLastSector,
                            "erase_end");
  for (QSpinBox* s : {start, end}) s->setMinimumWidth(80);
  auto* fromLabel = new QLabel(QStringLiteral("&From sector"), b.window());
  fromLabel->setBuddy(start);
  auto* toLabel = new QLabel(QStringLiteral("&to"), b.window());
  toLabel->setBuddy(end);
  b.dimWith(ERASE_START_SECTOR, fromLabel);
  b.dimWith(ERASE_END_SECTOR, toLabel);
  QLabel* hint = b.label(ERASE_RANGE_HINT, QStringLiteral("(0 to 269)"));

  auto* range = new QHBoxLayout;
  range->addSpacing(22);
  range->addWidget(fromLabel);
  range->addWidget(start);
  range->addWidget(toLabel);
  range->addWidget(end);
  range->addWidget(hint);
  range->addStretch(1);

  auto* currentLabel = new QLabel(QStringLiteral("Sector being erased"), b.window());
  QLineEdit* current = b.indicator(ERASE_CURRENT_SECTOR, IndicatorFormat::Decimal);
  current->setFixedWidth(60);
  auto* offsetLabel = new QLabel(QStringLiteral("Flash offset"), b.window());
  QLineEdit* offset = b.indicator(ERASE_FLASH_OFFSET, IndicatorFormat::Hex32);
  offset->setFixedWidth(110);
  auto* progress = new QHBoxLayout;
  progress->addWidget(currentLabel);
  progress->addWidget(current);
  progress->addSpacing(16);
  progress->addWidget(offsetLabel);
  progress->addWidget(offset);
  progress->addStretch(1);

  // Bytes erased of the range, rate, time left, the sector in hand.
  QLabel* figures = b.label(ERASE_FIGURES, QString());
  figures->setTextFormat(Qt::PlainText);

  QPushButton* erase = b.button(ERASE_GO, QStringLiteral("&Erase NOR"), "erase_go");

  grid->addWidget(mode[0], 0, 0, 1, 2);
  grid->addWidget(mode[1], 1, 0, 1, 2);
  grid->addLayout(range, 2, 0, 1, 2);
  grid->addItem(new QSpacerItem(1, 8), 3, 0);
  grid->addLayout(progress, 4, 0, 1, 2);
  grid->addWidget(figures, 5, 0, 1, 2);
  grid->addWidget(erase, 6, 1, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  return box;
}

QGroupBox* nandGroup(PanelBuilder& b) {
  auto* box = new QGroupBox(QStringLiteral("NAND flash"), b.window());
  auto* row = new QHBoxLayout(box);
  row->addWidget(
      b.label(ERASE_FORMAT_NOTE, QStringLiteral("Formatting erases every file of the NAND.")));
  row->addStretch(1);
  row->addWidget(b.button(ERASE_FORMAT, QStringLiteral("F&ormat NAND"), "format_volume"));
  return box;
}

}  // namespace

bool BuildErasePanel(PanelBuilder& b) {
  b.window()->setWindowTitle(QStringLiteral("Erase"));
  QVBoxLayout* root = b.layout();
  root->addWidget(norGroup(b));
  root->addWidget(nandGroup(b));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(b.button(ERASE_EXIT, QStringLiteral("&Close"), "erase_exit"));
  root->addLayout(buttons);
  // Whole flash is chosen: the range waits, dimmed.
  for (int id : {ERASE_START_SECTOR, ERASE_END_SECTOR, ERASE_RANGE_HINT}) b.dim(id);
  b.setCloseControl(ERASE_EXIT);
  return true;
}
