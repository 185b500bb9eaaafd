#pragma once
// Addresses of the store pages the menu links to, and their opening.
//
// The developer page is https://<host>/store/apps/developer?id=<name>&hl=en,
// the game's own page https://<host>/store/apps/details?id=<application id>;
// query values are percent-encoded (RFC 3986: only A-Z a-z 0-9 - . _ ~ stay
// as they are). A host is only letters, digits, '.', '-' and one ':port';
// anything else is refused (logged) and the default host is used instead.
//
// open() goes through SDL's open-URL (the desktop's handler is started
// directly, never through a shell); a failure is logged and reported as
// false, and the caller carries on. Tests replace the opener.
#include <functional>
#include <string>
#include <string_view>

namespace fw {

class StoreLink {
 public:
  static constexpr const char* kDefaultHost = "play.google.com";
  static constexpr const char* kDefaultDeveloper = "Tarnvik";
  static constexpr const char* kDefaultApplicationId = "com.tarnvik.freewheel";

  using Opener = std::function<bool(const std::string& url)>;

  static std::string percentEncode(std::string_view value);
  // `host` when it is a valid host name, else kDefaultHost (logged).
  static std::string checkedHost(std::string_view host);
  static std::string developerPage(std::string_view host, std::string_view developer);
  static std::string applicationPage(std::string_view host, std::string_view applicationId);

  // Opens `url`; false (logged) when the opener failed.
  static bool open(const std::string& url);
  // Replaces the opener; an empty one restores SDL's.
  static void setOpener(Opener opener);

 private:
  static Opener& opener();
};

}  // namespace fw
