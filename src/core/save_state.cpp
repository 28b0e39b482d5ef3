/*
 * Turns the saved record into XML text and back, with one field table steering both directions.
 * Writing follows the table's order, while reading follows the elements as they come and looks
 * each one up, so a record with its elements in another order still loads.
 */
#include "core/save_state.hpp"

#include "core/xml_serializer.hpp"

#include <cstring>

namespace core {
namespace {

constexpr const char* kRootName = "SaveState";
constexpr std::string_view kSource = "the legacy saved record";

// One table drives both directions so that writing and reading can never disagree on names or order.
struct Field {
  // In each row exactly one of the two member pointers is set. The int pointer is tested first and
  // the float one is then used unchecked, so a row with neither would dereference null.
  const char* name;
  std::int32_t SaveState::*int_member;
  float SaveState::*float_member;
};

// A field of SaveState without a row here is neither written nor read, and comes back as its
// default after a load.
constexpr Field kFields[] = {
    {"loadFirstTime", &SaveState::loadFirstTime, nullptr},
    {"playingFirstTime", &SaveState::playingFirstTime, nullptr},
    {"cash", &SaveState::cash, nullptr},
    {"soundFxVolume", nullptr, &SaveState::soundFxVolume},
    {"backgroundVolume", nullptr, &SaveState::backgroundVolume},
    {"weaponUnlocked", &SaveState::weaponUnlocked, nullptr},
    {"selectedWeaponIndex", &SaveState::selectedWeaponIndex, nullptr},
    {"autoShoot", &SaveState::autoShoot, nullptr},
    {"nextButtonPressed", &SaveState::nextButtonPressed, nullptr},
    {"medicKit", &SaveState::medicKit, nullptr},
    {"grenade", &SaveState::grenade, nullptr},
    {"invulnerable", &SaveState::invulnerable, nullptr},
    {"megaPackCount", &SaveState::megaPackCount, nullptr},
};

}  // namespace

std::string save_state_to_xml(const SaveState& state) {
  pugi::xml_document doc;
  pugi::xml_node root = xml::begin_document(doc, kRootName);
  for (const Field& field : kFields) {
    if (field.int_member) xml::write_int(root, field.name, state.*field.int_member);
    else xml::write_float(root, field.name, state.*field.float_member);
  }
  return xml::to_text(doc);
}

SaveState save_state_from_xml(std::string_view text) {
  pugi::xml_document doc;
  pugi::xml_node root = xml::parse_document(doc, text, kRootName, kSource);
  SaveState state;
  for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling()) {
    // Children can also be text or comments, which carry no field.
    if (element.type() != pugi::node_element) continue;
    for (const Field& field : kFields) {
      if (std::strcmp(element.name(), field.name) != 0) continue;
      if (field.int_member) state.*field.int_member = xml::read_int(element, kSource);
      else state.*field.float_member = xml::read_float(element, kSource);
      // Names in the table are unique, so the search can stop. A repeated element overwrites the
      // earlier one: cash 10 followed by cash 25 leaves 25.
      break;
    }
  }
  return state;
}

}  // namespace core
