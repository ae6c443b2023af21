// Counts attempts per key (an address, a class, a pupil) in a sliding window and refuses
// beyond a limit. In memory: each instance counts its own callers.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/storage/storage.h"

class TRateLimiter {
 public:
  TRateLimiter(std::size_t limit, TTimeMs windowMs) : limit_(limit), window_(windowMs) {}

  // True (and the attempt counted) when `key` has had fewer than the limit of attempts in
  // the window before `now`.
  bool Allow(const std::string& key, TTimeMs now);
  // Counts an attempt without asking (for failures that the limit is about).
  void Count(const std::string& key, TTimeMs now);
  // True while `key` is at its limit.
  bool Blocked(const std::string& key, TTimeMs now);

 private:
  void Trim(std::deque<TTimeMs>& times, TTimeMs now);
  void Sweep(TTimeMs now);

  std::size_t limit_;
  TTimeMs window_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<TTimeMs>> attempts_;
  TTimeMs lastSweep_ = 0;
};
