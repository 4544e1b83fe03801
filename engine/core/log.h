#pragma once
// Development log: one line per message on standard error, filtered by level.
// Tests can install a sink to read the lines the game writes.

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

/// Lines below this level are dropped. Default: Info.
void set_level(Level level);
Level level();
/// Parses "debug", "info", "warning", "error", "off"; false for anything else.
bool parse_level(std::string_view text, Level& out);

/// Replaces the output (standard error by default); an empty function restores it.
/// The sink sees every line that passes the level filter.
void set_sink(std::function<void(Level, std::string_view)> sink);

/// Writes one line. Newlines inside the message are replaced by spaces so a line stays a line.
void write(Level level, std::string_view message);

inline void debug(std::string_view m) { write(Level::Debug, m); }
inline void info(std::string_view m) { write(Level::Info, m); }
inline void warning(std::string_view m) { write(Level::Warning, m); }
inline void error(std::string_view m) { write(Level::Error, m); }

}  // namespace engine::log
