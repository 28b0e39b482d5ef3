// The lifecycle order of scene objects and components, stepped by hand without a window.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::Engine;
using engine::Entity;

// Logs every hook as "<object>.<hook>".
class Recorder : public Component {
 public:
  // Keeps a reference to the caller's log, so the log has to outlive the component.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void on_create() override { note("create"); }
  void on_enabled() override { note("enable"); }
  void on_disabled() override { note("disable"); }
  void on_start() override { note("start"); }
  void on_physics_step() override { note("fixed"); }
  void on_frame() override { note("update"); }
  void after_frame() override { note("late"); }
  void on_destroyed() override { note("destroy"); }
  void on_focus_lost() override { note("focus"); }

 private:
  // Puts the object's name in front, so hooks of several objects can share one log and still be
  // told apart: the entity "A" gives "A.create".
  void note(const char* hook) { log_.push_back(entity().name + "." + hook); }
  std::vector<std::string>& log_;
};

// Finds another object in on_create(): proves every object of its batch exists by then.
class FindsInAwake : public Component {
 public:
  explicit FindsInAwake(std::string other) : other_(std::move(other)) {}
  // The search runs once, inside the hook, and its answer is kept in found. A later search would
  // prove nothing, since the other object would exist by then anyway.
  void on_create() override { found = engine().find(other_) != nullptr; }
  bool found = false;
 private:
  std::string other_;
};

// Keeps the lines that end in the given hook, in their order. For "start", "C.start" stays and
// "C.update" goes; a line no longer than the hook itself is skipped.
std::vector<std::string> only(const std::vector<std::string>& log, const std::string& hook) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0) out.push_back(l);
  return out;
}

TEST(ObjectModel, SceneLoadAwakesEveryObjectBeforeAnyStart) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  FindsInAwake* finder = nullptr;
  // The function runs when the scene is loaded, not here, and it fills in finder through the
  // captured reference. finder is therefore null until load_scene() has run.
  engine.add_scene("MainMenu", [&](Engine& e) {
    auto& a = e.create_entity("A");
    finder = &a.add<FindsInAwake>("B");
    a.add<Recorder>(log);
    e.create_entity("B").add<Recorder>(log);
  });
  ASSERT_TRUE(engine.load_scene("MainMenu"));
  EXPECT_EQ(engine.active_scene().name(), "MainMenu");
  EXPECT_TRUE(finder->found);
  // Hooks go object by object: A is created and enabled before B is. Even so, A's on_create()
  // finds B, so the entities are built first and the hooks run afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"A.create", "A.enable", "B.create", "B.enable"}));

  engine.step_frame(0.02f);
  // Loading wrote the first four entries, so what follows them belongs to the first frame.
  const std::vector<std::string> first_frame(log.begin() + 4, log.end());
  // Within a frame the order is by phase and not by object: both start, then both take a physics
  // step, then both update, then both get the late hook. This frame of 0.02 seconds holds one
  // physics step.
  EXPECT_EQ(first_frame, (std::vector<std::string>{"A.start", "B.start", "A.fixed", "B.fixed", "A.update",
                                                   "B.update", "A.late", "B.late"}));
}

TEST(ObjectModel, InactiveObjectsAndDisabledComponentsGetNoFrames) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  auto& parent = engine.create_entity("P");
  auto& child = engine.create_entity("C", &parent);
  auto& rec = child.add<Recorder>(log);
  // Only the parent is switched off, but the child's component is disabled with it.
  parent.set_active(false);
  EXPECT_EQ(log, (std::vector<std::string>{"C.create", "C.enable", "C.disable"}));
  log.clear();

  engine.step_frame(0.02f);
  EXPECT_TRUE(log.empty());

  parent.set_active(true);
  // The component is switched off before a frame has run, so on_start() has still not been called.
  // Its start waits for the first frame in which it is enabled.
  rec.set_enabled(false);
  engine.step_frame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"C.enable", "C.disable"}));
  log.clear();

  rec.set_enabled(true);
  engine.step_frame(0.02f);
  // Only the start and update lines are picked out, because the log also holds the enabling and
  // the other hooks of the frame.
  EXPECT_EQ(only(log, "start"), std::vector<std::string>{"C.start"});
  EXPECT_EQ(only(log, "update"), std::vector<std::string>{"C.update"});
}

TEST(ObjectModel, AwakeWaitsForFirstActivation) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  auto& o = engine.create_entity("O");
  // The object is switched off before the component is added. In the other order on_create() would
  // run at once, as it does for an active object.
  o.set_active(false);
  o.add<Recorder>(log);
  EXPECT_TRUE(log.empty());
  o.set_active(true);
  EXPECT_EQ(log, (std::vector<std::string>{"O.create", "O.enable"}));
}

TEST(ObjectModel, DestructionIsDeferredToTheEndOfTheFrame) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  auto& parent = engine.create_entity("P");
  parent.add<Recorder>(log);
  engine.create_entity("C", &parent).add<Recorder>(log);
  engine::WeakRef<Entity> handle(&parent);
  // Gets the start hook and the first frame's hooks out of the way, so the log below holds the
  // teardown alone.
  engine.step_frame(0.02f);
  log.clear();

  engine.destroy(parent);
  EXPECT_TRUE(handle);  // still there until the frame ends
  // The object is no longer found by name as soon as it is marked for destruction, although the
  // reference to it still holds.
  EXPECT_EQ(engine.find("P"), nullptr);
  engine.step_frame(0.02f);
  EXPECT_FALSE(handle);
  // The child goes with its parent. Both are disabled before either is destroyed, and the parent
  // comes first each time.
  EXPECT_EQ(log, (std::vector<std::string>{"P.disable", "C.disable", "P.destroy", "C.destroy"}));
  EXPECT_EQ(engine.entity_count(), 0u);
}

TEST(ObjectModel, DelayedDestroyCountsGameTime) {
  Engine engine;
  engine::HeadlessRunner runner(engine, 1, 0.1f);
  engine::WeakRef<Entity> o(&engine.create_entity("Shell"));
  engine.destroy(*o, 0.5f);
  // Each step is 0.1 seconds long, so four steps reach 0.4 of the 0.5 second delay and the fifth
  // completes it.
  runner.step(4);
  EXPECT_TRUE(o);
  runner.step(1);
  EXPECT_FALSE(o);
}

TEST(ObjectModel, FindsByNameAndTagOnlyActiveObjects) {
  Engine engine;
  auto& cam = engine.create_entity("Camera");
  cam.tag = "MainCamera";
  auto& hidden = engine.create_entity("Hidden");
  hidden.tag = "Enemy";
  hidden.set_active(false);
  auto& enemy = engine.create_entity("Soldier");
  enemy.tag = "Enemy";
  auto& panel = engine.create_entity("Panel");
  auto& button = engine.create_entity("Button", &panel);

  EXPECT_EQ(engine.find("Camera"), &cam);
  EXPECT_EQ(engine.find("Hidden"), nullptr);
  EXPECT_EQ(engine.find_tagged("MainCamera"), &cam);
  // "Hidden" has the same tag but is inactive, so only the soldier is returned.
  EXPECT_EQ(engine.find_all_tagged("Enemy"), std::vector<Entity*>{&enemy});
  EXPECT_EQ(panel.find_child("Button"), &button);
  EXPECT_EQ(panel.find_child("Nope"), nullptr);
}

TEST(ObjectModel, TemplatesAreCopiedWithPositionRotationAndParent) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  // Builds the contents of each copy on the root it is given, so the child has to be made with
  // that root as its parent.
  engine::Template bullet("bullet", [&](Entity& root) {
    root.add<Recorder>(log);
    auto& trail = root.engine().create_entity("Trail", &root);
    trail.add<Recorder>(log);
  });
  auto& holder = engine.create_entity("Pool");
  holder.transform().local_position = {10, 0, 0};
  Entity& copy = engine.spawn(bullet, {1, 2, 3}, engine::Transform::euler_to_quat({0, 90, 0}), &holder);
  EXPECT_EQ(copy.name, "bullet");
  EXPECT_EQ(copy.parent(), &holder);
  // The position given to spawn() is a place in the world. The holder stands at x = 10, yet the
  // copy is at 1 and not at 11, which puts it at -9 relative to its parent.
  EXPECT_NEAR(copy.transform().position().x, 1.0f, 1e-5f);
  // A turn of 90 degrees about y swings the forward direction from +z to +x.
  EXPECT_NEAR(copy.transform().forward().x, 1.0f, 1e-5f);
  // Awake of the whole copy runs after all of it exists.
  EXPECT_EQ(log, (std::vector<std::string>{"bullet.create", "bullet.enable", "Trail.create", "Trail.enable"}));
}

TEST(ObjectModel, ObjectsKeptAcrossSceneLoadsSurvive) {
  Engine engine;
  engine::WeakRef<Entity> kept, dropped;
  engine.add_scene("Startup", [&](Engine& e) {
    kept = &e.create_entity("Rewarded");
    e.keep_across_scenes(*kept);
    dropped = &e.create_entity("Preloader");
  });
  engine.add_scene("MainMenu", [](Engine& e) { e.create_entity("Menu"); });
  // Scenes are numbered in the order they were added, so 0 is "Startup" and "MainMenu" is 1, as
  // the last check confirms.
  engine.load_scene(0);
  engine.load_scene("MainMenu");
  EXPECT_TRUE(kept);
  // "Preloader" was not marked to be kept, so loading the next scene removes it.
  EXPECT_FALSE(dropped);
  EXPECT_NE(engine.find("Menu"), nullptr);
  EXPECT_EQ(engine.active_scene().build_index(), 1);
}

TEST(ObjectModel, LoadsInsideAFrameAndInTheBackground) {
  Engine engine;
  engine.add_scene("MainMenu", [](Engine& e) { e.create_entity("Menu"); });
  engine.add_scene("GamePlay 1", [](Engine& e) { e.create_entity("Gameplay"); });
  engine.load_scene("MainMenu");

  auto op = engine.load_scene_in_background("GamePlay 1");
  ASSERT_TRUE(op);
  // Holds the finished load back: progress stops at 0.9 and the old scene stays active however
  // many frames pass.
  op->may_activate = false;
  engine::HeadlessRunner runner(engine);
  runner.step(5);
  EXPECT_FALSE(op->is_done());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_NE(engine.find("Menu"), nullptr);
  op->may_activate = true;
  // One frame is enough once activation is allowed, and the old scene's objects are gone with it.
  runner.step();
  EXPECT_TRUE(op->is_done());
  EXPECT_EQ(engine.active_scene().name(), "GamePlay 1");
  EXPECT_EQ(engine.find("Menu"), nullptr);

  // A name or index that no scene has is refused: false from load_scene(), null from the load in
  // the background. Only 0 and 1 exist here, so 7 is out of range.
  EXPECT_FALSE(engine.load_scene("Nowhere"));
  EXPECT_FALSE(engine.load_scene(7));
  EXPECT_EQ(engine.load_scene_in_background("Nowhere"), nullptr);
}

class Damageable : public Component {
 public:
  void on_create() override {
    // std::any_cast needs the exact type and throws for any other, so senders must pass a float:
    // 10.0f and not 10.
    on_message("Damage", [this](const std::any& a) { total += std::any_cast<float>(a); });
  }
  float total = 0;
};

TEST(ObjectModel, NamedMessagesReachEveryAnsweringComponent) {
  Engine engine;
  auto& soldier = engine.create_entity("Soldier");
  auto& a = soldier.add<Damageable>();
  auto& b = soldier.add<Damageable>();
  auto& head = engine.create_entity("Head", &soldier);
  auto& h = head.add<Damageable>();
  EXPECT_TRUE(soldier.notify("Damage", 10.0f));
  // The result tells whether a component answered. None here has a handler for this message, so it
  // is false.
  EXPECT_FALSE(soldier.notify("PlayDeathAnimation"));
  EXPECT_TRUE(head.notify_upwards("Damage", 1.0f));
  EXPECT_TRUE(soldier.notify_downwards("Damage", 2.0f));
  // notify() gives both components on the soldier 10. Going upwards from the head adds 1 and going
  // downwards from the soldier adds 2, which makes 13. The head misses the first message and ends
  // with 1 + 2 = 3.
  EXPECT_FLOAT_EQ(a.total, 13.0f);
  EXPECT_FLOAT_EQ(b.total, 13.0f);
  EXPECT_FLOAT_EQ(h.total, 3.0f);
}

class Manager : public Component {
 public:
  // Shared by the whole process, not by one engine. It is a weak reference, so it does not keep
  // the component alive.
  static inline engine::WeakRef<Manager> Instance;
  void on_create() override { registered = engine::register_single_instance(Instance, *this); }
  bool registered = false;
};

TEST(ObjectModel, SecondInstanceDestroysItself) {
  Engine engine;
  auto& first = engine.create_entity("First").add<Manager>();
  auto& second = engine.create_entity("Second").add<Manager>();
  EXPECT_TRUE(first.registered);
  EXPECT_FALSE(second.registered);
  // The second object is still there right after creation; it takes a frame for its destruction to
  // be carried out.
  engine.step_frame(0.02f);
  EXPECT_EQ(Manager::Instance.get(), &first);
  EXPECT_EQ(engine.find("Second"), nullptr);
}

TEST(ObjectModel, TransformFollowsParent) {
  Engine engine;
  auto& p = engine.create_entity("P");
  p.transform().local_position = {1, 0, 0};
  p.transform().set_euler_angles({0, 90, 0});
  p.transform().local_scale = glm::vec3(2.0f);
  auto& c = engine.create_entity("C", &p);
  c.transform().local_position = {0, 0, 1};
  const glm::vec3 w = c.transform().position();
  // The child's (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0) and
  // moved by the parent's (1, 0, 0), which gives x = 3 and z = 0.
  EXPECT_NEAR(w.x, 3.0f, 1e-5f);
  EXPECT_NEAR(w.z, 0.0f, 1e-5f);
  c.set_parent(nullptr);  // keeps its world place
  EXPECT_NEAR(c.transform().position().x, 3.0f, 1e-5f);
  // Angles turned into a quaternion and back should come out the same; three different values
  // would show a mix-up between axes.
  const glm::vec3 e = engine::Transform::quat_to_euler(engine::Transform::euler_to_quat({30, 45, 10}));
  EXPECT_NEAR(e.x, 30.0f, 1e-3f);
  EXPECT_NEAR(e.y, 45.0f, 1e-3f);
  EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

TEST(ObjectModel, FocusLostReachesActiveComponents) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine engine;
  engine.create_entity("A").add<Recorder>(log);
  engine.step_frame(0.02f);
  // Drops the creation and first-frame entries, so that the log holds only what losing the focus
  // causes.
  log.clear();
  engine.send_focus_lost();
  EXPECT_EQ(log, std::vector<std::string>{"A.focus"});
}

}  // namespace
