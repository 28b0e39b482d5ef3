#pragma once
// What the game asks of the device it runs on: memory, network, the browser and mail program,
// and the screen settings that the client applies.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, ViaLocalArea, ViaCarrier };

/// Screen orientations. `AutoRotation` means "follow the device among the allowed orientations".
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The device service. The screen settings are plain values kept here; the client reads them
/// after the frame and applies them to the window or the phone.
class Device {
 public:
  virtual ~Device() = default;

  /// Physical memory in megabytes (0 when it cannot be found out; the error is logged).
  virtual int memory_megabytes() const = 0;
  virtual NetworkReachability network_reachability() const = 0;

  /// Opens `url` with the platform's handler. Only http, https and mailto addresses are accepted;
  /// any other (or a malformed one) is refused with a logged error. Returns false when refused or
  /// when the handler could not be started.
  bool open_url(std::string_view url);

  /// Opens an e-mail draft to `to` with the subject and body filled in (through `mailto_url`).
  bool open_mail_draft(std::string_view to, std::string_view subject, std::string_view body);

  void set_keep_screen_awake(bool awake) { keep_screen_awake_ = awake; }
  bool keep_screen_awake() const { return keep_screen_awake_; }

  void set_orientation(ScreenOrientation orientation) { orientation_ = orientation; }
  ScreenOrientation orientation() const { return orientation_; }

  /// Whether `AutoRotation` may turn the screen to `which` (one of the four real orientations).
  void set_auto_rotation_allowed(ScreenOrientation which, bool allowed);
  bool auto_rotation_allowed(ScreenOrientation which) const;

 protected:
  /// Hands an address that passed the checks to the platform.
  virtual bool launch_url(const std::string& url) = 0;

 private:
  bool keep_screen_awake_ = false;
  // The build's settings: landscape, either way round.
  ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
  bool auto_rotation_allowed_[4] = {false, false, true, true};
};

/// Why `url` may not be opened, or nothing when it may: the scheme must be http, https or mailto
/// (any case), http(s) must name a host ("scheme://..."), and no spaces or control characters.
std::optional<std::string> url_refusal(std::string_view url);

/// A mailto: address (RFC 6068) for a draft. The subject and body are UTF-8 and percent-encoded
/// byte by byte (spaces as %20, line breaks as %0D%0A); the recipient keeps '@' and ','.
/// Empty subject or body are left out.
std::string mailto_url(std::string_view to, std::string_view subject, std::string_view body);

}  // namespace engine
