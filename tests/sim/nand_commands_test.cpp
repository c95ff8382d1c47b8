// The bootstrap's NAND file commands against a folder of files, the format,
// and the NAND status fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/work_dir.h"
#include "tests/sim/pc_side.h"

using namespace simtest;

namespace {

// Every file fetched by selector is answered with exactly this many bytes, whatever the file's
// size.
constexpr size_t kSelectorFileBytes = 32768;

// Byte i is seed + 13*i, kept to its low 8 bits. For seed 1 that gives 1, 14, 27, …, so each file
// has distinct, place-dependent content.
Bytes pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
  return bytes;
}

// Pads with 0xFF up to size, or cuts the tail when the data is longer.
Bytes fitted(Bytes bytes, size_t size) {
  bytes.resize(size, 0xFF);
  return bytes;
}

// The 512-byte name field as the PC sends it: the name, its terminator, 0xFF.
Bytes nameField(const std::string& name) {
  // Precondition: name is shorter than 512 bytes, so that the terminator fits in the field.
  Bytes field(512, 0xFF);
  std::copy(name.begin(), name.end(), field.begin());
  field[name.size()] = 0x00;
  return field;
}

// 0xEE, then the path length as one byte, then the path with no terminator. A path over 255 bytes
// would wrap the length.
Bytes pathRequest(const std::string& path) {
  return Concat({{0xEE, static_cast<uint8_t>(path.size())}, Bytes(path.begin(), path.end())});
}

class NandCommands : public ::testing::Test {
 protected:
  // The files are written to relative paths; big.dat is 70000 bytes, more than a 16-bit size field
  // can hold (max 65535).
  NandCommands() {
    std::filesystem::create_directories("nand/user");
    WriteFileBytes("nand/User_Melody01.txt", melody);
    WriteFileBytes("nand/menu11.txt", menu);
    WriteFileBytes("nand/user/sms.dat", sms);
    WriteFileBytes("nand/user/big.dat", Bytes(70000, 0x11));
  }
  // powerOnBooted starts the model already booted, so no download is needed. The model reads files
  // from the nand folder under the work directory.
  std::unique_ptr<Handset> booted(sim::Faults faults = {}) {
    sim::HandsetSetup setup;
    setup.nandFolder = dir.path() + "/nand";
    setup.faults = faults;
    auto handset = std::make_unique<Handset>(setup);
    handset->model.powerOnBooted();
    return handset;
  }

  ScopedWorkDir dir;
  const Bytes melody = pattern(100, 1);
  const Bytes menu = pattern(40000, 2);
  const Bytes sms = pattern(300, 3);
};

// The reply is C0 5A 21 and then the block with its sum. The 100-byte melody is padded with 0xFF
// to 32768, and the 40000-byte menu is cut to 32768.
TEST_F(NandCommands, FileBySelectorAlwaysTravelsAs32768Bytes) {
  auto handset = booted();
  EXPECT_EQ(handset->send({0xED, 0x03}),
            Concat({{0xC0, 0x5A, 0x21}, Block(fitted(melody, kSelectorFileBytes))}));
  // menu11.txt is entry 16, selector 19; a longer file is cut.
  EXPECT_EQ(handset->send({0xED, 19}),
            Concat({{0xC0, 0x5A, 0x21}, Block(fitted(menu, kSelectorFileBytes))}));
}

TEST_F(NandCommands, FileBySelectorRefusals) {
  struct Case {
    uint8_t selector;
    uint8_t status;
  };
  const Case cases[] = {
      {0x04, 0x0E},  // User_Melody02.txt is not in the folder
      {0x02, 0x08},  // below the table
      {0xFF, 0x0E},  // the last selector, SMS_DATA110.txt
  };
  for (const Case& c : cases) {
    auto handset = booted();
    // After a refusal the test sends 0xE9, and it gets 0xCA as the last byte of the reply.
    EXPECT_EQ(handset->send({0xED, c.selector, 0xE9}), Bytes({0xC0, 0x5A, c.status, 0xCA}))
        << int(c.selector);
  }
}

// The size goes as two big-endian bytes: 300 is 01 2C and 100 is 00 64. The path is found with or
// without a leading slash.
TEST_F(NandCommands, FileByPathSendsItsSizeThenItsBytes) {
  auto handset = booted();
  EXPECT_EQ(handset->send(pathRequest("/user/sms.dat")),
            Concat({{0xC0, 0x5A, 0x5A, 0x01, 0x2C, 0x21}, Block(sms)}));
  EXPECT_EQ(handset->send(pathRequest("User_Melody01.txt")),
            Concat({{0xC0, 0x5A, 0x5A, 0x00, 0x64, 0x21}, Block(melody)}));
}

TEST_F(NandCommands, FileByPathRefusals) {
  struct Case {
    std::string path;
    uint8_t status;
  };
  // Status 0E is a missing file. 0F is a path that climbs out of the folder or names the root. 0B
  // is an empty path or a file too big for the size bytes.
  const Case cases[] = {
      {"/user/none.dat", 0x0E},
      {"/user/../../etc/passwd", 0x0F},
      {"/", 0x0F},
      {"", 0x0B},
      {"/user/big.dat", 0x0B},  // more than the two size bytes can tell
  };
  for (const Case& c : cases) {
    auto handset = booted();
    // A refusal still sends the size bytes, as 00 00, then the status. The following 0xE9 is then
    // answered with 0xCA.
    EXPECT_EQ(handset->send(Concat({pathRequest(c.path), {0xE9}})),
              Bytes({0xC0, 0x5A, 0x5A, 0x00, 0x00, c.status, 0xCA}))
        << c.path;
  }
}

// The request is 0x1E, a big-endian file count, then for each file a name field and a big-endian
// size. Each file is preceded by 5A 5A 5A 5A 21 and sent at the size asked for. So sms is cut to
// 100 bytes and the 100-byte melody is padded with 0xFF to 150.
TEST_F(NandCommands, AllFilesSendsEachDescribedFileAtItsDescribedSize) {
  auto handset = booted();
  const Bytes pc = Concat({{0x1E}, Be32(2), nameField("/user/sms.dat"), Be32(100),
                           nameField("User_Melody01.txt"), Be32(150)});
  EXPECT_EQ(handset->send(pc),
            Concat({{0xC0, 0x5A}, {0x5A, 0x5A, 0x5A, 0x5A, 0x21},
                    Block(Bytes(sms.begin(), sms.begin() + 100)), {0x5A, 0x5A, 0x5A, 0x5A, 0x21},
                    Block(fitted(melody, 150))}));
  EXPECT_EQ(handset->send({0xE9}), Bytes{0xCA}) << "the command has ended";
}

TEST_F(NandCommands, AllFilesWithNoneAndWithARefusal) {
  auto none = booted();
  // With a count of zero only C0 5A comes back, and the 0xE9 is answered with 0xCA.
  EXPECT_EQ(none->send(Concat({{0x1E}, Be32(0), {0xE9}})), Bytes({0xC0, 0x5A, 0xCA}));

  // The second of three is missing: the command ends there.
  auto refused = booted();
  // The first file goes out, and the missing second gets 5A 5A 5A 5A 0E; the third is never
  // reached. The trailing 0xE8 is answered with C0 and leaves the model powered off.
  const Bytes pc = Concat({{0x1E}, Be32(3), nameField("/user/sms.dat"), Be32(10),
                           nameField("missing"), Be32(10), {0xE8}});
  EXPECT_EQ(refused->send(pc), Concat({{0xC0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x21},
                                       Block(Bytes(sms.begin(), sms.begin() + 10)),
                                       {0x5A, 0x5A, 0x5A, 0x5A, 0x0E, 0xC0}}));
  EXPECT_EQ(refused->model.stage(), sim::Stage::Off);
}

TEST_F(NandCommands, FormatEmptiesTheVolumeButNotTheFolder) {
  auto handset = booted();
  // 0xEC is answered with C0 02. After it, both selector and path requests report 0E.
  EXPECT_EQ(handset->send({0xEC}), Bytes({0xC0, 0x02}));
  EXPECT_EQ(handset->send({0xED, 0x03}), Bytes({0xC0, 0x5A, 0x0E}));
  EXPECT_EQ(handset->send(pathRequest("/user/sms.dat")), Bytes({0xC0, 0x5A, 0x5A, 0, 0, 0x0E}));
  // A power cycle keeps the format, and the folder's files on disk are left unchanged.
  handset->model.powerOff();
  handset->model.powerOnBooted();
  EXPECT_EQ(handset->send({0xED, 0x03}), Bytes({0xC0, 0x5A, 0x0E})) << "the format lasts";
  EXPECT_EQ(ReadFileBytes("nand/User_Melody01.txt"), melody);
}

TEST_F(NandCommands, StatusFaultOnOneRequestOrOnAll) {
  // nandStatusRequest counts from zero, so 1 hits only the second request. The first and third
  // still get C0 5A 21, 32768 bytes and a 4-byte sum.
  sim::Faults second;
  second.nandStatus = 0x07;
  second.nandStatusRequest = 1;
  auto handset = booted(second);
  EXPECT_EQ(handset->send({0xED, 0x03}).size(), 3u + kSelectorFileBytes + 4);
  EXPECT_EQ(handset->send({0xED, 0x03}), Bytes({0xC0, 0x5A, 0x07}));
  EXPECT_EQ(handset->send({0xED, 0x03}).size(), 3u + kSelectorFileBytes + 4);

  // Left at its default, nandStatusRequest applies the status to every request.
  sim::Faults every;
  every.nandStatus = 0x0A;
  auto all = booted(every);
  EXPECT_EQ(all->send(pathRequest("/user/sms.dat")), Bytes({0xC0, 0x5A, 0x5A, 0, 0, 0x0A}));
  EXPECT_EQ(all->send({0xED, 0x03}), Bytes({0xC0, 0x5A, 0x0A}));
}

TEST(NandCommandsWithoutFolder, EveryFileIsMissing) {
  Handset handset;
  handset.model.powerOnBooted();
  EXPECT_EQ(handset.send({0xED, 0x03}), Bytes({0xC0, 0x5A, 0x0E}));
}

}  // namespace
