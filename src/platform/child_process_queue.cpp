// The bytes waiting for a child's two inputs, the same on every system: each
// system's form writes from sent_ on and counts what the child took.
#include "platform/child_process.h"

void ChildProcess::queue(int input, const void* bytes, size_t count)
{
    auto* b = static_cast<const unsigned char*>(bytes);
    queued_[input].insert(queued_[input].end(), b, b + count);
}

void ChildProcess::drop_sent()
{
    // Now and then, rather than after every write.
    for (int i = 0; i < 2; ++i) {
        if (sent_[i] > 0 && sent_[i] * 2 >= queued_[i].size()) {
            queued_[i].erase(queued_[i].begin(), queued_[i].begin() + static_cast<long>(sent_[i]));
            sent_[i] = 0;
        }
    }
}
