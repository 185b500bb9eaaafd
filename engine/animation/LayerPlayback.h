#pragma once
// The running state machine of one animator layer: the current state and its
// normalized time, a cross-fade to a next state, and requests from play()
// and crossFade() waiting for the next step.
//
// One step, in this order:
//   1. the pending request, if any (the last one made since the previous
//      step; earlier ones in the same step are dropped);
//   2. time: current (and next, while fading) advance by dt × state rate /
//      state length; a fade advances by |dt| seconds and ends by making the
//      next state current;
//   3. transitions, when no fade runs: Any-State transitions first, then
//      those of the current state, in file order; the first that passes
//      fires and clears the triggers its conditions read. One per step.
//
// Normalized time starts at 0 and keeps growing (a looping state's integer
// part counts its loops; a state that does not loop holds its last pose past
// 1). A cross-fade that interrupts a running fade starts from whichever of
// the two states weighs more at that moment; a cross-fade to the state a
// running fade already goes to is ignored; a cross-fade to the current state
// restarts it, fading from its running pass. At dt = 0 nothing moves.
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorLayer.h"
#include "engine/animation/AnimatorParameterValue.h"

namespace fw {

class LayerPlayback {
 public:
  struct Cursor {
    int state = -1;
    double normalizedTime = 0.0;
    double previousTime = 0.0;  // before the last advance
    bool fresh = true;          // just begun: the next advance covers its start point too
  };
  // Normalized time a state played through in one step (for events).
  struct Span {
    int state;
    double from;
    double to;
    bool includeFrom;
  };

  // Back to the layer's default state at time 0, with the layer's weight.
  void reset(const AnimatorLayer& layer);
  void requestPlay(int state, float normalizedTime);
  void requestCrossFade(int state, float seconds);

  // One step of `dt` seconds (already scaled by the animator's speed);
  // appends the spans played to `spans`.
  void step(const AnimatorController& controller, const AnimatorLayer& layer,
            std::vector<AnimatorParameterValue>& values, double dt, std::vector<Span>& spans);

  const Cursor& current() const { return current_; }
  const Cursor& next() const { return next_; }
  bool inTransition() const { return inTransition_; }
  // Weight of the next state in the running fade, 0..1 (0 when none runs).
  float transitionWeight() const;
  float transitionDuration() const { return duration_; }

  float weight = 1.0f;  // 0..1

  // Times a looping (or, with `loop` false, a once-only) point at normalized
  // `point` (0..1) lies within a span.
  static long long crossings(double from, double to, double point, bool includeFrom, bool loop);

 private:
  struct Request {
    bool crossFade = false;
    int state = -1;
    float normalizedTime = 0.0f;
    float seconds = 0.0f;
  };

  void applyRequest();
  void startTransition(int state, float offset, float seconds);
  void advance(Cursor& cursor, const AnimatorController& controller, const AnimatorLayer& layer,
               const std::vector<AnimatorParameterValue>& values, double dt, std::vector<Span>& spans);
  bool evaluateTransitions(const AnimatorController& controller, const AnimatorLayer& layer,
                           std::vector<AnimatorParameterValue>& values, bool includeFrom);

  Cursor current_;
  Cursor next_;
  bool inTransition_ = false;
  float elapsed_ = 0.0f;   // seconds into the fade
  float duration_ = 0.0f;  // seconds
  bool hasRequest_ = false;
  Request request_;
};

}  // namespace fw
