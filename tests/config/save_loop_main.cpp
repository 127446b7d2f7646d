// Saves the configuration file over and over, the window's values alternating
// between two sets, and writes one byte to standard output before each save
// ('A', 'B') and one after it ('a', 'b'): the child that the kill test ends at
// any moment.

#include <unistd.h>

#include <QString>
#include <string>

#include "ConfigFile.h"

namespace {

ConfigValues filled(char fill) {
    ConfigValues values;
    values.portText = std::string(1, fill);
    values.baudText = "9600";
    for (auto& row : values.rows) {
        row.data = std::string(200, fill);
        row.keyIndex = fill % 5;
        row.actionIndex = fill % 4;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const ConfigValues values[] = {filled('A'), filled('B')};
    for (int i = 0;; i = 1 - i) {
        if (write(STDOUT_FILENO, i == 0 ? "A" : "B", 1) != 1) return 1;
        if (!writeConfig(path, values[i])) return 1;
        if (write(STDOUT_FILENO, i == 0 ? "a" : "b", 1) != 1) return 1;
    }
}
