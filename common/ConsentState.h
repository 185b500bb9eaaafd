#pragma once
// The player's answer to the consent panel, as stored. "Privacy" 1 means
// consent given; any other stored value (0, or a stray 2) counts as no
// consent, so nothing may leave the device: analytics uploads and
// personalised ad requests ask given() first. "ConsentAnswered" 1 means the
// player answered (accepted or declined), so the panel is not shown again.
//
// The Vexa ad network learns the answer as a "gdpr" metadata record with
// "consent" = "true" or "false"; a failure to hand it over is logged and the
// stored answer stays.
namespace fw {

class ConsentState {
 public:
  // "Privacy" reads exactly 1.
  static bool given();
  // The player answered the panel: consent given, or declined and remembered.
  static bool answered();
  // Stores the answer: "Privacy" 1 or 0 and "ConsentAnswered" 1.
  static void store(bool consent);
  // Withdrawal: "Privacy" 0 and "ConsentAnswered" 0, so the panel comes back.
  static void withdraw();
  // Sends "consent" = "true"/"false" to the Vexa network; false (logged) on failure.
  static bool tellVexa(bool consent);
};

}  // namespace fw
