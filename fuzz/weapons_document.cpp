#include "core/data_file_store.hpp"
#include "targets.hpp"
#include "core/weapon_abstract.hpp"

namespace graylock_fuzz {

int weapons_document(const std::uint8_t* data, std::size_t size) {
  quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)core::read_checked_document<weapons::WeaponAbstract>(text, "Weapons.xml");
  } catch (const core::DocumentError&) {
  }
  // Whatever parses, valid or not, is written to a file that reads back as the same catalogue.
  try {
    const auto catalogue = weapons::WeaponAbstract::from_xml(text, "Weapons.xml");
    const std::string once = catalogue.to_xml();
    if (weapons::WeaponAbstract::from_xml(once, "saved").to_xml() != once) broken("a saved catalogue reads back otherwise");
  } catch (const core::DocumentError&) {
  }
  return 0;
}

}  // namespace graylock_fuzz
