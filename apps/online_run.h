#pragma once
// `vexo online host` and `vexo online join ADDRESS[:PORT]`: an online race
// without a window. The host waits for --players players (everyone headless
// is ready at once), starts the race, and every machine runs it to the end in
// lockstep, then prints the results table and "state hash: <16 hex digits>"
// (the same on every machine of a race in step). Exit 0; 1 with the failure
// line when the race or the lobby fails.

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

struct OnlineOptions {
  bool hosting = false;
  std::string address;  // join: "host[:port]"
  uint16_t port = 27960;
  int players = 2;      // host: human players in all, the host included
  std::string track = "Track_01";
  int laps = 3;
  std::string name;     // default: "Host" or "Player"
  int car = 0;
  bool autopilot = false;
  std::string script;   // timed input events for the local player
  double timeout = 120;  // seconds of waiting for players (host) or for the start (client)
  std::string data_dir;  // empty: a store in memory, the player's own is left alone
  std::string content;
  std::string log_level = "info";
  bool paced = false;    // keep to real time (50 frames a second) as a windowed game does, and print
                         // the frame figures at the end
};

/// Adds the `online` command with its `host` and `join` commands to `app`; returns it.
CLI::App* add_online_command(CLI::App& app, OnlineOptions& options);
/// Runs the command `add_online_command`'s parse filled in `options` (content set by the caller).
int run_online(OnlineOptions& options);
