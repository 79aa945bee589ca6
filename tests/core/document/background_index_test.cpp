// The index built a block at a time while others read it: the same lines
// as the build in one go, at every moment of the build.
#include "core/document/open_file.h"

#include "support/pausing_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace soramit {
namespace {

using test::PausingFileSystem;
using test::TempDir;

// Random lines of 1 to 1,500 bytes (so some are cut into ReadSize pieces),
// ending in LF and now and then in a lone CR, up to size bytes; the last
// line has no line end.
std::string RandomLog(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(0, 99);
    std::string text;
    while (text.size() < size) {
        const int pick = length(random);
        const std::size_t n = pick < 90 ? 1 + pick : pick < 98 ? 200 + pick * 5 : 1500;
        text.append(n, static_cast<char>('a' + pick % 26));
        text.push_back(pick % 7 == 0 ? '\r' : '\n');
    }
    text.resize(size);
    return text;
}

// Checks from another thread, as long as the build runs, that every line
// published so far starts where the whole index says, and the end too.
class Reader {
public:
    explicit Reader(const LineIndex& growing, const LineIndex& whole)
        : thread_([this, &growing, &whole] { Run(growing, whole); }) {}
    // Stops and returns how many different counts it saw and the first
    // wrong line (0 for none).
    // Waits until the reader has checked the lines of count, or found one
    // wrong.
    void WaitFor(std::int32_t count) const {
        while (seen_.load() != count && wrong_.load() == 0) std::this_thread::yield();
    }
    std::pair<int, std::int32_t> Stop() {
        stop_ = true;
        thread_.join();
        return {counts_, wrong_.load()};
    }

private:
    void Run(const LineIndex& growing, const LineIndex& whole) {
        std::int32_t last = -1;
        while (!stop_.load() && wrong_.load() == 0) {
            const std::int32_t count = growing.LineCount();
            if (count == last) continue;
            ++counts_;
            // Every line of a count just seen, then a few after it, past the
            // count: those give the end of the published lines.
            for (std::int32_t n = last < 0 ? 1 : last + 1; n <= count + 1; ++n) {
                if (growing.LineStart(LineNumber(n)) != whole.LineStart(LineNumber(n))) wrong_ = n;
            }
            last = count;
            seen_.store(count);
        }
    }

    std::atomic<bool> stop_ = false;
    std::atomic<std::int32_t> seen_ = -1;
    int counts_ = 0;
    std::atomic<std::int32_t> wrong_ = 0;
    std::thread thread_;
};

TEST(BackgroundIndex, StepsGiveTheLinesOfTheWholeBuildWhileTheyAreRead) {
    for (const std::uint8_t lineEnd : {LineFeed, CarriageReturn}) {
        TempDir dir;
        const std::string path = dir.Write("LOG.TXT", RandomLog(3'000'000, lineEnd));
        FileSystem& fs = SystemFileSystem();
        Handle h = -1;
        ASSERT_EQ(fs.Open(path, OpenMode::Read, &h), 0);
        LineIndex whole;
        ASSERT_EQ(whole.Build(fs, h, lineEnd), 0);
        LineIndex growing;
        IndexBuild build(growing, fs, h, lineEnd, nullptr, MaxLineCount, 3'000'000);
        Reader reader(growing, whole);
        // Every fourth block the build lets the reader catch up; between
        // those the two run side by side.
        for (int steps = 1; build.Step(); ++steps) {
            if (steps % 4 == 0) reader.WaitFor(growing.LineCount());
        }
        const auto [counts, wrong] = reader.Stop();
        EXPECT_EQ(build.Result(), 0);
        EXPECT_EQ(wrong, 0) << "line " << wrong;
        EXPECT_GT(counts, 1);
        ASSERT_EQ(growing.LineCount(), whole.LineCount());
        for (LineNumber n(1); n.Value() <= whole.LineCount() + 1; ++n) {
            ASSERT_EQ(growing.LineStart(n), whole.LineStart(n)) << n.Value();
        }
        (void)fs.Close(h);
    }
}

// A file a few blocks longer than what is indexed before the file shows.
struct BigLog {
    TempDir dir;
    std::string path = dir.Write("BIG.LOG", RandomLog(ForegroundIndexBytes + 20 * IndexBlockBytes + 123, 7));
    PausingFileSystem fs;
    OpenFile file{fs};
    LineIndex whole;
    BigLog() {
        file.SetOpenFileName(path);
        file.SetLineLimit(MaxLineCount);
        file.SetBackgroundIndex(true);
        Handle h = -1;
        EXPECT_EQ(SystemFileSystem().Open(path, OpenMode::Read, &h), 0);
        EXPECT_EQ(whole.Build(SystemFileSystem(), h, LineFeed), 0);
        (void)SystemFileSystem().Close(h);
    }
};

TEST(BackgroundIndex, TheFileOpensWithItsFirstLinesAndTheRestFollows) {
    BigLog log;
    log.fs.HoldFrom(ForegroundIndexBytes + 3 * IndexBlockBytes);
    ASSERT_FALSE(log.file.ReopenFile());
    log.fs.WaitUntilHeld();
    EXPECT_FALSE(log.file.IndexComplete());
    const std::int32_t early = log.file.LineCount();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, log.whole.LineCount());
    EXPECT_GE(log.file.IndexedBytes(), ForegroundIndexBytes);
    EXPECT_EQ(log.file.LineStart(LineNumber(early)), log.whole.LineStart(LineNumber(early)));
    // The first lines read as they are while the rest is indexed.
    ASSERT_TRUE(log.file.ReadLine(LineNumber(1)).has_value());
    log.fs.Release();
    EXPECT_EQ(log.file.FinishIndex(), 0);
    EXPECT_TRUE(log.file.IndexComplete());
    EXPECT_EQ(log.file.LineCount(), log.whole.LineCount());
    EXPECT_EQ(log.file.IndexedBytes(), static_cast<std::int64_t>(ForegroundIndexBytes + 20 * IndexBlockBytes + 123));
}

// Closing or opening anew while the index is built stops its thread first.
TEST(BackgroundIndex, CloseAndReopenStopTheBuild) {
    BigLog log;
    log.fs.HoldFrom(ForegroundIndexBytes + IndexBlockBytes);
    ASSERT_FALSE(log.file.ReopenFile());
    log.fs.WaitUntilHeld();
    std::thread closer([&log] { log.file.Close(); });
    log.fs.Release();
    closer.join();
    EXPECT_FALSE(log.file.IsOpen());
    EXPECT_TRUE(log.file.IndexComplete());
    EXPECT_LE(log.file.LineCount(), log.whole.LineCount());

    ASSERT_FALSE(log.file.ReopenFile());
    ASSERT_FALSE(log.file.ReopenFile());
    EXPECT_EQ(log.file.FinishIndex(), 0);
    EXPECT_EQ(log.file.LineCount(), log.whole.LineCount());
}

}  // namespace
}  // namespace soramit
