/*
 * Turns a result's kind and code into a loaded and displayed panel. dwl52_10DisplayResult, which
 * reads the operation kind from the global context, and ShowResult, which takes it as an argument,
 * both lead into display. display picks the panel and stores its handle in the matching global.
 * showError fills the ERR_MESSAGE control of the error panels, and the description file errors
 * have their own entry points, which display also uses for the flash and config kinds.
 */
#include "app/result_display.h"

#include <string>

#include "link/boot.h"
#include "base/context.h"
#include "app/panels.h"
#include "app/ui.h"
#include "report/desc_messages.h"
#include "report/result_messages.h"

namespace {

// Only kinds in this range get a panel; display returns at once for any kind outside it.
constexpr int32_t kLowestShownKind = RESULT_OK;
constexpr int32_t kHighestShownKind = RESULT_DOWNLOAD_TIMEOUT;

// Each call loads a new panel and overwrites the caller's global handle with it, so the global
// names the panel most recently shown for that kind.
void showError(int& handle, const char* file, int resource, const std::string& text) {
  handle = LoadPanel(0, file, resource);
  SetCtrlVal(handle, ERR_MESSAGE, text.c_str());
  DisplayPanel(handle);
}

// `erasing`: the operation was an erase or a format, whose success panel is
// the erase panel's.
void display(int32_t kind, int32_t code, bool erasing) {
  if (kind < kLowestShownKind || kind > kHighestShownKind) return;
  switch (kind) {
    case RESULT_OK:
      if (!erasing) {
        v_PanelSuccessful = LoadPanel(0, kDumperUir, PANEL_DUMP_SUCCESSFUL);
        DisplayPanel(v_PanelSuccessful);
      } else {
        v_EraseSuccessful = LoadPanel(0, kDumperUir, PANEL_ERASE_SUCCESSFUL);
        DisplayPanel(v_EraseSuccessful);
      }
      return;
    case RESULT_FLASH_FILE_ERROR:
      dwl52_11DisplayFlashFileErr(code);
      return;
    case RESULT_CONFIG_FILE_ERROR:
      dwl52_12DisplayConfigFileErr(code);
      return;
    case RESULT_LIB_PC_ERROR:
      showError(v_PanelLibPCErr, kUtilityUir, PANEL_LIB_PC_ERR, ResultMessage(kind, code));
      return;
    case RESULT_BOOT_ERROR:
      // The turn-on prompt is discarded only for the wake-up timeout; other boot errors leave it
      // alone.
      if (code == BOOT_WAKEUP_TIMEOUT) {
        // The time-out panel carries its own text; the prompt it replaces goes.
        v_PanelTimeout = LoadPanel(0, kDumperUir, PANEL_TIMEOUT);
        DisplayPanel(v_PanelTimeout);
        DiscardPanel(v_PanelTurnOn);
        return;
      }
      showError(v_PanelBootErr, kUtilityUir, PANEL_BOOT_ERR, ResultMessage(kind, code));
      return;
    case RESULT_COMMAND_ERROR:
      showError(v_PanelCommandErr, kUtilityUir, PANEL_COMMAND_ERR, ResultMessage(kind, code));
      return;
    case RESULT_DOWNLOAD_ERROR:
    case RESULT_SECTOR_START_NACK:
    case RESULT_SECTOR_ERROR:
    case RESULT_SECTOR_ACK_ERROR:
    case RESULT_BAD_CHECKSUM:
    case RESULT_DOWNLOAD_TIMEOUT:
      showError(v_PanelGenericErr, kUtilityUir, PANEL_GENERIC_ERR, ResultMessage(kind, code));
      return;
    default:
      return;  // kinds 4 and 7 have no panel
  }
}

}  // namespace

// Any nonzero global operation kind counts as erasing, so it shows the erase's success panel.
void dwl52_10DisplayResult(int32_t kind, int32_t code, uint8_t /*flag*/) {
  display(kind, code, sg_DownloadContext.v_OperationKind != 0);
}

void ShowResult(const DownloadResult& result, OperationKind what) {
  // Same rule as above, but the kind comes from `what` rather than the global context.
  display(result.kind, result.code, OperationKindValue(what) != 0);
}

void dwl52_11DisplayFlashFileErr(int32_t code) {
  showError(v_PanelFlashFileErr, kUtilityUir, PANEL_FLASH_FILE_ERR, FlashFileErrorText(code));
}

void dwl52_12DisplayConfigFileErr(int32_t code) {
  showError(v_PanelConfFileErr, kUtilityUir, PANEL_CONF_FILE_ERR, ConfigFileErrorText(code));
}

void dwl52_13DisplayTFSFileErr(int32_t code) {
  showError(v_PanelTFSFileErr, kUtilityUir, PANEL_TFS_FILE_ERR, TfsFileErrorText(code));
}
