#pragma once
// The mission catalogue ("Missions.xml"): one record per campaign slot, in slot order.
#include "campaign/mission.hpp"
#include "core/data_file_store.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace campaign {

/// Records a stored catalogue must hold: one per campaign level slot.
inline constexpr std::size_t kMissionRecordCount = 20;

struct MissionsAbstract {
  std::vector<Mission> mission;

  /// Reads a catalogue; throws core::DocumentError naming `source` for malformed XML, a root
  /// other than <Missions> or a number that does not parse.
  static MissionsAbstract from_xml(std::string_view text, std::string_view source = "Missions.xml");
  /// The catalogue in its stored layout (ASCII; other characters become "?").
  std::string to_xml() const;
  /// Why the catalogue cannot serve the campaign (fewer records than level slots), or nothing.
  std::optional<std::string> invalid_reason() const;

  bool operator==(const MissionsAbstract&) const = default;
};

/// The controllers that keep their own copy of the catalogue; each has its own one-shot key.
enum class MissionReader { LevelManager, MissionController, DialogueController, GameOverScrn };

/// File, resource, one-shot key and directory of `reader`'s copy.
core::DocumentInfo mission_catalogue_document(MissionReader reader);

/// Loads `reader`'s copy of the catalogue (seeding the file on the reader's first use).
MissionsAbstract load_mission_catalogue(core::DataFileStore& store, engine::Prefs& prefs,
                                        const engine::TextResources& resources, MissionReader reader);
/// Writes `catalogue` back whole into `reader`'s directory; throws core::DocumentError on failure.
void save_mission_catalogue(core::DataFileStore& store, const MissionsAbstract& catalogue, MissionReader reader);

}  // namespace campaign
