// GlobalMemoryStatus from the host's /proc/meminfo, in the handheld's 32-bit record. The
// virtual figures are a handheld process's 32 MB slot.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ce/system.h"

namespace {

// 32 MB in bytes: the virtual total, and the ceiling on the resident size subtracted from it.
constexpr uint64_t kProcessSlot = 32ull << 20;

// Figures of 4 GB or more saturate at 0xFFFFFFFF, as the record's fields are 32-bit.
DWORD Clamp(uint64_t bytes) { return static_cast<DWORD>(std::min<uint64_t>(bytes, 0xFFFFFFFFull)); }

// The value of one "Name:   1234 kB" line, in bytes; 0 when missing.
uint64_t MeminfoBytes(const char* text, const char* name) {
  size_t name_length = std::strlen(name);
  for (const char* line = text; line && *line; line = std::strchr(line, '\n') ? std::strchr(line, '\n') + 1 : nullptr) {
    // The name must be followed at once by ':', so a longer name sharing its prefix does not
    // match.
    if (std::strncmp(line, name, name_length) == 0 && line[name_length] == ':') {
      unsigned long long kilobytes = 0;
      // Values of 2^50 kB or more give 0, which keeps the product by 1024 within 64 bits.
      if (std::sscanf(line + name_length + 1, "%llu", &kilobytes) == 1 && kilobytes < (1ull << 50))
        return kilobytes * 1024;
      return 0;
    }
  }
  return 0;
}

uint64_t ResidentBytes() {
  FILE* file = std::fopen("/proc/self/statm", "re");
  if (!file) return 0;
  unsigned long long size = 0, resident = 0;
  int got = std::fscanf(file, "%llu %llu", &size, &resident);
  std::fclose(file);
  return got == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace

extern "C" void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  static_assert(sizeof(MEMORYSTATUS) == 32, "the handheld's record is 32 bytes");
  if (!lpBuffer) return;
  // Zeroed, so an unreadable file leaves empty text and zero figures; one byte is kept for the
  // terminator.
  char text[8192] = {};
  if (FILE* file = std::fopen("/proc/meminfo", "re")) {
    size_t got = std::fread(text, 1, sizeof text - 1, file);
    text[got] = '\0';
    std::fclose(file);
  }
  uint64_t total = MeminfoBytes(text, "MemTotal");
  uint64_t available = MeminfoBytes(text, "MemAvailable");
  if (available == 0) available = MeminfoBytes(text, "MemFree");
  // Capping at the total keeps total - available from wrapping.
  available = std::min(available, total);

  MEMORYSTATUS status{};
  status.dwLength = sizeof(MEMORYSTATUS);
  // 8 GB total with 2 GB available gives a load of 75.
  status.dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
  status.dwTotalPhys = Clamp(total);
  status.dwAvailPhys = Clamp(available);
  status.dwTotalPageFile = Clamp(MeminfoBytes(text, "SwapTotal"));
  status.dwAvailPageFile = Clamp(MeminfoBytes(text, "SwapFree"));
  status.dwTotalVirtual = Clamp(kProcessSlot);
  status.dwAvailVirtual = Clamp(kProcessSlot - std::min(ResidentBytes(), kProcessSlot));
  *lpBuffer = status;
}
