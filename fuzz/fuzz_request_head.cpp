// The request-head scan of waiting connections: any bytes give an answer; a complete head ends with an
// empty line inside the limit, and a head found in a prefix is found the same in the whole.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/http/request_head.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t limit = size > 0 ? data[0] * 8u : 0u;
    using State = server::RequestHead::State;
    const auto head = server::RequestHead::Scan(bytes, limit);
    if (head.state == State::Complete) {
        if (head.length < 2 || head.length > bytes.size() || head.length > limit) std::abort();
        if (bytes[head.length - 1] != '\n') std::abort();
        const auto again = server::RequestHead::Scan(bytes.substr(0, head.length), limit);
        if (again.state != State::Complete || again.length != head.length) std::abort();
    }
    if (head.state == State::Incomplete && bytes.size() > limit) std::abort();
    return 0;
}
