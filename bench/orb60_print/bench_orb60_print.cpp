// `orb60 print` of a 4000 x 3000 JPEG onto the receipt against ImageMagick making the same
// 384-dot Floyd-Steinberg picture from the same file, whole process against whole process:
//   convert in.jpg -resize 384x -colorspace gray -dither FloydSteinberg -monochrome out.png
// The JPEG is made by ImageMagick too. Skipped when /usr/bin/convert is not ImageMagick.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kConvert = "/usr/bin/convert";
constexpr int kRuns = 3;

bool Run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsImageMagick() {
  FILE* version = popen((std::string(kConvert) + " -version 2>/dev/null").c_str(), "r");
  if (!version) return false;
  char line[256] = {};
  bool found = fgets(line, sizeof line, version) && std::string(line).find("ImageMagick") != std::string::npos;
  pclose(version);
  return found;
}

// The best of kRuns runs of `command`, in milliseconds; negative when a run failed.
double BestMilliseconds(const std::string& command) {
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!Run(command)) return -1;
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  if (!IsImageMagick()) {
    printf("skipped: %s is not ImageMagick\n", kConvert);
    return 0;
  }
  fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path scratch = fs::temp_directory_path() / ("bench-orb60-print-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::string jpeg = (scratch / "in.jpg").string();
  const std::string root = (scratch / "device").string();
  // A photo-like picture: smooth shades with fine noise, which the dithering must carry.
  if (!Run(std::string(kConvert) + " -size 4000x3000 gradient:white-black -attenuate 0.3 +noise Gaussian -quality 90 '" +
           jpeg + "'")) {
    fprintf(stderr, "could not make the JPEG\n");
    return 1;
  }
  const std::string orb60 = "CE_ROOT='" + root + "' CE_DISPLAY=none '" + (bin / "orb60").string() + "' print '" + jpeg +
                            "' >/dev/null";
  // The device's first start (registry, printer install) is not part of a print.
  Run(orb60);
  double ours = BestMilliseconds(orb60);
  double theirs = BestMilliseconds(std::string(kConvert) + " '" + jpeg +
                                   "' -resize 384x -colorspace gray -dither FloydSteinberg -monochrome '" +
                                   (scratch / "out.png").string() + "'");
  fs::remove_all(scratch);
  if (ours < 0 || theirs < 0) {
    fprintf(stderr, "a run failed (orb60 %s, convert %s)\n", ours < 0 ? "failed" : "ran", theirs < 0 ? "failed" : "ran");
    return 1;
  }
  printf("4000 x 3000 JPEG to a 384-dot receipt, best of %d whole runs:\n", kRuns);
  printf("  orb60 print       %8.1f ms\n", ours);
  printf("  ImageMagick       %8.1f ms\n", theirs);
  printf("  orb60 print is %.2f times as fast (goal: at least 3)\n", theirs / ours);
  return 0;
}
