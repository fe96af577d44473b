/*
 * Keeps each distinct trimmed text once in a process-wide set, whose elements never move, so
 * handles stay valid as more are added.
 */
#include "runtime/shared_text.h"

#include <mutex>
#include <set>

#include "runtime/fixed_text.h"

namespace zorv::runtime {

SharedText ShareText(std::string_view text) {
  text = TrimTrailing(text);
  if (text.empty()) return nullptr;
  static std::mutex mutex;
  static std::set<std::string, std::less<>> texts;
  std::lock_guard hold(mutex);
  auto found = texts.find(text);
  if (found == texts.end()) found = texts.emplace(text).first;
  return &*found;
}

}  // namespace zorv::runtime
