// Cost of one frame of the splash video at its own size (480 x 270): the
// Theora decode and the Y'CbCr to RGBA conversion into the texture the UI
// draws, as VideoPlayback does each frame. The GL upload of that texture is
// not in it (no window here). Goal: well under one frame of the video's
// rate (1/24 s = 41.7 ms).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/render/Texture2D.h"
#include "engine/scene/Content.h"
#include "engine/video/VideoPlayback.h"

namespace fw {
namespace {

void BM_VideoDecode(benchmark::State& state) {
  VideoPlayback video;
  if (!video.open(Content::path("video/splash.ogv").string())) {
    state.SkipWithError("content/video/splash.ogv does not play");
    return;
  }
  video.play();
  const double step = 1.0 / video.frameRate();
  for (auto _ : state) {
    video.update(step);
    if (!video.isPlaying()) video.play();
    benchmark::DoNotOptimize(video.texture()->rawData().data());
  }
  state.counters["frame_rate"] = video.frameRate();
}
BENCHMARK(BM_VideoDecode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw
