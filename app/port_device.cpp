#include "app/port_device.h"

#include <QFileInfo>

#include "app/control_ids.h"
#include "base/context.h"
#include "platform/panels.h"
#include "platform/serial.h"
#include "platform/ui.h"

std::string PortDeviceText(int port) {
  const std::string device = ComDeviceName(port);
  const QFileInfo info(QString::fromStdString(device));
  std::string text = "COM" + std::to_string(port) + " \u2014 " + device;
  if (!info.exists()) {
    text += "  (no such device)";
  } else if (!info.isReadable() || !info.isWritable()) {
    text += "  (cannot be opened: no permission)";
  }
  return text;
}

void ShowPortDevice() {
  SetCtrlVal(dumper, MAIN_PORT_DEVICE, PortDeviceText(sg_DownloadContext.v_ComPort).c_str());
}
