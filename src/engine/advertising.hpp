#pragma once
// The advertising service: rewarded videos by placement, behind one provider interface.
//
// The game asks the service whether a placement is ready, takes the placement's content and
// shows it; the end of a show (finished, skipped, failed) always comes back through the main
// loop, in the service's before_frame() of a later frame, never from inside `show`. Only one show
// runs at a time.
//
// Two providers come with the engine: `HouseAdProvider` plays the game's own five-second clip
// (skippable after three seconds, real time, so it plays while the game is paused); something in
// the scene draws it from the provider's clock. `ScriptedAdProvider` is told by a test what to
// answer. A platform provider for a real network is a third implementation of `AdProvider`.
#include "engine/subsystem.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

/// How a show ended.
enum class ShowResult { Finished, Skipped, Failed };
std::string_view show_result_name(ShowResult result);

/// What a ready placement holds.
struct AdContent {
  std::string placement;
  /// False when the placement holds something that cannot be shown as an ad.
  bool is_showable_ad = true;
};

/// One advertising back end.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual std::string_view provider_name() const = 0;
  /// The platform can show ads at all.
  virtual bool is_supported() const { return true; }
  virtual void initialize(std::string_view game_id, bool test_mode) = 0;
  virtual bool is_initialized() const = 0;
  /// A video for `placement` can be shown now (never while another show runs).
  virtual bool is_ready(std::string_view placement) const = 0;
  /// The placement's content, or nothing when it is not ready.
  virtual std::optional<AdContent> content(std::string_view placement) const = 0;
  /// Starts showing `content`; answers false (nothing started) when it cannot.
  virtual bool begin_show(const AdContent& content) = 0;
  virtual bool is_showing() const = 0;
  /// Moves a running show on by `real_seconds`; answers its result once it has ended.
  virtual std::optional<ShowResult> poll(double real_seconds) = 0;
};

/// The game's own clip: 5 s, skippable after 3 s (a skip reports Skipped), counted in real time.
class HouseAdProvider final : public AdProvider {
 public:
  static constexpr double kClipSeconds = 5.0;
  static constexpr double kSkippableAfterSeconds = 3.0;

  std::string_view provider_name() const override { return "house"; }
  void initialize(std::string_view game_id, bool test_mode) override;
  bool is_initialized() const override { return initialized_; }
  bool is_ready(std::string_view placement) const override;
  std::optional<AdContent> content(std::string_view placement) const override;
  bool begin_show(const AdContent& content) override;
  bool is_showing() const override { return showing_; }
  std::optional<ShowResult> poll(double real_seconds) override;

  /// Real seconds into the running clip (0 when none runs).
  double elapsed() const { return elapsed_; }
  double remaining() const;
  bool can_skip() const { return showing_ && elapsed_ >= kSkippableAfterSeconds; }
  /// The player skips; ignored before the skip is allowed. Answers whether it was taken.
  bool skip();
  const std::string& placement() const { return placement_; }

 private:
  bool initialized_ = false;
  bool showing_ = false;
  bool skipped_ = false;
  double elapsed_ = 0.0;
  std::string placement_;
};

/// A provider for tests: readiness, content and results are whatever the test says.
class ScriptedAdProvider final : public AdProvider {
 public:
  std::string_view provider_name() const override { return "scripted"; }
  bool is_supported() const override { return supported_; }
  void initialize(std::string_view game_id, bool test_mode) override;
  bool is_initialized() const override { return initialized_; }
  bool is_ready(std::string_view placement) const override;
  std::optional<AdContent> content(std::string_view placement) const override;
  bool begin_show(const AdContent& content) override;
  bool is_showing() const override { return showing_; }
  std::optional<ShowResult> poll(double real_seconds) override;

  void set_supported(bool supported) { supported_ = supported; }
  void set_ready(bool ready) { ready_ = ready; }
  /// False: the placement's content is not a showable ad.
  void set_showable(bool showable) { showable_ = showable; }
  /// The results of the next shows, in order; a show with none queued waits for `finish_show`.
  void queue_results(std::initializer_list<ShowResult> results);
  /// Ends the running show with `result` (reported on the next frame).
  void finish_show(ShowResult result);

  int show_count() const { return show_count_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }

 private:
  bool supported_ = true;
  bool initialized_ = false;
  bool ready_ = true;
  bool showable_ = true;
  bool showing_ = false;
  std::optional<ShowResult> ended_;
  std::deque<ShowResult> queued_;
  int show_count_ = 0;
  std::string game_id_;
  bool test_mode_ = false;
};

/// The engine's advertising service.
class AdvertisingService final : public Subsystem {
 public:
  using Report = std::function<void(ShowResult)>;

  explicit AdvertisingService(Engine& engine);
  /// The engine's service, added with a HouseAdProvider when it has none yet.
  static AdvertisingService& of(Engine& engine);

  /// Replaces the provider (a running show is dropped without a report). Null is ignored.
  void set_provider(std::unique_ptr<AdProvider> provider);
  AdProvider& provider() const { return *provider_; }
  /// The provider as `T`, or null when it is another kind.
  template <typename T>
  T* provider_as() const { return dynamic_cast<T*>(provider_.get()); }

  bool is_supported() const { return provider_->is_supported(); }
  void initialize(std::string_view game_id, bool test_mode);
  bool is_initialized() const { return provider_->is_initialized(); }
  bool is_ready(std::string_view placement) const;
  std::optional<AdContent> content(std::string_view placement) const;
  /// Shows `content`; `report` hears the result on a later frame, exactly once. Answers false
  /// (and never reports) when the content is not a showable ad, a show runs already, or the
  /// provider refuses.
  bool show(const AdContent& content, Report report);
  bool is_showing() const { return provider_->is_showing(); }

  void before_frame() override;

 private:
  Engine& engine_;
  std::unique_ptr<AdProvider> provider_;
  Report report_;
  bool awaiting_report_ = false;
};

}  // namespace engine
