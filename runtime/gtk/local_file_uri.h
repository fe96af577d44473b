// Local files whose path the web engine cannot name.
//
// The engine turns a file: URI back into a path only when the unescaped path is valid UTF-8; a
// folder named in another encoding (Latin-1 "d\xE9j\xE0", say) gives it no path at all, the load
// fails and the web process ends. Such a file is reached through a handle of this program
// instead: the kernel names an open file or folder of a process as /proc/<pid>/fd/<n>, in
// ASCII, and the rest of the path follows that name as it was. The engine then loads the very
// file the path names, and relative links below the opened folder resolve as they would.
#pragma once

#include <string>
#include <vector>

namespace zorv::runtime::gtk {

class LocalFileHandles {
 public:
  LocalFileHandles() = default;
  // Closes every handle: the URIs given out stop working.
  ~LocalFileHandles();

  LocalFileHandles(const LocalFileHandles&) = delete;
  LocalFileHandles& operator=(const LocalFileHandles&) = delete;

  // The URI under which the engine can load what `uri` names. Every URI but a file: URI of a
  // path that is not valid UTF-8 comes back as it is, and so does one whose path cannot be
  // opened (the engine then fails on it as it would have). Otherwise the path up to and
  // including its last component that is not valid UTF-8 is opened and kept open for the life
  // of this object, and the URI goes through its handle.
  std::string EngineUri(const std::string& uri);

 private:
  std::vector<int> handles_;
};

}  // namespace zorv::runtime::gtk
