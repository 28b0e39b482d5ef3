#pragma once
// The one message the player sees when progress cannot be stored: "Progress cannot be saved: the
// disk is full". It lives across scenes, shows while the key store holds writes it could not
// store or the last document save failed, goes away once everything is stored again, and says it
// once in the log for a run without a window.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <optional>
#include <string>

namespace engine {
class Engine;
class Text;
}  // namespace engine

namespace frontend {

class SaveNotice : public engine::Component {
 public:
  /// The one live notice; a second one destroys itself when created.
  static inline engine::WeakRef<SaveNotice> Instance;

  /// Shown in front of every other canvas.
  static constexpr int kSortOrder = 900;

  /// The notice of `engine`, created (hidden, kept across scenes) when there is none.
  static SaveNotice& install(engine::Engine& engine);

  /// "Progress cannot be saved: " followed by the reason.
  static std::string message_for(const std::string& reason);

  /// What is shown now; nothing while progress is being saved.
  const std::optional<std::string>& shown() const { return shown_; }

  void on_create() override;
  void after_frame() override;

  engine::WeakRef<engine::Entity> banner;
  engine::WeakRef<engine::Text> text;

 private:
  void refresh();
  std::optional<std::string> shown_;
};

}  // namespace frontend
