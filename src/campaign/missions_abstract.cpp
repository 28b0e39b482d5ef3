/*
 * Converts the mission catalogue between XML text and Mission records, and decides which stored
 * document each reader uses. Reading walks the <Mission> elements in document order and writing
 * emits them in vector order, so a record's index remains its level slot. Loading and saving both
 * go through mission_catalogue_document, so the same reader value leads both to the same file and
 * directory.
 */
#include "campaign/missions_abstract.hpp"

#include "core/saved_keys.hpp"
#include "core/xml_serializer.hpp"

#include <fmt/format.h>

#include <cstring>

namespace campaign {
namespace {

namespace xml = core::xml;

// The list is created by its first entry, so a record without such elements keeps nullopt rather
// than an empty list.
void append_entry(std::optional<std::vector<std::string>>& sequence, std::string value) {
  if (!sequence) sequence.emplace();
  sequence->push_back(std::move(value));
}

// Elements are matched by exact, case-sensitive name, in whatever order they come. Repeated
// "objective" and "instructions" elements build up a list, while for the other fields the last one
// wins. A number that is missing stays 0.
Mission read_mission(pugi::xml_node element, const std::string& source) {
  Mission record;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    auto is = [name](const char* expected) { return std::strcmp(name, expected) == 0; };
    if (is("objective")) append_entry(record.objective, xml::read_string(child));
    else if (is("instructions")) append_entry(record.instructions, xml::read_string(child));
    else if (is("mission1")) record.mission1 = xml::read_string(child);
    else if (is("mission2")) record.mission2 = xml::read_string(child);
    else if (is("mission3")) record.mission3 = xml::read_string(child);
    else if (is("xp")) record.xp = xml::read_int(child, source);
    else if (is("cash")) record.cash = xml::read_int(child, source);
    else if (is("gold")) record.gold = xml::read_int(child, source);
    else if (is("star1")) record.star1 = xml::read_int(child, source);
    else if (is("star2")) record.star2 = xml::read_int(child, source);
    else if (is("star3")) record.star3 = xml::read_int(child, source);
    // Elements of any other name belong to a newer or older layout and are skipped.
  }
  return record;
}

// One element is written per value, with no wrapper around them. An empty list therefore writes
// nothing, just like an absent one, and is read back as absent.
void write_sequence(pugi::xml_node parent, const char* name, const std::optional<std::vector<std::string>>& values) {
  if (!values) return;
  for (const std::string& value : *values) xml::write_string(parent, name, value);
}

void write_optional(pugi::xml_node parent, const char* name, const std::optional<std::string>& value) {
  if (value) xml::write_string(parent, name, *value);
}

}  // namespace

// `doc` owns the parsed tree and the node handles only point into it, so it must outlive the loop.
MissionsAbstract MissionsAbstract::from_xml(std::string_view text, std::string_view source) {
  pugi::xml_document doc;
  const pugi::xml_node root = xml::parse_document(doc, text, "Missions", source);
  MissionsAbstract catalogue;
  for (pugi::xml_node child = root.child("Mission"); child; child = child.next_sibling("Mission")) {
    // The record number in the error source counts from 1: with two records already stored, a bad
    // number in the next is reported under "Missions.xml, mission record 3".
    catalogue.mission.push_back(
        read_mission(child, fmt::format("{}, mission record {}", source, catalogue.mission.size() + 1)));
  }
  return catalogue;
}

// Elements follow the field order of Mission. Numbers are written even when they are 0, whereas
// absent texts leave no element, so nullopt survives a save and load.
std::string MissionsAbstract::to_xml() const {
  pugi::xml_document doc;
  pugi::xml_node root = xml::begin_document(doc, "Missions");
  for (const Mission& record : mission) {
    pugi::xml_node element = root.append_child("Mission");
    write_sequence(element, "objective", record.objective);
    write_sequence(element, "instructions", record.instructions);
    write_optional(element, "mission1", record.mission1);
    write_optional(element, "mission2", record.mission2);
    write_optional(element, "mission3", record.mission3);
    xml::write_int(element, "xp", record.xp);
    xml::write_int(element, "cash", record.cash);
    xml::write_int(element, "gold", record.gold);
    xml::write_int(element, "star1", record.star1);
    xml::write_int(element, "star2", record.star2);
    xml::write_int(element, "star3", record.star3);
  }
  return xml::to_text(doc);
}

// Only too few records are refused: 19 gives a reason, while 20 or more pass.
std::optional<std::string> MissionsAbstract::invalid_reason() const {
  if (mission.size() < kMissionRecordCount)
    return fmt::format("{} mission records, but the campaign has {} level slots", mission.size(), kMissionRecordCount);
  return std::nullopt;
}

core::DocumentInfo mission_catalogue_document(MissionReader reader) {
  using core::DocumentDirectory;
  // LevelManager and GameOverScrn share one key; MissionController uses the same file name and
  // directory under a different key, and DialogueController has a separate directory. With no
  // default case, compilers can warn about an unhandled reader; the return after the switch serves
  // values outside the enum.
  switch (reader) {
    case MissionReader::LevelManager:
    case MissionReader::GameOverScrn:
      return {"Missions.xml", "Missions", core::keys::kMissionXML, DocumentDirectory::PlatformDataDirectory};
    case MissionReader::MissionController:
      return {"Missions.xml", "Missions", core::keys::kMissionXML10, DocumentDirectory::PlatformDataDirectory};
    case MissionReader::DialogueController:
      return {"Missions.xml", "Missions", core::keys::kFirstMission, DocumentDirectory::DataDirectory};
  }
  return {"Missions.xml", "Missions", core::keys::kMissionXML, DocumentDirectory::PlatformDataDirectory};
}

MissionsAbstract load_mission_catalogue(core::DataFileStore& store, engine::Prefs& prefs,
                                        const engine::TextResources& resources, MissionReader reader) {
  return store.load<MissionsAbstract>(mission_catalogue_document(reader), prefs, resources);
}

void save_mission_catalogue(core::DataFileStore& store, const MissionsAbstract& catalogue, MissionReader reader) {
  store.save(mission_catalogue_document(reader), catalogue);
}

}  // namespace campaign
