#pragma once
// Stand-in for the multiplayer kit's lobby controller until multiplayer lands: the main menu runs
// its set-up again when the player comes back from the level list.
#include "engine/component.hpp"

namespace frontend {

class LobbyStandIn : public engine::Component {
 public:
  int setUpRuns = 0;
  void SetUp() { ++setUpRuns; }
};

}  // namespace frontend
