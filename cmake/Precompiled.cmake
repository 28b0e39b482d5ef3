# Precompiled headers. Nearly every file of the game includes the same standard headers, glm,
# spdlog/fmt and nlohmann-json, and every test file GoogleTest on top; parsing them again for each
# file was a large part of the sanitized build. One header is compiled for the libraries and
# programs of the game and one for the test programs, and every other target reuses one of the two
# (their compile flags are the same). GRAYLOCK_PCH=OFF builds without them, which shows a file
# that leans on the precompiled header for an include it should name itself.
option(GRAYLOCK_PCH "Build with precompiled headers" ON)

set(GRAYLOCK_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdlib> <deque> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <optional> <set> <sstream> <stdexcept> <string>
  <string_view> <unordered_map> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp>
  <spdlog/spdlog.h> <fmt/format.h> <nlohmann/json.hpp>)
set(GRAYLOCK_TEST_PCH_HEADERS ${GRAYLOCK_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)


# graylock_precompile(<target>): the game's precompiled header, built by the first target given.
function(graylock_precompile target)
  if(NOT GRAYLOCK_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY graylock_pch_owner)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${GRAYLOCK_PCH_HEADERS})
    set_property(GLOBAL PROPERTY graylock_pch_owner ${target})
  endif()
endfunction()

# graylock_precompile_test(<target>): the same for a test program, with GoogleTest and GoogleMock.
function(graylock_precompile_test target)
  if(NOT GRAYLOCK_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY graylock_test_pch_owner)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${GRAYLOCK_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY graylock_test_pch_owner ${target})
  endif()
endfunction()
