// The device list of the main panel on a listing the test controls: a
// device chosen directly, a USB adapter put behind the COM number, the
// number typed giving it back, and the choice kept by the adapter's
// identity, found again after replugging under another name.
#include <QComboBox>
#include <QSettings>

#include "app/port_choice.h"
#include "app/port_device.h"
#include "app/remembered_settings.h"
#include "support/scripted_serial.h"
#include "platform/serial_ports.h"
#include "support/work_dir.h"
#include "tests/app/window_fixture.h"

namespace {

std::vector<SerialPortInfo> g_ports;
std::vector<SerialPortInfo> FakeListing() { return g_ports; }

SerialPortInfo Adapter(const char* device, const char* serial) {
  SerialPortInfo p;
  p.device = device;
  p.accessible = true;
  p.vendorId = "067b";
  p.productId = "2303";
  p.manufacturer = "Prolific Technology Inc.";
  p.product = "USB-Serial Controller";
  p.serialNumber = serial;
  return p;
}

SerialPortInfo Uart(const char* device, int com) {
  SerialPortInfo p;
  p.device = device;
  p.comNumbers = {com};
  p.accessible = true;
  return p;
}

class DeviceChoiceTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QSettings(QStringLiteral("Tavrel"), QStringLiteral("Tavrel Dumper")).clear();
    ::unsetenv("DUMPER_COM4");
    ::unsetenv("DUMPER_COM7");
    g_ports = {Uart("/dev/ttyS0", 1), Adapter("/dev/ttyUSB0", "CABLE1"), Adapter("/dev/ttyUSB1", "CABLE2")};
    UsePortListing(&FakeListing);
    ShowPortDevice();
  }
  void TearDown() override {
    WindowTest::TearDown();
    ::unsetenv("DUMPER_COM4");
    ::unsetenv("DUMPER_COM7");
  }

  QComboBox* list() { return widget<QComboBox>(dumper, MAIN_DEVICE); }
  // The operator opens the list and picks the entry that starts so.
  void pick(const std::string& start) {
    ASSERT_TRUE(usable(dumper, MAIN_DEVICE));
    list()->showPopup();
    list()->hidePopup();
    const int index = list()->findText(QString::fromStdString(start), Qt::MatchStartsWith);
    ASSERT_GE(index, 0) << start;
    list()->setCurrentIndex(index);
  }
  std::string chosen() { return list()->currentText().toStdString(); }
  // The next run of the window: the defaults, then what was kept.
  void nextRun() {
    ResetDeviceChoice();
    sg_DownloadContext = DownloadContext{};
    RestoreRememberedSettings();
  }
};

TEST_F(DeviceChoiceTest, TheListOffersEveryDeviceFoundAndTheChoiceByNumber) {
  list()->showPopup();
  list()->hidePopup();
  std::vector<std::string> texts;
  for (int i = 0; i < list()->count(); ++i) texts.push_back(list()->itemText(i).toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "/dev/ttyS0 (COM1) \u2014 built-in port",
                       "/dev/ttyUSB0 \u2014 Prolific Technology Inc. USB-Serial Controller, serial CABLE1",
                       "/dev/ttyUSB1 \u2014 Prolific Technology Inc. USB-Serial Controller, serial CABLE2",
                       "Another port: the COM number below"}));
  // Plugged in while the window is open: there the next time the list opens.
  g_ports.push_back(Adapter("/dev/ttyUSB2", "CABLE3"));
  list()->showPopup();
  list()->hidePopup();
  EXPECT_EQ(list()->count(), 5);
}

TEST_F(DeviceChoiceTest, AnAdapterIsPutBehindTheNumberAndATypedNumberGivesItBack) {
  pick("/dev/ttyUSB1");
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 4);
  EXPECT_EQ(ComDeviceName(4), "/dev/ttyUSB1");
  EXPECT_EQ(shownText(dumper, MAIN_PORT_DEVICE), "");

  // A device with a number of its own is chosen by it.
  pick("/dev/ttyS0");
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 1);
  EXPECT_EQ(intOf(dumper, MAIN_COM_PORT), 1);
  EXPECT_EQ(ComVariable(4), "");

  pick("/dev/ttyUSB0");
  enter(dumper, MAIN_COM_PORT, 7);
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 7);
  EXPECT_EQ(ComVariable(4), "");
  EXPECT_EQ(intOf(dumper, MAIN_DEVICE), kByComNumberEntry);
  EXPECT_EQ(shownText(dumper, MAIN_PORT_DEVICE).rfind("COM7 \u2014 /dev/ttyS6", 0), 0u);

  // Choosing by number keeps the number and lets the system's device answer.
  pick("/dev/ttyUSB0");
  EXPECT_EQ(ComDeviceName(7), "/dev/ttyUSB0");
  pick("Another port");
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 7);
  EXPECT_EQ(ComDeviceName(7), "/dev/ttyS6");
}

TEST_F(DeviceChoiceTest, AVariableTheOperatorSetIsGivenBackAsItWas) {
  ::setenv("DUMPER_COM4", "/tmp/com4", 1);
  pick("/dev/ttyUSB0");
  EXPECT_EQ(ComDeviceName(4), "/dev/ttyUSB0");
  pick("Another port");
  EXPECT_EQ(ComVariable(4), "/tmp/com4");
}

TEST_F(DeviceChoiceTest, TheSameCableIsFoundUnderAnotherNameInTheNextRun) {
  pick("/dev/ttyUSB1");
  // Unplugged and plugged in again: the kernel names it anew.
  g_ports = {Uart("/dev/ttyS0", 1), Adapter("/dev/ttyUSB0", "CABLE2")};
  nextRun();
  EXPECT_EQ(ComDeviceName(sg_DownloadContext.v_ComPort), "/dev/ttyUSB0");
  EXPECT_EQ(chosen(), "/dev/ttyUSB0 \u2014 Prolific Technology Inc. USB-Serial Controller, serial CABLE2");
}

TEST_F(DeviceChoiceTest, AKeptCableNotPluggedInStaysChosenAndIsMarked) {
  pick("/dev/ttyUSB1");
  g_ports = {Uart("/dev/ttyS0", 1)};
  nextRun();
  EXPECT_EQ(chosen(),
            "/dev/ttyUSB1 \u2014 Prolific Technology Inc. USB-Serial Controller, serial CABLE2  (not plugged in)");
  // The boot will say that the device is not there, not open another one.
  EXPECT_EQ(ComDeviceName(sg_DownloadContext.v_ComPort), "/dev/ttyUSB1");
  // Plugged in again, under another name: the list finds it.
  g_ports.push_back(Adapter("/dev/ttyUSB3", "CABLE2"));
  nextRun();
  EXPECT_EQ(ComDeviceName(sg_DownloadContext.v_ComPort), "/dev/ttyUSB3");
}

// Replugged while the window is open: the next operation opens the cable
// where it is now.
TEST_F(DeviceChoiceTest, AnOperationFollowsTheCableReplugged) {
  ScopedWorkDir dir;
  WriteFileBytes("dwl87.spm", std::vector<uint8_t>(64, 0x5A));
  ScriptedPort port;
  port.silence();
  pick("/dev/ttyUSB0");
  g_ports = {Uart("/dev/ttyS0", 1), Adapter("/dev/ttyUSB2", "CABLE1")};
  press(dumper, MAIN_DUMP_NOR);
  EXPECT_EQ(port.device(), "/dev/ttyUSB2");
  EXPECT_EQ(chosen().rfind("/dev/ttyUSB2", 0), 0u) << chosen();
  press(v_PanelTimeout, PANEL_OK);
}

}  // namespace
