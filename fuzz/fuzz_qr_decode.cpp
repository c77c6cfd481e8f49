// The QR reader on any grey picture a camera could give: the first byte sets the width, the rest are the
// pixels; nothing it finds or fails to find may do harm.
#include <cstdint>
#include <cstdlib>

#include "engine/image/qr_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    engine::LuminanceImage grey;
    grey.width = data[0] % 64 + 1;
    grey.height = static_cast<int>((size - 1) / static_cast<std::size_t>(grey.width));
    grey.pixels.assign(data + 1, data + size);
    for (const auto& text : engine::DecodeQrCodes(grey))
        if (text.size() > size * 8) std::abort();  // a symbol holds fewer characters than it has modules
    return 0;
}
