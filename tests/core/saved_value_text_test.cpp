// A label bound to the saved keys shows their value as soon as it is shown and every frame after,
// and writes its text only when the value changes.
#include "core/saved_keys.hpp"
#include "core/saved_value_text.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"

#include <gtest/gtest.h>

namespace {

namespace keys = core::keys;

TEST(SavedValueText, ShowsTheKeyFromTheStartAndFollowsIt) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  keys::kGold.write(engine.prefs(), 1200);
  const struct {
    const char* name;
    core::SavedValueText::Source source;
    const char* first;
    const char* after;  // once "gold" is 35 and "Grenade" 8
  } cases[] = {
      {"Plain", core::show_plain(keys::kGold), "1200", "35"},
      {"Grouped", core::show_grouped(keys::kGold), "1,200", "35"},
      {"Between", core::show_between("You Have ", keys::kGrenade, " Grenades"), "You Have 0 Grenades",
       "You Have 8 Grenades"},
  };
  std::vector<engine::Text*> labels;
  for (const auto& c : cases) {
    auto& label = engine.create_entity(c.name).add<engine::Text>();
    label.text = "stale";
    core::SavedValueText::bind(label, c.source);
    EXPECT_EQ(label.text, c.first) << c.name << ": right away, no stale copy";
    labels.push_back(&label);
  }
  keys::kGold.write(engine.prefs(), 35);
  keys::kGrenade.write(engine.prefs(), 8);
  runner.step();
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text, cases[i].after) << cases[i].name;

  // A hidden label catches up the moment it is shown again.
  labels[0]->entity().set_active(false);
  keys::kGold.write(engine.prefs(), 7);
  runner.step();
  EXPECT_EQ(labels[0]->text, "35");
  labels[0]->entity().set_active(true);
  EXPECT_EQ(labels[0]->text, "7");
}

}  // namespace
