/*
 * Plays one mission slot, chosen through the environment, and prints what the autoplay player sees
 * and does along the way. It is meant for reading by eye: the one assertion is that the main menu
 * comes up, and the mission's outcome is printed rather than checked. Progress is written to the
 * saves before play starts, and from then on a hook that runs after each frame does the printing.
 * Further environment variables switch on the traces of contacts, aim and bullets, while a short
 * status line comes out regardless.
 */
#include "frontend/autoplay_fixture.hpp"

#include "kit/kv_auto_fire.hpp"
#include "engine/camera/camera.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "agents/enemy_agent_health.hpp"
#include "weapons/kv_bullet.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"
#include <chrono>
#include <cstdio>

namespace autoplay_test {
namespace {

TEST(AutoplayScratch, SlotFromEnv) {
  TempDir dir;
  Game game(dir.path());
  const char* slot_text = std::getenv("AP_SLOT");
  // Text that is not a number gives 0, the same slot as leaving the variable unset.
  const int slot = slot_text ? std::atoi(slot_text) : 0;
  game.engine().load_scene(scenes::kStartup);
  ASSERT_TRUE(game.runner().run_until([&] { return game.scene() == scenes::kMainMenu; }, 2000));
  if (slot > 0) {
    // The chosen slot is included: for slot 5 this opens 0 to 5 and sets "nextLevel" to 6.
    for (int i = 0; i <= slot; ++i) keys::levelUnlocked(i).write(game.prefs(), 1);
    keys::kNextLevel.write(game.prefs(), slot + 1);
    // The menu on screen was loaded before these saves were written, so it is loaded again.
    game.engine().load_scene(scenes::kMainMenu);
  }
  AutoplayOptions options = fight_slot(slot);
  // Taken after the start-up, so the frame rate printed at the end leaves the loading out.
  const auto t0 = std::chrono::steady_clock::now();
  long long last_print = 0;
  RoadLimits limits;
  limits.after_frame = [&] {
    const long long f = game.runner().frames_run();
    // Being set is what counts, so a value of 0 turns the trace on too.
    if (std::getenv("AP_TRACE") && game.scene() == scenes::kGamePlay && f % 15 == 0) {
      auto* p = AutoplayPlayer::of(game.engine());
      auto* sensor = game.engine().find_object_of_type<kit::kv_AutoFire>(true);
      auto* cam = engine::Camera::main(game.engine());
      int vis = 0;
      std::string ts;
      for (const auto& c : p->combat().sight().contacts()) {
        if (c.visible && !c.down) ++vis;
        char b[128];
        auto* h = c.body ? c.body->get_component<agents::EnemyAgentHealth>() : nullptr;
        // snprintf cuts a long name off at the buffer's end. A contact without a body or a health
        // component shows -1 for its health.
        std::snprintf(b, sizeof b, " [%s d=%.0f v=%d dn=%d ls=%.1f hp=%.0f]", c.body ? c.body->name.c_str() : "-", c.distance, c.visible, c.down, c.last_seen, h ? h->Health : -1.0f);
        ts += b;
      }
      auto* pl = game.engine().find_with_tag("Player");
      glm::vec3 pos = pl ? pl->transform().position() : glm::vec3(0);
      // Here "?" means that the HUD text was not found and -1 that there is no sensor. The
      // temporary strings behind c_str() live until the whole call is over.
      std::printf("t=%.2f gun=%s hp=%s ammo=%s vis=%d sensor(en=%d hit=%d wait=%.2f) pos=(%.1f,%.1f,%.1f) fwd=(%.2f,%.2f,%.2f)%s\n", game.engine().time().time(), p->view().text("GunName").value_or("?").c_str(),
                  p->view().text("Value", "PlayerHealth").value_or("?").c_str(), p->view().text("AmmoText").value_or("?").c_str(), vis,
                  sensor ? sensor->is_active_and_enabled() : -1, sensor ? sensor->HitSome : -1, sensor ? sensor->waitTime : -1.0f,
                  pos.x, pos.y, pos.z, cam ? cam->transform().forward().x : 0.f, cam ? cam->transform().forward().y : 0.f, cam ? cam->transform().forward().z : 0.f, ts.c_str());
    }
    if (std::getenv("AP_RAY") && game.scene() == scenes::kGamePlay) {
      auto* cam = engine::Camera::main(game.engine());
      const double t = game.engine().time().time();
      // The variable holds a start time in game seconds, and the window lasts four: 12 prints the
      // frames between 12 and 16.
      if (cam && t > std::atof(std::getenv("AP_RAY")) && t < std::atof(std::getenv("AP_RAY")) + 4) {
        auto hit = engine::Physics::of(game.engine()).raycast(cam->transform().position(), cam->transform().forward(), 200.0f, kit::kAimRayLayers, engine::QueryTriggers::Ignore);
        auto* sensor = game.engine().find_object_of_type<kit::kv_AutoFire>(true);
        auto* p = AutoplayPlayer::of(game.engine());
        std::string near;
        for (const auto& c : p->combat().sight().contacts()) if (c.visible) {
          glm::vec3 to = c.aim_point - cam->transform().position();
          // Angle in degrees between the view direction and the contact's aim point. Rounding can
          // push the dot product of two unit vectors slightly past 1, where acos gives NaN, hence
          // the clamp.
          float ang = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), cam->transform().forward()), -1.0f, 1.0f)));
          char b[96]; std::snprintf(b, sizeof b, " err=%.2f clear=%d", ang, c.clear_shot); near += b;
        }
        std::printf("  ray t=%.3f -> %s/%s d=%.1f wait=%.2f hit=%d%s\n", t, hit && hit->object ? hit->object->name.c_str() : "-", hit && hit->object ? hit->object->tag.c_str() : "", hit ? hit->distance : -1.f, sensor ? sensor->waitTime : -1.f, sensor ? sensor->HitSome : -1, near.c_str());
      }
    }
    if (std::getenv("AP_BULLETS") && game.scene() == scenes::kGamePlay) {
      for (auto* b : game.engine().find_objects_of_type<weapons::kv_Bullet>()) {
        if (b->hasHit) continue;
        const glm::vec3 at = b->transform().position();
        // The ray ahead of the bullet follows the sum of both vectors, and that sum is what gets
        // printed as v.
        const glm::vec3 v = b->velocity + b->direction;
        auto hit = engine::Physics::of(game.engine()).raycast(at, glm::normalize(v), 40.0f, kit::kBulletHittableLayers, engine::QueryTriggers::Ignore);
        std::printf("  bullet t=%.2f at=(%.2f,%.2f,%.2f) v=(%.1f,%.1f,%.1f) -> %s tag=%s d=%.2f\n", game.engine().time().time(), at.x, at.y, at.z, v.x, v.y, v.z,
                    hit && hit->object ? hit->object->name.c_str() : "nothing", hit && hit->object ? hit->object->tag.c_str() : "", hit ? hit->distance : -1.0f);
      }
    }
    // Counts from the last print and in any scene, so a run held up in the menus shows as well.
    if (f - last_print >= 600) {
      last_print = f;
      auto* p = AutoplayPlayer::of(game.engine());
      std::printf("t=%.1f scene=%s taps=%d engaged=%d sig=%s\n", game.engine().time().time(), game.scene().c_str(),
                  p->taps(), p->combat().targets_engaged(), p->view().signature().substr(0, 120).c_str());
    }
    return false;
  };
  const RoadResult result = game.play(options, limits);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("state=%d message=%s frames=%lld game=%.1f wall=%.1f fps=%.0f\n", static_cast<int>(result.state),
              result.message.c_str(), result.frames, result.game_seconds, wall, result.frames / wall);
  for (const auto& r : result.reports) std::printf("%s\n", frontend::autoplay::to_json_line(r).c_str());
}

}  // namespace
}  // namespace autoplay_test
