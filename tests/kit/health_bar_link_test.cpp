// The named-field link a health bar reads its character's health through.
#include "engine/engine.hpp"
#include "kit/remote_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Exposes fields by name and reads or writes them through float and int links, which convert
// between the field's type and their own. The fighter registers two plain members and one computed
// value; a link finds its field by name and falls back to zero when there is none. The tests cover
// conversion, missing or destroyed components, read-only fields and numbers an int cannot hold.
class Fighter : public engine::Component, public kit::RemoteFieldSource {
 public:
  Fighter() {
    expose_field("Health", Health);
    expose_field("Armour", Armour);
    // The empty setter makes the field read-only; its value is worked out on each read, 75.5 * 0.5
    // = 37.75.
    expose_field("Shield", [this] { return Health * 0.5; }, {});
  }
  float Health = 75.5f;
  int Armour = 30;
};

// A component that exposes nothing.
class Crate : public engine::Component {};

// One field read through both link types; the int link drops the fraction, so 37.75 gives 37.
struct ReadCase {
  const char* name;
  const char* field;
  float as_float;
  int as_int;
};

class LinkRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  // Declared before the fighter, which is created from it.
  engine::Engine engine;
  Fighter& fighter = engine.create_entity("Fighter").add<Fighter>();
};

TEST_P(LinkRead, ReadsTheFieldOrZero) {
  const ReadCase& c = GetParam();
  EXPECT_FLOAT_EQ(kit::RemoteFloatHealth(&fighter, c.field).Get(), c.as_float);
  EXPECT_EQ(kit::RemoteIntHealth(&fighter, c.field).Get(), c.as_int);
}

INSTANTIATE_TEST_SUITE_P(Fields, LinkRead,
                         ::testing::Values(ReadCase{"FloatField", "Health", 75.5f, 75},
                                           ReadCase{"IntField", "Armour", 30.0f, 30},
                                           ReadCase{"ComputedField", "Shield", 37.75f, 37},
                                           ReadCase{"MissingField", "Stamina", 0.0f, 0},
                                           ReadCase{"NamesAreCaseSensitive", "health", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HealthBarLink, AMissingOrGoneComponentReadsZeroAndIgnoresWrites) {
  engine::Engine engine;
  auto& crate = engine.create_entity("Crate").add<Crate>();
  kit::RemoteFloatHealth none;
  EXPECT_FLOAT_EQ(none.Get(), 0.0f);
  none.Set(5.0f);
  EXPECT_FALSE(none.IsLinked());

  // The crate is a live component but no field source, so the link acts as if it had no target.
  kit::RemoteFloatHealth no_fields(&crate, "Health");
  EXPECT_FLOAT_EQ(no_fields.Get(), 0.0f);
  no_fields.Set(5.0f);
  EXPECT_FALSE(no_fields.IsLinked());

  engine::Entity& object = engine.create_entity("Fighter");
  kit::RemoteFloatHealth gone(&object.add<Fighter>(), "Health");
  EXPECT_TRUE(gone.IsLinked());
  engine.destroy(object);
  // Lets the destruction finish, so the link now refers to a component that is gone.
  engine.step_frame(0.02f);
  EXPECT_FLOAT_EQ(gone.Get(), 0.0f);
  gone.Set(1.0f);  // must not touch freed memory
}

TEST(HealthBarLink, WritesSetExistingFieldsOnly) {
  engine::Engine engine;
  auto& fighter = engine.create_entity("Fighter").add<Fighter>();
  kit::RemoteFloatHealth(&fighter, "Health").Set(12.0f);
  EXPECT_FLOAT_EQ(fighter.Health, 12.0f);
  kit::RemoteFloatHealth(&fighter, "Armour").Set(7.9f);
  EXPECT_EQ(fighter.Armour, 7) << "an integer field truncates";
  kit::RemoteFloatHealth(&fighter, "Stamina").Set(3.0f);
  kit::RemoteFloatHealth(&fighter, "Shield").Set(3.0f);  // read-only: refused
  // Neither the unknown name nor the read-only field altered Health, from which Shield is
  // computed.
  EXPECT_FLOAT_EQ(fighter.Health, 12.0f);
  // Names come back in the order they were exposed, and the write to "Stamina" added none.
  EXPECT_EQ(fighter.remote_field_names(), (std::vector<std::string>{"Health", "Armour", "Shield"}));
}

TEST(HealthBarLink, ValuesAnIntegerCannotHoldAreRefusedOrSaturated) {
  engine::Engine engine;
  auto& fighter = engine.create_entity("Fighter").add<Fighter>();
  // Writing NaN leaves the old value in place, while reading NaN through an int link below gives
  // 0.
  kit::RemoteFloatHealth(&fighter, "Armour").Set(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(fighter.Armour, 30);
  kit::RemoteFloatHealth(&fighter, "Armour").Set(1e20f);
  EXPECT_EQ(fighter.Armour, std::numeric_limits<int>::max());

  fighter.Health = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(kit::RemoteIntHealth(&fighter, "Health").Get(), 0);
  // Far below the int range, so the read stops at the lowest int; the write of 1e20 above stops at
  // the highest in the same way.
  fighter.Health = -1e30f;
  EXPECT_EQ(kit::RemoteIntHealth(&fighter, "Health").Get(), std::numeric_limits<int>::lowest());
}

}  // namespace
