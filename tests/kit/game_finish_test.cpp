// The match-finish pay: time, score and the win bonus, and gold only past the coin value.
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_finish.hpp"

#include <gtest/gtest.h>

namespace {

// Feeds a table of matches to ComputePay, which adds rounded seconds, score and win bonus, then
// derives gold from that total.
TEST(GameFinishPayTest, PaysTimeScoreAndTheWinAndGoldOnlyPastTheCoinValue) {
  kit::kv_GameData data;
  data.ScoreReward.ScorePerTimePlayed = 1;
  data.ScoreReward.ScoreForWinMatch = 100;
  data.CoinScoreValue = 100;
  struct Case {
    const char* what;
    double seconds;
    int score;
    bool won;
    int coin_value;
    int total;
    int gold;
  };
  // A total of 76 + 25 = 101 passes the coin value of 100 and pays 101 / 8 = 12.6, cut to 12; the
  // win gives 120 + 150 + 100 = 370 and 46 gold.
  const Case cases[] = {
      {"a short loss", 40.4, 25, false, 100, 65, 0},
      {"exactly the coin value pays nothing", 75.0, 25, false, 100, 100, 0},
      {"one past it pays an eighth", 76.0, 25, false, 100, 101, 12},
      {"a win", 120.0, 150, true, 100, 370, 46},
      {"half a second rounds up", 99.5, 0, false, 100, 100, 0},
      {"no coin value pays nothing", 500.0, 0, false, 0, 500, 0},
      {"a negative score", 10.0, -50, false, 100, -40, 0},
  };
  for (const Case& c : cases) {
    // Set anew for each row; zero turns gold off, even for a total of 500.
    data.CoinScoreValue = c.coin_value;
    const kit::MatchPay pay = kit::kv_GameFinish::ComputePay(c.seconds, c.score, c.won, data);
    EXPECT_EQ(pay.Total, c.total) << c.what;
    EXPECT_EQ(pay.Gold, c.gold) << c.what;
    EXPECT_EQ(pay.WinScore, c.won ? 100 : 0) << c.what;
  }
}

}  // namespace
