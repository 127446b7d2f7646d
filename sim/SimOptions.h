#pragma once
// The command line of panel-sim, parsed without touching anything.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VirtualPanel.h"

namespace sim {

inline constexpr int kDefaultPort = 9;
// One panel per bus address, and as many again.
inline constexpr int kMaxPanels = 254;
inline constexpr int kDefaultLateByMs = 50;

// What the options change of the panels once they are placed (by --address
// and --mode, or by a site file), and the panels they add.
struct PanelTweaks {
    int baud = 9600;
    std::vector<int> silent;  // never answer
    std::vector<int> late;    // answer lateByMs after the frame
    int lateByMs = kDefaultLateByMs;
    std::vector<std::pair<int, int>> otherMode;  // address, the mode it has instead
    std::vector<std::pair<int, int>> answersAs;  // address, the address its answer names
    std::vector<std::pair<int, int>> extra;      // address and mode of a panel more
    int fresh = 0;                               // panels not yet addressed
};

// Applies the tweaks to the panels; the reason when one names the address of
// no panel, or the panels would be too many.
std::string applyTweaks(const PanelTweaks& tweaks, std::vector<PanelState>& panels);

struct SimOptions {
    int port = kDefaultPort;
    std::vector<PanelState> panels;  // at least one; none yet with a site file
    std::string portsDir;            // empty: the ports folder beside the program
    std::string logPath;             // empty: no log file
    bool help = false;
    std::string sitePath;            // not empty: the panels come from this site file
    std::optional<std::string> bus;  // the site's bus, as typed
    PanelTweaks tweaks;              // applied already, but for a site file
    // Not 0: every learnt key of every panel is pressed in turn, one press
    // every walkMs milliseconds, round and round.
    int walkMs = 0;
};

struct SimOptionsResult {
    SimOptions options;
    std::string error;  // empty when the command line was fine
};

SimOptionsResult parseSimOptions(const std::vector<std::string>& args);

std::string simHelpText();

}  // namespace sim
