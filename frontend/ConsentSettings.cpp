/*
 * Shows the stored consent answer as a text and two buttons, and passes the player's new answer
 * on. refresh reads the stored state afresh each time, so a change must be stored before it is
 * called.
 */
#include "frontend/ConsentSettings.h"

#include "common/ConsentState.h"
#include "engine/core/GameObject.h"
#include "frontend/GDPRCompliance.h"

namespace fw {

void ConsentSettings::onEnable() { refresh(); }

void ConsentSettings::refresh() {
  const bool given = ConsentState::given();
  if (Text* t = statusText.get()) {
    t->text = given ? "Data sharing with our ad partners: on" : "Data sharing: off (nothing leaves this device)";
  }
  // The two buttons get opposite states, so the player sees just the one that changes the current
  // answer.
  if (GameObject* b = giveButton.get()) b->setActive(!given);
  if (GameObject* b = withdrawButton.get()) b->setActive(given);
}

void ConsentSettings::GiveConsent() {
  ConsentState::store(true);
  ConsentState::tellVexa(true);
  refresh();
}

void ConsentSettings::ConsentWithDrawn() { GDPRCompliance::withdrawConsent(world()); }

void ConsentSettings::describe(Reflect<ConsentSettings>& r) {
  r.field("statusText", &ConsentSettings::statusText);
  r.field("giveButton", &ConsentSettings::giveButton);
  r.field("withdrawButton", &ConsentSettings::withdrawButton);
  r.method("GiveConsent", &ConsentSettings::GiveConsent);
  r.method("ConsentWithDrawn", &ConsentSettings::ConsentWithDrawn);
  r.method("refresh", &ConsentSettings::refresh);
}

}  // namespace fw
