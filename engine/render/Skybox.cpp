/*
 * Exposes the component's material to reflection under the field name "material".
 */
#include "engine/render/Skybox.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFields.h"

namespace fw {

void Skybox::describe(Reflect<Skybox>& r) { r.field("material", &Skybox::material); }

}  // namespace fw
