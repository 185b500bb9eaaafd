/*
 * Gives each item a group number in one pass over the list, then lays the item indices out group
 * after group in a flat array. Both public calls refill the same vectors, so a result lasts only
 * until the next call. representative_ points into the caller's items and is read only while
 * grouping.
 */
#include "engine/render/InstanceGrouper.h"

#include <limits>

#include "engine/render/Material.h"

namespace fw {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr unsigned kReceivesShadows = 1;
constexpr unsigned kMirrored = 2;

bool sameLook(const Material* a, const Material* b) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && a->instancesWith(*b);
}

}  // namespace

void InstanceGrouper::groupLit(const std::vector<DrawItem>& items) { group(items, true); }

void InstanceGrouper::groupCasters(const std::vector<DrawItem>& items) { group(items, false); }

void InstanceGrouper::group(const std::vector<DrawItem>& items, bool byLook) {
  firstOfKey_.clear();
  nextOfKey_.clear();
  representative_.clear();
  groupOf_.clear();
  groups_.clear();
  members_.clear();
  for (const DrawItem& item : items) {
    const bool alone = item.mesh == nullptr ||
                       (byLook && (item.material == nullptr || item.material->shader().kind() == ShaderKind::Mirror));
    std::uint32_t found = kNone;
    Key key;
    if (!alone) {
      key.mesh = item.mesh;
      key.subMesh = item.subMesh;
      if (byLook) {
        // A negative determinant means an odd number of flipped axes: scale (-1,1,1) is mirrored,
        // (-1,-1,1) is not.
        key.flags = (item.receiveShadows ? kReceivesShadows : 0u) |
                    (glm::determinant(glm::mat3(item.model)) < 0.0f ? kMirrored : 0u);
      }
      auto it = firstOfKey_.find(key);
      if (it != firstOfKey_.end()) {
        std::uint32_t g = it->second;
        std::uint32_t last = g;
        for (; g != kNone; g = nextOfKey_[g]) {
          if (!byLook || sameLook(representative_[g]->material, item.material)) break;
          last = g;
        }
        if (g != kNone) {
          found = g;
        } else {
          found = static_cast<std::uint32_t>(groups_.size());
          // The walk found no match, so `last` is the chain's tail.
          nextOfKey_[last] = found;
        }
      } else {
        found = static_cast<std::uint32_t>(groups_.size());
        firstOfKey_.emplace(key, found);
      }
    } else {
      found = static_cast<std::uint32_t>(groups_.size());
    }
    // Only a number just handed out equals the size; the three vectors grow together so that one
    // index fits them all.
    if (found == groups_.size()) {
      groups_.push_back(Group{});
      nextOfKey_.push_back(kNone);
      representative_.push_back(&item);
    }
    ++groups_[found].count;
    groupOf_.push_back(found);
  }
  // Members group after group, each group's in item order.
  std::size_t start = 0;
  // Counts become start offsets, then restart at zero as write cursors: counts 2, 1, 3 give first
  // 0, 2, 3.
  for (Group& g : groups_) {
    g.first = start;
    start += g.count;
    g.count = 0;
  }
  members_.resize(items.size());
  for (std::uint32_t i = 0; i < groupOf_.size(); ++i) {
    Group& g = groups_[groupOf_[i]];
    members_[g.first + g.count++] = i;
  }
}

}  // namespace fw
