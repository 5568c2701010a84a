// The wheel table, run by hand: per N and guarantee the greedy system's size, the searched
// system's size, the lower bound, the seconds and the moves taken. The seconds are the
// process's CPU seconds over the annealers that run side by side (what a quiet machine with a
// core for each shows on its clock), so that a busy machine gives the table a quiet one would.
//   zentrix_wheel_table [SECONDS [NMIN NMAX [TMIN TMAX]]]      "t if t" for every N and t
//   zentrix_wheel_table SECONDS N K-if-T ...                   chosen goals
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "../process_cpu.h"
#include "stakes/wheel_generate.h"
#include "stakes/wheel_search.h"

using namespace zentrix;

namespace {

void Row(const TWheelGoal& goal, double seconds) try {
    const double started = bench::ProcessCpuSeconds();
    const size_t greedy = GenerateWheel(goal).size();
    const double greedySeconds = bench::ProcessCpuSeconds() - started;
    const double searchStarted = bench::ProcessCpuSeconds();
    TWheelSearchOptions options;
    options.seconds = -1;
    const double cores = options.annealers;
    options.cancel = [&] { return bench::ProcessCpuSeconds() - searchStarted >= seconds * cores; };
    TWheelSearchResult r = SearchWheel(goal, options);
    r.seconds = (bench::ProcessCpuSeconds() - searchStarted) / cores;
    std::printf("%d\t%d-if-%d\t%zu\t%zu\t%lld\t%.1f\t%.1f\t%llu\t%s\n", goal.numbers, goal.matches,
                goal.drawn, greedy, r.system.size(), (long long)r.bound, greedySeconds, r.seconds,
                (unsigned long long)r.moves, MeetsWheelGoal(goal, r.system) ? "ok" : "FAILS");
    std::fflush(stdout);
} catch (const std::exception& e) {
    // A goal the search gives nothing for within its time still gets its row.
    std::printf("%d\t%d-if-%d\t-\t-\t%lld\t-\t-\t-\t%s\n", goal.numbers, goal.matches, goal.drawn,
                (long long)WheelLowerBound(goal), e.what());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    std::printf("N\tguarantee\tgreedy\ttickets\tbound\tgreedy s\ts\tmoves\tchecked\n");
    if (argc > 3 && std::string(argv[3]).find("if") != std::string::npos) {
        for (int i = 3; i < argc; ++i) Row(ParseWheelGoal(std::atoi(argv[2]), argv[i]), seconds);
        return 0;
    }
    const int nMin = argc > 2 ? std::atoi(argv[2]) : 9, nMax = argc > 3 ? std::atoi(argv[3]) : 20;
    const int tMin = argc > 4 ? std::atoi(argv[4]) : 2, tMax = argc > 5 ? std::atoi(argv[5]) : 5;
    for (int n = nMin; n <= nMax; ++n)
        for (int t = tMin; t <= tMax; ++t) Row({n, t, t}, seconds);
    return 0;
}
