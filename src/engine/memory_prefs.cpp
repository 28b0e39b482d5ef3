/*
 * Keeps preferences in a sorted in-memory map whose values hold an int, a float or a string, so
 * nothing outlives the object. Reads give the caller's default both for an absent key and for a
 * value of another type. A transaction is a full copy of the map on a stack, so transactions nest:
 * commit drops the newest copy and rollback puts it back.
 */
#include "engine/prefs.hpp"

#include <map>
#include <variant>
#include <vector>

namespace engine {
namespace {

class MemoryPrefs final : public Prefs {
 public:
  int get_int(std::string_view key, int default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    // get_if answers null for another alternative, so a key stored by set_float reads as the
    // default here and is not converted.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return default_value;
  }
  float get_float(std::string_view key, float default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return default_value;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return default_value;
  }
  std::string get_string(std::string_view key, std::string_view default_value) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(default_value);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(default_value);
  }
  // Assigning replaces the stored type as well: a key that held a string holds an int afterwards.
  void set_int(std::string_view key, int value) override { values_[std::string(key)] = value; }
  void set_float(std::string_view key, float value) override { values_[std::string(key)] = value; }
  void set_string(std::string_view key, std::string_view value) override {
    values_[std::string(key)] = std::string(value);
  }
  bool has_key(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void delete_key(std::string_view key) override {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
  }
  void delete_all() override { values_.clear(); }
  std::vector<PrefEntry> entries() const override {
    std::vector<PrefEntry> out;
    for (const auto& [key, value] : values_) {
      PrefEntry e;
      e.key = key;
      if (auto* i = std::get_if<int>(&value)) { e.type = PrefType::Int; e.int_value = *i; }
      else if (auto* f = std::get_if<float>(&value)) { e.type = PrefType::Float; e.float_value = *f; }
      else { e.type = PrefType::String; e.string_value = std::get<std::string>(value); }
      out.push_back(std::move(e));
    }
    return out;
  }

  // Nothing is written anywhere, so a transaction only has to be undoable: each one keeps the
  // values it started from.
  void begin_transaction() override { saved_.push_back(values_); }
  // The current values stay; an outer transaction can still roll back to its own start.
  void commit_transaction() override {
    if (!saved_.empty()) saved_.pop_back();
  }
  void rollback_transaction() override {
    if (saved_.empty()) return;
    values_ = std::move(saved_.back());
    saved_.pop_back();
  }

 private:
  using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
  // The transparent std::less<> lets find() take a string_view without building a string.
  Values values_;
  std::vector<Values> saved_;
};

}  // namespace

std::unique_ptr<Prefs> make_memory_prefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace engine
