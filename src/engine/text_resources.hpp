#pragma once
// Text resources that ship with the game (content/resources/<name>.xml or .txt).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TextResources {
 public:
  /// Resources are read from `root`; the default is the content folder of this build, or the
  /// folder named by the environment variable GRAYLOCK_CONTENT_DIR.
  explicit TextResources(std::filesystem::path root = default_root());

  /// The text of resource `name` (tried as name.xml, name.txt, name), or nothing when it does not exist.
  std::optional<std::string> load_text(std::string_view name) const;

  const std::filesystem::path& root() const { return root_; }
  static std::filesystem::path default_root();

 private:
  std::filesystem::path root_;
};

}  // namespace engine
