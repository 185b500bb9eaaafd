/*
 * Plays one layer's state machine: a cursor carries normalized time through the current state, and
 * a second one runs beside it during a cross-fade. Requests are only stored, a later one replacing
 * an earlier, until step() applies them. step() then advances the cursors, ends a cross-fade that
 * is due and, if none is running, looks for a transition to fire. The stretches of time covered
 * are appended to the caller's spans.
 */
#include "engine/animation/LayerPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/StateMotion.h"

namespace fw {

namespace {

// `fresh` marks that the starting point itself has not been counted yet, so an exit time lying
// exactly there can still be reached.
LayerPlayback::Cursor cursorAt(int state, double normalizedTime) {
  LayerPlayback::Cursor c;
  c.state = state;
  c.normalizedTime = normalizedTime;
  c.previousTime = normalizedTime;
  c.fresh = true;
  return c;
}

}  // namespace

void LayerPlayback::reset(const AnimatorLayer& layer) {
  // An empty layer gets state -1, which advance() and evaluateTransitions() both turn away.
  current_ = cursorAt(layer.states.empty() ? -1 : layer.defaultState, 0.0);
  next_ = Cursor{};
  inTransition_ = false;
  elapsed_ = duration_ = 0.0f;
  hasRequest_ = false;
  weight = layer.defaultWeight;
}

void LayerPlayback::requestPlay(int state, float normalizedTime) {
  request_ = Request{false, state, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, 0.0f};
  hasRequest_ = true;
}

void LayerPlayback::requestCrossFade(int state, float seconds) {
  request_ = Request{true, state, 0.0f, std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f};
  hasRequest_ = true;
}

float LayerPlayback::transitionWeight() const {
  if (!inTransition_) return 0.0f;
  // 0.1 s into a 0.4 s fade gives 0.25. A zero duration counts as finished, which also avoids
  // dividing by it.
  return duration_ > 0.0f ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
}

void LayerPlayback::applyRequest() {
  hasRequest_ = false;
  if (!request_.crossFade || request_.seconds <= 0.0f) {
    current_ = cursorAt(request_.state, request_.normalizedTime);
    inTransition_ = false;
    return;
  }
  if (inTransition_) {
    // A fade already heading for the requested state carries on with its own timing, so repeating
    // the request does not restart it.
    if (next_.state == request_.state) return;
    // There are only two cursors, so a running fade must be reduced to one source first. The
    // heavier side stays: at 0.3 s of 0.4 s the weight is 0.75 and next_ becomes the source.
    if (transitionWeight() >= 0.5f) current_ = next_;
    inTransition_ = false;
  }
  startTransition(request_.state, 0.0f, request_.seconds);
}

void LayerPlayback::startTransition(int state, float offset, float seconds) {
  if (seconds <= 0.0f) {
    current_ = cursorAt(state, offset);
    inTransition_ = false;
    return;
  }
  next_ = cursorAt(state, offset);
  inTransition_ = true;
  elapsed_ = 0.0f;
  duration_ = seconds;
}

void LayerPlayback::advance(Cursor& cursor, const AnimatorController& controller, const AnimatorLayer& layer,
                            const std::vector<AnimatorParameterValue>& values, double dt, std::vector<Span>& spans) {
  if (cursor.state < 0 || static_cast<std::size_t>(cursor.state) >= layer.states.size()) return;
  cursor.previousTime = cursor.normalizedTime;
  if (dt == 0.0) return;  // frozen: no time passes, a fresh state stays fresh
  const AnimatorState& s = layer.states[static_cast<std::size_t>(cursor.state)];
  double rate = StateMotion::rate(s, values);
  // Time is counted in passes: 0.5 s at rate 2 over a length of 4 adds 0.25.
  cursor.normalizedTime += dt * rate / StateMotion::length(controller, s, values);
  if (!std::isfinite(cursor.normalizedTime)) cursor.normalizedTime = cursor.previousTime;
  spans.push_back(Span{cursor.state, cursor.previousTime, cursor.normalizedTime, cursor.fresh});
  // A state held still by a zero rate stays fresh until its time really moves.
  if (cursor.normalizedTime != cursor.previousTime) cursor.fresh = false;
}

// Counts how often playing from `from` to `to` meets `point`. The start is left out unless
// includeFrom is set, so two adjoining spans do not both count their shared end.
long long LayerPlayback::crossings(double from, double to, double point, bool includeFrom, bool loop) {
  if (!loop) {
    // Time runs on past 1 in a state that does not loop. Clamped, 0.9 to 1.4 meets point 1 once,
    // and 1.4 to 1.8 becomes no movement.
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to > from) return ((includeFrom ? from <= point : from < point) && point <= to) ? 1 : 0;
    if (to < from) return ((includeFrom ? point <= from : point < from) && point >= to) ? 1 : 0;
    return 0;
  }
  long long n;
  // For a loop the point recurs in each pass: from 0.8 to 2.6 with point 0.5 gives floor(2.1) -
  // floor(0.3) = 2, for 1.5 and 2.5. The other branch mirrors this for backward play.
  if (to >= from) {
    n = includeFrom ? static_cast<long long>(std::floor(to - point) - std::ceil(from - point)) + 1
                    : static_cast<long long>(std::floor(to - point) - std::floor(from - point));
  } else {
    n = includeFrom ? static_cast<long long>(std::floor(from - point) - std::ceil(to - point)) + 1
                    : static_cast<long long>(std::ceil(from - point) - std::ceil(to - point));
  }
  if (to == from && !includeFrom) return 0;
  return std::max(n, 0LL);
}

bool LayerPlayback::evaluateTransitions(const AnimatorController& controller, const AnimatorLayer& layer,
                                        std::vector<AnimatorParameterValue>& values, bool includeFrom) {
  if (current_.state < 0 || static_cast<std::size_t>(current_.state) >= layer.states.size()) return false;
  const AnimatorState& source = layer.states[static_cast<std::size_t>(current_.state)];
  // Any-State transitions go first, then those of the current state. Within a pass list order
  // decides, and at most one fires per call.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : layer.transitions) {
      const bool any = t.from == AnimatorTransition::kAnyState;
      if (pass == 0 ? !any : (any || t.from != current_.state)) continue;
      if (t.to < 0 || static_cast<std::size_t>(t.to) >= layer.states.size()) continue;
      if (any && t.to == current_.state && !t.canTransitionToSelf) continue;
      bool holds = true;
      for (const AnimatorCondition& c : t.conditions) {
        if (!c.holds(controller.parameters, values)) {
          holds = false;
          break;
        }
      }
      if (!holds) continue;
      if (t.hasExitTime) {
        const double prev = current_.previousTime, now = current_.normalizedTime;
        // A looping exit below 1 must be crossed in this very step. Otherwise the test stays true
        // once passed, so the transition can still wait for its conditions.
        bool reached = source.loop && t.exitTime < 1.0f ? crossings(prev, now, t.exitTime, includeFrom, true) > 0
                                                        : now >= t.exitTime;
        if (!reached) continue;
      }
      // Triggers are cleared only once everything holds, so one set early survives until the exit
      // time.
      for (const AnimatorCondition& c : t.conditions) {
        if (c.usesTrigger(controller.parameters)) values[static_cast<std::size_t>(c.parameter)].b = false;
      }
      startTransition(t.to, t.offset, t.duration);
      return true;
    }
  }
  return false;
}

void LayerPlayback::step(const AnimatorController& controller, const AnimatorLayer& layer,
                         std::vector<AnimatorParameterValue>& values, double dt, std::vector<Span>& spans) {
  if (hasRequest_) applyRequest();
  // Whether the state that ends up current had just begun: its exit point
  // may then lie exactly at the start of the span.
  bool currentWasFresh = current_.fresh;
  advance(current_, controller, layer, values, dt, spans);
  if (inTransition_) {
    const bool nextWasFresh = next_.fresh;
    advance(next_, controller, layer, values, dt, spans);
    // The fade moves forward even when dt is negative.
    elapsed_ += static_cast<float>(std::fabs(dt));
    if (elapsed_ >= duration_) {
      current_ = next_;
      // The flag has to follow the state that became current, as advance() may already have
      // cleared the cursor's own.
      currentWasFresh = nextWasFresh;
      inTransition_ = false;
    }
  }
  if (!inTransition_ && dt != 0.0) evaluateTransitions(controller, layer, values, currentWasFresh);
}

}  // namespace fw
