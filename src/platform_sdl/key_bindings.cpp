/*
 * Translates controls to text and back, and keeps one trigger for each action. load starts from
 * defaults and lays the file's valid entries over them, resolving names through action_from_name
 * and trigger_from_name; save walks the same actions and writes their names with action_name and
 * trigger_name. The file therefore holds names, not enum numbers or SDL key codes. actions_for
 * reads the table the other way, from a trigger to the actions it drives.
 */
#include "platform_sdl/key_bindings.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

namespace client {
namespace {

struct ActionInfo {
  Action action;
  std::string_view name;
  std::string_view label;
};

// action_name and action_label index this table by the enum's value, so the rows must stand in the
// order of Action. A new action needs its enum entry, a higher kActionCount and a row at the same
// position; a row too few would still compile and leave an empty name at the end.
constexpr ActionInfo kActions[kActionCount] = {
    {Action::MoveForward, "MoveForward", "Move forward"},
    {Action::MoveBack, "MoveBack", "Move back"},
    {Action::MoveLeft, "MoveLeft", "Move left"},
    {Action::MoveRight, "MoveRight", "Move right"},
    {Action::Run, "Run", "Run"},
    {Action::Crouch, "Crouch", "Crouch"},
    {Action::Jump, "Jump", "Jump"},
    {Action::Fire, "Fire", "Fire"},
    {Action::Aim, "Aim", "Aim"},
    {Action::Reload, "Reload", "Reload"},
    {Action::FireMode, "FireMode", "Fire mode"},
    {Action::Slot1, "Slot1", "Weapon 1"},
    {Action::Slot2, "Slot2", "Weapon 2"},
    {Action::Slot3, "Slot3", "Weapon 3"},
    {Action::Slot4, "Slot4", "Weapon 4"},
    {Action::NextWeapon, "NextWeapon", "Next weapon"},
    {Action::PreviousWeapon, "PreviousWeapon", "Previous weapon"},
    {Action::Grenade, "Grenade", "Grenade"},
    {Action::Injection, "Injection", "Adrenaline"},
    {Action::Pause, "Pause", "Pause / back"},
};

struct MouseName {
  Uint8 button;
  std::string_view name;
};
constexpr MouseName kMouseNames[] = {{SDL_BUTTON_LEFT, "Mouse Left"},     {SDL_BUTTON_RIGHT, "Mouse Right"},
                                     {SDL_BUTTON_MIDDLE, "Mouse Middle"}, {SDL_BUTTON_X1, "Mouse X1"},
                                     {SDL_BUTTON_X2, "Mouse X2"}};
constexpr std::string_view kWheelUp = "Mouse Wheel Up";
constexpr std::string_view kWheelDown = "Mouse Wheel Down";

}  // namespace

std::string trigger_name(const Trigger& t) {
  switch (t.kind) {
    case Trigger::Kind::None: return "";
    // SDL keeps this text only until the next call of SDL_GetKeyName, so it is copied into the
    // returned string at once.
    case Trigger::Kind::Key: return SDL_GetKeyName(t.key);
    case Trigger::Kind::MouseButton:
      for (const auto& m : kMouseNames)
        if (m.button == t.mouse_button) return std::string(m.name);
      return "Mouse " + std::to_string(t.mouse_button);
    case Trigger::Kind::WheelUp: return std::string(kWheelUp);
    case Trigger::Kind::WheelDown: return std::string(kWheelDown);
  }
  return "";
}

std::optional<Trigger> trigger_from_name(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Mouse and wheel names are matched exactly, capitals included, before SDL is asked, because
  // SDL's lookup knows keys only.
  for (const auto& m : kMouseNames)
    if (m.name == name) return Trigger::of_mouse(m.button);
  // Equality compares all three fields, so a wheel trigger must carry the unknown key and button 0
  // wherever it is built, or actions_for will not find it.
  if (name == kWheelUp) return Trigger{Trigger::Kind::WheelUp, SDLK_UNKNOWN, 0};
  if (name == kWheelDown) return Trigger{Trigger::Kind::WheelDown, SDLK_UNKNOWN, 0};
  // SDL wants a null-terminated string, which a string_view need not be, hence the copy.
  const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  return Trigger::of_key(key);
}

std::string_view action_name(Action action) { return kActions[static_cast<std::size_t>(action)].name; }
std::string_view action_label(Action action) { return kActions[static_cast<std::size_t>(action)].label; }

// The match is exact: "moveforward" finds nothing.
std::optional<Action> action_from_name(std::string_view name) {
  for (const auto& a : kActions)
    if (a.name == name) return a.action;
  return std::nullopt;
}

KeyBindings KeyBindings::defaults() {
  KeyBindings b;
  b.bind(Action::MoveForward, Trigger::of_key(SDLK_w));
  b.bind(Action::MoveBack, Trigger::of_key(SDLK_s));
  b.bind(Action::MoveLeft, Trigger::of_key(SDLK_a));
  b.bind(Action::MoveRight, Trigger::of_key(SDLK_d));
  b.bind(Action::Run, Trigger::of_key(SDLK_LSHIFT));
  b.bind(Action::Crouch, Trigger::of_key(SDLK_LCTRL));
  b.bind(Action::Jump, Trigger::of_key(SDLK_SPACE));
  b.bind(Action::Fire, Trigger::of_mouse(SDL_BUTTON_LEFT));
  b.bind(Action::Aim, Trigger::of_mouse(SDL_BUTTON_RIGHT));
  b.bind(Action::Reload, Trigger::of_key(SDLK_r));
  b.bind(Action::FireMode, Trigger::of_key(SDLK_b));
  b.bind(Action::Slot1, Trigger::of_key(SDLK_1));
  b.bind(Action::Slot2, Trigger::of_key(SDLK_2));
  b.bind(Action::Slot3, Trigger::of_key(SDLK_3));
  b.bind(Action::Slot4, Trigger::of_key(SDLK_4));
  b.bind(Action::NextWeapon, Trigger{Trigger::Kind::WheelUp, SDLK_UNKNOWN, 0});
  b.bind(Action::PreviousWeapon, Trigger{Trigger::Kind::WheelDown, SDLK_UNKNOWN, 0});
  b.bind(Action::Grenade, Trigger::of_key(SDLK_g));
  b.bind(Action::Injection, Trigger::of_key(SDLK_h));
  b.bind(Action::Pause, Trigger::of_key(SDLK_ESCAPE));
  return b;
}

// The result follows the order of Action. An empty trigger answers nothing, since it would
// otherwise equal the entry of every unbound action.
std::vector<Action> KeyBindings::actions_for(const Trigger& trigger) const {
  std::vector<Action> out;
  if (trigger.kind == Trigger::Kind::None) return out;
  for (int i = 0; i < kActionCount; ++i)
    if (triggers_[static_cast<std::size_t>(i)] == trigger) out.push_back(static_cast<Action>(i));
  return out;
}

KeyBindings KeyBindings::load(const std::filesystem::path& file, std::vector<std::string>* problems) {
  // Starting from a full set means each early return below hands back usable controls, and an
  // action the file leaves out keeps its default.
  KeyBindings b = defaults();
  auto problem = [&](std::string text) {
    if (problems) problems->push_back(file.filename().string() + ": " + std::move(text));
  };
  // With an error code exists does not throw; a failed check then counts as a missing file and
  // gives the defaults without a problem.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return b;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem("cannot be read; using the default controls");
    return b;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problem("is not a JSON object; using the default controls");
    return b;
  }
  // Read before the bindings, because a missing or malformed "bindings" returns early and would
  // lose this setting.
  if (doc.contains("invert_look")) {
    if (doc["invert_look"].is_boolean()) b.invert_look = doc["invert_look"].get<bool>();
    else problem("\"invert_look\" must be true or false; using false");
  }
  if (!doc.contains("bindings")) return b;
  const nlohmann::json& bindings = doc["bindings"];
  if (!bindings.is_object()) {
    problem("\"bindings\" must be an object of action names to keys; using the default controls");
    return b;
  }
  for (const auto& [name, value] : bindings.items()) {
    const auto action = action_from_name(name);
    if (!action) {
      problem("\"" + name + "\" is not an action; ignored");
      continue;
    }
    if (!value.is_string()) {
      problem("the key of \"" + name + "\" must be a text; keeping " + trigger_name(b.trigger(*action)));
      continue;
    }
    const auto trigger = trigger_from_name(value.get<std::string>());
    if (!trigger) {
      problem("\"" + value.get<std::string>() + "\" (for \"" + name + "\") is not a key or mouse button; keeping " +
              trigger_name(b.trigger(*action)));
      continue;
    }
    // Two actions may share a trigger. With "Jump" set to "R" and Reload left at its default, both
    // hold the R key and actions_for answers Jump, then Reload.
    b.bind(*action, *trigger);
  }
  return b;
}

bool KeyBindings::save(const std::filesystem::path& file, std::string* error) const {
  nlohmann::json doc;
  doc["invert_look"] = invert_look;
  nlohmann::json bindings = nlohmann::json::object();
  for (int i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<Action>(i);
    bindings[std::string(action_name(action))] = trigger_name(trigger(action));
  }
  doc["bindings"] = bindings;
  // The temporary file lies beside the target ("controls.json.tmp"), so the rename stays within
  // one folder and need not cross file systems.
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    // The stream lives only in this block, so the file is flushed and closed before the rename
    // moves it.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
    out << doc.dump(2) << "\n";
    if (!out) {
      if (error) *error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
    // remove overwrites ec, so the message has to be built before this call.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace client
