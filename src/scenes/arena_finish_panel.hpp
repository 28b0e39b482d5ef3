#pragma once
// The arena's match-finish sheet (name, kills, deaths, time played, win bonus, head shots, total and
// gold, the winner) with its return button, and the level-up notice shown over it.
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace kit {
class kv_GameFinish;
}

namespace scenes {

void build_arena_finish_panel(engine::Engine& engine, engine::Entity& canvas, kit::kv_GameFinish& finish);

}  // namespace scenes
