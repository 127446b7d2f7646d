// Saves the site file over and over, alternating two sites, and writes one
// byte to standard output before each save ('A', 'B') and one after it ('a',
// 'b'): the child that the kill test ends at any moment.

#include <unistd.h>

#include <QString>

#include "SiteFile.h"
#include "SiteSaveLoopValues.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const site::Site sites[] = {siteSaveLoopValues('A'), siteSaveLoopValues('B')};
    for (int i = 0;; i = 1 - i) {
        if (write(STDOUT_FILENO, i == 0 ? "A" : "B", 1) != 1) return 1;
        if (!site::writeSiteFile(path, sites[i])) return 1;
        if (write(STDOUT_FILENO, i == 0 ? "a" : "b", 1) != 1) return 1;
    }
}
