/*
 * Sets up a curl transfer whose body is collected up to a size limit and which can be stopped from
 * another thread. prepare() registers the two static callbacks with this object as their user
 * pointer; curl then calls them during the transfer.
 */
#include "sdk/remotesettings/CappedDownload.h"

namespace fw {

void CappedDownload::prepare(CURL* curl, const std::string& url, double timeoutSeconds, char* errorBuffer) {
  const long timeoutMs = static_cast<long>(timeoutSeconds * 1000.0);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  // Progress calls are off by default; without this line the cancel flag would never be looked at.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
}

std::size_t CappedDownload::onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* d = static_cast<CappedDownload*>(user);
  const std::size_t n = size * count;
  // Tested before appending, so the body never exceeds the limit; exactly maxBytes_ is still
  // accepted.
  if (d->body_.size() + n > d->maxBytes_) {
    d->tooBig_ = true;
    return 0;  // aborts the transfer
  }
  d->body_.append(data, n);
  return n;
}

int CappedDownload::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero result makes curl abort the transfer.
  return static_cast<CappedDownload*>(user)->cancel_.load() ? 1 : 0;
}

}  // namespace fw
