#pragma once
// One bounded http(s) GET of a small document, shared by the remote settings
// and the remote configuration: http and https only (redirects too, at most
// 3), no signals, one time bound for connecting and for the whole transfer,
// the body capped at `maxBytes` (a larger one aborts the transfer and
// tooBig() says so), and a cancel flag checked while it runs.
#include <atomic>
#include <cstddef>
#include <string>

#include <curl/curl.h>

namespace fw {

class CappedDownload {
 public:
  CappedDownload(std::string& body, const std::atomic<bool>& cancel, std::size_t maxBytes)
      : body_(body), cancel_(cancel), maxBytes_(maxBytes) {}

  // Sets every option of the GET on `curl`; `errorBuffer` (CURL_ERROR_SIZE
  // bytes) receives curl's message. This object must outlive the transfer.
  void prepare(CURL* curl, const std::string& url, double timeoutSeconds, char* errorBuffer);
  bool tooBig() const { return tooBig_; }

 private:
  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user);
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  std::string& body_;
  const std::atomic<bool>& cancel_;
  std::size_t maxBytes_;
  bool tooBig_ = false;
};

}  // namespace fw
