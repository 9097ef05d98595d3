// Reading and writing a save of 200 entities with 50 purchased names each.
//   bench_nrbf [--nrbf-save=PATH] [benchmark flags]
// --nrbf-save writes the benchmarked file to PATH first, so that scripts/bench-nrbf-peer.sh can
// time the peer on the very same bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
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
