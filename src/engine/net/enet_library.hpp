#pragma once
// ENet is started once per process, by whichever of the server and the clients needs it first.
namespace engine::net {

/// Starts the library the first time; answers whether it is ready.
bool enet_library_ready();

}  // namespace engine::net
