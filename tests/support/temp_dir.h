// A fresh directory below the system's temporary directory, removed with
// everything in it when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soramit::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file in the directory and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Names of the entries in the directory, sorted.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Bytes written as hex pairs, for readable failure messages.
std::string Hex(const std::string& bytes);
// A string of the given bytes.
std::string Bytes(std::initializer_list<int> values);

// The process's umask set to `mask` while it lives, then put back.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    unsigned before_;
};

}  // namespace soramit::test
