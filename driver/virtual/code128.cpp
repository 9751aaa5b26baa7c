#include "driver/virtual/code128.h"

namespace orb60 {
namespace {

// Bar and space widths of each symbol value, bar first; 106 is the stop pattern.
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

enum Set { kA, kB, kC };
constexpr int kStart[3] = {103, 104, 105};
constexpr int kCodeA = 101, kCodeB = 100, kCodeC = 99, kShift = 98;
constexpr int kFnc1 = 102, kFnc2 = 97, kFnc3 = 96;

// The value of a character in set A or B, -1 when the set lacks it.
int ValueIn(Set set, uint8_t c) {
  if (set == kA) {
    if (c >= 32 && c <= 95) return c - 32;
    if (c < 32) return c + 64;
    return -1;
  }
  if (c >= 32 && c <= 127) return c - 32;
  return -1;
}

}  // namespace

std::vector<bool> Code128Modules(const std::vector<int>& values) {
  std::vector<bool> modules;
  if (values.empty()) return modules;
  long sum = values[0];
  for (size_t i = 1; i < values.size(); ++i) sum += long(values[i]) * long(i);
  std::vector<int> all = values;
  all.push_back(int(sum % 103));
  all.push_back(106);
  for (int value : all) {
    bool bar = true;
    for (const char* w = kPatterns[value]; *w; ++w, bar = !bar) modules.insert(modules.end(), *w - '0', bar);
  }
  return modules;
}

// Whether the set-C stretch from `at` (up to the next "{" or the end) is written in ASCII
// digits, as this package's own programs write it (an odd count is then refused), rather than
// as one byte (0-99) per pair, as other ESC/POS software does.
bool DigitPairsFrom(std::span<const uint8_t> data, size_t at) {
  for (; at < data.size() && data[at] != '{'; ++at)
    if (data[at] < '0' || data[at] > '9') return false;
  return true;
}

std::optional<BarSymbol> EncodeCode128WithSets(std::span<const uint8_t> data) {
  if (data.size() < 2 || data[0] != '{' || data[1] < 'A' || data[1] > 'C') return std::nullopt;
  Set set = Set(data[1] - 'A');
  bool digit_pairs = set == kC && DigitPairsFrom(data, 2);
  std::vector<int> values{kStart[set]};
  std::string text;
  size_t i = 2;
  bool shifted = false;  // the next character comes from the other of sets A and B
  while (i < data.size()) {
    uint8_t c = data[i];
    if (c == '{') {
      if (i + 1 >= data.size()) return std::nullopt;
      uint8_t what = data[i + 1];
      i += 2;
      switch (what) {
        case 'A':
        case 'B':
        case 'C': {
          Set next = Set(what - 'A');
          if (next == set) continue;
          values.push_back(next == kA ? kCodeA : next == kB ? kCodeB : kCodeC);
          set = next;
          digit_pairs = set == kC && DigitPairsFrom(data, i);
          continue;
        }
        case 'S':
          if (set == kC || shifted) return std::nullopt;
          values.push_back(kShift);
          shifted = true;
          continue;
        case '1':
          values.push_back(kFnc1);
          continue;
        case '2':
          if (set == kC) return std::nullopt;
          values.push_back(kFnc2);
          continue;
        case '3':
          if (set == kC) return std::nullopt;
          values.push_back(kFnc3);
          continue;
        case '4':
          if (set == kC) return std::nullopt;
          values.push_back(set == kA ? kCodeA : kCodeB);  // FNC4 shares the value of the own set's code
          continue;
        case '{':
          c = '{';
          --i;  // handled below as the character itself
          break;
        default:
          return std::nullopt;
      }
    }
    if (set == kC && digit_pairs) {
      if (i + 1 >= data.size() || data[i + 1] == '{') return std::nullopt;
      values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
      text += char(c);
      text += char(data[i + 1]);
      i += 2;
      continue;
    }
    if (set == kC) {
      if (c > 99) return std::nullopt;
      values.push_back(c);
      text += char('0' + c / 10);
      text += char('0' + c % 10);
      ++i;
      continue;
    }
    Set from = shifted ? (set == kA ? kB : kA) : set;
    int value = ValueIn(from, c);
    if (value < 0) return std::nullopt;
    values.push_back(value);
    if (c >= 32 && c < 127) text += char(c);
    shifted = false;
    ++i;
  }
  if (values.size() < 2) return std::nullopt;
  return BarSymbol{Code128Modules(values), text};
}

}  // namespace orb60
