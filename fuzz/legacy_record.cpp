#include "core/legacy_cipher.hpp"
#include "core/save_state.hpp"
#include "core/xml_serializer.hpp"
#include "targets.hpp"

#include <string>

namespace graylock_fuzz {

int legacy_record(const std::uint8_t* data, std::size_t size) {
  quiet();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every cipher setting the game can be built with reads the text without throwing.
  core::LegacyCipherSettings cbc;
  cbc.mode = engine::BlockMode::Cbc;
  core::LegacyCipherSettings unpadded;
  unpadded.padding = engine::Padding::None;
  for (const core::LegacyCipherSettings& settings : {core::LegacyCipherSettings{}, cbc, unpadded}) {
    std::string error;
    const auto record = core::decode_legacy_record(text, settings, &error);
    if (!record) {
      if (error.empty()) broken("a refused record gives no reason");
      continue;
    }
    // A record that reads writes back to a text that reads as the same record.
    const auto again = core::decode_legacy_record(core::encode_legacy_record(*record, settings), settings);
    if (!again || !(*again == *record)) broken("a decoded record does not survive being written again");
  }
  // The record's XML on its own, as the decoder hands it over once deciphered.
  try {
    const core::SaveState state = core::save_state_from_xml(text);
    if (!(core::save_state_from_xml(core::save_state_to_xml(state)) == state)) broken("the record's XML does not round-trip");
  } catch (const core::DocumentError&) {
  }
  return 0;
}

}  // namespace graylock_fuzz
