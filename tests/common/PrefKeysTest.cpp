#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/PrefKeys.h"
#include "engine/prefs/PrefStore.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A store in a fresh folder under /tmp, removed afterwards.
class KeysStore {
 public:
  KeysStore() {
    char pattern[] = "/tmp/fw-prefkeys-XXXXXX";
    if (const char* made = mkdtemp(pattern)) dir_ = made;
    store_ = PrefStore::open(dir_);
  }
  ~KeysStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  PrefStore& operator*() { return *store_; }
  PrefStore* operator->() { return store_.get(); }
  void reopen() {
    store_.reset();
    store_ = PrefStore::open(dir_);
  }

 private:
  fs::path dir_;
  std::unique_ptr<PrefStore> store_;
};

TEST(PrefKeysTest, ComposedKeysArePrefixAndPlainDecimalOrName) {
  struct Case {
    std::string key;
    const char* expected;
  };
  const Case cases[] = {
      {PrefKeys::levelPassed(1), "LevelPassed1"},
      {PrefKeys::levelPassed(2), "LevelPassed2"},
      {PrefKeys::levelPassed(0), "LevelPassed0"},  // "Mode" before any mode was chosen
      {PrefKeys::levelPassed(10), "LevelPassed10"},
      {PrefKeys::playerOwned(0), "Player0"},
      {PrefKeys::playerOwned(12), "Player12"},
      {PrefKeys::tries(3), "Tries3"},
      {PrefKeys::tries(15), "Tries15"},
      {PrefKeys::tries(2147483647), "Tries2147483647"},
      {PrefKeys::tries(-1), "Tries-1"},  // a caller's bug keeps its sign, never aliasing "Tries1"
      {PrefKeys::animation("Boy"), "AnimationBoy"},
      {PrefKeys::animation("Rider (1)"), "AnimationRider (1)"},
      {PrefKeys::animation(""), "Animation"},
      {PrefKeys::animationIdle("Boy"), "AnimationIdleBoy"},
      {PrefKeys::tauntAnimation("Boy"), "TauntAnimationBoy"},
      {PrefKeys::bestTimeKey(1, 7), "BestTime1_7"},
      {PrefKeys::bestTimeKey(2, 15), "BestTime2_15"},
      {PrefKeys::bestTimeKey(12, 1), "BestTime12_1"},  // the separator keeps mode 12 level 1 apart from mode 1 level 21
      {PrefKeys::bestTimeKey(1, 21), "BestTime1_21"},
      {PrefKeys::bestCoinsKey(2, 3), "BestCoins2_3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

// The literals are what saved games hold: a "corrected" spelling would lose
// the player's progress, so each one is pinned here.
TEST(PrefKeysTest, StoredKeyLiteralsAreExact) {
  const std::pair<const char*, const char*> literals[] = {
      {PrefKeys::kMode, "Mode"},
      {PrefKeys::kGameMode, "GameMode"},
      {PrefKeys::kLevel, "Level"},
      {PrefKeys::kLevelPassed, "LevelPassed"},
      {PrefKeys::kPlayer, "Player"},
      {PrefKeys::kTotalCash, "TotalCash"},
      {PrefKeys::kMockUp, "MockUp"},
      {PrefKeys::kCheckPoint, "CheckPoint"},
      {PrefKeys::kCurrentLevel, "CurrentLevel"},
      {PrefKeys::kUnlockLevel, "UnlockLevel"},
      {PrefKeys::kSelectedCar, "SelectedCar"},
      {PrefKeys::kM1LevelNbr, "M1LevelNbr"},
      {PrefKeys::kM2LevelNbr, "M2LevelNbr"},
      {PrefKeys::kM3LevelNbr, "M3LevelNbr"},
      {PrefKeys::kCurrentLevelTrainingMode, "CurrentLevel_TrainingMode"},
      {PrefKeys::kCurrentLevelCarrierMode, "CurrentLevel_CarrierMode"},
      {PrefKeys::kCurrentLevelTimeTrail, "CurrentLevel_TimeTrail"},
      {PrefKeys::kTimeTraimMode, "TimeTraimMode"},
      {PrefKeys::kCarriermMode, "CarriermMode"},
      {PrefKeys::kGun, "gun"},
      {PrefKeys::kRespawn, "respawn"},
      {PrefKeys::kTime, "time"},
      {PrefKeys::kMasterVolume, "Volume"},
      {PrefKeys::kSoundFirstStartMarker, "Volume"},
      {PrefKeys::kVolumeMusic, "VolumeMusic"},
      {PrefKeys::kVolumeSfx, "Volumesfx"},
      {PrefKeys::kEnv, "Env"},
      {PrefKeys::kControl, "control"},
      {PrefKeys::kControlSelected, "ControlSelected"},
      {PrefKeys::kPrivacy, "Privacy"},
      {PrefKeys::kConsentAnswered, "ConsentAnswered"},
      {PrefKeys::kCoin, "coin"},
      {PrefKeys::kReward, "Reward"},
      {PrefKeys::kRewarded, "Rewarded"},
  };
  for (const auto& [key, expected] : literals) EXPECT_STREQ(key, expected);
}

TEST(PrefKeysTest, SelectedBicycleAndOwnershipOfBicycleZeroAreDifferentKeys) {
  KeysStore store;
  store->setInt(PrefKeys::kPlayer, 3);
  EXPECT_EQ(store->getInt(PrefKeys::playerOwned(0)), 0);
  store->setInt(PrefKeys::playerOwned(0), 1);
  store.reopen();
  EXPECT_EQ(store->getInt(PrefKeys::kPlayer), 3);
  EXPECT_EQ(store->getInt(PrefKeys::playerOwned(0)), 1);
}

TEST(PrefKeysTest, LevelPassedPerModeIsSeparateFromPlainLevelPassedAndStartsAtZero) {
  KeysStore store;
  // A first start: nothing passed in mode 2, so only its level 1 is playable.
  EXPECT_EQ(store->getInt(PrefKeys::levelPassed(2)), 0);
  store->setInt(PrefKeys::levelPassed(1), 7);
  EXPECT_EQ(store->getInt(PrefKeys::levelPassed(2)), 0);
  EXPECT_EQ(store->getInt(PrefKeys::kLevelPassed), 0);
}

TEST(PrefKeysTest, MasterVolumeFloatAndFirstStartMarkerIntDoNotTouchEachOther) {
  KeysStore store;
  // First start: the sound manager finds no marker and the slider reads its default.
  EXPECT_EQ(store->getInt(PrefKeys::kSoundFirstStartMarker), 0);
  EXPECT_EQ(store->getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault), 1.0f);
  store->setInt(PrefKeys::kSoundFirstStartMarker, 1);
  EXPECT_EQ(store->getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault), 1.0f);
  store->setFloat(PrefKeys::kMasterVolume, 0.3f);
  store->setFloat(PrefKeys::kMasterVolume, 0.0f);  // slider all the way down is not the int 0
  store.reopen();
  EXPECT_EQ(store->getInt(PrefKeys::kSoundFirstStartMarker), 1);
  EXPECT_EQ(store->getFloat(PrefKeys::kMasterVolume, PrefKeys::kMasterVolumeDefault), 0.0f);
}

// "Animation" + "IdleBoy" and "AnimationIdle" + "Boy" are the same text; the
// group is a string and the flag an int, so typed storage keeps them apart.
TEST(PrefKeysTest, CharacterKeysThatSpellAlikeStayApartByType) {
  KeysStore store;
  ASSERT_EQ(PrefKeys::animation("IdleBoy"), PrefKeys::animationIdle("Boy"));
  store->setString(PrefKeys::animation("IdleBoy"), "taunt");
  store->setInt(PrefKeys::animationIdle("Boy"), 1);
  store.reopen();
  EXPECT_EQ(store->getString(PrefKeys::animation("IdleBoy")), "taunt");
  EXPECT_EQ(store->getInt(PrefKeys::animationIdle("Boy")), 1);
}

}  // namespace
}  // namespace fw
