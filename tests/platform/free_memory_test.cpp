// SPDX-License-Identifier: MIT
// Memory freed in the middle of the heap goes back to the system when the
// game says start-up is over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "rupina/platform/system.hpp"

#if defined(__GLIBC__)
#include <unistd.h>
#endif

namespace rupina::platform {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}
#endif

TEST(GiveBackFreedMemory, TheFreedMiddleOfTheHeapLeavesTheProcess) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the GNU C library's own heap keeps freed memory this way";
#else
    // 16 MiB in small blocks, each written to, then all freed but the last,
    // which keeps the heap's top where it is: freeing the others shrinks
    // nothing by itself, as start-up's pictures and faces leave the heap.
    constexpr std::size_t kBlock = 4000, kBlocks = 4096;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    char* const top = blocks.back();
    blocks.pop_back();
    for (char* block : blocks) std::free(block);

    const long before = residentBytes();
    giveBackFreedMemory();
    const long after = residentBytes();
    EXPECT_GT(before - after, 12L << 20) << before << " -> " << after << " bytes resident";
    std::free(top);
#endif
}

}  // namespace
}  // namespace rupina::platform
