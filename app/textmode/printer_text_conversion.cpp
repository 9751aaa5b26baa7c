/*
 * Converts text for the printer by trying four ways in order and keeping the first non-empty
 * result. The ways are a multi-language service created just for the call, the program's tables,
 * WideCharToMultiByte into the page, and finally into the ANSI page. Each way sizes its buffer
 * from its own measurement, so an empty result only ever means that way failed.
 */
#include "app/textmode/printer_text_conversion.h"

#include <algorithm>
#include <string>

#include "app/textmode/convert_with_tables.h"
#include "ce/codepages.h"
#include "ce/mlang.h"

namespace vostrel {

namespace {

// Far beyond any text the handheld can hold; keeps every size below in range.
constexpr size_t kMaxCharacters = 16 * 1024 * 1024;

// A failed or refused call gives no bytes, so that the next way is tried.
std::vector<BYTE> ConvertWithService(IMultiLanguage& service, std::u16string text,
                                     UINT code_page) {
  // A refusal returns empty so that the caller moves on to the tables.
  if (FAILED(service.IsConvertible(GetACP(), code_page))) return {};
  const UINT characters = static_cast<UINT>(text.size());
  UINT source_size = characters;
  UINT needed = 0;
  DWORD mode = 0;
  // The call without a destination only reports the needed byte count.
  if (FAILED(service.ConvertStringFromUnicode(&mode, code_page, text.data(), &source_size,
                                              nullptr, &needed)) ||
      needed == 0)
    return {};
  std::vector<BYTE> bytes(needed);
  // source_size and mode are in/out arguments that the sizing call may have changed, so both are
  // reset before the real conversion.
  source_size = characters;
  UINT size = needed;
  mode = 0;
  if (FAILED(service.ConvertStringFromUnicode(&mode, code_page, text.data(), &source_size,
                                              reinterpret_cast<CHAR*>(bytes.data()), &size)))
    return {};
  // This only shrinks the buffer to what was written and never grows it past the measured size.
  bytes.resize(std::min<size_t>(size, bytes.size()));
  return bytes;
}

std::vector<BYTE> ConvertWithMultiLanguage(std::u16string_view text, UINT code_page) {
  IMultiLanguage* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                              reinterpret_cast<void**>(&service))) ||
      !service)
    return {};
  std::vector<BYTE> bytes = ConvertWithService(*service, std::u16string(text), code_page);
  // The service is created and released within this one call.
  service->Release();
  return bytes;
}

std::vector<BYTE> ConvertWithProgramTables(const std::u16string& terminated, UINT code_page) {
  // Two bytes per character are the most a table gives.
  std::vector<BYTE> bytes((terminated.size() + 2) * 2, 0);
  // The table conversion stops before a character that does not fit; for 3 characters the buffer
  // holds (3+2)*2 = 10 bytes.
  bytes.resize(ConvertWithTables(code_page, terminated.c_str(), bytes.data(), bytes.size()));
  return bytes;
}

// The terminating zero goes along, so it is counted and sent.
std::vector<BYTE> ConvertWithPlatform(const std::u16string& terminated, UINT code_page) {
  // The count includes the terminator, so "AB" into 1252 needs and writes 3 bytes.
  const int characters = static_cast<int>(terminated.size()) + 1;
  int needed = WideCharToMultiByte(code_page, 0, terminated.c_str(), characters, nullptr, 0,
                                   nullptr, nullptr);
  if (needed <= 0) return {};
  std::vector<BYTE> bytes(static_cast<size_t>(needed));
  int written = WideCharToMultiByte(code_page, 0, terminated.c_str(), characters,
                                    reinterpret_cast<LPSTR>(bytes.data()), needed, nullptr,
                                    nullptr);
  // A failed second call gives an empty result, so the next step is tried.
  bytes.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return bytes;
}

}  // namespace

std::vector<BYTE> ConvertForPrinter(std::u16string_view text, UINT code_page) {
  // This bound keeps every later size conversion to int or UINT within range.
  if (text.size() > kMaxCharacters) return {};
  if (std::vector<BYTE> bytes = ConvertWithMultiLanguage(text, code_page); !bytes.empty())
    return bytes;
  const std::u16string terminated(text);
  if (std::vector<BYTE> bytes = ConvertWithProgramTables(terminated, code_page); !bytes.empty())
    return bytes;
  if (std::vector<BYTE> bytes = ConvertWithPlatform(terminated, code_page); !bytes.empty())
    return bytes;
  // This is the last resort, and its result is returned even when it is empty.
  return ConvertWithPlatform(terminated, CP_ACP);
}

}  // namespace vostrel
