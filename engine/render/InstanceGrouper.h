#pragma once
// Sorts a pass's draw items into groups that one instanced draw can draw:
// the same mesh and submesh and, for the lit passes, the same look
// (Material::instancesWith: colour and gloss may differ, they go per
// instance), the same shadow receiving and the same handedness (a mirrored
// model turns its winding over). A mirror material is never grouped: its
// reflection is its own. Shadow casters group by mesh and submesh alone.
//
// Groups come in the order of their first member, and members in the order
// of the items, so the opaque list's front-to-back order holds for each
// group's nearest member. The lists are kept from pass to pass, so grouping
// allocates nothing once warm.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace fw {

class InstanceGrouper {
 public:
  struct Group {
    std::size_t first = 0;  // into members()
    std::size_t count = 0;
  };

  // Groups the opaque (or transparent, one by one) items of a lit pass.
  void groupLit(const std::vector<DrawItem>& items);
  // Groups shadow casters: by mesh and submesh.
  void groupCasters(const std::vector<DrawItem>& items);

  const std::vector<Group>& groups() const { return groups_; }
  // Item indices, group after group.
  const std::vector<std::uint32_t>& members() const { return members_; }

 private:
  struct Key {
    const void* mesh = nullptr;
    int subMesh = 0;
    unsigned flags = 0;
    bool operator==(const Key& o) const { return mesh == o.mesh && subMesh == o.subMesh && flags == o.flags; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.mesh) ^ (static_cast<std::size_t>(k.subMesh) * 0x9e3779b97f4a7c15ull) ^
             (static_cast<std::size_t>(k.flags) << 20);
    }
  };
  void group(const std::vector<DrawItem>& items, bool byLook);

  // For each key, the groups under it (a chain through nextOfKey_).
  std::unordered_map<Key, std::uint32_t, KeyHash> firstOfKey_;
  std::vector<std::uint32_t> nextOfKey_;         // per group: the next group of the same key, or kNone
  std::vector<const DrawItem*> representative_;  // per group: its first item
  std::vector<std::uint32_t> groupOf_;           // per item
  std::vector<Group> groups_;
  std::vector<std::uint32_t> members_;
};

}  // namespace fw
