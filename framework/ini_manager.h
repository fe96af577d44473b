// The INI-file manager: the framework's keeper of a settings file. Between set-up and shut-down
// it holds a list of remembered sections, which it keeps in the file's section
// "__Dont_Touch_Me__": the key "Sectors" holds the number of records, and the key "Sectors_<n>"
// holds record n as its three fields joined by ",".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/fixed_text.h"
#include "runtime/lock.h"

namespace zorv::framework {

// One remembered section.
struct SectorRecord {
  runtime::CText<100> FAMILY;
  runtime::CText<100> ITEM;
  runtime::CText<100> TYPE;

  friend bool operator==(const SectorRecord&, const SectorRecord&) = default;
};

class IniManager {
 public:
  // Creates the lock; the manager is not set up yet.
  IniManager();
  // Releases the lock. Writes nothing: only Teardown writes the file.
  virtual ~IniManager();

  IniManager(const IniManager&) = delete;
  IniManager& operator=(const IniManager&) = delete;

  // Takes the file name (a name without a directory lies in the user's configuration
  // directory), the storage kind and its extra data, and loads SECTORS from the file. Storage
  // kind 0, the only kind there is, is a settings file reached through the runtime's profile
  // strings; any other kind loads nothing and writes nothing. A file that cannot be read loads
  // an empty list.
  void Setup(std::string_view fileName, std::int32_t nvType, std::int32_t extraData);

  // Writes the bookkeeping into the file and disposes of SECTORS. Records that the file holds
  // in a form that a record cannot carry are left as they were typed (see the .cpp). A failed
  // write is not reported. Does nothing when the manager is not set up.
  void Teardown();

  runtime::CText<260> FILENAME;
  std::unique_ptr<std::vector<SectorRecord>> SECTORS;
  std::int32_t NVTYPE = 0;
  // Contract only: the framework's contract declares it, and no storage kind here reads it.
  std::int32_t EXTRADATA = 0;
  std::unique_ptr<runtime::Lock> CRITSECT;

 private:
  // What the file held at set-up, so that shut-down rewrites only what it can reproduce.
  struct LoadedRecord {
    SectorRecord record;
    bool exact;  // the record, joined again, gives back the text it was read from
  };

  void Load();
  void Save() const;

  bool countKeyFound_ = false;
  std::vector<LoadedRecord> loaded_;
};

}  // namespace zorv::framework
