// A room handed to the page: its file's bytes and the robot's direction (which room files do
// not keep), written through the module's file system by the desktop's room writer.
#pragma once

#include <emscripten/val.h>

#include <filesystem>
#include <system_error>

#include "tasks/room_snapshot.h"
#include "web/core/js_values.h"
#include "world/engine.h"

// `file` is a scratch path of the caller's; it is gone afterwards.
inline emscripten::val ZubalRoomValue(const TRoomSnapshot& snapshot,
                                      const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  snapshot.MakeRoom()->SaveToFile(file);
  emscripten::val out = emscripten::val::object();
  out.set("bytes", ZubalBytes(ZubalReadAndRemove(file)));
  out.set("direction", static_cast<int>(snapshot.Direction));
  return out;
}
