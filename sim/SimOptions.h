#pragma once
// The command line of panel-sim, parsed without touching anything.

#include <string>
#include <vector>

#include "VirtualPanel.h"

namespace sim {

inline constexpr int kDefaultPort = 9;
inline constexpr int kMaxPanels = 16;

struct SimOptions {
    int port = kDefaultPort;
    std::vector<PanelState> panels;  // at least one
    std::string portsDir;            // empty: the ports folder beside the program
    std::string logPath;             // empty: no log file
    bool help = false;
};

struct SimOptionsResult {
    SimOptions options;
    std::string error;  // empty when the command line was fine
};

SimOptionsResult parseSimOptions(const std::vector<std::string>& args);

std::string simHelpText();

}  // namespace sim
