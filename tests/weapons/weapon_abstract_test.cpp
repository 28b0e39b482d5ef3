/*
 * Checks that a weapon catalogue survives the way from memory to XML text and back, and then
 * through the data folder. The first tests use small catalogues and XML snippets to pin the
 * written layout, the tolerance for missing and unknown elements, and the error messages. Next the
 * shipped resource is parsed and held to the store's rules on ids, prices and starting equipment.
 * The last tests work in a temporary folder, where the first load seeds the file from the resource
 * and later loads read what was saved.
 */
#include "core/weapon_abstract.hpp"

#include "core/saved_keys.hpp"
#include "economy/price_table.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"
#include "core/weapon_catalogue.hpp"

#include "support/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace weapons {
namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;
using ::testing::HasSubstr;

using test_support::TempDir;

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons need. A
// file that cannot be opened gives an empty string and no error, so it shows up as a failed
// comparison.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string shipped_resource() { return engine::TextResources().load_text("Weapon").value(); }

// A record with every field away from its default, told apart by `n`.
Weapons record(int n) {
  // The flags follow n: record(6) is equipped and upgradeable but not bought, record(5) is bought
  // alone. Values such as 1e-07 and 0.1f * n need an exponent or many digits, so a writer that
  // rounds floats would break the round trip.
  return Weapons{.Name = "Gun " + std::to_string(n),
                 .Class = "Class " + std::to_string(n),
                 .Type = "Type " + std::to_string(n),
                 .powerScale = "1." + std::to_string(n),
                 .currentPower = 10 + n,
                 .maxPower = 100 + n,
                 .damage = 22.5f + n,
                 .range = 0.1f * n,
                 .mobility = 1e-07f,
                 .accuracy = 119.75f,
                 .ammo_Capacity = 300.0f - n,
                 .equiped = n % 2 == 0,
                 .Upgradeable = n % 3 == 0,
                 .buy = n % 2 == 1,
                 .price = 1250 * n,
                 .id = n};
}

TEST(WeaponAbstractTest, RoundTripKeepsAllSixteenFieldsAndTheGroupOrder) {
  WeaponAbstract catalogue;
  int n = 1;
  for (auto* group : {&catalogue.weapons.meleeWeapons, &catalogue.weapons.pistolWeapons,
                      &catalogue.weapons.rifleWeapons, &catalogue.weapons.miniWeapons,
                      &catalogue.weapons.shotWeapons, &catalogue.weapons.sniperWeapons}) {
    // n runs from 1 to 12, two to a group in the order listed: melee gets 1 and 2, pistols 3 and
    // 4, rifles 5 and 6. No two records are equal, so a swap within or between groups fails the
    // comparison.
    group->push_back(record(n++));
    group->push_back(record(n++));
  }
  const WeaponAbstract back = WeaponAbstract::from_xml(catalogue.to_xml());
  EXPECT_EQ(back, catalogue);
  EXPECT_EQ(back.weapons.rifleWeapons[1].Name, "Gun 6");  // the second rifle is still the second
}

TEST(WeaponAbstractTest, LayoutAsWritten) {
  WeaponAbstract catalogue;
  Weapons knife = record(0);
  // The final letter is written as \x61 because a plain "a" is a hex digit and would be taken into
  // the escape before it. The two bytes of the accented letter become one question mark, not two.
  knife.Name = "Cuchillo pe\xC3\xB1\x61";  // non-ASCII is stored as "?"
  knife.Type = "";
  knife.damage = 0.5f;
  catalogue.weapons.meleeWeapons.push_back(knife);
  catalogue.weapons.sniperWeapons.push_back(record(9));
  const std::string text = catalogue.to_xml();
  // The four empty groups between melee and sniper write nothing, so this part ends with just the
  // indent of the Sniper element. An empty Type becomes a self-closing element.
  EXPECT_EQ(text.substr(0, text.find("<Sniper>")),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<WeaponStore xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Weapons>\n"
            "    <Melee>\n"
            "      <Name>Cuchillo pe?a</Name>\n"
            "      <Class>Class 0</Class>\n"
            "      <Type />\n"
            "      <PowerFactor>1.0</PowerFactor>\n"
            "      <CurrentPower>10</CurrentPower>\n"
            "      <MaxPower>100</MaxPower>\n"
            "      <Damage>0.5</Damage>\n"
            "      <Range>0</Range>\n"
            "      <Mobility>1e-07</Mobility>\n"
            "      <Accuracy>119.75</Accuracy>\n"
            "      <MagazineSize>300</MagazineSize>\n"
            "      <Equiped>true</Equiped>\n"
            "      <Upgradeable>true</Upgradeable>\n"
            "      <Bought>false</Bought>\n"
            "      <Price>0</Price>\n"
            "      <id>0</id>\n"
            "    </Melee>\n"
            "    ");
  EXPECT_THAT(text, HasSubstr("      <Range>0.90000004</Range>\n"));  // 0.1f * 9, shortest exact form
  EXPECT_THAT(text, ::testing::EndsWith("    </Sniper>\n  </Weapons>\n</WeaponStore>\n"));
}

TEST(WeaponAbstractTest, MissingElementsAreZeroAndUnknownOnesSkipped) {
  // Spaces round a number are ignored, and 1 is read as true. The unknown Laser between the two
  // rifles neither ends their group nor takes up a place in it.
  const WeaponAbstract catalogue = WeaponAbstract::from_xml(
      "<?xml version=\"1.0\"?>\n<WeaponStore><Weapons>\n"
      "  <Rifle><Name>A</Name><Scope>4x</Scope><Damage> 26 </Damage></Rifle>\n"
      "  <Laser><Name>ignored</Name></Laser>\n"
      "  <Rifle><Bought>1</Bought></Rifle>\n"
      "</Weapons><Extra/></WeaponStore>");
  ASSERT_EQ(catalogue.weapons.rifleWeapons.size(), 2u);
  EXPECT_EQ(catalogue.weapons.rifleWeapons[0], (Weapons{.Name = "A", .damage = 26.0f}));
  EXPECT_EQ(catalogue.weapons.rifleWeapons[1], (Weapons{.buy = true}));
  EXPECT_TRUE(catalogue.weapons.meleeWeapons.empty());
  EXPECT_EQ(WeaponAbstract::from_xml("<WeaponStore/>"), WeaponAbstract{});
}

TEST(WeaponAbstractTest, BadInputIsAClearError) {
  struct BadCase {
    const char* text;
    const char* message;
  };
  // Record numbers count from 1 within a group, so the empty Pistol is record 1 and the bad one
  // record 2. A decimal comma is refused, not read as 1, and 99999999999 is beyond a 32-bit int,
  // whose top is 2147483647.
  const BadCase cases[] = {
      {"<WeaponStore><Weapons><Pistol/><Pistol><Damage>1,5</Damage></Pistol></Weapons></WeaponStore>",
       "Weapons.xml, Pistol record 2: element <Damage> in <Pistol> holds \"1,5\", which is not a number"},
      {"<WeaponStore><Weapons><Mini><Equiped>yes</Equiped></Mini></Weapons></WeaponStore>",
       "element <Equiped> in <Mini> holds \"yes\""},
      {"<WeaponStore><Weapons><Mini><id>99999999999</id></Mini></Weapons></WeaponStore>",
       "element <id> in <Mini>"},
      {"<Missions/>", "root element is <Missions>, expected <WeaponStore>"},
      {"<WeaponStore><Weapons>", "Weapons.xml: not well-formed XML"},
  };
  for (const BadCase& c : cases) {
    try {
      WeaponAbstract::from_xml(c.text);
      ADD_FAILURE() << c.text;
    } catch (const core::DocumentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

// ---- the shipped seed ---------------------------------------------------------------------------

TEST(WeaponResourceTest, SeedHasTheStoreWeaponsAndRoundTripsByteForByte) {
  const std::string text = shipped_resource();
  const WeaponAbstract catalogue = WeaponAbstract::from_xml(text, "Weapon resource");
  // Holds while the resource is in the exact form that to_xml writes, so a hand edit with other
  // spacing or number forms fails here even if its values are right.
  EXPECT_EQ(catalogue.to_xml(), text);

  struct Group {
    WeaponKind kind;
    std::vector<int> ids;
  };
  const Group groups[] = {{WeaponKind::Melee, {7}},     {WeaponKind::Pistol, {5, 6}}, {WeaponKind::Rifle, {1, 2}},
                          {WeaponKind::Mini, {10, 11}}, {WeaponKind::ShotGun, {3, 4}}, {WeaponKind::Sniper, {8, 9}}};
  std::set<std::string> names;
  for (const Group& group : groups) {
    const std::vector<Weapons>& records = records_of(catalogue.weapons, group.kind);
    std::vector<int> ids;
    for (const Weapons& w : records) {
      SCOPED_TRACE(w.Name);
      ids.push_back(w.id);
      names.insert(w.Name);
      EXPECT_FALSE(w.Name.empty());
      // Every statistic fits its store bar.
      EXPECT_GT(w.damage, 0.0f);
      EXPECT_LE(w.damage, 200.0f);
      for (float stat : {w.range, w.mobility, w.accuracy}) {
        EXPECT_GT(stat, 0.0f);
        EXPECT_LE(stat, 120.0f);
      }
      EXPECT_GE(w.ammo_Capacity, 0.0f);
      EXPECT_LE(w.ammo_Capacity, 300.0f);
      EXPECT_EQ(w.buy, w.price == 0);  // owned exactly when free
      EXPECT_TRUE(!w.equiped || w.buy);
    }
    EXPECT_EQ(ids, group.ids);
  }
  // One melee weapon and two in each of the other five groups make 11; a set drops repeats, so a
  // shared name would leave fewer.
  EXPECT_EQ(names.size(), 11u);

  // The store only offers the first Mini and the first Pistol for equipping, so the seed owns and
  // equips them, and nothing else.
  const WeaponsType& w = catalogue.weapons;
  EXPECT_TRUE(w.miniWeapons[0].buy && w.miniWeapons[0].equiped);
  EXPECT_TRUE(w.pistolWeapons[0].buy && w.pistolWeapons[0].equiped);
  int equipped = 0;
  for (WeaponKind kind : {WeaponKind::Melee, WeaponKind::Pistol, WeaponKind::Rifle, WeaponKind::Mini,
                          WeaponKind::ShotGun, WeaponKind::Sniper}) {
    for (const Weapons& r : records_of(w, kind)) equipped += r.equiped;
  }
  EXPECT_EQ(equipped, 2);
  // With just a Mini and a pistol equipped, Primary gives the Mini's id 10 and Support the
  // pistol's id 5, while Secondary has nothing equipped and falls back to the default.
  EXPECT_EQ(gun_manager_gun_id(w, LoadoutGroup::Primary), 10);
  EXPECT_EQ(gun_manager_gun_id(w, LoadoutGroup::Secondary), kDefaultSecondaryGunID);
  EXPECT_EQ(gun_manager_gun_id(w, LoadoutGroup::Support), 5);
  // The seed sells every gun at its list price, the one a rental restores when it ends.
  for (int p = 0; p < economy::kStoreWeaponCount; ++p)
    EXPECT_EQ(economy::store_record(catalogue, p)->price, economy::list_price(p)) << p;
}

// ---- load and save through the store ------------------------------------------------------------

struct WeaponInstall : ::testing::Test {
  // The order of these members matters, as later ones are built from earlier ones: data from temp,
  // file from data, store from temp and data. Prefs live in memory, so each test starts as a first
  // run.
  TempDir temp{"graylock-weapons"};
  fs::path data = temp.path() / "data";
  fs::path file = data / "Weapons.xml";
  core::DataFileStore store{{.filesystem_root = temp.path() / "root", .platform_data_path = data}};
  std::unique_ptr<engine::Prefs> prefs = engine::make_memory_prefs();
  engine::TextResources resources;
};

TEST_F(WeaponInstall, FirstRunSeedsOnceThenReadsTheFile) {
  ASSERT_EQ(keys::kFirstXML3.read(*prefs), 0);
  const WeaponAbstract first = load_weapon_catalogue(store, *prefs, resources);
  EXPECT_EQ(first, WeaponAbstract::from_xml(shipped_resource()));
  EXPECT_EQ(keys::kFirstXML3.read(*prefs), 1);
  EXPECT_EQ(read_file(file), shipped_resource());

  WeaponAbstract changed = first;
  changed.weapons.rifleWeapons[1].buy = true;
  changed.weapons.rifleWeapons[1].price = 0;
  ASSERT_TRUE(equip_in_group(changed.weapons, {WeaponKind::Rifle, 1}));
  save_weapon_catalogue(store, changed);
  // The flag is now 1, so this load must read the saved file; seeding again would undo the
  // purchase. The save kept the file it replaced as the backup, which therefore still holds the
  // seed.
  EXPECT_EQ(load_weapon_catalogue(store, *prefs, resources), changed);
  EXPECT_EQ(read_file(core::DataFileStore::backup_path(file)), shipped_resource());
}

TEST_F(WeaponInstall, NonAsciiNamesAreStoredAsQuestionMarks) {
  WeaponAbstract catalogue = load_weapon_catalogue(store, *prefs, resources);
  // The accented letter takes two bytes and the tick three, yet each is stored as one question
  // mark. Loading gives back the stored form, so the full name does not survive a save.
  catalogue.weapons.meleeWeapons[0].Name = "K\xC3\xA4mpfer \xE2\x9C\x93";
  save_weapon_catalogue(store, catalogue);
  EXPECT_EQ(load_weapon_catalogue(store, *prefs, resources).weapons.meleeWeapons[0].Name, "K?mpfer ?");
}

}  // namespace
}  // namespace weapons
