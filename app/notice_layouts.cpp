// The small panels: the switch-on prompt, the success and time-out panels of
// dumper.uir and the error panels of Utility.uir. Each result panel has one
// OK button, which is also what its close box does.
#include <string>

#include "app/control_ids.h"
#include "app/panel_layouts.h"
#include "app/panels.h"
#include "report/result_messages.h"

namespace {

// The width of a notice's text, in characters.
constexpr int kTextChars = 63;
// Between the icon and the words, in pixels.
constexpr int kIconGap = 8;

struct Notice {
  const char* title;
  IconMeaning icon;
};

// Icon and text side by side, the details the window writes below the text,
// then the OK button on the right, which Return presses.
void noticeLayout(PanelDescription& p, const Notice& n, ControlDescription text,
                  const char* okCallback, bool resumable) {
  p.title = n.title;
  GridDescription& body = p.root.addGrid({0, 0});
  body.add({0, 0, 1, 1, Align::Top}, {.kind = ControlKind::Icon, .icon = n.icon});
  body.addSpace({0, 1}, kIconGap, 0);
  GridDescription& words = body.addGrid({0, 2}, {}, 1);
  text.minWidthChars = kTextChars;
  words.add({0, 0}, std::move(text));
  words.add({1, 0}, {.kind = ControlKind::Message, .id = RESULT_DETAILS, .hidden = true});
  words.addStretch({2, 0});
  GridDescription& buttons = p.root.addGrid({1, 0});
  buttons.addStretch({0, 0});
  if (resumable) {
    // Shown by the window when the NOR dump that ended here can go on.
    buttons.add({0, 1}, {.kind = ControlKind::Button,
                         .id = RESULT_RESUME,
                         .label = "&Resume dump",
                         .callback = "resume_dump",
                         .hidden = true,
                         .minWidthChars = 18});
  }
  buttons.add({0, 2}, {.kind = ControlKind::Button,
                       .id = PANEL_OK,
                       .label = "OK",
                       .callback = okCallback,
                       .minWidthChars = 15});
  p.closeControl = PANEL_OK;
  p.defaultControl = PANEL_OK;
}

ControlDescription fixedText(const char* words) {
  return {.kind = ControlKind::Text, .label = words};
}

ControlDescription message(int id) { return {.kind = ControlKind::Message, .id = id}; }

void turnOnPrompt(PanelDescription& p) {
  p.title = "Switch the handset on";
  GridDescription& body = p.root.addGrid({0, 0});
  body.add({0, 0, 1, 1, Align::Top},
           {.kind = ControlKind::Icon, .icon = IconMeaning::Information});
  body.addSpace({0, 1}, kIconGap, 0);
  GridDescription& words = body.addGrid({0, 2}, {}, 1);
  // The window writes the port it waits on.
  words.add({0, 0}, {.kind = ControlKind::Message,
                     .id = TURN_ON_TEXT,
                     .label = "Switch the handset on now.",
                     .minWidthChars = kTextChars - 10});
  // Where the boot is: the wait's countdown, the bootstrap's bytes.
  words.add({1, 0}, message(TURN_ON_STAGE));
  // A busy bar: it moves while the tool waits, so the wait shows as a wait.
  GridDescription& row = p.root.addGrid({1, 0});
  row.add({0, 0}, {.kind = ControlKind::BusyBar}, 1);
  row.add({0, 1},
          {.kind = ControlKind::Button, .id = TURN_ON_STOP, .label = "S&top",
           .callback = "stop_operation"});
  // Its close box and Escape stop the operation, as its Stop button does.
  p.closeControl = TURN_ON_STOP;
  p.escapeControl = TURN_ON_STOP;
}

// What the window writes: the interrupted dump, what each answer does.
// Cancel is the default and what the close box and Escape do: nothing is
// changed unless the operator chose how.
void pendingDumpQuestion(PanelDescription& p) {
  p.title = "An interrupted dump waits";
  GridDescription& body = p.root.addGrid({0, 0});
  body.add({0, 0, 1, 1, Align::Top}, {.kind = ControlKind::Icon, .icon = IconMeaning::Warning});
  body.addSpace({0, 1}, kIconGap, 0);
  GridDescription& words = body.addGrid({0, 2}, {}, 1);
  words.add({0, 0}, {.kind = ControlKind::Message, .id = PENDING_MESSAGE, .minWidthChars = kTextChars});
  words.addStretch({1, 0});
  GridDescription& buttons = p.root.addGrid({1, 0});
  buttons.addStretch({0, 0});
  buttons.add({0, 1}, {.kind = ControlKind::Button,
                       .id = PENDING_RESUME,
                       .label = "&Resume",
                       .callback = "resume_dump",
                       .minWidthChars = 15});
  buttons.add({0, 2}, {.kind = ControlKind::Button,
                       .id = PENDING_START_OVER,
                       .label = "&Start over",
                       .callback = "start_over_dump",
                       .minWidthChars = 15});
  buttons.add({0, 3}, {.kind = ControlKind::Button,
                       .id = PENDING_CANCEL,
                       .label = "Cancel",
                       .callback = "pending_dump_cancel",
                       .minWidthChars = 15});
  p.closeControl = PENDING_CANCEL;
  p.escapeControl = PENDING_CANCEL;
  p.defaultControl = PENDING_CANCEL;
}

}  // namespace

bool DescribeDumperNotice(int resource, PanelDescription& p) {
  switch (resource) {
    case PANEL_TURN_ON:
      turnOnPrompt(p);
      return true;
    case PANEL_DUMP_SUCCESSFUL:
      noticeLayout(p, {"Dump successful", IconMeaning::Success},
                   fixedText("The dump ended successfully."), "dump_successOK", false);
      return true;
    case PANEL_ERASE_SUCCESSFUL:
      noticeLayout(p, {"Erase successful", IconMeaning::Success},
                   fixedText("The erase ended successfully."), "erase_success_ok", false);
      return true;
    case PANEL_STOPPED:
      noticeLayout(p, {"Stopped", IconMeaning::Information}, message(STOPPED_MESSAGE),
                   "timeout_ok", true);
      return true;
    case PANEL_PENDING_DUMP:
      pendingDumpQuestion(p);
      return true;
    case PANEL_TIMEOUT:
      noticeLayout(p, {"No answer from the handset", IconMeaning::Warning},
                   fixedText(kBootTimeoutText), "timeout_ok", true);
      return true;
    default:
      return false;
  }
}

bool DescribeUtilityPanel(int resource, PanelDescription& p) {
  struct ErrorPanel {
    int resource;
    Notice notice;
    const char* okCallback;
  };
  static constexpr ErrorPanel kPanels[] = {
      {PANEL_BOOT_ERR, {"Boot error", IconMeaning::Error}, "timeout_ok"},
      {PANEL_COMMAND_ERR, {"Command error", IconMeaning::Error}, "timeout_ok"},
      {PANEL_GENERIC_ERR, {"Download error", IconMeaning::Error}, "timeout_ok"},
      {PANEL_LIB_PC_ERR, {"PC error", IconMeaning::Error}, "timeout_ok"},
      {PANEL_CONF_FILE_ERR, {"Configuration file error", IconMeaning::Warning},
       "description_error_ok"},
      {PANEL_FLASH_FILE_ERR, {"Flash description error", IconMeaning::Warning},
       "description_error_ok"},
      {PANEL_TFS_FILE_ERR, {"File-system description error", IconMeaning::Warning},
       "description_error_ok"},
  };
  for (const ErrorPanel& e : kPanels) {
    if (e.resource == resource) {
      noticeLayout(p, e.notice, message(ERR_MESSAGE), e.okCallback,
                   std::string(e.okCallback) == "timeout_ok");
      return true;
    }
  }
  return false;
}
