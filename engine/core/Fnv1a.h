#pragma once
// 64-bit FNV-1a: a quick, stable hash of bytes for checksums and
// fingerprints stored in files (not for anything an adversary chooses).
#include <cstddef>
#include <cstdint>

namespace fw {

inline constexpr std::uint64_t kFnv1aOffset = 0xcbf29ce484222325ull;

// Hash of `size` bytes at `data`, continuing from `h` (kFnv1aOffset to start).
inline std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = kFnv1aOffset) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace fw
