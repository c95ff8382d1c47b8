// A running bootstrap in memory, behind the scripted port: it answers the
// link-control, read, erase and NAND commands from a flash image, records
// what the PC asked for, and plays the faults a test sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/scripted_serial.h"

class BootstrapModel {
 public:
  static constexpr uint32_t kBase = 0x02000000;
  static constexpr uint32_t kSize = 0x01000000;

  // One erased sector: the start address and size the PC sent.
  struct Erase {
    uint32_t address;
    uint32_t size;
    bool operator==(const Erase&) const = default;
  };
  // The replies to one sector erase command.
  struct EraseReplies {
    uint8_t ack = 0xC0;        // 0xC1: refused, no parameters follow
    bool answer = true;        // false: the handset answers nothing at all
    bool sendTakenInHand = true;
    uint8_t takenInHand = 0xC5;
    bool sendStatus = true;
    uint8_t status = 0xF6;
  };

  explicit BootstrapModel(ScriptedPort& port) : flash(Image()) {
    port.respondWith([this](const Bytes& written, Bytes& reply) {
      for (uint8_t b : written) take(b, reply);
    });
  }

  // The handset's flash, offset 0 at kBase.
  std::vector<uint8_t> flash;

  // Settings of the replies.
  uint8_t gpioDone = 0xC9;
  uint8_t speedAck = 0xC0;
  uint8_t switchOffAck = 0xC0;
  uint8_t readAck = 0xC0;
  int corruptChecksumOfRead = -1;  // 0-based number of the read command
  int corruptReads = 1;            // reads in a row from that one with a wrong sum
  int bytesAfterCorruptRead = 0;   // stray bytes that follow each wrong sum
  int cutRead = -1;                // a read whose bytes stop half-way
  int corruptNandFile = -1;        // 0-based number of the NAND file request
  std::map<int, EraseReplies> eraseReplies;  // by 0-based number of the erase command
  uint8_t nandFormatAck = 0xC0;
  bool sendNandFormatDone = true;
  uint8_t nandFormatDone = 0x02;
  uint8_t nandFileStatus = 0x21;
  // Run when the read or erase command with this 0-based number arrives.
  std::function<void(int)> onRead;
  std::function<void(int)> onErase;
  // Run when NAND file request number `n` (from 0) arrives.
  std::function<void(int)> onNandFile;

  // What the PC asked for.
  std::vector<uint8_t> commands;
  std::vector<uint32_t> readAddresses;
  std::vector<Erase> erases;
  std::vector<std::string> nandRequests;  // "file <selector>", "path <path>", "all <name>"
  int count(uint8_t command) const {
    int n = 0;
    for (uint8_t c : commands) n += c == command;
    return n;
  }

  // The flash contents every model starts with: bytes of no pattern, so that
  // a block from the wrong address never matches.
  static const std::vector<uint8_t>& Image() {
    static const std::vector<uint8_t> image = [] {
      std::vector<uint8_t> bytes(kSize);
      uint32_t x = 0x12345678;
      for (uint8_t& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
      }
      return bytes;
    }();
    return image;
  }

  // The bytes of a NAND file of `size` bytes, as the model sends them.
  static std::vector<uint8_t> NandFileBytes(uint32_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    return bytes;
  }
  static constexpr uint32_t kNandNumberedFileBytes = 32768;
  static constexpr uint16_t kNandPathFileBytes = 3000;

 private:
  // Bytes of parameters still awaited, and what to do with them.
  size_t need_ = 0;
  Bytes params_;
  std::function<void(const Bytes&, Bytes&)> then_;
  uint32_t filesLeft_ = 0;
  int reads_ = 0;
  int erasesAsked_ = 0;
  int nandFiles_ = 0;

  static void finishErase(const EraseReplies& how, Bytes& reply) {
    if (how.sendTakenInHand) reply.push_back(how.takenInHand);
    if (how.sendStatus) reply.push_back(how.status);
  }

  void await(size_t count, std::function<void(const Bytes&, Bytes&)> then) {
    need_ = count;
    params_.clear();
    then_ = std::move(then);
  }

  static uint32_t word(const Bytes& p, size_t at) {
    return static_cast<uint32_t>(p[at]) << 24 | static_cast<uint32_t>(p[at + 1]) << 16 |
           static_cast<uint32_t>(p[at + 2]) << 8 | p[at + 3];
  }

  static void block(const uint8_t* data, size_t size, bool corrupt, Bytes& reply) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    if (corrupt) sum ^= 1;
    reply.insert(reply.end(), data, data + size);
    for (int i = 0; i < 4; ++i) reply.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  }

  void nandFile(uint32_t size, uint8_t seed, Bytes& reply) {
    const int number = nandFiles_++;
    if (onNandFile) onNandFile(number);
    reply.push_back(nandFileStatus);
    if (nandFileStatus != 0x21) return;
    const std::vector<uint8_t> bytes = NandFileBytes(size, seed);
    block(bytes.data(), bytes.size(), number == corruptNandFile, reply);
  }

  void awaitNextDescribedFile() {
    if (filesLeft_ == 0) return;
    --filesLeft_;
    await(516, [this](const Bytes& p, Bytes& r) {
      const std::string name(reinterpret_cast<const char*>(p.data()));
      nandRequests.push_back("all " + name);
      r.insert(r.end(), {0, 0, 0, 0});
      nandFile(word(p, 512), static_cast<uint8_t>(name.size()), r);
      if (nandFileStatus == 0x21) awaitNextDescribedFile();
    });
  }

  void take(uint8_t b, Bytes& reply) {
    if (need_ > 0) {
      params_.push_back(b);
      if (--need_ == 0) {
        auto then = std::move(then_);
        const Bytes params = std::move(params_);
        then(params, reply);
      }
      return;
    }
    commands.push_back(b);
    switch (b) {
      case 0xEB: reply.insert(reply.end(), {0xC0, gpioDone}); break;
      case 0xE0:
        reply.push_back(speedAck);
        if (speedAck == 0xC0) await(5, [](const Bytes&, Bytes& r) { r.insert(r.end(), {0xC3, 0x00}); });
        break;
      case 0xE9: reply.push_back(0xCA); break;
      case 0xEF: reply.insert(reply.end(), {0xC0, 0xCF, 0x00}); break;
      case 0xE8: reply.push_back(switchOffAck); break;
      case 0xE6:
        reply.push_back(readAck);
        if (readAck != 0xC0) break;
        await(8, [this](const Bytes& p, Bytes& r) {
          const uint32_t length = word(p, 0);
          const uint32_t address = word(p, 4);
          const int number = reads_++;
          readAddresses.push_back(address);
          if (onRead) onRead(number);
          r.push_back(0xC7);
          if (number == cutRead) {
            r.insert(r.end(), flash.begin() + (address - kBase), flash.begin() + (address - kBase) + length / 2);
            return;
          }
          const bool corrupt = corruptChecksumOfRead >= 0 && number >= corruptChecksumOfRead &&
                               number < corruptChecksumOfRead + corruptReads;
          block(flash.data() + (address - kBase), length, corrupt, r);
          if (corrupt) r.insert(r.end(), static_cast<size_t>(bytesAfterCorruptRead), uint8_t{0xC0});
        });
        break;
      case 0xE4: {
        const int number = erasesAsked_++;
        const auto found = eraseReplies.find(number);
        const EraseReplies how = found == eraseReplies.end() ? EraseReplies{} : found->second;
        if (!how.answer) {
          await(9, [](const Bytes&, Bytes&) {});
          break;
        }
        reply.push_back(how.ack);
        if (how.ack == 0xC1) {
          finishErase(how, reply);
          break;
        }
        await(9, [this, how, number](const Bytes& p, Bytes& r) {
          const Erase e{word(p, 5), word(p, 1)};
          erases.push_back(e);
          if (onErase) onErase(number);
          if (how.status == 0xF6) {
            std::fill_n(flash.begin() + (e.address - kBase), e.size, uint8_t{0xFF});
          }
          finishErase(how, r);
        });
        break;
      }
      case 0xEC:
        reply.push_back(nandFormatAck);
        if (sendNandFormatDone) reply.push_back(nandFormatDone);
        break;
      case 0xED:
        reply.push_back(0xC0);
        await(1, [this](const Bytes& p, Bytes& r) {
          nandRequests.push_back("file " + std::to_string(p[0]));
          r.push_back(0x00);
          nandFile(kNandNumberedFileBytes, p[0], r);
        });
        break;
      case 0xEE:
        reply.push_back(0xC0);
        await(1, [this](const Bytes& p, Bytes& r) {
          r.push_back(0x00);
          await(p[0], [this](const Bytes& path, Bytes& r2) {
            nandRequests.push_back("path " + std::string(path.begin(), path.end()));
            r2.insert(r2.end(), {0x00, kNandPathFileBytes >> 8, kNandPathFileBytes & 0xFF});
            nandFile(kNandPathFileBytes, 1, r2);
          });
        });
        break;
      case 0x1E:
        reply.push_back(0xC0);
        await(4, [this](const Bytes& p, Bytes& r) {
          r.push_back(0x00);
          filesLeft_ = word(p, 0);
          awaitNextDescribedFile();
        });
        break;
      default: break;
    }
  }
};
