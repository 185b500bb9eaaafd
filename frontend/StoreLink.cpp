/*
 * Builds store page addresses and hands an address to an opener. Both page builders pass the host
 * through checkedHost() and the query value through percentEncode(), so a '/' or '&' in either
 * cannot change the shape of the address. open() uses SDL unless setOpener() has put another
 * function in the slot shared by the whole process.
 */
#include "frontend/StoreLink.h"

#include <SDL.h>

#include <cctype>
#include <utility>

#include "engine/core/Log.h"

namespace fw {

namespace {

// The parameter is unsigned because std::isalnum is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
bool unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// The limit of 253 characters includes the port.
bool validHost(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  bool colon = false;
  for (unsigned char c : host) {
    if (c == ':') {
      if (colon) return false;
      colon = true;
      continue;
    }
    // After the colon only digits pass: "shop.example:8080" is accepted, while "shop.example:80a"
    // fails here and a bare trailing colon fails at the end.
    if (colon ? !std::isdigit(c) : !(std::isalnum(c) || c == '.' || c == '-')) return false;
  }
  return host.front() != ':' && host.back() != ':';
}

bool sdlOpen(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::warn("STORE", str("could not open ", url, ": ", SDL_GetError()));
  return false;
}

}  // namespace

std::string StoreLink::percentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // The high four bits come first: '&' is 0x26 and becomes "%26". A multi-byte UTF-8 character
      // is encoded byte by byte.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string StoreLink::checkedHost(std::string_view host) {
  if (validHost(host)) return std::string(host);
  Log::error("CONFIG", str("store host \"", host, "\" is not a host name; using ", kDefaultHost));
  return kDefaultHost;
}

std::string StoreLink::developerPage(std::string_view host, std::string_view developer) {
  return "https://" + checkedHost(host) + "/store/apps/developer?id=" + percentEncode(developer) + "&hl=en";
}

std::string StoreLink::applicationPage(std::string_view host, std::string_view applicationId) {
  return "https://" + checkedHost(host) + "/store/apps/details?id=" + percentEncode(applicationId);
}

StoreLink::Opener& StoreLink::opener() {
  static Opener o;
  return o;
}

void StoreLink::setOpener(Opener o) { opener() = std::move(o); }

bool StoreLink::open(const std::string& url) {
  Log::info("STORE", str("opening ", url));
  const Opener& o = opener();
  const bool opened = o ? o(url) : sdlOpen(url);
  if (!opened) Log::warn("STORE", str("the store page did not open; the menu goes on"));
  return opened;
}

}  // namespace fw
