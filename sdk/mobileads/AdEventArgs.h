#pragma once
// What an ad event carries: the unit and, for a failed load, why.
#include <functional>
#include <string>
#include <vector>

namespace fw {

struct AdEventArgs {
  std::string unitId;
  std::string message;  // failed-to-load reason; empty otherwise
};

// Handlers of one ad event, called in the order they were added, on the main thread.
class AdEvent {
 public:
  using Handler = std::function<void(const AdEventArgs&)>;
  void add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  void raise(const AdEventArgs& args) const {
    const auto copy = handlers_;  // a handler may add another or destroy the ad
    for (const auto& h : copy) h(args);
  }
  std::size_t size() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace fw
