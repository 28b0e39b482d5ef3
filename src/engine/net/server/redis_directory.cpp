// The fleet's directory in Redis: each server keeps one key, "graylock:server:<address>", holding
// its address, region, load and rooms as JSON with a time-to-live of a few seconds, refreshed
// every second; a server that stops refreshing drops out on its own. The talking to Redis runs on
// a thread of its own, so a slow or missing Redis never holds up a relay.
#include "engine/log.hpp"
#include "engine/net/server/fleet_directory.hpp"
#include "engine/net/server/server_options.hpp"
#include "engine/net/wire/wire_codec.hpp"

#include <hiredis.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::net::server {
namespace {

using nlohmann::json;
constexpr const char* kKeyPrefix = "graylock:server:";
// Longer than the one second loop waits between rounds, so one late or failed round does not make
// a live server vanish from the others' lists.
constexpr int kTimeToLiveSeconds = 3;

// Wraps a value in an object whose single key names its type, since plain JSON would lose it: byte
// 7 becomes {"byte":7} and int 7 becomes {"int":7}. An empty value becomes null, which value_from
// refuses.
json value_json(const NetValue& v) {
  struct Visitor {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(bool b) const { return {{"bool", b}}; }
    json operator()(std::uint8_t b) const { return {{"byte", b}}; }
    json operator()(std::int32_t i) const { return {{"int", i}}; }
    json operator()(float f) const { return {{"float", f}}; }
    json operator()(const std::string& s) const { return {{"string", s}}; }
    json operator()(const glm::vec3& v) const { return {{"vec3", {v.x, v.y, v.z}}}; }
  };
  return std::visit(Visitor{}, v);
}

// Undoes value_json. The object must have exactly one key, and the value's JSON type must fit the
// kind it names; otherwise the answer is nullopt and read_entry refuses the whole entry. A new
// kind of NetValue therefore needs a branch here as well as in value_json.
std::optional<NetValue> value_from(const json& j) {
  if (!j.is_object() || j.size() != 1) return std::nullopt;
  const auto& [kind, v] = *j.items().begin();
  if (kind == "bool" && v.is_boolean()) return NetValue{v.get<bool>()};
  if (kind == "byte" && v.is_number_unsigned() && v.get<unsigned>() <= 255) return NetValue{static_cast<std::uint8_t>(v.get<unsigned>())};
  if (kind == "int" && v.is_number_integer()) return NetValue{v.get<std::int32_t>()};
  if (kind == "float" && v.is_number()) return NetValue{v.get<float>()};
  if (kind == "string" && v.is_string() && v.get<std::string>().size() <= wire::kMaxPropertyTextBytes)
    return NetValue{v.get<std::string>()};
  if (kind == "vec3" && v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
    return NetValue{glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>())};
  return std::nullopt;
}

std::string entry_json(const wire::ServerInfo& self, const std::vector<wire::RoomInfo>& rooms) {
  json list = json::array();
  for (const wire::RoomInfo& r : rooms) {
    json props = json::object();
    for (const auto& [key, value] : r.properties) props[key] = value_json(value);
    list.push_back({{"name", r.name}, {"players", r.players}, {"max_players", r.max_players}, {"open", r.open},
                    {"properties", props}});
  }
  // read_entry asks for these same keys and requires them all except "properties", so a key
  // renamed on one side only makes other servers skip the entry.
  return json{{"address", self.address}, {"region", self.region}, {"players", self.players},
              {"rooms", self.rooms},     {"max_rooms", self.max_rooms}, {"room_list", list}}
      .dump();
}

// Another server's entry, checked as any outside input is: a bad one is skipped whole.
bool read_entry(const std::string& text, wire::ServerInfo& server, std::vector<wire::RoomInfo>& rooms) {
  // With exceptions turned off, text that does not parse gives a discarded value, which the object
  // test below refuses. When the answer is false, server and rooms may be partly filled; exchange
  // passes fresh locals and drops them.
  const json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto str = [&](const json& o, const char* key, std::size_t max, std::string& out) {
    if (!o.contains(key) || !o[key].is_string() || o[key].get<std::string>().size() > max) return false;
    out = o[key].get<std::string>();
    return true;
  };
  // Accepts 0 through 999999. out is written before the range is tested, so it means something
  // only when the answer is true.
  auto num = [&](const json& o, const char* key, int& out) {
    if (!o.contains(key) || !o[key].is_number_integer()) return false;
    out = o[key].get<int>();
    return out >= 0 && out < 1000000;
  };
  if (!str(j, "address", wire::kMaxAddressBytes, server.address) || !str(j, "region", wire::kMaxRoomNameBytes, server.region) ||
      !num(j, "players", server.players) || !num(j, "rooms", server.rooms) || !num(j, "max_rooms", server.max_rooms))
    return false;
  // hp is not used further; the parse only tests that the address has the form HOST:PORT.
  HostPort hp;
  if (!parse_host_port(server.address, hp)) return false;
  if (!j.contains("room_list") || !j["room_list"].is_array() || j["room_list"].size() > wire::kMaxListedRooms) return false;
  for (const json& r : j["room_list"]) {
    wire::RoomInfo info;
    if (!r.is_object() || !str(r, "name", wire::kMaxRoomNameBytes, info.name) || !wire::valid_name(info.name, wire::kMaxRoomNameBytes) ||
        !num(r, "players", info.players) || !num(r, "max_players", info.max_players) || !r.contains("open") ||
        !r["open"].is_boolean())
      return false;
    info.open = r["open"].get<bool>();
    // Filled from the entry's own address and region, because entry_json writes neither into the
    // single rooms.
    info.server = server.address;
    info.region = server.region;
    if (r.contains("properties") && r["properties"].is_object()) {
      if (r["properties"].size() > wire::kMaxPropertiesPerMessage) return false;
      for (const auto& [key, v] : r["properties"].items()) {
        auto value = value_from(v);
        if (!value || !wire::valid_name(key, wire::kMaxKeyBytes)) return false;
        info.properties.emplace(key, *value);
      }
    }
    rooms.push_back(std::move(info));
  }
  return true;
}

// Two sides meet here under mutex_: the server leaves its latest entry with publish and copies the
// last good lists out with fleet, while loop does the rounds with Redis. redis_ and self_ stay as
// constructed, so loop reads them without the lock.
class RedisDirectory final : public FleetDirectory {
 public:
  RedisDirectory(HostPort redis, std::string self) : redis_(std::move(redis)), self_(std::move(self)) {
    thread_ = std::thread([this] { loop(); });
  }
  ~RedisDirectory() override {
    {
      // Set under the lock, so loop cannot test stopping_, miss the change and then sleep through
      // the notify. The join waits for the round in progress to end.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void publish(const wire::ServerInfo& self, const std::vector<wire::RoomInfo>& rooms) override {
    std::lock_guard lock(mutex_);
    entry_ = entry_json(self, rooms);
  }

  void fleet(std::vector<wire::ServerInfo>& servers, std::vector<wire::RoomInfo>& rooms) const override {
    std::lock_guard lock(mutex_);
    servers = servers_;
    rooms = rooms_;
  }

  std::string problem() const override {
    std::lock_guard lock(mutex_);
    return problem_;
  }

 private:
  void loop() {
    redisContext* redis = nullptr;
    std::string logged_problem;
    // The lock is held while shared fields are read or written and released for all talk with
    // Redis, so publish and fleet never wait for the network.
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      const std::string entry = entry_;
      lock.unlock();
      std::string problem;
      std::vector<wire::ServerInfo> servers;
      std::vector<wire::RoomInfo> rooms;
      if (!redis) redis = connect(problem);
      // Until the first publish the entry is empty and nothing is exchanged.
      if (redis && !entry.empty()) exchange(redis, entry, servers, rooms, problem);
      // A hiredis context cannot be used again once err is set, so it is freed and the next round
      // connects anew. problem already holds its own copy of the error text.
      if (redis && redis->err) {
        redisFree(redis);
        redis = nullptr;
      }
      // Only a change is logged, not each failed round. logged_problem starts empty, so the info
      // line appears only when Redis is back after a warning.
      if (problem != logged_problem) {
        if (!problem.empty()) log::warn("directory: {}", problem);
        else log::info("directory: talking to Redis at {}:{}", redis_.host, redis_.port);
        logged_problem = problem;
      }
      lock.lock();
      problem_ = problem;
      // A failed round may have filled its lists only in part, so the lists of the last good round
      // stay.
      if (problem.empty()) {
        servers_ = std::move(servers);
        rooms_ = std::move(rooms);
      }
      wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
    }
    lock.unlock();
    if (redis) {
      // Gone at once rather than when its time runs out.
      if (auto* r = static_cast<redisReply*>(redisCommand(redis, "DEL %s%s", kKeyPrefix, self_.c_str()))) freeReplyObject(r);
      redisFree(redis);
    }
  }

  redisContext* connect(std::string& problem) {
    // 0.3 seconds, used for connecting and, through redisSetTimeout, for each command after it.
    const timeval timeout{0, 300000};
    redisContext* c = redisConnectWithTimeout(redis_.host.c_str(), redis_.port, timeout);
    if (!c || c->err) {
      problem = "no Redis answers at " + redis_.host + ":" + std::to_string(redis_.port) + (c ? std::string(": ") + c->errstr : "");
      if (c) redisFree(c);
      return nullptr;
    }
    redisSetTimeout(c, timeout);
    return c;
  }

  void exchange(redisContext* c, const std::string& entry, std::vector<wire::ServerInfo>& servers,
                std::vector<wire::RoomInfo>& rooms, std::string& problem) {
    auto* set = static_cast<redisReply*>(
        redisCommand(c, "SET %s%s %b EX %d", kKeyPrefix, self_.c_str(), entry.data(), entry.size(), kTimeToLiveSeconds));
    if (!set) {
      problem = std::string("Redis stopped answering: ") + c->errstr;
      return;
    }
    freeReplyObject(set);
    std::vector<std::string> keys;
    std::string cursor = "0";
    // Each SCAN reply holds the next cursor and a page of keys. A page can be empty without being
    // the last, so the walk ends on cursor "0", or once enough keys are found.
    do {
      auto* scan = static_cast<redisReply*>(redisCommand(c, "SCAN %s MATCH %s* COUNT 200", cursor.c_str(), kKeyPrefix));
      if (!scan || scan->type != REDIS_REPLY_ARRAY || scan->elements != 2) {
        problem = "Redis gave an unexpected answer to SCAN";
        if (scan) freeReplyObject(scan);
        return;
      }
      cursor = scan->element[0]->str ? scan->element[0]->str : "0";
      const redisReply* found = scan->element[1];
      for (std::size_t i = 0; i < found->elements && keys.size() < wire::kMaxListedServers; ++i)
        if (found->element[i]->type == REDIS_REPLY_STRING) keys.emplace_back(found->element[i]->str, found->element[i]->len);
      freeReplyObject(scan);
    } while (cursor != "0" && keys.size() < wire::kMaxListedServers);
    for (const std::string& key : keys) {
      if (key == kKeyPrefix + self_) continue;
      auto* get = static_cast<redisReply*>(redisCommand(c, "GET %b", key.data(), key.size()));
      if (!get) {
        problem = std::string("Redis stopped answering: ") + c->errstr;
        return;
      }
      wire::ServerInfo server;
      std::vector<wire::RoomInfo> listed;
      // A key can expire between SCAN and GET. The reply is then nil rather than a string, and
      // that server is left out without a problem being reported.
      if (get->type == REDIS_REPLY_STRING && read_entry(std::string(get->str, get->len), server, listed)) {
        servers.push_back(std::move(server));
        for (wire::RoomInfo& r : listed) rooms.push_back(std::move(r));
      }
      freeReplyObject(get);
    }
  }

  HostPort redis_;
  std::string self_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::string entry_;
  std::string problem_;
  std::vector<wire::ServerInfo> servers_;
  std::vector<wire::RoomInfo> rooms_;
  std::thread thread_;
};

}  // namespace

// Null has two meanings: no directory was asked for, or the text was wrong, and only the second
// sets error. No connection is tried here, so a Redis that is down shows in problem() and the log,
// not as a failed start.
std::unique_ptr<FleetDirectory> make_directory(const std::string& directory, const std::string& self_address,
                                               std::string* error) {
  if (directory == "none" || directory.empty()) return nullptr;
  const std::string prefix = "redis://";
  HostPort hp;
  if (directory.rfind(prefix, 0) != 0 || !parse_host_port(directory.substr(prefix.size()), hp) || hp.port == 0) {
    if (error) *error = "--directory needs none or redis://HOST:PORT, not \"" + directory + "\"";
    return nullptr;
  }
  return std::make_unique<RedisDirectory>(hp, self_address);
}

}  // namespace engine::net::server
