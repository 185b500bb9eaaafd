/*
 * Enters the UI component types in the one shared TypeRegistry, each paired with a text name; that
 * text is what scene files refer to, so it has to stay the same even if the C++ class is renamed.
 */
#include "engine/ui/UiRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace fw {

void registerUiComponents() {
  TypeRegistry& registry = TypeRegistry::instance();
  registry.add<Canvas>("Canvas");
  registry.add<RectTransform>("RectTransform");
  registry.add<Image>("Image");
  registry.add<RawImage>("RawImage");
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
  registry.add<FocusNavigator>("FocusNavigator");
}

}  // namespace fw
