/*
 * Turns clock readings and the kernel's process accounting into seconds and MiB for the
 * benchmarks. The CPU and memory figures are running totals or peaks, so a caller takes a reading
 * before and after the work and compares them.
 */
#include "bench/medicao.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace revorar::bench {

double Segundos(Relogio::time_point desde) { return std::chrono::duration<double>(Relogio::now() - desde).count(); }

double CpuSegundos() {
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    double s = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
               static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    // Static: the variable is read on the first call only.
    static const char* const servidor = std::getenv("REVORAR_BENCH_PID_SERVIDOR");
    if (servidor && *servidor) {
        std::ifstream stat(std::string("/proc/") + servidor + "/stat");
        std::string linha;
        std::getline(stat, linha);
        // After the name in parentheses come fields 3 on; utime and stime are 14 and 15.
        const size_t fim = linha.rfind(')');
        std::istringstream campos(fim == std::string::npos ? std::string() : linha.substr(fim + 2));
        std::string campo;
        double ticks = 0;
        for (int i = 3; i <= 15 && campos >> campo; ++i)
            if (i >= 14) ticks += std::stod(campo);
        s += ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return s;
}

double PicoMiB() {
    struct rusage uso {};
    ::getrusage(RUSAGE_SELF, &uso);
    // Linux gives ru_maxrss in KiB: 204800 becomes 200 MiB.
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

// Sorts its own copy, so the caller's order stays. {4, 1, 10, 3} gives (3 + 4) / 2 = 3.5.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    if (n == 0) return 0;
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace revorar::bench
