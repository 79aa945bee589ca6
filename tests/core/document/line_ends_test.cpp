#include "core/document/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace soramit {
namespace {

// Both gatherings, the plain one and the one this processor runs, find the
// line ends that a byte-by-byte look finds, in spans that start at any step
// and stop anywhere.
TEST(LineEnds, BothGatheringsFindEveryLineEnd) {
    std::mt19937 rng(20261221);
    const LineEndGather gatherings[] = {GatherLineEndsPlain, ChooseLineEndGather()};
    for (int round = 0; round < 200; ++round) {
        const std::uint8_t end = round % 2 == 0 ? 0x0A : 0x0D;
        const std::size_t size = 1 + rng() % 5000;
        // From none to every byte a line end, and the bytes around it.
        const unsigned density = rng() % 101;
        std::vector<std::uint8_t> data(size + LineEndStep);
        for (std::size_t i = 0; i < size; ++i) {
            const auto near = static_cast<std::uint8_t>(end - 1 + rng() % 3);  // end - 1, end or end + 1
            data[i] = rng() % 100 < density ? end : near == end ? static_cast<std::uint8_t>(rng() % 256) : near;
        }
        for (std::size_t i = size; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(end ^ 1);
        const std::size_t from = LineEndStep * (rng() % (size / LineEndStep + 1));
        std::vector<std::uint32_t> expected;
        for (std::size_t i = from; i < size; ++i) {
            if (data[i] == end) expected.push_back(static_cast<std::uint32_t>(i + 1));
        }
        for (const LineEndGather gather : gatherings) {
            std::vector<std::uint32_t> ends(size + 4);
            ends.resize(gather(data.data(), from, size, end, ends.data()));
            ASSERT_EQ(ends, expected) << "round " << round << ", " << size << " bytes from " << from;
        }
    }
}

TEST(LineEnds, CountBits) {
    struct Case {
        std::uint64_t word;
        int bits;
    };
    const Case cases[] = {
        {0, 0}, {1, 1}, {0x8000000000000000U, 1}, {~std::uint64_t{0}, 64}, {0xF0F0, 8}, {0x5555555555555555U, 32}};
    for (const Case& c : cases) EXPECT_EQ(CountBits(c.word), c.bits) << c.word;
}

}  // namespace
}  // namespace soramit
