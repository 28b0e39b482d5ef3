#pragma once
// A device for tests: its memory and network are whatever the test sets, and it records the
// addresses it was asked to open instead of opening them.
#include "engine/device.hpp"

#include <string>
#include <vector>

namespace engine {

class FakeDevice : public Device {
 public:
  int memory_megabytes() const override { return memory_megabytes_; }
  void set_memory_megabytes(int megabytes) { memory_megabytes_ = megabytes; }

  NetworkReachability network_reachability() const override { return reachability_; }
  void set_network_reachability(NetworkReachability reachability) { reachability_ = reachability; }

  /// The addresses that passed the checks of `open_url`, oldest first (refused ones are not here).
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }

 protected:
  bool launch_url(const std::string& url) override;

 private:
  int memory_megabytes_ = 4096;
  NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
  std::vector<std::string> opened_urls_;
};

}  // namespace engine
