/*
 * Makes the input files the benchmarks read and hands out their paths. Each path function builds
 * its file on the first call, writes it below one shared scratch directory and returns the cached
 * path from then on. That first call is slow, so it belongs ahead of a timed loop. The directory
 * is removed when the process exits, and a failed read or write throws std::runtime_error.
 */
#include "bench_data.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

namespace soramit::bench {

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/soramit-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~Scratch() {
        // With an error code remove_all reports failure without throwing, which a destructor run
        // at exit must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Scratch& TheScratch() {
    static Scratch s;
    return s;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check after the write also covers a failed open, since the stream stays in its failed
    // state.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> SplitLines(const std::string& path) {
    const std::string bytes = Slurp(path);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t m = std::min<std::size_t>(1024, bytes.size() - pos);
        const std::size_t hit = bytes.find('\n', pos);
        // A line feed counts only within the next m bytes. A line of 1,500 bytes gives pieces of
        // 1,024 and 476.
        const std::size_t len = (hit != std::string::npos && hit < pos + m) ? hit - pos + 1 : m;
        lines.push_back(bytes.substr(pos, len));
        pos += len;
    }
    return lines;
}

const std::string& LogPath(const std::string& encoding) {
    // Map entries stay in place when others are added, so returned references remain valid.
    static std::map<std::string, std::string> paths;
    auto it = paths.find(encoding);
    if (it != paths.end()) return it->second;
    const auto sample = SplitLines(std::string(SORAMIT_SOURCE_DIR) + "/samples/capture-" + encoding + ".log");
    std::string log;
    for (int n = 0; n < 60000; ++n) log += sample[static_cast<std::size_t>(n) % sample.size()];
    const std::string path = TheScratch().dir + "/log60k-" + encoding + ".log";
    Write(path, log);
    return paths.emplace(encoding, path).first->second;
}

const std::string& BigFilePath() {
    static const std::string path = [] {
        std::string line(999, 'x');
        // Every tenth column gets a digit: column 0 has 0, column 10 has 1, column 100 has 0
        // again.
        for (std::size_t i = 0; i < line.size(); i += 10) line[i] = static_cast<char>('0' + (i / 10) % 10);
        line += '\n';
        std::string bytes;
        const std::size_t total = 64u << 20;
        bytes.reserve(total);
        while (bytes.size() + line.size() <= total) bytes += line;
        // 67,108 whole lines fit into 67,108,864 bytes; the last 864 bytes are a cut line without
        // a line feed.
        bytes.append(line.substr(0, total - bytes.size()));
        const std::string p = TheScratch().dir + "/big64m.log";
        Write(p, bytes);
        return p;
    }();
    return path;
}

const std::string& RandomDumpFilePath() {
    static const std::string path = [] {
        std::mt19937_64 gen(20240601);
        // The size is a multiple of 8, so the inner loop never writes past the end.
        std::string bytes(8388352, '\0');
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            const std::uint64_t r = gen();
            for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<char>(r >> (8 * j));
        }
        const std::string p = TheScratch().dir + "/random8m.bin";
        Write(p, bytes);
        return p;
    }();
    return path;
}

}  // namespace soramit::bench
