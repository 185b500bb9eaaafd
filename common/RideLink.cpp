/*
 * Forwards two calls to function pointers held in one shared Hooks value, checking the needed
 * pointer on each call.
 */
#include "common/RideLink.h"

#include "engine/core/Log.h"

namespace fw {

namespace {

RideLink::Hooks& hooks() {
  static RideLink::Hooks h;
  return h;
}

// The flag belongs to the calling method, so a message logged for levelWon() does not silence the
// one for takeDamage().
void reportUnconnected(const char* what, bool& reported) {
  if (reported) return;
  reported = true;
  Log::error("CONFIG", str("RideLink.", what, ": no ride connected (the ride folder's components are not registered)"));
}

}  // namespace

// Copies the whole struct: connecting with levelWon alone also drops an earlier takeDamage.
void RideLink::connect(const Hooks& h) { hooks() = h; }

bool RideLink::levelWon() {
  if (hooks().levelWon == nullptr) {
    static bool reported = false;
    reportUnconnected("levelWon", reported);
    return false;
  }
  return hooks().levelWon();
}

void RideLink::takeDamage(float fillAmount) {
  if (hooks().takeDamage == nullptr) {
    static bool reported = false;
    reportUnconnected("takeDamage", reported);
    return;
  }
  hooks().takeDamage(fillAmount);
}

}  // namespace fw
