// Writes outgoing mail off the request path: a request only queues its message, one thread writes the
// queue into the outbox. A reply therefore takes the same time whether a mail was written or not (a
// forgotten password for an address with an account answers like one without), and a slow disk never holds
// a request. A message that cannot be written is logged (the address left out); the queue is bounded.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "server/services/mail_outbox.h"

namespace server {

class MailCourier {
public:
    explicit MailCourier(MailOutbox& outbox);
    ~MailCourier();  // writes what is queued, then ends
    MailCourier(const MailCourier&) = delete;
    MailCourier& operator=(const MailCourier&) = delete;

    // Queues the message; false when the queue is full (it is dropped and logged).
    bool Post(MailMessage message);
    // Waits until every message posted so far has been written or given up.
    void Flush();

    static constexpr std::size_t kMaxQueued = 1000;

private:
    void Run();

    MailOutbox& outbox_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MailMessage> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace server
