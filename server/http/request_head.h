// Tells from the first bytes of a connection whether a whole request head (request line and headers, up to
// the empty line) has arrived, without consuming anything: the connection room peeks at waiting sockets
// and hands a connection to a worker only once its head is complete.
#pragma once

#include <cstddef>
#include <string_view>

namespace server {

struct RequestHead {
    enum class State { Incomplete, Complete, TooLarge, NotHttp };
    State state = State::Incomplete;
    std::size_t length = 0;  // Complete: the bytes of the head, its empty line included

    // `peeked` is what the socket holds so far; a head longer than `maxBytes` is TooLarge. Bytes that
    // cannot start a request line (a control character before the first line ends) are NotHttp.
    static RequestHead Scan(std::string_view peeked, std::size_t maxBytes);
};

}  // namespace server
