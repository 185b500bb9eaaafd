/*
 * Turns a level's track and course objects into a ride line and a speed for each grid step. The
 * marking methods add costs and lane-change locks to the shared grid_, and note take-offs and
 * hurdles aside. findLine then runs a shortest-path search over that grid, and setSpeeds and
 * slowForBends fill in speeds along the line it found. Blocking is a large finite cost, not a ban,
 * so the search still yields a line where nothing is clear, and such stretches are reported as
 * warnings. The order of calls matters, because each step reads what earlier ones left in grid_,
 * plan_, takeOffs_ and hurdles_.
 */
#include "autopilot/AutopilotPlanBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace fw {

namespace {

using Kind = LevelSpec::Kind;

// The plan's own settings, by their short names.
constexpr float kStep = AutopilotPlan::kStep;
constexpr float kLane = AutopilotPlan::kLane;
constexpr float kEdgeMargin = AutopilotPlan::kEdgeMargin;
constexpr float kClearance = AutopilotPlan::kClearance;
constexpr float kHopHeight = AutopilotPlan::kHopHeight;
constexpr float kCruiseKmh = AutopilotPlan::kCruiseKmh;
constexpr float kMaxKmh = AutopilotPlan::kMaxKmh;
constexpr float kDescentKmh = AutopilotPlan::kDescentKmh;
constexpr float kSteepDescent = AutopilotPlan::kSteepDescent;
constexpr float kHopKmh = AutopilotPlan::kHopKmh;

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kGravity = 9.81f;
constexpr float kBikeHalfLength = 1.0f;  // m from the bicycle's centre to either tyre's end
constexpr float kBikeHalfWidth = 0.45f;  // m from the centre line to the rider's elbow
constexpr float kHeadroom = 2.0f;        // m: objects entirely above this pass over the rider
constexpr float kRampSide = 0.45f;       // m either side of a ramp's edge the line keeps off
constexpr float kRunUp = 5.0f;           // m of straight line before a take-off
constexpr float kLaunchReach = 1.5f;     // m: a ramp ending this close to a gap launches over it
constexpr float kLandingClear = 1.2f;    // m the bicycle's centre lands past a gap's end
constexpr float kSpeedRunUp = 30.0f;     // m before a take-off at the take-off speed, at least
constexpr float kHopRunUp = 10.0f;       // m before a hop at the hop speed
constexpr float kRunUpPerKmh = 3.5f;     // m more per km/h above the cruise (flat-ground acceleration)
// Costs per plan step of the line search.
constexpr double kBlocked = 1e6;   // a solid object or off the track
// Far below kBlocked: one solid cell weighs as much as 25000 of these, so the line crosses a sweep
// rather than hit something solid.
constexpr double kTimed = 40.0;    // inside the sweep of a mover or spinner
constexpr double kCoinPull = 0.6;  // per m away from a coin line (up to kCoinReach)
constexpr double kCoinReach = 2.0;
constexpr double kCentrePull = 0.02;  // per m away from the middle
constexpr double kLaneChange = 0.05;

// A width of zero or less stands for the full track width where the item begins.
float itemWidth(const LevelSpec& level, const LevelSpec::Item& item) {
  return item.width > 0.0f ? item.width : level.surfaceAt(item.at).width;
}

// A jump runs on through its gap and landing: at 100 with length 4, gap 5 and landing 4 it ends at
// 113.
float itemEnd(const LevelSpec::Item& item) {
  return item.kind == Kind::Jump ? item.at + item.length + item.gap + item.landing : item.at + item.length;
}

// Minimum take-off speed (m/s) to fly `span` from `angle` landing `drop` lower.
float launchSpeed(float angle, float span, float drop) {
  // Solves the drag-free arc y = x·tan(angle) − g·x²/(2·v²·cos²(angle)) for the v that brings y to
  // −drop at distance x.
  const float x = span + kLandingClear;
  const float c = std::cos(angle);
  const float rise = x * std::tan(angle) + drop;
  // With no climb and no drop no speed is enough; the infinity ends up above kMaxKmh in the
  // callers' checks.
  if (rise <= 0.01f) return std::numeric_limits<float>::infinity();
  return std::sqrt(kGravity * x * x / (2.0f * c * c * rise));
}

}  // namespace

AutopilotPlan AutopilotPlanBuilder::build() {
  keepInsideEdges();
  markGaps();
  markCourseObjects();
  settleHurdles();
  findLine();
  setSpeeds();
  slowForBends();
  // Moves the plan out, so a builder is good for one build.
  return std::move(plan_);
}

// The launch speed with a margin for drag and the kicker's bump.
float AutopilotPlanBuilder::takeOffKmh(const TakeOff& t) {
  // For a slope of 1 in 3, a 6 m span and no drop, launchSpeed gives about 10.85 m/s, or 39.1
  // km/h, and the margin raises that to about 45.7 km/h.
  return launchSpeed(t.angle, t.span, t.drop) * 3.6f * 1.12f + 2.0f;
}

// Must run first: it sizes the grid that all later phases index.
void AutopilotPlanBuilder::keepInsideEdges() {
  const LevelSpec& level = level_;
  AutopilotPlan& plan = plan_;
  PlanGrid& g = grid_;
  const float length = level.length();
  plan.finishAt_ = level.finishAt > 0.0f ? level.finishAt : length;

  // Rounding up and adding one puts the last step at or past the track's end.
  g.steps = static_cast<int>(std::ceil(length / kStep)) + 1;
  float maxWidth = 0.0f;
  for (const LevelSpec::Segment& seg : level.track) maxWidth = std::max(maxWidth, seg.width);
  // The grid is as wide as the widest segment; on narrower ones the surplus lanes are blocked
  // below.
  g.halfWidth = maxWidth / 2.0f;
  g.lanes = static_cast<int>(std::round(maxWidth / kLane)) + 1;
  g.cost.assign(static_cast<std::size_t>(g.steps) * static_cast<std::size_t>(g.lanes), 0.0);
  g.locked.assign(g.cost.size(), 0);

  // The track's edges.
  for (int i = 0; i < g.steps; ++i) {
    const float half = level.surfaceAt(g.s(i)).width / 2.0f - kEdgeMargin;
    for (int j = 0; j < g.lanes; ++j) {
      const float x = g.x(j);
      double& c = g.cost[g.at(i, j)];
      // Costs are added, never set, so a cell may carry several blocks and settleHurdles can take
      // back just one of them.
      if (std::fabs(x) > half) c += kBlocked;
      c += kCentrePull * std::fabs(x) * kStep;
    }
  }
}

void AutopilotPlanBuilder::markGaps() {
  const LevelSpec& level = level_;
  PlanGrid& g = grid_;
  // Gaps in the track, and what launches over them.
  float along = 0.0f;
  for (std::size_t k = 0; k < level.track.size(); ++k) {
    const LevelSpec::Segment& seg = level.track[k];
    if (seg.gap) {
      const float gapStart = along, gapEnd = along + seg.length;
      TakeOff t;
      t.at = gapStart;
      // Segment lengths run along the slope, while the flight formula needs the horizontal
      // distance.
      t.span = seg.length * std::cos(seg.slope * kDegToRad);
      t.drop = level.surfaceAt(gapStart).point.y - level.surfaceAt(gapEnd + 0.01f).point.y;
      // Without a kicker the bicycle leaves at the slope of the segment before, or level when the
      // gap opens the track.
      t.angle = (k > 0 ? level.track[k - 1].slope : 0.0f) * kDegToRad;
      t.x0 = 1.0f;  // the whole track unless a ramp launches
      t.x1 = -1.0f;
      // A ramp or a jump's kicker ending at the gap's edge is the kicker.
      for (const LevelSpec::Item& item : level.course) {
        if (item.kind != Kind::Ramp && item.kind != Kind::Jump) continue;
        const float top = item.at + item.length;
        // The ramp's top may lie up to kLaunchReach before or after the gap's edge.
        if (std::fabs(top - gapStart) > kLaunchReach || item.length <= 0.0f) continue;
        const float w = itemWidth(level, item);
        const float angle = std::atan2(item.height, item.length) + level.surfaceAt(item.at).slope * kDegToRad;
        // The first matching ramp is always taken, since x0 > x1 still holds; after that only a
        // steeper one replaces it.
        if (t.x0 > t.x1 || angle > t.angle) {
          t.angle = angle;
          t.drop = level.surfaceAt(top).point.y + item.height - level.surfaceAt(gapEnd + 0.01f).point.y;
          // The flight starts at the ramp's top: a top at 19 m before a gap from 20 to 25 m makes
          // a span of 6 m.
          t.span = gapEnd - top;
          t.x0 = item.offset - w / 2.0f;
          t.x1 = item.offset + w / 2.0f;
        }
      }
      // Locks every lane, since the whole width has to be flown here.
      g.each(gapStart - kRunUp, gapEnd + kLandingClear, -g.halfWidth, g.halfWidth,
             [&](int i, int j) { g.locked[g.at(i, j)] = 1; });
      if (t.x0 < t.x1) {
        // Ride the kicker: the rest of the width goes nowhere.
        g.each(t.at - kRunUp - 2.0f, gapStart, -g.halfWidth, g.halfWidth, [&](int i, int j) {
          const float x = g.x(j);
          if (x < t.x0 + 0.5f || x > t.x1 - 0.5f) g.cost[g.at(i, j)] += kBlocked;
        });
      }
      takeOffs_.push_back(t);
    }
    along += seg.length;
  }
}

void AutopilotPlanBuilder::markCourseObjects() {
  const LevelSpec& level = level_;
  PlanGrid& g = grid_;
  // Course objects.
  for (const LevelSpec::Item& item : level.course) {
    switch (item.kind) {
      case Kind::Hurdle: {
        // The bicycle is treated as a point from here on, so the box is grown by its half length
        // along the track and by kClearance across it.
        Hurdle h{&item, item.at - item.size.z / 2 - kBikeHalfLength, item.at + item.size.z / 2 + kBikeHalfLength,
                 item.offset - item.size.x / 2 - kClearance, item.offset + item.size.x / 2 + kClearance};
        hurdles_.push_back(h);
        break;
      }
      case Kind::Mover: {
        if (item.height > kHeadroom) break;
        // from and to may come in either order, hence min and max.
        const float x0 = item.offset + std::min(item.from, item.to) - item.size.x / 2 - kClearance;
        const float x1 = item.offset + std::max(item.from, item.to) + item.size.x / 2 + kClearance;
        const float reach = item.size.z / 2 + kBikeHalfLength;
        g.each(item.at - reach, item.at + reach, x0, x1, [&](int i, int j) { g.cost[g.at(i, j)] += kTimed; });
        break;
      }
      case Kind::Spinner: {
        const glm::vec3& sz = item.size;
        float across = 0.0f, lengthways = 0.0f, low = 0.0f;
        // Finds the half extents of the volume swept in a full turn, and its lowest point. The two
        // dimensions that turn give a radius of half their diagonal; the one along the axis stays
        // as it is.
        switch (item.axis) {
          case LevelSpec::Axis::Y:
            across = lengthways = std::hypot(sz.x, sz.z) / 2;
            low = item.height - sz.y / 2;
            break;
          case LevelSpec::Axis::X:
            across = sz.x / 2;
            lengthways = std::hypot(sz.y, sz.z) / 2;
            low = item.height - lengthways;
            break;
          case LevelSpec::Axis::Z:
            across = std::hypot(sz.x, sz.y) / 2;
            lengthways = sz.z / 2;
            low = item.height - across;
            break;
        }
        if (low > kHeadroom) break;
        const float reach = lengthways + kBikeHalfLength;
        g.each(item.at - reach, item.at + reach, item.offset - across - kClearance, item.offset + across + kClearance,
               [&](int i, int j) {
                 if (item.axis != LevelSpec::Axis::Y) {
                   g.cost[g.at(i, j)] += kTimed;
                   return;
                 }
                 // A Y spinner sweeps a disc, and its arm always covers the post: the nearer
                 // the line passes the post, the longer it stays in the arm's way.
                 const float dx = std::max(std::fabs(g.x(j) - item.offset) - kBikeHalfWidth, 0.0f);
                 const float ds = std::max(std::fabs(g.s(i) - item.at) - kBikeHalfLength, 0.0f);
                 // The rectangle's corners lie outside the disc, so cells there stay free of cost.
                 const float d = std::hypot(dx, ds);
                 if (d > across + 0.1f) return;
                 const double near =
                     1.0 - static_cast<double>(std::fabs(g.x(j) - item.offset) / (across + kBikeHalfWidth));
                 // On the post near is 1 and a step costs 40 × 5 = 200; halfway out it is 0.5 and
                 // costs 80; at the rim it falls to about 40.
                 g.cost[g.at(i, j)] += kTimed * (1.0 + 4.0 * std::max(near, 0.0) * std::max(near, 0.0));
               });
        break;
      }
      case Kind::Ramp:
      case Kind::Jump: {
        const float w = itemWidth(level, item);
        const float left = item.offset - w / 2, right = item.offset + w / 2;
        const float end = itemEnd(item);
        // Blocks a strip along both sides, so the line goes either squarely up the ramp or past
        // it, not half on its edge.
        for (float edge : {left, right}) {
          g.each(item.at - 0.5f, end, edge - kRampSide, edge + kRampSide,
                 [&](int i, int j) { g.cost[g.at(i, j)] += kBlocked; });
        }
        // Only lanes on the ramp are locked; those beside it may still change.
        g.each(item.at - kRunUp, end + kLandingClear, left, right, [&](int i, int j) { g.locked[g.at(i, j)] = 1; });
        if (item.kind == Kind::Jump && !item.table && item.gap > 0.0f) {
          TakeOff t;
          t.at = item.at + item.length;
          t.angle = std::atan2(item.height, item.length) + level.surfaceAt(item.at).slope * kDegToRad;
          t.span = item.gap;
          t.drop = 0.0f;
          t.x0 = left;
          t.x1 = right;
          takeOffs_.push_back(t);
          // Too wide to fly: ride round it where the track leaves room.
          if (takeOffKmh(t) > kMaxKmh) {
            // Still only a cost: where there is no way round, the line goes over the jump and
            // findLine reports the stretch.
            g.each(item.at - 1.0f, end, left - kClearance, right + kClearance,
                   [&](int i, int j) { g.cost[g.at(i, j)] += kBlocked; });
          }
        }
        break;
      }
      case Kind::Coins: {
        // Five coins from 40 m at 2 m spacing end at 48 m; a count of zero is handled like one
        // coin.
        const float s1 = item.at + item.spacing * static_cast<float>(std::max(item.count - 1, 0));
        g.each(item.at - 1.0f, s1 + 1.0f, -g.halfWidth, g.halfWidth, [&](int i, int j) {
          g.cost[g.at(i, j)] += kCoinPull * std::min(kCoinReach, static_cast<double>(std::fabs(g.x(j) - item.offset)));
        });
        break;
      }
      default: break;
    }
  }
}

void AutopilotPlanBuilder::settleHurdles() {
  AutopilotPlan& plan = plan_;
  PlanGrid& g = grid_;
  // Hurdles: blocked, unless one closes every lane; a low one is then hopped.
  for (const Hurdle& h : hurdles_) {
    // All hurdles are blocked before any is judged, so that several which close the track only
    // together are noticed.
    g.each(h.s0, h.s1, h.x0, h.x1, [&](int i, int j) { g.cost[g.at(i, j)] += kBlocked; });
  }
  for (const Hurdle& h : hurdles_) {
    bool closed = false;
    g.eachStep(h.s0, h.s1, [&](int i) {
      bool open = false;
      // Edges, ramp sides and other hurdles count as closed too, since they carry the same cost.
      for (int j = 0; j < g.lanes && !open; ++j) open = g.cost[g.at(i, j)] < kBlocked;
      closed = closed || !open;
    });
    if (!closed) continue;
    if (h.item->size.y <= kHopHeight) {
      // Takes back only this hurdle's own block. A later hurdle in the same steps may then find a
      // lane open and stay blocked.
      g.each(h.s0, h.s1, h.x0, h.x1, [&](int i, int j) { g.cost[g.at(i, j)] -= kBlocked; });
      // A hop is placed at the hurdle's near face.
      plan.hops_.push_back(h.item->at - h.item->size.z / 2);
    }
  }
  std::sort(plan.hops_.begin(), plan.hops_.end());
}

// Works forward step by step, keeping the cheapest total for reaching each lane, then walks the
// from links back from the cheapest final lane.
void AutopilotPlanBuilder::findLine() {
  const LevelSpec& level = level_;
  AutopilotPlan& plan = plan_;
  PlanGrid& g = grid_;
  // The cheapest line from the start.
  const int first = std::clamp(static_cast<int>(std::round(level.startAt / kStep)), 0, g.steps - 1);
  const int startLane =
      std::clamp(static_cast<int>(std::round((level.startOffset + g.halfWidth) / kLane)), 0, g.lanes - 1);
  const double inf = std::numeric_limits<double>::infinity();
  // Two rows of totals are enough, because a step depends only on the one before; from keeps the
  // whole history.
  std::vector<double> best(static_cast<std::size_t>(g.lanes), inf), next(best.size());
  std::vector<int> from(g.cost.size(), -1);
  best[static_cast<std::size_t>(startLane)] = 0.0;
  for (int i = first; i + 1 < g.steps; ++i) {
    std::fill(next.begin(), next.end(), inf);
    for (int j = 0; j < g.lanes; ++j) {
      const double here = best[static_cast<std::size_t>(j)];
      if (here == inf) continue;
      // The lock belongs to the cell being left, so a line may still shift into the first locked
      // step but not out of it sideways.
      const bool lock = g.locked[g.at(i, j)] != 0;
      // At most one lane per step, which limits how sharply the line can veer.
      for (int d = -1; d <= 1; ++d) {
        const int k = j + d;
        if (k < 0 || k >= g.lanes || (lock && d != 0)) continue;
        const double c = here + g.cost[g.at(i + 1, k)] + (d != 0 ? kLaneChange : 0.0);
        if (c < next[static_cast<std::size_t>(k)]) {
          next[static_cast<std::size_t>(k)] = c;
          from[g.at(i + 1, k)] = j;
        }
      }
    }
    best.swap(next);
  }
  int lane = static_cast<int>(std::min_element(best.begin(), best.end()) - best.begin());
  // Steps up to the start keep the start lane, as the walk back does not reach them.
  plan.lateral_.assign(static_cast<std::size_t>(g.steps), g.x(startLane));
  std::vector<std::pair<float, float>> unclear;  // stretches (m) the line cannot keep clear, backwards
  for (int i = g.steps - 1; i > first; --i) {
    plan.lateral_[static_cast<std::size_t>(i)] = g.x(lane);
    if (g.cost[g.at(i, lane)] >= kBlocked) {
      // Neighbouring blocked steps merge into one stretch. Steps come in falling order, so its
      // beginning moves back; the half step of slack absorbs rounding.
      if (!unclear.empty() && unclear.back().first - g.s(i) <= kStep * 1.5f)
        unclear.back().first = g.s(i);
      else
        unclear.emplace_back(g.s(i), g.s(i));
    }
    const int previous = from[g.at(i, lane)];
    if (previous < 0) break;
    lane = previous;
  }
  // Reversed, so that stretches and warnings follow the track.
  for (auto it = unclear.rbegin(); it != unclear.rend(); ++it) {
    plan.blocked_.push_back({it->first, it->second});
    plan.warnings_.push_back(
        str(level.file, ": no clear line from ", it->first, " m to ", it->second, " m (solid objects or the edge)"));
  }
}

void AutopilotPlanBuilder::setSpeeds() {
  const LevelSpec& level = level_;
  AutopilotPlan& plan = plan_;
  PlanGrid& g = grid_;
  // Speeds.
  const float run = std::max(plan.finishAt_ - level.startAt, 1.0f);
  // Aims to finish in 70% of the time limit: 700 m with a 100 s limit means 70 s, or 36 km/h.
  const float needed = run / (level.timeLimit * 0.7f) * 3.6f;
  plan.cruise_ = std::clamp(std::max(kCruiseKmh, needed), 0.0f, kMaxKmh);
  if (needed > kMaxKmh) plan.warnings_.push_back(str(level.file, ": the time limit needs ", needed, " km/h"));
  plan.speed_.assign(static_cast<std::size_t>(g.steps), plan.cruise_);
  for (int i = 0; i < g.steps; ++i) {
    if (level.surfaceAt(g.s(i)).slope < kSteepDescent) plan.speed_[static_cast<std::size_t>(i)] = kDescentKmh;
  }
  for (float hop : plan.hops_) {
    // Written after the descents, so the hop speed wins on a steep slope.
    g.eachStep(hop - kHopRunUp, hop + 2.0f, [&](int i) { plan.speed_[static_cast<std::size_t>(i)] = kHopKmh; });
  }
  for (const TakeOff& t : takeOffs_) {
    // Only take-offs the line rides (a kicker beside the line is not jumped).
    const float x = plan.lateralAt(t.at);
    if (t.x0 < t.x1 && (x < t.x0 || x > t.x1)) continue;
    const float v = takeOffKmh(t);
    if (v > kMaxKmh) {
      plan.warnings_.push_back(str(level.file, ": the take-off at ", t.at, " m needs ", v, " km/h"));
    }
    // Never slower than the cruise; a take-off that needs more than kMaxKmh is warned about and
    // tried at the maximum.
    const float target = std::min(std::max(v, plan.cruise_), kMaxKmh);
    // A target 20 km/h above the cruise needs 70 m; up to about 8.5 km/h above, the 30 m minimum
    // applies.
    const float runUp = std::max(kSpeedRunUp, (target - plan.cruise_) * kRunUpPerKmh);
    g.eachStep(t.at - runUp, t.at + t.span, [&](int i) {
      float& speed = plan.speed_[static_cast<std::size_t>(i)];
      // Taking the larger value keeps the faster speed where run-ups overlap, and lifts descent
      // and hop speeds.
      speed = std::max(speed, target);
    });
    plan.committed_.push_back({t.at - runUp, t.at + t.span + kLandingClear + 1.0f});
  }
  for (float hop : plan.hops_) plan.committed_.push_back({hop - kHopRunUp, hop + 2.0f});
  // PropForecast::clearSpeed stops at the first stretch starting ahead of the bicycle, which is
  // the nearest one only in this order.
  std::sort(plan.committed_.begin(), plan.committed_.end(),
            [](const AutopilotPlan::Span& a, const AutopilotPlan::Span& b) { return a.from < b.from; });
  for (const LevelSpec::Item& item : level.course) {
    if (item.kind != Kind::Mover && item.kind != Kind::Spinner) continue;
    for (const AutopilotPlan::Span& c : plan.committed_) {
      if (item.at > c.from && item.at < c.to) {
        plan.warnings_.push_back(str(level.file, ": the ", item.kind == Kind::Mover ? "mover" : "spinner", " at ",
                                     item.at, " m stands in a take-off's or a hop's run-up (", c.from, " to ", c.to,
                                     " m), where the speed is not changed to time it"));
      }
    }
  }
  // Comes after the take-offs, so that no run-up or flight leaves a speed past the finish.
  for (int i = 0; i < g.steps; ++i) {
    if (g.s(i) > plan.finishAt_) plan.speed_[static_cast<std::size_t>(i)] = 0.0f;
  }
}

void AutopilotPlanBuilder::slowForBends() {
  constexpr float kBendGrip = 3.0f;       // m/s² sideways
  constexpr float kBendBrakeRun = 12.0f;  // m before a bend where the slower speed already holds
  constexpr float kBendFloorKmh = 12.0f;
  const LevelSpec& level = level_;
  PlanGrid& g = grid_;
  float from = 0.0f;
  for (const LevelSpec::Segment& seg : level.track) {
    const float to = from + seg.length;
    if (seg.turn != 0.0f) {
      // Arc length over angle: 20 m turning 90° has a radius of about 12.7 m, which allows about
      // 22 km/h.
      const float radius = seg.length / (std::fabs(seg.turn) * kDegToRad);
      const float kmh = std::max(std::sqrt(kBendGrip * radius) * 3.6f, kBendFloorKmh);
      g.eachStep(from - kBendBrakeRun, to, [&](int i) {
        float& speed = plan_.speed_[static_cast<std::size_t>(i)];
        // Only lowers speeds, and leaves the zeros past the finish alone so the floor cannot
        // matter there.
        if (speed > 0.0f) speed = std::min(speed, kmh);
      });
    }
    from = to;
  }
}

}  // namespace fw
