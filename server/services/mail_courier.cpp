/*
 * Hands messages from posting threads to one writer thread through a queue; one condition variable
 * signals new work, finished work and stopping.
 */
#include "server/services/mail_courier.h"

#include "server/server_log.h"

namespace server {

MailCourier::MailCourier(MailOutbox& outbox) : outbox_(outbox), writer_([this] { Run(); }) {}

MailCourier::~MailCourier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The writer and Flush callers wait on the same variable, so waking just one could miss the
    // writer.
    changed_.notify_all();
    writer_.join();
}

bool MailCourier::Post(MailMessage message) {
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kMaxQueued) {
            LogError("mail: the outbox queue is full; a message was dropped");
            return false;
        }
        queue_.push_back(std::move(message));
    }
    changed_.notify_all();
    return true;
}

void MailCourier::Flush() {
    std::unique_lock lock(mutex_);
    // A message being written has already left the queue, hence the test of `writing_`.
    changed_.wait(lock, [&] { return queue_.empty() && !writing_; });
}

void MailCourier::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Tested before `stopping_` matters, so the destructor's join waits for the queue to
        // drain.
        if (queue_.empty()) return;  // stopping, and everything is written
        MailMessage message = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Sending without the mutex lets Post go on while the disk is busy.
        lock.unlock();
        if (auto error = outbox_.Send(message)) LogError("mail: " + *error);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace server
