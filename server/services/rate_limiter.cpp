#include "server/services/rate_limiter.h"

void TRateLimiter::Trim(std::deque<TTimeMs>& times, TTimeMs now) {
  while (!times.empty() && times.front() <= now - window_) times.pop_front();
}

void TRateLimiter::Sweep(TTimeMs now) {
  // Keys nobody used for a window are forgotten, so the map does not grow without end.
  if (now - lastSweep_ < window_) return;
  lastSweep_ = now;
  for (auto it = attempts_.begin(); it != attempts_.end();) {
    Trim(it->second, now);
    it = it->second.empty() ? attempts_.erase(it) : std::next(it);
  }
}

bool TRateLimiter::Allow(const std::string& key, TTimeMs now) {
  std::lock_guard lock(mutex_);
  Sweep(now);
  auto& times = attempts_[key];
  Trim(times, now);
  const bool allowed = times.size() < limit_;
  // A refused attempt is not stored: the window then ends a window after the last allowed
  // one, and a flood cannot grow the memory.
  if (allowed) times.push_back(now);
  return allowed;
}

void TRateLimiter::Count(const std::string& key, TTimeMs now) {
  std::lock_guard lock(mutex_);
  Sweep(now);
  auto& times = attempts_[key];
  Trim(times, now);
  if (times.size() < limit_) times.push_back(now);
}

bool TRateLimiter::Blocked(const std::string& key, TTimeMs now) {
  std::lock_guard lock(mutex_);
  auto it = attempts_.find(key);
  if (it == attempts_.end()) return false;
  Trim(it->second, now);
  return it->second.size() >= limit_;
}
