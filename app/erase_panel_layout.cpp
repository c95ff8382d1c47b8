// The erase panel (resource 4 of dumper.uir). It opens on "whole flash",
// with the range controls dimmed, as the erase panel's opening expects.
#include "app/control_ids.h"
#include "app/panel_layouts.h"
#include "app/panels.h"
#include "base/flash_map.h"

namespace {

ControlDescription numeric(int id, int value, const char* callback) {
  return {.kind = ControlKind::Numeric, .id = id, .min = kFirstSector, .max = kLastSector,
          .value = value, .callback = callback, .dimmed = true, .minWidthChars = 13};
}

ControlDescription text(const char* words, int dimsWith = 0, int buddy = 0) {
  ControlDescription c{.kind = ControlKind::Label, .label = words};
  c.dimsWith = dimsWith;
  c.buddy = buddy;
  return c;
}

void norGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({0, 0}, "NOR flash");
  g.add({0, 0, 1, 2}, {.kind = ControlKind::Radio,
                       .id = ERASE_MODE,
                       .items = {"&Whole flash (sectors 0 to 267)", "Sector &range"},
                       .callback = "erase_select"});
  g.addPart({1, 0, 1, 2}, ERASE_MODE, 1);

  GridDescription& range = g.addGrid({2, 0, 1, 2});
  range.addSpace({0, 0}, 22, 0);
  range.add({0, 1}, text("&From sector", ERASE_START_SECTOR, ERASE_START_SECTOR));
  range.add({0, 2}, numeric(ERASE_START_SECTOR, kFirstSector, "erase_start"));
  range.add({0, 3}, text("&to", ERASE_END_SECTOR, ERASE_END_SECTOR));
  range.add({0, 4}, numeric(ERASE_END_SECTOR, kWholeFlashLastSector, "erase_end"));
  ControlDescription& hint = range.add({0, 5}, text("(0 to 269)"));
  hint.id = ERASE_RANGE_HINT;
  hint.dimmed = true;
  range.addStretch({0, 6});

  g.addSpace({3, 0}, 1, 8);
  GridDescription& progress = g.addGrid({4, 0, 1, 2});
  progress.add({0, 0}, text("Sector being erased"));
  progress.add({0, 1}, {.kind = ControlKind::Indicator,
                        .id = ERASE_CURRENT_SECTOR,
                        .format = IndicatorFormat::Decimal,
                        .fixedWidthChars = 10});
  progress.addSpace({0, 2}, 16, 0);
  progress.add({0, 3}, text("Flash offset"));
  progress.add({0, 4}, {.kind = ControlKind::Indicator,
                        .id = ERASE_FLASH_OFFSET,
                        .format = IndicatorFormat::Hex32,
                        .fixedWidthChars = 18});
  progress.addStretch({0, 5});
  // Bytes erased of the range, rate, time left, the sector in hand.
  g.add({5, 0, 1, 2}, {.kind = ControlKind::Label, .id = ERASE_FIGURES});
  g.add({6, 1, 1, 1, Align::Right},
        {.kind = ControlKind::Button, .id = ERASE_GO, .label = "&Erase NOR",
         .callback = "erase_go"});
  g.columnStretch = {{0, 1}};
}

void nandGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({1, 0}, "NAND flash");
  g.add({0, 0}, {.kind = ControlKind::Label,
                 .id = ERASE_FORMAT_NOTE,
                 .label = "Formatting erases every file of the NAND."});
  g.addStretch({0, 1});
  g.add({0, 2}, {.kind = ControlKind::Button,
                 .id = ERASE_FORMAT,
                 .label = "F&ormat NAND",
                 .callback = "format_volume"});
}

}  // namespace

void DescribeErasePanel(PanelDescription& p) {
  p.title = "Erase";
  norGroup(p.root);
  nandGroup(p.root);
  GridDescription& buttons = p.root.addGrid({2, 0});
  buttons.addStretch({0, 0});
  buttons.add({0, 1},
              {.kind = ControlKind::Button, .id = ERASE_EXIT, .label = "&Close",
               .callback = "erase_exit"});
  p.closeControl = ERASE_EXIT;
}
