#include "campaign/missions_abstract.hpp"
#include "core/data_file_store.hpp"
#include "targets.hpp"

namespace graylock_fuzz {

int missions_document(const std::uint8_t* data, std::size_t size) {
  quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)core::read_checked_document<campaign::MissionsAbstract>(text, "Missions.xml");
  } catch (const core::DocumentError&) {
  }
  // Whatever parses, valid or not, is written to a file that reads back as the same catalogue.
  try {
    const auto catalogue = campaign::MissionsAbstract::from_xml(text, "Missions.xml");
    const std::string once = catalogue.to_xml();
    if (campaign::MissionsAbstract::from_xml(once, "saved").to_xml() != once) broken("a saved catalogue reads back otherwise");
  } catch (const core::DocumentError&) {
  }
  return 0;
}

}  // namespace graylock_fuzz
