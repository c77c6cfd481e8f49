// An uploaded avatar picture: any bytes are refused or decoded whole and encoded again without harm, and
// what is kept is a JPEG of the size asked for.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "server/services/jpeg_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)server::CheckJpeg(bytes);
    if (const auto kept = server::ReencodeJpeg(bytes, 128, 128)) {
        const server::JpegSize again = server::CheckJpeg(*kept);
        if (again.width != 128 || again.height != 128) std::abort();
    }
    return 0;
}
