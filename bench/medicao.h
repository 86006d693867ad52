#pragma once
// What the benchmarks measure with: wall time, CPU time, peak memory, medians.
#include <chrono>
#include <vector>

namespace revorar::bench {

using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point desde);
// CPU seconds of this process and, when REVORAR_BENCH_PID_SERVIDOR names one,
// of the database server's process: the work done, which other load on the
// machine disturbs far less than the wall time.
double CpuSegundos();
// Peak resident memory of this process so far.
double PicoMiB();
double Mediana(std::vector<double> v);

}  // namespace revorar::bench
