#pragma once
// The common root of everything that is passed as an event's sender.

#include <functional>

class TKRTObject {
 public:
  virtual ~TKRTObject() = default;
};

using TNotifyEvent = std::function<void(TKRTObject* Sender)>;
