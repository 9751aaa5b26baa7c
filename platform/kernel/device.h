// The device: one emulated handheld whose object store is a folder of the Linux host.
// Every process of the device opens the same root (CE_ROOT) and shares its runtime folder,
// where named events, broadcast sockets, the clipboard and hot keys live.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/result.h"

namespace ce {

namespace fs = std::filesystem;

struct DeviceOptions {
  fs::path root;  // empty: CE_ROOT, else $XDG_DATA_HOME/vostrel/device
  // The user's documents folder that \Documents links to; empty: the desktop's documents
  // folder when there is one. A test passes a folder of its own, or "none" via no_documents.
  fs::path documents;
  bool no_documents = false;
};

// Work done once when a device is made (registry defaults, printers, samples): each program
// registers what it needs at its start, before it uses the device; by order, once per name.
struct FirstStartTask {
  std::string name;
  int order;
  std::function<Status(const class Device&)> run;
};
void RegisterFirstStartTask(FirstStartTask task);

class Device {
 public:
  // The device of this process, opened from the environment on first use.
  static Device& Current();
  static bool IsOpen();

  // Makes the device at options.root the device of this process (running its first start
  // when the root is new) and exports CE_ROOT so that programs it starts join it.
  static Status Open(const DeviceOptions& options);
  // Forgets the device of this process; the next Current() opens it again.
  static void Close();

  const fs::path& Root() const { return root_; }
  const fs::path& RuntimeDir() const { return runtime_dir_; }
  // Links inside the device that lead out of it and that the device made itself, relative to
  // the root in the host's spelling ("Documents", "Windows/ctlpnl.exe").
  bool IsDeviceLink(const fs::path& relative) const;
  bool IsReadOnlyLink(const fs::path& relative) const;
  // Records a link the device made (used by first-start tasks that link programs).
  Status MakeLink(const fs::path& relative, const fs::path& target, bool read_only);

  // Settings of the device itself that no registry holds (its ANSI code page, the platform
  // it reports, ...): kept in a small file at the root, so every process sees a change.
  std::string Setting(const std::string& name, const std::string& fallback = {}) const;
  Status SetSetting(const std::string& name, const std::string& value);

  // True in the process that made the device, during and after its first start.
  bool MadeNow() const { return made_now_; }

 private:
  Status Start(const DeviceOptions& options);
  Status RunFirstStart(const DeviceOptions& options);
  void LoadLinks();
  Status SaveLinks() const;

  struct Link {
    fs::path relative;
    bool read_only;
  };
  fs::path root_;
  fs::path runtime_dir_;
  std::vector<Link> links_;
  bool made_now_ = false;
  mutable std::mutex settings_mutex_;
  mutable std::map<std::string, std::string> settings_;
  mutable fs::file_time_type settings_time_{};
};

// Where the device lives when no root is given.
fs::path DefaultDeviceRoot();
// The user's documents folder, empty when the desktop has none.
fs::path UserDocumentsFolder();

}  // namespace ce
