#include "framework/ini_manager.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "runtime/profile_strings.h"

// People edit settings files by hand, so the list in "__Dont_Touch_Me__" may not have the form
// the manager writes. The rule is that whatever the manager cannot keep, it leaves as it found
// it: it never destroys text that a person typed into the file. So:
// - A record is loaded as far as it fits (three fields, 99 characters each, extra fields
//   dropped). Shut-down rewrites a record only when joining its fields again gives back the
//   exact text it was read from, or when the record was changed since set-up. Otherwise its key
//   line stays byte for byte.
// - The records end at the first missing key, so a count larger than the keys present loads
//   only the records that are there, and a huge count cannot make set-up read for ever.
// - A count that is not plain decimal digits ("abc", "-1", "+2", "") loads no records.
// - Shut-down writes the count only when the file has none yet or the list changed in length
//   since set-up. A count found for the loaded list stays as typed, even when it is larger
//   than the records present or is not a number: a count written then would describe a list
//   that the manager had not changed.
// A normal run thus changes nothing that it found, and a later run leaves the file byte-identical.

namespace zorv::framework {
namespace {

constexpr std::int32_t kIniFileStorage = 0;
constexpr std::string_view kSection = "__Dont_Touch_Me__";
constexpr std::string_view kCountKey = "Sectors";
// A value read from a settings file never holds a line break, so this default tells a missing
// key from one with an empty value.
constexpr std::string_view kMissing = "\n";

std::string RecordKey(std::uint64_t number) {
  return std::string(kCountKey) + "_" + std::to_string(number);
}

// The count as a number: 0 unless it is plain decimal digits, and a count too large to hold
// becomes the largest one, which the records present then cut short.
std::uint64_t ParseCount(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  (void)end;
  return error == std::errc::result_out_of_range ? std::numeric_limits<std::uint64_t>::max()
                                                 : count;
}

SectorRecord SplitRecord(std::string_view value) {
  std::array<std::string_view, 3> fields{};
  std::size_t start = 0;
  for (auto& field : fields) {
    if (start > value.size()) break;
    const auto comma = value.find(',', start);
    const auto end = comma == std::string_view::npos ? value.size() : comma;
    field = value.substr(start, end - start);
    start = end + 1;
  }
  SectorRecord record;
  record.FAMILY.Assign(fields[0]);
  record.ITEM.Assign(fields[1]);
  record.TYPE.Assign(fields[2]);
  return record;
}

std::string JoinRecord(const SectorRecord& record) {
  std::string joined(record.FAMILY.view());
  joined += ',';
  joined += record.ITEM.view();
  joined += ',';
  joined += record.TYPE.view();
  return joined;
}

}  // namespace

IniManager::IniManager() : CRITSECT(std::make_unique<runtime::Lock>()) {}

IniManager::~IniManager() = default;

void IniManager::Setup(std::string_view fileName, std::int32_t nvType, std::int32_t extraData) {
  const runtime::Lock::Held held(*CRITSECT);
  // A name that FILENAME would cut, or that holds a zero byte, would lead to another file than
  // the one named; such a name is not kept, and the manager then has no file.
  const bool fits =
      fileName.size() <= FILENAME.capacity() && fileName.find('\0') == std::string_view::npos;
  FILENAME.Assign(fits ? fileName : std::string_view{});
  NVTYPE = nvType;
  EXTRADATA = extraData;
  SECTORS = std::make_unique<std::vector<SectorRecord>>();
  countKeyFound_ = false;
  loaded_.clear();
  if (NVTYPE == kIniFileStorage && !FILENAME.empty()) Load();
}

void IniManager::Teardown() {
  const runtime::Lock::Held held(*CRITSECT);
  if (!SECTORS) return;
  if (NVTYPE == kIniFileStorage && !FILENAME.empty()) Save();
  SECTORS.reset();
  loaded_.clear();
  countKeyFound_ = false;
}

void IniManager::Load() {
  const std::string fileName(FILENAME.view());
  // One cache for the whole load, so that the file is read and parsed once for all its records.
  runtime::ProfileCache cache;
  const std::string countText =
      runtime::GetProfileString(kSection, kCountKey, kMissing, fileName, cache);
  if (countText == kMissing) return;
  countKeyFound_ = true;
  const std::uint64_t count = ParseCount(countText);
  for (std::uint64_t number = 1; number <= count; ++number) {
    const std::string value =
        runtime::GetProfileString(kSection, RecordKey(number), kMissing, fileName, cache);
    if (value == kMissing) break;
    const SectorRecord record = SplitRecord(value);
    loaded_.push_back({record, JoinRecord(record) == value});
    SECTORS->push_back(record);
  }
}

void IniManager::Save() const {
  const std::string fileName(FILENAME.view());
  runtime::ProfileCache cache;
  if (!countKeyFound_ || SECTORS->size() != loaded_.size()) {
    runtime::WriteProfileString(kSection, kCountKey, std::to_string(SECTORS->size()), fileName,
                                cache);
  }
  for (std::size_t i = 0; i < SECTORS->size(); ++i) {
    const SectorRecord& record = (*SECTORS)[i];
    if (i < loaded_.size() && !loaded_[i].exact && loaded_[i].record == record) continue;
    runtime::WriteProfileString(kSection, RecordKey(i + 1), JoinRecord(record), fileName, cache);
  }
}

}  // namespace zorv::framework
