#include "engine/net/server/load_bench.hpp"

namespace engine::net::server {

int run_bench(const BenchOptions&) { return 1; }
int run_load_process(const LoadOptions&) { return 1; }

}  // namespace engine::net::server
