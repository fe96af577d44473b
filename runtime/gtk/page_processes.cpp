#include "runtime/gtk/page_processes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zorv::runtime::gtk {
namespace {

// The kernel keeps the first 15 characters of a process's file name, "WebKitWebProcess".
constexpr char kPageProcessName[] = "WebKitWebProces";

std::string ProcFile(long pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProcessEntry {
  long pid;
  long parent;
  std::string name;
};

// Every process that can be read right now, with its parent and its name. The name stands in
// parentheses and may itself hold blanks and parentheses, so the fields after it are read from
// the last closing one.
std::vector<ProcessEntry> ProcessTable() {
  std::vector<ProcessEntry> table;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string base = entry.path().filename();
    if (base.empty() ||
        !std::all_of(base.begin(), base.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const long pid = std::stol(base);
    const std::string stat = ProcFile(pid, "stat");
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    rest >> state >> parent;
    // A process that has ended and is not yet reaped holds no memory.
    if (state == "Z") continue;
    table.push_back({pid, parent, stat.substr(open + 1, close - open - 1)});
  }
  return table;
}

std::size_t ResidentKib(long pid) {
  std::istringstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  }
  return 0;
}

}  // namespace

std::size_t LargestPageProcessKib() {
  // A sandboxed page process sits below one or two sandbox helpers, so the walk goes down the
  // whole tree below this process.
  const std::vector<ProcessEntry> table = ProcessTable();
  std::vector<long> below{getpid()};
  std::size_t largest = 0;
  for (std::size_t next = 0; next < below.size(); ++next) {
    for (const ProcessEntry& entry : table) {
      if (entry.parent != below[next]) continue;
      below.push_back(entry.pid);
      if (entry.name == kPageProcessName) largest = std::max(largest, ResidentKib(entry.pid));
    }
  }
  return largest;
}

}  // namespace zorv::runtime::gtk
