// Bounds the password hashing in flight across the server: at most `atOnce` Argon2id computations run
// (each takes accounts.passwordHashMemoryKiB), at most `waiting` more wait for a turn, and a request beyond
// that is refused as busy at once (ServerBusy, answered 503), so a burst of password requests neither
// grows memory nor ties up every worker. Process-wide, because the hashes of every service share the
// same memory and workers.
#pragma once

#include <stdexcept>

namespace server {

// The server cannot take this request now; the route answers 503 and the client may try again later.
class ServerBusy : public std::runtime_error {
public:
    ServerBusy() : std::runtime_error("busy: too many password hashes at once") {}
};

class HashGate {
public:
    // Set once at start; until then hashing is unbounded (tests of single services).
    static void Configure(int atOnce, int waiting);

    // Holds one turn for its lifetime.
    class Turn {
    public:
        Turn();  // waits for a turn, or throws ServerBusy
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
    };
};

}  // namespace server
