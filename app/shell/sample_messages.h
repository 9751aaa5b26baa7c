// The message store a new device has: the Maildir \Messaging\Mail with a few sample
// messages, so that the e-mail picker has something to show. Put there by a first-start
// task; a store already there is left alone.
#pragma once

#include "kernel/device.h"
#include "kernel/result.h"

namespace vostrel {

inline constexpr int kSampleMessagesFirstStartOrder = 31;  // beside the sample files

ce::Status PutSampleMessages(const ce::Device& device);

}  // namespace vostrel
