// How long the virtual panel takes to take apart one run with no silence in
// it, for runs of FD bytes after a learning entry's head (each FD a possible
// frame start). Time per byte stays flat when the work grows with the run.

#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "PanelFrame.h"

namespace {

// The best of a few calls: other work on a shared machine only adds time.
double secondsFor(const sim::Bytes& run) {
    double best = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto pieces = sim::takeApart(run);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (pieces.empty()) std::puts("no pieces");
        if (i == 0 || took.count() < best) best = took.count();
    }
    return best;
}

sim::Bytes entryHeadThenFD(std::size_t size, bool noiseFirst) {
    sim::Bytes run = noiseFirst ? sim::Bytes{0x01, 0xFD, 0xCF} : sim::Bytes{0xFD, 0xCF};
    run.resize(size, 0xFD);
    return run;
}

}  // namespace

int main() {
    for (const bool noiseFirst : {false, true}) {
        std::printf("%s then FD repeated\n", noiseFirst ? "01 FD CF" : "FD CF");
        double firstPerByte = 0;
        for (const std::size_t size : {1024u, 4096u, 8192u, 65536u}) {
            const double seconds = secondsFor(entryHeadThenFD(size, noiseFirst));
            const double perByte = seconds / static_cast<double>(size);
            if (firstPerByte == 0) firstPerByte = perByte;
            std::printf("  %6zu bytes: %9.3f ms, time per byte %.2f x that at 1k\n", size,
                        seconds * 1e3, perByte / firstPerByte);
        }
    }
    return 0;
}
