// Saves the configuration file over and over, the window's values alternating
// between two sets, and writes one byte to standard output before each save
// ('A', 'B') and one after it ('a', 'b'): the child that the kill test ends at
// any moment.

#include <unistd.h>

#include <QString>
#include "SaveLoopValues.h"


int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const panel::PanelConfig values[] = {saveLoopValues('A'), saveLoopValues('B')};
    for (int i = 0;; i = 1 - i) {
        if (write(STDOUT_FILENO, i == 0 ? "A" : "B", 1) != 1) return 1;
        if (!writeConfig(path, values[i])) return 1;
        if (write(STDOUT_FILENO, i == 0 ? "a" : "b", 1) != 1) return 1;
    }
}
