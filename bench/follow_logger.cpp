// The two ends of the follow benchmark.
//   follow_logger write FILE RATE SECONDS
//     appends RATE lines a second to FILE for SECONDS seconds, as a capture
//     program does (the file held open for appending, a write every
//     millisecond), each line stamped with the monotonic clock in
//     nanoseconds and its number: "STAMP NUMBER text...".
//   follow_logger read OUT
//     reads lines from standard input (a peer that follows the file) and
//     writes "ARRIVAL LINE" to OUT for each, ARRIVAL taken as it arrives:
//     the peer's side of the same measurement as the viewer's paint log.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

int Write(const char* path, long rate, double seconds) {
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) {
        std::perror(path);
        return 1;
    }
    const long long start = Now();
    const long long total = static_cast<long long>(static_cast<double>(rate) * seconds);
    long long written = 0;
    std::string batch;
    char line[160];
    while (written < total) {
        // The lines due by now, written at once.
        const long long due = std::min(total, (Now() - start) * rate / 1000000000LL + 1);
        batch.clear();
        const long long stamp = Now();
        for (; written < due; ++written) {
            const int n = std::snprintf(line, sizeof line, "%lld %lld 2026/12/21 ログ行 abcdefghijklmnopqrstuvwxyz\n",
                                        stamp, written + 1);
            batch.append(line, static_cast<std::size_t>(n));
        }
        if (!batch.empty() && ::write(fd, batch.data(), batch.size()) != static_cast<ssize_t>(batch.size())) {
            std::perror(path);
            return 1;
        }
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

int Read(const char* out) {
    std::FILE* f = std::fopen(out, "w");
    if (f == nullptr) {
        std::perror(out);
        return 1;
    }
    char* line = nullptr;
    std::size_t size = 0;
    while (getline(&line, &size, stdin) > 0) std::fprintf(f, "%lld %s", Now(), line);
    std::free(line);
    return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], std::atol(argv[3]), std::atof(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) return Read(argv[2]);
    std::fprintf(stderr, "usage: follow_logger write FILE RATE SECONDS | follow_logger read OUT\n");
    return 2;
}
