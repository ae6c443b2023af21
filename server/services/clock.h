#pragma once

#include <chrono>

#include "server/storage/storage.h"

// The wall clock in milliseconds since 1970, as the storage keeps times.
inline TTimeMs ZubalNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
