#pragma once
// Registers the UI components under the names scene files use: Canvas,
// RectTransform, Image, RawImage, Text, Button, Slider.
namespace fw {

void registerUiComponents();

}  // namespace fw
