#include "world/direction_names.h"

#include <cstddef>

const char* ZubalDirectionName(std::int8_t direction) {
  // The names are literals, so each view ends in a null.
  return kZubalDirectionNames[static_cast<std::size_t>(direction & 3)].data();
}

std::optional<std::int8_t> ZubalDirectionOf(std::string_view name) {
  for (std::size_t d = 0; d < kZubalDirectionNames.size(); ++d) {
    if (name == kZubalDirectionNames[d]) return static_cast<std::int8_t>(d);
  }
  return std::nullopt;
}
