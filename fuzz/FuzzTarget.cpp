// One libFuzzer target: FW_FUZZ_TARGET names the reader (fuzz/FuzzReaders.cpp)
// that every input is fed to.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzReaders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fw::FuzzReaders::setUp();
  if (fw::FuzzReaders::find(FW_FUZZ_TARGET) == nullptr) {
    std::fprintf(stderr, "fuzz: no reader named %s\n", FW_FUZZ_TARGET);
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fw::FuzzReaders::Target* target = fw::FuzzReaders::find(FW_FUZZ_TARGET);
  target->run(data, size);
  return 0;
}
