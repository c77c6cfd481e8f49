#include "engine/render/renderer.h"

namespace engine {

Material& Renderer::material() {
    if (!sharedMaterial) sharedMaterial = std::make_shared<Material>();
    // After a copy both pointers are equal, so later calls return the same copy until
    // sharedMaterial is replaced.
    if (instance_ != sharedMaterial) {
        instance_ = sharedMaterial->Clone();
        sharedMaterial = instance_;
    }
    return *instance_;
}

}  // namespace engine
