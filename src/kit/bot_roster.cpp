/*
 * Fetches the first roster the engine finds, searching anew each call.
 */
#include "kit/bot_roster.hpp"

#include "engine/engine.hpp"

namespace kit {

BotRoster* BotRoster::Find(engine::Engine& engine) { return engine.find_first<BotRoster>(); }

}  // namespace kit
