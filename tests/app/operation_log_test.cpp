// The window's log: the line each kind of operation event gives, and the
// figures line drawn from a run's record.
#include <gtest/gtest.h>

#include "app/figures_text.h"
#include "app/operation_log.h"
#include "platform/serial_ports.h"

namespace {

// Each case is an event and the single log line it should give.
struct LogCase {
  const char* what;
  OperationEvent event;
  const char* line;  // nullptr: no line
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.what; }

class LogLines : public ::testing::TestWithParam<LogCase> {};

// The port is set to 5 so that lines naming the port have a known number.
TEST_P(LogLines, EachEventGivesItsLine) {
  const LogCase& c = GetParam();
  DownloadContext context;
  context.v_ComPort = 5;
  RunRecord run;
  // The event is noted before LogLineFor is called, as the window does. Lines that report totals
  // then read them from the record.
  run.note(c.event, 0);
  const std::string line = LogLineFor(c.event, run, context);
  if (c.line == nullptr) {
    EXPECT_EQ(line, "");
  } else {
    EXPECT_EQ(line, c.line);
  }
}

// Events still under way give no line: bootstrap 1024 of 4096, a block read, a sector being
// erased, or a file begun. Their finished forms give one. Flash addresses are offsets plus
// 0x02000000. For example, sector 4 at 0x40000 with length 0x10000 reads 0x02040000 to 0x0204FFFF.
INSTANTIATE_TEST_SUITE_P(
    Events, LogLines,
    ::testing::Values(
        LogCase{"Answered", HandsetAnswered{}, "Handset answered"},
        LogCase{"BootstrapUnderway", BootstrapSent{1024, 4096}, nullptr},
        LogCase{"BootstrapWhole", BootstrapSent{4096, 4096}, "Bootstrap sent: 4096 bytes"},
        LogCase{"Identity", HandsetIdentified{0x89, 0x18},
                "Flash identity: manufacturer 0x89, device 0x18"},
        LogCase{"Link", LinkUp{460800}, "Link up at 460800 bit/s"},
        LogCase{"Block", BlockRead{0x2000, 0x2000, 0x4000, 0x10000}, nullptr},
        LogCase{"BlockRetry",
                RetryAttempt{RetryAttempt::Unit::Block, 0x60000, "", 19, 2, 3},
                "Retry 2 of 3: block at flash 0x02060000 (command code 19)"},
        LogCase{"FileRetry", RetryAttempt{RetryAttempt::Unit::NandFile, 0, "sms.dat", 23, 3, 3},
                "Retry 3 of 3: file sms.dat (command code 23)"},
        LogCase{"SectorBegun", SectorErase{4, 0x40000, 0x10000, SectorState::Erasing, 0, 0x20000},
                nullptr},
        LogCase{"SectorErased",
                SectorErase{4, 0x40000, 0x10000, SectorState::Erased, 0x10000, 0x20000},
                "Sector 4 erased (flash 0x02040000 to 0x0204FFFF)"},
        LogCase{"SectorFailed",
                SectorErase{262, 0xFF0000, 0x2000, SectorState::Failed, 0x2000, 0x4000},
                "Sector 262 failed (flash 0x02FF0000 to 0x02FF1FFF)"},
        LogCase{"FileBegun", NandFile{"sms.dat", 0, 2, false, false, 0, true}, nullptr},
        LogCase{"FileReceived", NandFile{"sms.dat", 0, 2, true, true, 300, true},
                "File sms.dat received: 300 bytes"},
        LogCase{"FileFailed", NandFile{"sms.dat", 1, 2, true, false, 0, true},
                "File sms.dat failed"},
        LogCase{"Done", OperationFinished{{RESULT_OK, 0}}, "Result: done"},
        LogCase{"Stopped", OperationFinished{{RESULT_STOPPED, 0}}, "Result: Stopped"},
        LogCase{"Failed", OperationFinished{{RESULT_COMMAND_ERROR, 19}},
                "Result: kind 8, code 19: COMMAND : Checksum error during the read command "}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return info.param.what; });

TEST(LogLines, PortLineNamesTheDeviceBehindTheNumber) {
  DownloadContext context;
  context.v_ComPort = 5;
  RunRecord run;
  // The line names COM5 and whatever device ComDeviceName gives for 5 on this platform, along with
  // the 25 s wait.
  const std::string line = LogLineFor(WaitingForHandset{25}, run, context);
  EXPECT_EQ(line, "Port COM5 (" + ComDeviceName(5) + ") open; waiting 25 s for the handset");
}

TEST(LogLines, AFinishedDumpTellsTheBytesItWrote) {
  RunRecord run;
  // The third field runs 0x2000, then 0x4000, so the last block brings the total to 0x4000 bytes.
  // That is 16384 bytes, covering 0x10000 to 0x13FFF, which is flash 0x02010000 to 0x02013FFF.
  run.note(BlockRead{0x10000, 0x2000, 0x2000, 0x10000}, 0);
  run.note(BlockRead{0x12000, 0x2000, 0x4000, 0x10000}, 0);
  const OperationEvent end = OperationFinished{{RESULT_STOPPED, 0}};
  run.note(end, 0);
  // Even a stopped dump reports what it wrote.
  EXPECT_EQ(LogLineFor(end, run, DownloadContext{}),
            "Result: Stopped (16384 bytes of flash 0x02010000 to 0x02013FFF written)");
}

TEST(Figures, DumpShowsBytesRateTimeLeftSectorAndRetry) {
  RunRecord run;
  // Times are in milliseconds. The rate is measured from link-up at 1000 ms.
  run.note(LinkUp{115200}, 1000);
  run.note(BlockRead{0x7F0000, 0x2000, 0x100000, 0x200000}, 11000);
  // 0x100000 of 0x200000 bytes is 1.0 of 2.0 MiB, done in 10 s, which gives 102.4 KiB/s. The
  // remaining 1 MiB then takes 0:10. Offset 0x7F0000 lies in sector 127.
  EXPECT_EQ(FiguresLine(run, 11000), "1.0 MiB of 2.0 MiB   102.4 KiB/s   0:10 left   sector 127");
  // The retry is added to the line. Code 19 is shown as a checksum error, and offset 0x7F2000 as
  // flash 0x027F2000.
  run.note(RetryAttempt{RetryAttempt::Unit::Block, 0x7F2000, "", 19, 2, 3}, 11500);
  EXPECT_NE(FiguresLine(run, 11500).find("retry 2 of 3, block at 0x027F2000 (checksum error)"),
            std::string::npos);
}

TEST(Figures, BootStagesInTheirOrder) {
  RunRecord run;
  EXPECT_EQ(StageLine(run, 0), "Opening the port");
  // The countdown starts from the time the wait was noted, 1000 ms.
  run.note(WaitingForHandset{25}, 1000);
  EXPECT_EQ(StageLine(run, 1000), "Waiting for the handset: 25 s left");
  // At 8500 ms, 7.5 s have passed, leaving 17.5 s, which is shown as 18. At 40000 ms the wait is
  // over and the count stays at 0 rather than going negative.
  EXPECT_EQ(StageLine(run, 8500), "Waiting for the handset: 18 s left");
  EXPECT_EQ(StageLine(run, 40000), "Waiting for the handset: 0 s left");
  run.note(HandsetAnswered{}, 9000);
  EXPECT_EQ(StageLine(run, 9000), "Handset answered");
  run.note(BootstrapSent{2048, 8192}, 9100);
  // Bootstrap progress is shown after the answered stage. The identified and link stages that
  // follow each replace the whole line.
  EXPECT_EQ(StageLine(run, 9100), "Handset answered; sending the bootstrap: 2048 of 8192 bytes");
  run.note(HandsetIdentified{0x89, 0x18}, 9500);
  EXPECT_EQ(StageLine(run, 9500), "Handset identified: flash 0x89 0x18");
  run.note(LinkUp{460800}, 9600);
  EXPECT_EQ(StageLine(run, 9600), "Link up at 460800 bit/s");
}

TEST(Figures, SizesRatesAndTimes) {
  // Sizes below a kibibyte are given in bytes. An exact 8192 bytes reads "8 KiB" with no decimal.
  EXPECT_EQ(SizeText(512), "512 bytes");
  EXPECT_EQ(SizeText(8192), "8 KiB");
  // 16368 KiB is 15.98 MiB, shown with one decimal as "16.0 MiB".
  EXPECT_EQ(SizeText(16368 * 1024), "16.0 MiB");
  EXPECT_EQ(DurationText(7.4), "0:07");
  EXPECT_EQ(DurationText(750), "12:30");
  // Hours appear only from 3600 s on. 3723 s is 1 h 2 min 3 s, so it reads "1:02:03".
  EXPECT_EQ(DurationText(3723), "1:02:03");
  // Sectors 0 to 269 cover the whole flash, 0x02000000 to 0x02FFFFFF, which is 16.0 MiB.
  EXPECT_EQ(SectorRangeText(0, 269), "sectors 0 to 269, flash 0x02000000 to 0x02FFFFFF, 16.0 MiB");
  EXPECT_EQ(SectorHolding(0x7F1FFF), 127);
  // 0xFFFFFF is the last byte of the flash, so it lies in the last sector, 269.
  EXPECT_EQ(SectorHolding(0xFFFFFF), 269);
}

}  // namespace
