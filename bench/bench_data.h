// Generated files for the benchmarks, made once per run below the system's
// temporary directory and removed at exit.
#pragma once

#include <string>
#include <vector>

namespace soramit::bench {

// A 60,000-line capture log: the sample log's lines repeated, in the given
// encoding ("sjis", "jis" or "euc").
const std::string& LogPath(const std::string& encoding = "sjis");
// 64 MiB of 1,000-byte lines (999 bytes and a line feed).
const std::string& BigFilePath();
// 8,388,352 random bytes (a fixed seed): the largest file the binary
// display shows.
const std::string& RandomDumpFilePath();
// The lines (line feed included) of a file, at most 1,024 bytes each.
std::vector<std::string> SplitLines(const std::string& path);
std::string Slurp(const std::string& path);

}  // namespace soramit::bench
