#pragma once
// What the code below the ride (the people beside the course and the objects
// they throw) asks of the running ride, without including ride/: whether the
// ride is won (GameManager's latched `levelWon`) and damage to add to the
// rider's meter (GameManager.TakeDamage, a fill amount). The ride folder
// connects its answers when it registers its components; both calls then go
// to `GameManager::Instance()` each time, exactly as a direct call would.
//
// Before anything is connected, levelWon() answers false and takeDamage()
// does nothing; each logs a configuration error once.
namespace fw {

class RideLink {
 public:
  struct Hooks {
    bool (*levelWon)() = nullptr;
    void (*takeDamage)(float fillAmount) = nullptr;
  };

  // Replaces the connected answers (a hook left null stays unconnected).
  static void connect(const Hooks& hooks);

  static bool levelWon();
  static void takeDamage(float fillAmount);
};

}  // namespace fw
