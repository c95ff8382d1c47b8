#include "app/remembered_settings.h"

#include <QSettings>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/port_device.h"
#include "base/context.h"
#include "base/flash_map.h"
#include "cmd/link_control.h"
#include "platform/panels.h"
#include "platform/ui.h"

namespace {

const QString kOrganisation = QStringLiteral("Tavrel");
const QString kApplication = QStringLiteral("Tavrel Dumper");

QSettings Settings() { return QSettings(kOrganisation, kApplication); }

// The kept value of `key` when it lies within [min, max].
bool Read(const QSettings& s, const char* key, int min, int max, int32_t& out) {
  bool ok = false;
  const int value = s.value(QString::fromLatin1(key)).toInt(&ok);
  if (!ok || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

void RestoreRememberedSettings() {
  const QSettings s = Settings();
  DownloadContext& c = sg_DownloadContext;
  Read(s, "port", 1, kMaxComPort, c.v_ComPort);
  Read(s, "speedIndex", 0, kPcSpeeds - 1, c.v_SpeedIndex);
  int32_t start = c.v_DumpStartSector;
  int32_t end = c.v_DumpEndSector;
  if (Read(s, "dump/start", 0, kLastSector, start) && Read(s, "dump/end", 0, kLastSector, end) &&
      start <= end) {
    c.v_DumpStartSector = start;
    c.v_DumpEndSector = end;
  }
  start = prior_value_start;
  end = prior_value_end;
  if (Read(s, "erase/start", 0, kLastSector, start) &&
      Read(s, "erase/end", 0, kLastSector, end) && start <= end) {
    prior_value_start = start;
    prior_value_end = end;
  }
  SetCtrlVal(dumper, MAIN_COM_PORT, static_cast<int>(c.v_ComPort));
  SetCtrlVal(dumper, MAIN_SPEED, static_cast<int>(c.v_SpeedIndex));
  SetCtrlVal(dumper, MAIN_START_SECTOR, static_cast<int>(c.v_DumpStartSector));
  SetCtrlVal(dumper, MAIN_END_SECTOR, static_cast<int>(c.v_DumpEndSector));
  ShowPortDevice();
}

void RememberSettings() {
  QSettings s = Settings();
  const DownloadContext& c = sg_DownloadContext;
  s.setValue(QStringLiteral("port"), c.v_ComPort);
  s.setValue(QStringLiteral("speedIndex"), c.v_SpeedIndex);
  s.setValue(QStringLiteral("dump/start"), c.v_DumpStartSector);
  s.setValue(QStringLiteral("dump/end"), c.v_DumpEndSector);
  s.setValue(QStringLiteral("erase/start"), prior_value_start);
  s.setValue(QStringLiteral("erase/end"), prior_value_end);
}
