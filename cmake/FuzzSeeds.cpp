// The normal build's run of a fuzz target: every file of its seeds folder (NELV_FUZZ_SEEDS_DIR) handed once to the
// target's entry, in name order, so a seed that once made a reader crash or hang stays a regression. A target ends
// the process on a broken invariant, so a seed that fails is named before it runs.
#include "cmake/TestPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main() {
    namespace fs = std::filesystem;
    std::vector<fs::path> seeds;
    for (const fs::directory_entry& entry : fs::directory_iterator(NELV_FUZZ_SEEDS_DIR))
        if (entry.is_regular_file())
            seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", NELV_FUZZ_SEEDS_DIR);
        return 1;
    }
    for (const fs::path& seed : seeds) {
        std::fprintf(stderr, "seed %s\n", seed.filename().c_str());
        std::ifstream in(seed, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu seeds passed\n", seeds.size());
    return 0;
}
