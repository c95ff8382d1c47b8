// The erase panel (resource 4 of dumper.uir). It opens on "whole flash",
// with the range controls dimmed, as the erase panel's opening expects.
#include "app/control_ids.h"
#include "app/panel_layouts.h"
#include "app/panels.h"
#include "base/flash_map.h"

namespace {

// Builds a sector field bounded by kFirstSector and kLastSector and always created dimmed, because
// the panel opens on whole flash and the range fields only come alive once Sector range is chosen.
ControlDescription numeric(int id, int value, const char* callback) {
  return {.kind = ControlKind::Numeric, .id = id, .min = kFirstSector, .max = kLastSector,
          .value = value, .callback = callback, .dimmed = true, .minWidthChars = 13};
}

// Builds a plain label. A non-zero dimsWith ties its dimming to that control, since SetDimmed also
// dims every control described as dimmed with the one named. buddy is passed through unchanged.
// Both default to zero, as for labels with no partner.
ControlDescription text(const char* words, int dimsWith = 0, int buddy = 0) {
  ControlDescription c{.kind = ControlKind::Label, .label = words};
  c.dimsWith = dimsWith;
  c.buddy = buddy;
  return c;
}

// Why "whole flash" stops at sector 267.
constexpr const char* kWholeFlashNote =
    "Whole flash leaves the last two sectors, 268 and 269 (0x02FFC000 to 0x02FFFFFF), as "
    "they are: what they hold is kept. A sector range may include them.";
// What an erase cannot be undone with.
constexpr const char* kBackupNote =
    "This tool cannot write the flash back: an erased sector is lost unless a dump of it "
    "was kept. Dump the sectors (and the NAND files) first.";
// Indent of what belongs to a choice, under its radio button, in pixels.
constexpr int kChoiceIndent = 22;

void backupNote(GridDescription& root) {
  GridDescription& g = root.addGrid({0, 0});
  g.add({0, 0, 1, 1, Align::Top}, {.kind = ControlKind::Icon, .icon = IconMeaning::Warning});
  g.add({0, 1}, {.kind = ControlKind::Text, .label = kBackupNote, .minWidthChars = 60}, 1);
}

// Lays the NOR choice out as rows: the radio's first item on row 0, the whole-flash note on row 1,
// the radio's item 1 (Sector range) placed separately on row 2, and the range fields on row 3.
// Each choice's details thus sit under its own button.
void norGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({1, 0}, "NOR flash");
  g.add({0, 0, 1, 2}, {.kind = ControlKind::Radio,
                       .id = ERASE_MODE,
                       .items = {"&Whole flash (sectors 0 to 267)", "Sector &range"},
                       .callback = "erase_select"});
  // An empty cell kChoiceIndent pixels wide sits before the note, so the note lines up under the
  // text of the Whole flash button rather than under the button itself.
  GridDescription& why = g.addGrid({1, 0, 1, 2});
  why.addSpace({0, 0}, kChoiceIndent, 0);
  why.add({0, 1}, {.kind = ControlKind::Text, .label = kWholeFlashNote}, 1);
  g.addPart({2, 0, 1, 2}, ERASE_MODE, 1);

  GridDescription& range = g.addGrid({3, 0, 1, 2});
  range.addSpace({0, 0}, kChoiceIndent, 0);
  range.add({0, 1}, text("&From sector", ERASE_START_SECTOR, ERASE_START_SECTOR));
  // The start field opens on kFirstSector and the end field on kWholeFlashLastSector. Switching to
  // Sector range therefore starts from the same span that Whole flash erases.
  range.add({0, 2}, numeric(ERASE_START_SECTOR, kFirstSector, "erase_start"));
  range.add({0, 3}, text("&to", ERASE_END_SECTOR, ERASE_END_SECTOR));
  range.add({0, 4}, numeric(ERASE_END_SECTOR, kWholeFlashLastSector, "erase_end"));
  // text() leaves the label without an id or dimming, so both are set on the returned reference.
  // The id lets the window address the hint later, and it starts dimmed like the fields it
  // describes.
  ControlDescription& hint = range.add({0, 5}, text("(0 to 269)"));
  hint.id = ERASE_RANGE_HINT;
  hint.dimmed = true;
  range.addStretch({0, 6});

  // The erase button goes in column 1, right-aligned, under the two-column rows, and carries the
  // warning flag as an irreversible action.
  g.add({4, 1, 1, 1, Align::Right},
        {.kind = ControlKind::Button, .id = ERASE_GO, .label = "&Erase NOR",
         .callback = "erase_go", .warning = true});
  // Below the button, so that nothing moves under the operator's hand when
  // the erase begins and they show.
  GridDescription& progress = g.addGrid({5, 0, 1, 2});
  // The progress rows stay hidden until an erase shows them. The success acknowledgement hides
  // them again with ShowEraseProgress(false) before unlocking the panel.
  progress.id = ERASE_PROGRESS_PANE;
  progress.hidden = true;
  progress.add({0, 0}, text("Sector being erased"));
  progress.add({0, 1}, {.kind = ControlKind::Indicator,
                        .id = ERASE_CURRENT_SECTOR,
                        .format = IndicatorFormat::Decimal,
                        .fixedWidthChars = 10});
  // A 16-pixel gap separates the sector indicator from the offset indicator. The stretch after
  // them keeps both at the left edge.
  progress.addSpace({0, 2}, 16, 0);
  progress.add({0, 3}, text("Flash offset"));
  progress.add({0, 4}, {.kind = ControlKind::Indicator,
                        .id = ERASE_FLASH_OFFSET,
                        .format = IndicatorFormat::Hex32,
                        .fixedWidthChars = 18});
  progress.addStretch({0, 5});
  // Bytes erased of the range, rate, time left, the sector in hand.
  progress.add({1, 0, 1, 6}, {.kind = ControlKind::Label, .id = ERASE_FIGURES});
  // Column 0 takes any extra width, so the right-aligned erase button in column 1 stays at the
  // right edge.
  g.columnStretch = {{0, 1}};
}

void nandGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({2, 0}, "NAND flash");
  g.add({0, 0}, {.kind = ControlKind::Label,
                 .id = ERASE_FORMAT_NOTE,
                 .label = "Formatting erases every file of the NAND."});
  // The stretch between the note and the format button pushes the button to the right edge, where
  // the NOR group's erase button also sits.
  g.addStretch({0, 1});
  g.add({0, 2}, {.kind = ControlKind::Button,
                 .id = ERASE_FORMAT,
                 .label = "F&ormat NAND",
                 .callback = "format_volume",
                 .warning = true});
}

}  // namespace

// Stacks the root rows in order: backup warning, NOR group, NAND group, then a row holding only a
// right-aligned Close. Naming ERASE_EXIT as closeControl gives the panel a close box, which goes
// to the same control as Close.
void DescribeErasePanel(PanelDescription& p) {
  p.title = "Erase";
  backupNote(p.root);
  norGroup(p.root);
  nandGroup(p.root);
  GridDescription& buttons = p.root.addGrid({3, 0});
  buttons.addStretch({0, 0});
  buttons.add({0, 1},
              {.kind = ControlKind::Button, .id = ERASE_EXIT, .label = "&Close",
               .callback = "erase_exit"});
  p.closeControl = ERASE_EXIT;
}
