// Ports over a Linux file descriptor: serial lines, USB printer files, TCP printers, files.
#pragma once

#include <chrono>
#include <functional>

#include "driver/orb60/port.h"

namespace orb60::driver {

enum class Readable { kNo, kYes };
enum class Transport { kFile, kSocket };

class StreamPort final : public Port {
 public:
  using Opener = std::function<ce::Result<int>()>;
  // `open` makes the descriptor (non-blocking), now and again after Disconnect.
  static ce::Result<std::unique_ptr<StreamPort>> Open(Opener open, Readable readable, Transport transport);
  ~StreamPort() override;

  ce::Status Write(std::span<const uint8_t> bytes) override;
  ce::Result<uint8_t> RealTimeStatus(uint8_t n) override;
  void Disconnect() override;

  // How long a printer may refuse data before the write fails, and wait before it answers.
  static constexpr std::chrono::milliseconds kWriteTimeout{10000};
  static constexpr std::chrono::milliseconds kAnswerTimeout{1000};

 private:
  StreamPort(Opener open, Readable readable, Transport transport)
      : open_(std::move(open)), readable_(readable), transport_(transport) {}
  ce::Status Connect();

  Opener open_;
  Readable readable_;
  Transport transport_;
  int fd_ = -1;
};

// Makers of the descriptors, each non-blocking and closed on exec.
ce::Result<int> OpenSerialDevice(const std::string& path, int speed);
ce::Result<int> OpenTcpPrinter(const std::string& host, int port);
ce::Result<int> OpenDeviceFile(const std::string& path, Readable* readable);

}  // namespace orb60::driver
