// How long pauseWithEvents(n) really lasts, as a ratio to n, and how much CPU
// the thread uses meanwhile (a pause that spins would show close to 100 %).

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "BenchSupport.h"
#include "FrameSender.h"

namespace {

double threadCpuNs() { return bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) * 1e6; }

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::printf("pauseWithEvents(n): measured length / n over repeated pauses\n");
    std::printf("%6s %6s %8s %8s %8s %8s\n", "n ms", "runs", "min", "median", "max", "CPU %");
    for (int n : {2, 18, 50, 200}) {
        const int runs = n >= 200 ? 10 : 40;
        std::vector<double> ratios;
        double cpuNs = 0;
        double wallNs = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            const double cpuBefore = threadCpuNs();
            clock.start();
            pauseWithEvents(n);
            const auto elapsed = static_cast<double>(clock.nsecsElapsed());
            cpuNs += threadCpuNs() - cpuBefore;
            wallNs += elapsed;
            ratios.push_back(elapsed / (n * 1e6));
        }
        std::printf("%6d %6d %8.3f %8.3f %8.3f %8.2f\n", n, runs, bench::percentile(ratios, 0),
                    bench::percentile(ratios, 0.5), bench::percentile(ratios, 1), 100.0 * cpuNs / wallNs);
    }
    return 0;
}
