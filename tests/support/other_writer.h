// Another process that writes a file, as a capture program writes its log:
// it holds the file open for appending (OtherWriter), or opens it, appends
// and closes it again (AppendFromAnotherProcess).
#pragma once

#include <sys/types.h>
#include <string>

namespace soramit::test {

class OtherWriter {
public:
    // Returns once the other process has the file open.
    explicit OtherWriter(const std::string& path);
    // The other process closes the file and ends.
    ~OtherWriter();
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    // Returns once the other process has appended the bytes.
    void Append(const std::string& bytes);
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

// Returns once another process has opened path for appending, appended the
// bytes, closed it and ended.
void AppendFromAnotherProcess(const std::string& path, const std::string& bytes);

}  // namespace soramit::test
