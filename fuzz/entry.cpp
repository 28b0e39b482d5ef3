// libFuzzer's entry into one target; GRAYLOCK_FUZZ_TARGET names it when this file is compiled.
#include "targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return graylock_fuzz::GRAYLOCK_FUZZ_TARGET(data, size);
}
