#pragma once
// The fuzz targets: every decoder of outside input, each as a plain function of the bytes that a
// libFuzzer build calls for every generated input and the test suite calls for every kept case.
// A target returns 0; a broken rule (a crash, undefined behaviour, a property that fails) aborts.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace graylock_fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);

/// The legacy record under the saved key "save": Base64, Triple DES, then the record's XML.
int legacy_record(const std::uint8_t* data, std::size_t size);
/// "Missions.xml" as the data file store reads and checks it.
int missions_document(const std::uint8_t* data, std::size_t size);
/// "Weapons.xml" as the data file store reads and checks it.
int weapons_document(const std::uint8_t* data, std::size_t size);
/// A level file (content/levels/*.json).
int level_file(const std::uint8_t* data, std::size_t size);
/// settings.json.
int settings_json(const std::uint8_t* data, std::size_t size);
/// The command line: the bytes are the arguments, separated by NUL bytes.
int command_line(const std::uint8_t* data, std::size_t size);

struct NamedTarget {
  std::string_view name;  ///< also the folder of its corpus and regression cases
  Target run;
};

inline constexpr NamedTarget kTargets[] = {
    {"legacy_record", legacy_record},   {"missions_document", missions_document},
    {"weapons_document", weapons_document}, {"level_file", level_file},
    {"settings_json", settings_json},   {"command_line", command_line},
};

/// Turns the game's log off: a decoder that logs every bad input would spend its time printing.
void quiet();

/// Stops the run when a property of a target does not hold.
[[noreturn]] void broken(const char* what);

}  // namespace graylock_fuzz
