#include "server/http/request_head.h"

namespace server {

RequestHead RequestHead::Scan(std::string_view peeked, std::size_t maxBytes) {
    RequestHead head;
    bool firstLine = true;
    for (std::size_t i = 0; i < peeked.size(); ++i) {
        if (i >= maxBytes) {
            head.state = State::TooLarge;
            return head;
        }
        const unsigned char c = static_cast<unsigned char>(peeked[i]);
        if (c != '\n') {
            // A request line is printable text; anything else (a TLS hello, binary noise) is refused early.
            if (firstLine && c != '\r' && (c < 0x20 || c == 0x7F)) {
                head.state = State::NotHttp;
                return head;
            }
            continue;
        }
        firstLine = false;
        // The head ends with an empty line: "\n\n" or "\n\r\n".
        const bool bare = i >= 1 && peeked[i - 1] == '\n';
        const bool crlf = i >= 2 && peeked[i - 1] == '\r' && peeked[i - 2] == '\n';
        if (bare || crlf) {
            head.state = State::Complete;
            head.length = i + 1;
            return head;
        }
    }
    if (peeked.size() > maxBytes) head.state = State::TooLarge;
    return head;
}

}  // namespace server
