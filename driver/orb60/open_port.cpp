/*
 * Turns a parsed port name into the Port the driver writes to. The virtual kind wraps the device's
 * VirtualPrinter. Every other kind becomes a StreamPort built around an opener, a callable that
 * yields a fresh descriptor, so the port can drop its link and open it again on a later write.
 * Serial and USB device paths come from the registry mapping, and a file path comes from the
 * handheld path map.
 */
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "driver/orb60/driver_settings.h"
#include "driver/orb60/port_name.h"
#include "driver/orb60/stream_port.h"
#include "driver/virtual/virtual_printer.h"
#include "kernel/path_map.h"

namespace orb60::driver {
namespace {

constexpr char kDefaultUsbDevice[] = "/dev/usb/lp0";

// Hands bytes to the virtual printer and exposes it through Vendor for the printer's own escapes;
// Finish ends the printer's job and passes on its error.
class VirtualPort final : public Port {
 public:
  explicit VirtualPort(std::unique_ptr<VirtualPrinter> printer) : printer_(std::move(printer)) {}
  ce::Status Write(std::span<const uint8_t> bytes) override { return printer_->Feed(bytes); }
  VirtualPrinter* Vendor() override { return printer_.get(); }
  ce::Status Finish() override {
    auto job = printer_->FinishJob();
    return job ? ce::Ok() : ce::Status(job.error());
  }

 private:
  std::unique_ptr<VirtualPrinter> printer_;
};

// The first descriptor is the one opened to check the port; later ones come after Disconnect.
StreamPort::Opener FirstThen(int first, StreamPort::Opener again) {
  // Mutable so that the exchange to -1 persists: the first call returns the descriptor opened
  // earlier, and every later call runs the reopen callable.
  return [first, again = std::move(again)]() mutable -> ce::Result<int> {
    if (first >= 0) return std::exchange(first, -1);
    return again();
  };
}

ce::Result<std::unique_ptr<Port>> OpenFile(const std::u16string& file) {
  ce::fs::path host = CE_TRY(ce::MapHandheldPath(file, ce::PathAccess::Write));
  auto open_file = [host](int flags) -> ce::Result<int> {
    int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | flags, 0644);
    if (fd < 0) return ce::Error{ERROR_CANTWRITE};
    return fd;
  };
  // A new DC starts the file afresh; after a dropped link the job goes on at its end.
  int first = CE_TRY(open_file(O_TRUNC));
  auto port = CE_TRY(StreamPort::Open(FirstThen(first, [open_file] { return open_file(O_APPEND); }),
                                      Readable::kNo, Transport::kFile));
  return std::unique_ptr<Port>(std::move(port));
}

}  // namespace

ce::Result<std::unique_ptr<Port>> OpenPort(const PortName& name) {
  switch (name.kind) {
    case PortKind::kVirtual: {
      auto printer = CE_TRY(VirtualPrinter::ForCurrentDevice());
      return std::unique_ptr<Port>(std::make_unique<VirtualPort>(std::move(printer)));
    }
    case PortKind::kSerial: {
      auto device = MappedDevice(name.device);
      if (!device) return ce::Error{ERROR_FILE_NOT_FOUND};
      int speed = name.speed;
      std::string path = *device;
      auto port = CE_TRY(StreamPort::Open([path, speed] { return OpenSerialDevice(path, speed); },
                                          Readable::kYes, Transport::kFile));
      return std::unique_ptr<Port>(std::move(port));
    }
    case PortKind::kUsb: {
      // An explicit path in the port name wins, then the registry's "USB:" value, then
      // /dev/usb/lp0.
      std::string path = name.path.empty() ? MappedDevice(name.device).value_or(kDefaultUsbDevice) : name.path;
      Readable readable = Readable::kNo;
      // Opened here, outside the opener, to learn whether the device takes reads; later reopens
      // keep that first answer.
      int first = CE_TRY(OpenDeviceFile(path, &readable));
      auto port = CE_TRY(StreamPort::Open(FirstThen(first, [path] {
                                            Readable ignored;
                                            return OpenDeviceFile(path, &ignored);
                                          }),
                                          readable, Transport::kFile));
      return std::unique_ptr<Port>(std::move(port));
    }
    case PortKind::kNetwork: {
      std::string host = name.host;
      int tcp_port = name.tcp_port;
      // The socket transport makes Write use send without SIGPIPE.
      auto port = CE_TRY(StreamPort::Open([host, tcp_port] { return OpenTcpPrinter(host, tcp_port); },
                                          Readable::kYes, Transport::kSocket));
      return std::unique_ptr<Port>(std::move(port));
    }
    case PortKind::kFile: return OpenFile(name.file);
  }
  // Reached only for a kind value outside the enumerators.
  return ce::Error{ERROR_INVALID_NAME};
}

}  // namespace orb60::driver
