#include "engine/platform/application.h"

namespace engine {

namespace {
// One thread runs the game, so a plain flag will do.
bool quit_flag = false;
}  // namespace

void Application::request_quit() { quit_flag = true; }
bool Application::quit_requested() { return quit_flag; }
void Application::clear_quit_request() { quit_flag = false; }

}  // namespace engine
