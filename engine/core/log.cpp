/*
 * Filters messages by a process-wide level and hands each one, flattened to a single line, to the
 * installed sink or else to standard error.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {
Level g_level = Level::Info;
std::function<void(Level, std::string_view)> g_sink;

const char* level_tag(Level l) {
  switch (l) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    case Level::Off: break;
  }
  return "";
}
}  // namespace

void set_level(Level l) { g_level = l; }
Level level() { return g_level; }

bool parse_level(std::string_view t, Level& out) {
  static constexpr std::pair<std::string_view, Level> names[] = {
      {"debug", Level::Debug}, {"info", Level::Info}, {"warning", Level::Warning},
      {"error", Level::Error}, {"off", Level::Off}};
  for (auto& [n, l] : names)
    if (n == t) { out = l; return true; }
  return false;
}

void set_sink(std::function<void(Level, std::string_view)> sink) { g_sink = std::move(sink); }

void write(Level l, std::string_view message) {
  // Off is the highest value, so as the filter it drops every line; the second test also rejects
  // Off as a message level.
  if (l < g_level || l == Level::Off) return;
  if (message.find('\n') != std::string_view::npos) {
    std::string flat(message);
    for (char& c : flat)
      if (c == '\n' || c == '\r') c = ' ';
    // The copy has no newline left, so this recurses once; the view passed on lives only until the
    // call returns.
    write(l, flat);
    return;
  }
  if (g_sink) {
    g_sink(l, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", level_tag(l), static_cast<int>(message.size()), message.data());
}

}  // namespace engine::log
