#pragma once
// The loading page's progress text, shared by the menu's track loads and the
// championship's.

#include <string>

/// "Loading 42%" for a progress of 0.42 (0 … 1).
std::string LoadingReadout(float progress);
