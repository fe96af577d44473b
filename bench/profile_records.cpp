// How the settings file's bookkeeping grows with the number of records: for each count, a file
// with that many records in "__Dont_Touch_Me__", then one set-up and one shut-down of the
// INI-file manager on it, each timed on its own. The two should grow with the file, not with
// its square.
//
//   zorv_profile_records [COUNT...]      (default: 1000 10000 100000)
//
// Prints one line a count:
//   records=N bytes=B setup_ms=S teardown_ms=T us_per_record=U
// where U is (S + T) in microseconds divided by N. The file is left byte-identical by the run,
// and the program says so on a line "unchanged=yes" or "unchanged=NO" after each count.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ini_manager.h"

namespace {

namespace fs = std::filesystem;

std::string FileWith(std::size_t records) {
  std::string text = "[Window]\nLeft=10\n\n[__Dont_Touch_Me__]\nSectors=" + std::to_string(records);
  text += '\n';
  for (std::size_t i = 1; i <= records; ++i) {
    text += "Sectors_" + std::to_string(i) + "=Family" + std::to_string(i) + ",Item,Type\n";
  }
  return text;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::strtoull(argv[i], nullptr, 10));
  if (counts.empty()) counts = {1000, 10000, 100000};

  std::string pattern = (fs::temp_directory_path() / "zorv-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  const fs::path file = folder / "ZORV.INI";
  bool allUnchanged = true;
  for (const std::size_t count : counts) {
    const std::string before = FileWith(count);
    std::ofstream(file, std::ios::binary) << before;

    zorv::framework::IniManager manager;
    const auto setupStart = std::chrono::steady_clock::now();
    manager.Setup(file.string(), 0, 0);
    const double setupMs = MillisecondsSince(setupStart);
    const std::size_t loaded = manager.SECTORS->size();
    const auto teardownStart = std::chrono::steady_clock::now();
    manager.Teardown();
    const double teardownMs = MillisecondsSince(teardownStart);

    const bool unchanged = ReadAll(file) == before && loaded == count;
    allUnchanged = allUnchanged && unchanged;
    std::printf("records=%zu bytes=%zu setup_ms=%.1f teardown_ms=%.1f us_per_record=%.2f\n", count,
                before.size(), setupMs, teardownMs,
                count == 0 ? 0.0 : (setupMs + teardownMs) * 1000.0 / static_cast<double>(count));
    std::printf("unchanged=%s\n", unchanged ? "yes" : "NO");
    std::fflush(stdout);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return allUnchanged ? 0 : 1;
}
