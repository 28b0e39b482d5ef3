/*
 * Notes each launched address in order and always answers success.
 */
#include "engine/fake_device.hpp"

namespace engine {

bool FakeDevice::launch_url(const std::string& url) {
  opened_urls_.push_back(url);
  return true;
}

}  // namespace engine
