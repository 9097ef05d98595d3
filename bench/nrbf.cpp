// Reading and writing a save of 200 entities with 50 purchased names each.
//   bench_nrbf [--nrbf-save=PATH] [benchmark flags]
//   bench_nrbf --nrbf-serve=PATH
// --nrbf-save writes the benchmarked file to PATH first, so that scripts/bench-nrbf-peer.sh can
// time the peer on the very same bytes. --nrbf-serve reads PATH and then times on request, so
// that the script can take turns with the peer in short periods: for each line "read SECONDS"
// or "write SECONDS" on standard input it reads the file (or writes what it read) over and over
// for that long and prints the mean time of one operation in microseconds; it ends at the end
// of its input.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "host/nrbf/Reader.h"
#include "host/nrbf/Writer.h"

namespace {

using namespace Vintrel::Host::Nrbf;

Value BenchSave() {
    Dictionary root;
    for (int e = 0; e < 200; ++e) {
        StringList names;
        for (int n = 0; n < 50; ++n)
            names.items.push_back("Item-" + std::to_string(e) + "-" + std::to_string(n));
        root.entries.push_back(
            Entry{"entity-" + std::to_string(e) + "-store",
                  Dictionary{{{"Vintrel.Gameplay.Store.StoreUI", std::move(names)}}}});
    }
    return root;
}

const std::vector<std::uint8_t>& BenchBytes() {
    static const std::vector<std::uint8_t> bytes = Write(BenchSave());
    return bytes;
}

void BM_ReadSave(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = BenchBytes();
    for (auto _ : state) {
        Dictionary save = ReadSave(bytes, "bench.sav");
        benchmark::DoNotOptimize(save);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadSave)->Unit(benchmark::kMicrosecond);

void BM_WriteSave(benchmark::State& state) {
    const Value save = BenchSave();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = Write(save);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BenchBytes().size()));
}
BENCHMARK(BM_WriteSave)->Unit(benchmark::kMicrosecond);

// Times `op` for at least `seconds`; the mean time of one call in microseconds.
template <typename Op>
double MeanMicroseconds(Op op, double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point until =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    long runs = 0;
    Clock::time_point now;
    do {
        op();
        ++runs;
        now = Clock::now();
    } while (now < until);
    return std::chrono::duration<double, std::micro>(now - start).count() /
           static_cast<double>(runs);
}

int Serve(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "bench_nrbf: cannot read '%s'\n", path);
        return 2;
    }
    const Value save = ReadSave(bytes, path);
    std::string what;
    double seconds = 0;
    while (std::cin >> what >> seconds) {
        double us = 0;
        if (what == "read") {
            us = MeanMicroseconds(
                [&] {
                    Dictionary read = ReadSave(bytes, path);
                    benchmark::DoNotOptimize(read);
                },
                seconds);
        } else if (what == "write") {
            us = MeanMicroseconds(
                [&] {
                    std::vector<std::uint8_t> written = Write(save);
                    benchmark::DoNotOptimize(written);
                },
                seconds);
        } else {
            std::fprintf(stderr, "bench_nrbf: unknown request '%s'\n", what.c_str());
            return 2;
        }
        std::printf("%.2f\n", us);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process from one iteration to the next, as the peer's
    // garbage-collected heap does: otherwise the allocator hands the pages of one read back to
    // the kernel and the next read pays for zeroing them again, and the figures would measure
    // that rather than the codec.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* kServe = "--nrbf-serve=";
        if (std::strncmp(argv[i], kServe, std::strlen(kServe)) == 0)
            return Serve(argv[i] + std::strlen(kServe));
        constexpr const char* kFlag = "--nrbf-save=";
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            const std::vector<std::uint8_t>& bytes = BenchBytes();
            std::ofstream(argv[i] + std::strlen(kFlag), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
