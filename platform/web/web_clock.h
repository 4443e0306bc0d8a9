#pragma once
// The page's millisecond clock (performance.now(), from the page's start).

#include "platform/clock.h"

class WebClock final : public Clock {
 public:
  std::uint32_t milliseconds() override;
};
