/*
 * Tests the allowed counts from the largest down, so 6 gives 4 and 1 gives 0.
 */
#include "engine/render/quality_settings.h"

namespace engine {

void QualitySettings::SetAntiAliasing(int samples) {
    antiAliasing_ = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

}  // namespace engine
