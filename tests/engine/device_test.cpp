/*
 * Checks what a device offers the game: opening addresses and mail drafts, memory size, network
 * state and screen settings. The desktop device gets a recording opener, so most address tests
 * start no program and can inspect the exact arguments. Mail drafts go through the same address
 * opener. Parsing and network rules are tested as plain functions on made-up input, and the fake
 * device holds values that a test sets.
 */
#include "engine/desktop_device.hpp"
#include "engine/fake_device.hpp"
#include "engine/log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::NetworkReachability;
using engine::ScreenOrientation;

// A desktop device whose opener only records the argument vectors it was given.
struct RecordingDesktop {
  std::vector<std::vector<std::string>> launches;
  // Read at each launch, so a test can change it after the device has been built.
  bool launch_succeeds = true;
  // The lambda keeps a pointer to this object, so the struct must stay where it was built: a
  // copy's device would still record into the original.
  engine::DesktopDevice device{[this](const std::vector<std::string>& arguments) {
    launches.push_back(arguments);
    return launch_succeeds;
  }};
};

TEST(DeviceUrls, AcceptsOnlyWebAndMailAddresses) {
  // Schemes match in any case, but "://" and a host are required for web addresses. "--help" has
  // to be refused because the opener could read it as an option, and spaces or line breaks are
  // refused anywhere in the address.
  const struct { const char* url; bool accepted; } cases[] = {
      {"https://example.com/store?id=com.graylock.operative", true},
      {"HTTP://example.com", true},
      {"mailto:support@example.com?subject=Hi", true},
      {"", false},
      {"example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"--help", false},
      {"http:/example.com", false},
      {"https:///path-only", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--version", false},
  };
  for (const auto& c : cases) {
    // A new device and log for each row, so that the counts and messages checked below come from
    // this address alone.
    RecordingDesktop desktop;
    engine::log::Capture log;
    EXPECT_EQ(desktop.device.open_url(c.url), c.accepted) << c.url;
    if (c.accepted) {
      // The address travels as one argument of its own, never through a shell.
      ASSERT_EQ(desktop.launches.size(), 1u);
      EXPECT_EQ(desktop.launches[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      EXPECT_TRUE(desktop.launches.empty()) << c.url;
      EXPECT_TRUE(log.contains("refused to open an address")) << c.url;
    }
  }
}

TEST(DeviceUrls, ReportsAnOpenerThatCouldNotStart) {
  RecordingDesktop desktop;
  desktop.launch_succeeds = false;
  // The address itself is fine; false here reports that the opener failed to start.
  EXPECT_FALSE(desktop.device.open_url("https://example.com"));
}

TEST(DeviceUrls, SpawnsProgramsWithoutAShell) {
  engine::log::Capture log;
  EXPECT_TRUE(engine::spawn_program({"true"}));
  // A shell would run this as two commands; as a program name it does not exist.
  EXPECT_FALSE(engine::spawn_program({"true; false"}));
  EXPECT_TRUE(log.contains("cannot start true; false"));
  // An empty list names no program, so it is refused.
  EXPECT_FALSE(engine::spawn_program({}));
}

TEST(MailDraft, PercentEncodesSubjectAndBody) {
  // '&', '=' and '+' in the text are escaped because they could otherwise be read as mail field
  // syntax. "\n", "\r\n" and a lone "\r" each become one %0D%0A, and the accented letter is
  // escaped byte by byte as UTF-8. Empty fields are left out, so a body without a subject follows
  // '?' directly. In the recipient '@' and ',' stay, while '?' and '=' are escaped so that they
  // cannot start a field.
  const struct { const char* to; const char* subject; const char* body; const char* url; } cases[] = {
      {"support@graylock.example", "Feedback: v1.0 & more?", "Line one\nLine two = 100% fun",
       "mailto:support@graylock.example?subject=Feedback%3A%20v1.0%20%26%20more%3F"
       "&body=Line%20one%0D%0ALine%20two%20%3D%20100%25%20fun"},
      {"a@b.example", "", "Caf\xC3\xA9\r\nok\r", "mailto:a@b.example?body=Caf%C3%A9%0D%0Aok%0D%0A"},
      {"a@b.example,c@d.example", "#1+2", "", "mailto:a@b.example,c@d.example?subject=%231%2B2"},
      {"odd?to=x@y.example", "", "", "mailto:odd%3Fto%3Dx@y.example"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::mailto_url(c.to, c.subject, c.body), c.url);
}

TEST(MailDraft, OpensThroughTheUrlOpener) {
  engine::FakeDevice device;
  EXPECT_TRUE(device.open_mail_draft("support@graylock.example", "Hi there", "Body"));
  // The fake refuses the same kind of address, and the refused one does not appear in
  // opened_urls().
  EXPECT_FALSE(device.open_url("file:///tmp/x"));
  EXPECT_EQ(device.opened_urls(),
            (std::vector<std::string>{"mailto:support@graylock.example?subject=Hi%20there&body=Body"}));
}

TEST(DeviceMemory, ReadsMemTotalInMegabytes) {
  // Kilobytes are divided by 1024 and rounded down: 2047999 / 1024 is just under 2000 and gives
  // 1999, while 2048000 gives exactly 2000. A missing line, a value that is no number or another
  // unit gives no result rather than 0.
  const struct { const char* text; std::optional<int> megabytes; } cases[] = {
      {"MemTotal:       16318412 kB\nMemFree:         1234 kB\n", 15935},
      {"MemFree: 1 kB\nMemTotal: 2047999 kB\n", 1999},
      {"MemTotal: 2048000 kB", 2000},
      {"MemFree: 1 kB\n", std::nullopt},
      {"MemTotal: lots kB\n", std::nullopt},
      {"MemTotal: 100 MB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::parse_meminfo_megabytes(c.text), c.megabytes) << c.text;
  // This one reads the real machine, so nothing more exact than a positive size can be expected.
  EXPECT_GT(engine::DesktopDevice().memory_megabytes(), 0);
}

TEST(DeviceNetwork, NeedsAnInterfaceBeyondLoopbackThatIsUpWithAnAddress) {
  using A = engine::InterfaceAddress;
  // The three flags stand for up, loopback and having a usable address, in that order. A single
  // entry must pass all three tests, so the last row counts because of its second entry, despite
  // the loopback beside it.
  const struct { std::vector<A> addresses; NetworkReachability expected; } cases[] = {
      {{}, NetworkReachability::NotReachable},
      {{A{true, true, true}}, NetworkReachability::NotReachable},                     // loopback only
      {{A{false, false, true}}, NetworkReachability::NotReachable},                   // cable pulled
      {{A{true, false, false}}, NetworkReachability::NotReachable},                   // link-local only
      {{A{true, true, true}, A{true, false, true}}, NetworkReachability::ViaLocalArea},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::reachability_of(c.addresses), c.expected);
}

TEST(FakeDevice, ReportsWhatTheTestSets) {
  engine::FakeDevice device;
  device.set_memory_megabytes(1999);
  device.set_network_reachability(NetworkReachability::ViaCarrier);
  EXPECT_EQ(device.memory_megabytes(), 1999);
  EXPECT_EQ(device.network_reachability(), NetworkReachability::ViaCarrier);
}

TEST(DeviceScreen, KeepsTheSettingsForTheClient) {
  engine::FakeDevice device;
  // The build's settings: awake off, landscape either way round.
  EXPECT_FALSE(device.keep_screen_awake());
  // AutoRotation leaves the choice to the allowed directions, which is why they are checked next
  // to it.
  EXPECT_EQ(device.orientation(), ScreenOrientation::AutoRotation);
  EXPECT_TRUE(device.auto_rotation_allowed(ScreenOrientation::LandscapeLeft));
  EXPECT_FALSE(device.auto_rotation_allowed(ScreenOrientation::Portrait));

  device.set_keep_screen_awake(true);
  // Forbidding one direction and fixing the orientation are separate settings; each is read back
  // on its own.
  device.set_auto_rotation_allowed(ScreenOrientation::LandscapeRight, false);
  device.set_orientation(ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(device.keep_screen_awake());
  EXPECT_FALSE(device.auto_rotation_allowed(ScreenOrientation::LandscapeRight));
  EXPECT_EQ(device.orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
