/*
 * Converts the weapon catalogue between its XML text and WeaponsType, and hands it to
 * DataFileStore for loading and saving. Reading and writing both go through kGroups, so a single
 * table ties each element name to its vector in both directions. from_xml builds every record with
 * read_weapon and to_xml emits it with write_weapon; the element names in those two functions have
 * to agree. invalid_reason then judges the record counts, which from_xml itself does not do.
 */
#include "core/weapon_abstract.hpp"

#include "core/saved_keys.hpp"
#include "core/xml_serializer.hpp"

#include <fmt/format.h>

#include <cstring>

namespace weapons {
namespace {

namespace xml = core::xml;

// Pairs an element name with the vector holding its records. The member pointer names no
// particular catalogue, so the same table serves both the mutable one being read and the const one
// being written.
struct Group {
  const char* element;
  std::vector<Weapons> WeaponsType::*records;
};

// Stored order of the groups: the order of the WeaponsType fields.
constexpr Group kGroups[] = {
    {"Melee", &WeaponsType::meleeWeapons},  {"Pistol", &WeaponsType::pistolWeapons},
    {"Rifle", &WeaponsType::rifleWeapons},  {"Mini", &WeaponsType::miniWeapons},
    {"ShotGun", &WeaponsType::shotWeapons}, {"Sniper", &WeaponsType::sniperWeapons},
};

// The records the store, the daily bonus and the legacy import address by position, per group in
// kGroups order: the shipped catalogue's eleven.
constexpr std::size_t kLeastRecords[] = {1, 2, 2, 2, 2, 2};

// Starts from a default record and overwrites a field for each child element recognised, so a
// missing element keeps its zero, false or empty default, order does not matter and the last of a
// repeated element wins. `source` is only used in the error text when a number or flag does not
// parse.
Weapons read_weapon(pugi::xml_node element, const std::string& source) {
  Weapons record;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    // Compares the whole name with case, so "name" would not match "Name".
    auto is = [name](const char* expected) { return std::strcmp(name, expected) == 0; };
    if (is("Name")) record.Name = xml::read_string(child);
    else if (is("Class")) record.Class = xml::read_string(child);
    else if (is("Type")) record.Type = xml::read_string(child);
    else if (is("PowerFactor")) record.powerScale = xml::read_string(child);
    else if (is("CurrentPower")) record.currentPower = xml::read_int(child, source);
    else if (is("MaxPower")) record.maxPower = xml::read_int(child, source);
    else if (is("Damage")) record.damage = xml::read_float(child, source);
    else if (is("Range")) record.range = xml::read_float(child, source);
    else if (is("Mobility")) record.mobility = xml::read_float(child, source);
    else if (is("Accuracy")) record.accuracy = xml::read_float(child, source);
    else if (is("MagazineSize")) record.ammo_Capacity = xml::read_float(child, source);
    else if (is("Equiped")) record.equiped = xml::read_bool(child, source);
    else if (is("Upgradeable")) record.Upgradeable = xml::read_bool(child, source);
    else if (is("Bought")) record.buy = xml::read_bool(child, source);
    else if (is("Price")) record.price = xml::read_int(child, source);
    else if (is("id")) record.id = xml::read_int(child, source);
    // Elements of any other name are skipped.
  }
  return record;
}

// Writes every field, defaults included, in a fixed order. The spellings, "Equiped" among them,
// are the stored format: changing one here but not in read_weapon would make the field silently
// read back as its default.
void write_weapon(pugi::xml_node parent, const char* element_name, const Weapons& record) {
  pugi::xml_node element = parent.append_child(element_name);
  xml::write_string(element, "Name", record.Name);
  xml::write_string(element, "Class", record.Class);
  xml::write_string(element, "Type", record.Type);
  xml::write_string(element, "PowerFactor", record.powerScale);
  xml::write_int(element, "CurrentPower", record.currentPower);
  xml::write_int(element, "MaxPower", record.maxPower);
  xml::write_float(element, "Damage", record.damage);
  xml::write_float(element, "Range", record.range);
  xml::write_float(element, "Mobility", record.mobility);
  xml::write_float(element, "Accuracy", record.accuracy);
  xml::write_float(element, "MagazineSize", record.ammo_Capacity);
  xml::write_bool(element, "Equiped", record.equiped);
  xml::write_bool(element, "Upgradeable", record.Upgradeable);
  xml::write_bool(element, "Bought", record.buy);
  xml::write_int(element, "Price", record.price);
  xml::write_int(element, "id", record.id);
}

}  // namespace

WeaponAbstract WeaponAbstract::from_xml(std::string_view text, std::string_view source) {
  pugi::xml_document doc;
  const pugi::xml_node root = xml::parse_document(doc, text, "WeaponStore", source);
  WeaponAbstract catalogue;
  // Without a <Weapons> element this is a null node and the loop runs zero times, so the result is
  // an empty catalogue rather than an exception. invalid_reason would then answer "0 Melee
  // records, at least 1 expected".
  const pugi::xml_node weapons = root.child("Weapons");
  for (pugi::xml_node child = weapons.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    for (const Group& group : kGroups) {
      // Groups may be interleaved in the file; only the order within a group decides a record's
      // position. An element matching no group is dropped.
      if (std::strcmp(child.name(), group.element) != 0) continue;
      std::vector<Weapons>& records = catalogue.weapons.*group.records;
      // The number in the message is one-based within the group and is formed before the record is
      // added: a bad value in the second <Rifle> is reported against "Weapons.xml, Rifle record
      // 2".
      records.push_back(read_weapon(child, fmt::format("{}, {} record {}", source, group.element, records.size() + 1)));
      break;
    }
  }
  return catalogue;
}

std::string WeaponAbstract::to_xml() const {
  pugi::xml_document doc;
  pugi::xml_node root = xml::begin_document(doc, "WeaponStore");
  pugi::xml_node element = root.append_child("Weapons");
  // Emits whole groups in kGroups order, so interleaved input comes out regrouped, while positions
  // within each group survive a round trip.
  for (const Group& group : kGroups) {
    for (const Weapons& record : weapons.*group.records) write_weapon(element, group.element, record);
  }
  return xml::to_text(doc);
}

std::optional<std::string> WeaponAbstract::invalid_reason() const {
  // Which records are equipped is not checked: every reader has an answer for any mix (the gun
  // manager's and the briefing's search orders), so a file that differs there is not damage, and
  // throwing it away would lose what the player bought.
  for (std::size_t g = 0; g < std::size(kGroups); ++g) {
    // kLeastRecords runs parallel to kGroups, so a group added or moved in one must be added or
    // moved in the other. Only the first short group is reported, and extra records are accepted.
    const std::vector<Weapons>& records = weapons.*kGroups[g].records;
    if (records.size() < kLeastRecords[g])
      return fmt::format("{} {} records, at least {} expected", records.size(), kGroups[g].element, kLeastRecords[g]);
  }
  return std::nullopt;
}

// Loading and saving both take their description from here, which keeps them on the same file.
core::DocumentInfo weapon_catalogue_document() {
  return {"Weapons.xml", "Weapon", core::keys::kFirstXML3, core::DocumentDirectory::DataDirectory};
}

WeaponAbstract load_weapon_catalogue(core::DataFileStore& store, engine::Prefs& prefs,
                                     const engine::TextResources& resources) {
  return store.load<WeaponAbstract>(weapon_catalogue_document(), prefs, resources);
}

void save_weapon_catalogue(core::DataFileStore& store, const WeaponAbstract& catalogue) {
  store.save(weapon_catalogue_document(), catalogue);
}

}  // namespace weapons
