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

std::string ProcFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The live children of a process. Any of its threads may have started one, so every thread's
// list counts; a browser asks this on each GO, so only the tree below this process is read,
// never the whole process table.
std::vector<long> ChildrenOf(long pid) {
  std::vector<long> children;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::istringstream list(ProcFile(task.path() / "children"));
    for (long child = 0; list >> child;) children.push_back(child);
  }
  return children;
}

// The name of a process and whether it still runs: one that has ended and is not yet reaped
// holds no memory. The name stands in parentheses and may itself hold blanks and parentheses,
// so the state is read after the last closing one.
bool IsLivePageProcess(long pid) {
  const std::string stat = ProcFile("/proc/" + std::to_string(pid) + "/stat");
  const auto open = stat.find('(');
  const auto close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  std::istringstream rest(stat.substr(close + 1));
  std::string state;
  rest >> state;
  return state != "Z" && stat.compare(open + 1, close - open - 1, kPageProcessName) == 0;
}

std::size_t ResidentKib(long pid) {
  std::istringstream status(ProcFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  }
  return 0;
}

}  // namespace

std::size_t LargestPageProcessKib() {
  // A sandboxed page process sits below one or two sandbox helpers, so the walk goes down the
  // whole tree below this process.
  std::vector<long> below{getpid()};
  std::size_t largest = 0;
  for (std::size_t next = 0; next < below.size(); ++next) {
    for (long child : ChildrenOf(below[next])) {
      below.push_back(child);
      if (IsLivePageProcess(child)) largest = std::max(largest, ResidentKib(child));
    }
  }
  return largest;
}

}  // namespace zorv::runtime::gtk
