// The small panels: the switch-on prompt, the success and time-out panels of
// dumper.uir and the error panels of Utility.uir. Each result panel has one
// OK button, which is also what its close box does.
#include <QHBoxLayout>
#include <cstring>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/control_ids.h"
#include "app/panel_layouts.h"
#include "base/context.h"
#include "platform/panels.h"
#include "platform/qt/panel_builder.h"
#include "report/result_messages.h"

namespace {

constexpr int kIconPixels = 40;
constexpr int kTextWidth = 380;

struct Notice {
  const char* title;
  QStyle::StandardPixmap icon;
};

QLabel* iconLabel(PanelBuilder& b, QStyle::StandardPixmap icon) {
  auto* label = new QLabel(b.window());
  label->setPixmap(b.window()->style()->standardIcon(icon).pixmap(kIconPixels, kIconPixels));
  label->setAlignment(Qt::AlignTop);
  return label;
}

QLabel* plainText(PanelBuilder& b, const QString& text) {
  auto* label = new QLabel(text, b.window());
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// Icon and text side by side, the details the window writes below the text,
// then the OK button on the right, which Return presses.
void noticeLayout(PanelBuilder& b, const Notice& n, QLabel* text, const char* okCallback) {
  b.window()->setWindowTitle(QString::fromLatin1(n.title));
  text->setMinimumWidth(kTextWidth);
  QLabel* details = b.message(RESULT_DETAILS);
  details->setVisible(false);
  auto* words = new QVBoxLayout;
  words->addWidget(text);
  words->addWidget(details);
  words->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(iconLabel(b, n.icon));
  body->addSpacing(8);
  body->addLayout(words, 1);
  b.layout()->addLayout(body);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (std::strcmp(okCallback, "timeout_ok") == 0) {
    // Shown by the window when the NOR dump that ended here can go on.
    QPushButton* resume = b.button(RESULT_RESUME, QStringLiteral("&Resume dump"), "resume_dump");
    resume->setMinimumWidth(110);
    resume->setVisible(false);
    buttons->addWidget(resume);
  }
  QPushButton* ok = b.button(PANEL_OK, QStringLiteral("OK"), okCallback);
  ok->setMinimumWidth(90);
  ok->setDefault(true);
  ok->setFocus();
  buttons->addWidget(ok);
  b.layout()->addLayout(buttons);
  b.setCloseControl(PANEL_OK);
}

bool buildTurnOnPrompt(PanelBuilder& b) {
  b.window()->setWindowTitle(QStringLiteral("Switch the handset on"));
  QLabel* text = b.message(
      TURN_ON_TEXT, QStringLiteral("Switch the handset on now.\nWaiting for its boot ROM on COM%1...")
                        .arg(sg_DownloadContext.v_ComPort));
  text->setMinimumWidth(kTextWidth - 60);
  // Where the boot is: the wait's countdown, the bootstrap's bytes.
  QLabel* stage = b.message(TURN_ON_STAGE);
  auto* words = new QVBoxLayout;
  words->addWidget(text);
  words->addWidget(stage);
  auto* body = new QHBoxLayout;
  body->addWidget(iconLabel(b, QStyle::SP_MessageBoxInformation));
  body->addSpacing(8);
  body->addLayout(words, 1);
  b.layout()->addLayout(body);
  // A busy bar: it moves while the tool waits, so the wait shows as a wait.
  auto* busy = new QProgressBar(b.window());
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  auto* row = new QHBoxLayout;
  row->addWidget(busy, 1);
  row->addWidget(b.button(TURN_ON_STOP, QStringLiteral("S&top"), "stop_operation"));
  b.layout()->addLayout(row);
  // Its close box and Escape stop the operation, as its Stop button does.
  b.setCloseControl(TURN_ON_STOP);
  b.setEscapeControl(TURN_ON_STOP);
  return true;
}

}  // namespace

bool BuildDumperNotice(int resource, PanelBuilder& b) {
  switch (resource) {
    case PANEL_TURN_ON:
      return buildTurnOnPrompt(b);
    case PANEL_DUMP_SUCCESSFUL:
      noticeLayout(b, {"Dump successful", QStyle::SP_DialogApplyButton},
                   plainText(b, QStringLiteral("The dump ended successfully.")),
                   "dump_successOK");
      return true;
    case PANEL_ERASE_SUCCESSFUL:
      noticeLayout(b, {"Erase successful", QStyle::SP_DialogApplyButton},
                   plainText(b, QStringLiteral("The erase ended successfully.")),
                   "erase_success_ok");
      return true;
    case PANEL_STOPPED:
      noticeLayout(b, {"Stopped", QStyle::SP_MessageBoxInformation}, b.message(STOPPED_MESSAGE),
                   "timeout_ok");
      return true;
    case PANEL_TIMEOUT:
      noticeLayout(b, {"No answer from the handset", QStyle::SP_MessageBoxWarning},
                   plainText(b, QString::fromLatin1(kBootTimeoutText)), "timeout_ok");
      return true;
    default:
      return false;
  }
}

bool BuildUtilityPanel(int resource, PanelBuilder& b) {
  struct ErrorPanel {
    int resource;
    Notice notice;
    const char* okCallback;
  };
  static constexpr ErrorPanel kPanels[] = {
      {PANEL_BOOT_ERR, {"Boot error", QStyle::SP_MessageBoxCritical}, "timeout_ok"},
      {PANEL_COMMAND_ERR, {"Command error", QStyle::SP_MessageBoxCritical}, "timeout_ok"},
      {PANEL_GENERIC_ERR, {"Download error", QStyle::SP_MessageBoxCritical}, "timeout_ok"},
      {PANEL_LIB_PC_ERR, {"PC error", QStyle::SP_MessageBoxCritical}, "timeout_ok"},
      {PANEL_CONF_FILE_ERR,
       {"Configuration file error", QStyle::SP_MessageBoxWarning},
       "description_error_ok"},
      {PANEL_FLASH_FILE_ERR,
       {"Flash description error", QStyle::SP_MessageBoxWarning},
       "description_error_ok"},
      {PANEL_TFS_FILE_ERR,
       {"File-system description error", QStyle::SP_MessageBoxWarning},
       "description_error_ok"},
  };
  for (const ErrorPanel& p : kPanels) {
    if (p.resource == resource) {
      noticeLayout(b, p.notice, b.message(ERR_MESSAGE), p.okCallback);
      return true;
    }
  }
  return false;
}
