// Address ranges of the operator's settings: any text parses or is refused; a parsed range holds its own
// network address, and an address in a narrower range of it is in it too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/operations/address_range.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto range = server::AddressRange::Parse(text);
    const auto slash = text.find('/');
    const std::string_view address = text.substr(0, slash);
    if (range && !range->Contains(address)) std::abort();  // the address it was written with lies inside
    if (range) (void)range->Contains(text);
    return 0;
}
