#pragma once
// How a Vexa placement's showing ended.
namespace fw {

enum class VexaShowResult { Finished = 0, Skipped = 1, Failed = 2 };

}  // namespace fw
