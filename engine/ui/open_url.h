#pragma once
// Opening a web address (a store page) in the platform's browser. The window
// layer installs the real opener; until then (headless runs, tests) the
// address is only written to the log as "open url <address>".

#include <functional>
#include <string_view>

namespace engine {

/// Opens `address` with the installed opener.
void open_url(std::string_view address);
/// Installs the opener; an empty function restores the logging one.
void set_url_opener(std::function<void(std::string_view)> opener);

}  // namespace engine
