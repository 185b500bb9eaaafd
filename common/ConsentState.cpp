/*
 * Keeps the consent answer in two integer preferences and hands it to the ad network as a separate
 * step. store() and withdraw() write preferences only, so a caller that wants the network informed
 * must also call tellVexa().
 */
#include "common/ConsentState.h"

#include <exception>

#include "common/PrefKeys.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/vexa/VexaAds.h"

namespace fw {

bool ConsentState::given() { return Prefs::getInt(PrefKeys::kPrivacy, 0) == 1; }

// Stored consent is enough by itself: "Privacy" 1 counts as answered even where "ConsentAnswered"
// was never written.
bool ConsentState::answered() { return given() || Prefs::getInt(PrefKeys::kConsentAnswered, 0) == 1; }

void ConsentState::store(bool consent) {
  Prefs::setInt(PrefKeys::kPrivacy, consent ? 1 : 0);
  Prefs::setInt(PrefKeys::kConsentAnswered, 1);
}

void ConsentState::withdraw() {
  Prefs::setInt(PrefKeys::kPrivacy, 0);
  Prefs::setInt(PrefKeys::kConsentAnswered, 0);
}

bool ConsentState::tellVexa(bool consent) {
  try {
    VexaMetaData record("gdpr");
    record.set("consent", consent ? "true" : "false");
    VexaAds::setMetaData(record);
    return true;
  } catch (const std::exception& e) {
    Log::error("CONSENT", str("could not send consent \"", consent ? "true" : "false", "\" to Vexa: ", e.what()));
  } catch (...) {
    Log::error("CONSENT", str("could not send consent \"", consent ? "true" : "false", "\" to Vexa"));
  }
  return false;
}

}  // namespace fw
