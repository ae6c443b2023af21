// Why a service refused: a kind the routes turn into an HTTP status, and the Slovak text
// the person reads. Services know nothing of HTTP; this is their whole vocabulary.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

enum class TFault : std::uint8_t {
  Invalid,          // the request is malformed or a value is wrong
  Unauthenticated,  // nobody is logged in, or the login failed
  Forbidden,        // logged in, but not allowed
  NotFound,         // no such thing (or not one the caller may know of)
  Taken,            // a name that must be unique is taken
  Closed,           // the task is closed or past its deadline
  TooMany,          // a rate limit
  TooLarge,         // a body or a program over its limit
};

class TServiceError : public std::runtime_error {
 public:
  TServiceError(TFault fault, const std::string& code, const std::string& message)
      : std::runtime_error(message), Fault(fault), Code(code) {}
  TFault Fault;
  std::string Code;  // a short English identifier for programs, e.g. "rate_limited"
};
