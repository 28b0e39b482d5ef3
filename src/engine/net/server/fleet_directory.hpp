#pragma once
// The directory of the room servers of a fleet: each server tells it its address, load and rooms,
// and reads back the others', so that any server's lobby lists the rooms of all of them and points
// a new room at the least-loaded one. Without a directory a server knows only itself.
#include "engine/net/wire/wire_messages.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine::net::server {

class FleetDirectory {
 public:
  virtual ~FleetDirectory() = default;
  /// What this server is now; an implementation passes it on at its own pace (once a second).
  virtual void publish(const wire::ServerInfo& self, const std::vector<wire::RoomInfo>& rooms) = 0;
  /// The other servers and their rooms as last heard (this server's own entry left out).
  virtual void fleet(std::vector<wire::ServerInfo>& servers, std::vector<wire::RoomInfo>& rooms) const = 0;
  /// What is wrong with the directory now (empty when all is well).
  virtual std::string problem() const { return {}; }
};

/// The directory a server was started with: "none" or "redis://host:port". Null, with `error`
/// set, for a text that is neither; "none" answers null with no error.
std::unique_ptr<FleetDirectory> make_directory(const std::string& directory, const std::string& self_address,
                                               std::string* error);

}  // namespace engine::net::server
