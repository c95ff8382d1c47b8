#include "app/panel_progress.h"

#include "app/panels.h"
#include "app/ui.h"

namespace {

int Percent(uint64_t done, uint64_t total) {
  return total == 0 ? 100 : static_cast<int>(100.0 * static_cast<double>(done) /
                                             static_cast<double>(total));
}

}  // namespace

void PanelProgress::operator()(const BlockRead& block) {
  SetCtrlVal(dumper, MAIN_FLASH_OFFSET, static_cast<int>(block.offset));
  ShowProgress(Percent(block.done, block.total));
}

void PanelProgress::operator()(const SectorErase& sector) {
  // The erase panel shows the sector just dealt with.
  if (sector.state == SectorState::Erasing) return;
  SetCtrlVal(v_PanelErase, ERASE_FLASH_OFFSET, static_cast<int>(sector.offset));
  SetCtrlVal(v_PanelErase, ERASE_CURRENT_SECTOR, sector.sector);
}

void PanelProgress::operator()(const NandFile& file) {
  // The all-files dump moves the bar once per file received.
  if (file.listed && file.ended && file.ok) {
    ShowProgress(Percent(static_cast<uint64_t>(file.position) + 1, static_cast<uint64_t>(file.count)));
  }
}
