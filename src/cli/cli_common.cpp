#include "cli/cli_common.h"

#include "core/document/exclusive_use.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace soramit::cli {

std::string ErrorLine(const std::string& message) {
    std::string line = "soramit-batch: " + message;
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line + '\n';
}

int Fail(const std::string& message) {
    std::fputs(ErrorLine(message).c_str(), stderr);
    return ExitBad;
}

bool Arguments::Has(const char* flag) const {
    for (const auto& f : flags) {
        if (f == flag) return true;
    }
    return false;
}

const std::string* Arguments::Value(const char* flag) const {
    for (const auto& [name, value] : values) {
        if (name == flag) return &value;
    }
    return nullptr;
}

std::string Parse(int argc, char** argv, int first, const std::vector<std::string>& known,
                  const std::vector<std::string>& valued, Arguments* out) {
    bool flagsDone = false;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        if (!flagsDone && word == "--") {
            flagsDone = true;
            continue;
        }
        const bool negative =
            word.size() >= 2 && word[0] == '-' && word.find_first_not_of("0123456789", 1) == std::string::npos;
        if (flagsDone || word.size() < 2 || word[0] != '-' || negative) {
            out->positional.push_back(word);
            continue;
        }
        // A long option may carry its value along: "--code=2" is "--code 2".
        const std::size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        bool isKnown = false;
        for (const auto& k : known) isKnown = isKnown || k == name;
        bool isValued = false;
        for (const auto& v : valued) isValued = isValued || v == name;
        if (!isKnown && !isValued) return "unknown option " + name;
        // A second value would have to win over the first, or lose to it,
        // without a word: neither is what the user meant.
        if (out->Has(name.c_str()) || out->Value(name.c_str()) != nullptr) return name + " is given twice";
        if (isKnown) {
            if (equals != std::string::npos) return "option " + name + " takes no value";
            out->flags.push_back(name);
            continue;
        }
        if (equals != std::string::npos) {
            out->values.emplace_back(name, word.substr(equals + 1));
            continue;
        }
        if (i + 1 >= argc) return "option " + word + " needs a value";
        out->values.emplace_back(word, argv[++i]);
    }
    return {};
}

std::string StandardInputOnce(const std::vector<std::string>& paths) {
    if (std::count(paths.begin(), paths.end(), "-") > 1) return "- (standard input) is given more than once";
    return {};
}

bool ParseNumber(const std::string& text, std::int32_t* value) {
    if (text.empty() || text.size() > 10) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

FileError OpenForBatch(OpenFile& file, const std::string& path, std::uint8_t lineEnd, bool buildIndex) {
    file.SetOpenFileName(path);
    file.SetLineEndChar(lineEnd);
    file.SetLineLimit(MaxLineCount);
    FileError err = file.ReopenFile(buildIndex);
    if (err.kind == FileError::Kind::InUse) err.text = InUseText(path, ReportMode::Reference);
    return err;
}

bool WriteOut(const void* bytes, std::size_t n) { return std::fwrite(bytes, 1, n, stdout) == n; }

std::function<void()> PauseBeforeReplace() {
    const char* dir = std::getenv("SORAMIT_PAUSE_BEFORE_REPLACE");
    if (dir == nullptr || *dir == '\0') return {};
    return [dir = std::string(dir)] {
        // Opening a FIFO waits for its other side.  "resume" is opened first,
        // while the test still holds it open, so that its answer cannot come
        // and go before the run listens; then "paused" tells the test, and
        // the run waits until the test has written "resume" and closed it.
        const int resume = ::open(JoinPath(dir, "resume").c_str(), O_RDONLY | O_CLOEXEC);
        if (const int fd = ::open(JoinPath(dir, "paused").c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
            if (::write(fd, "paused\n", 7) != 7) {
                // The test reads the word or sees the FIFO closed; either way it goes on.
            }
            ::close(fd);
        }
        if (resume >= 0) {
            char answer[64];
            ssize_t got;
            while ((got = ::read(resume, answer, sizeof answer)) > 0 || (got < 0 && errno == EINTR)) {}
            ::close(resume);
        }
    };
}

}  // namespace soramit::cli
