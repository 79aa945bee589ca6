// soramit-batch: the viewer's byte-level commands for scripts and terminals.
//
// Works on the core library alone.  Exit status 0 on success; 2 with one
// line on standard error for bad input or a failed operation, in which case
// nothing has been changed.
#include "document/file_helpers.h"
#include "document/open_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace soramit;

constexpr int ExitBad = 2;

const char* const Usage =
    "usage: soramit-batch index [--cr] [--offsets] FILE\n"
    "       soramit-batch delete-lines FIRST LAST [--backup] FILE\n";

int Fail(const std::string& message) {
    std::string line = message;
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "soramit-batch: %s\n", line.c_str());
    return ExitBad;
}

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::string> flags;
    bool Has(const char* flag) const {
        for (const auto& f : flags) {
            if (f == flag) return true;
        }
        return false;
    }
};

// Splits the words after the command into flags and positional arguments;
// "--" ends the flags.  Returns an unknown flag's name, or empty.
std::string Parse(int argc, char** argv, const std::vector<std::string>& known, Arguments* out) {
    bool flagsDone = false;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        if (!flagsDone && word == "--") {
            flagsDone = true;
        } else if (!flagsDone && word.size() > 1 && word[0] == '-') {
            bool ok = false;
            for (const auto& k : known) ok = ok || k == word;
            if (!ok) return word;
            out->flags.push_back(word);
        } else {
            out->positional.push_back(word);
        }
    }
    return {};
}

// A decimal line number: digits only, at most nine of them.
bool ParseLineNumber(const std::string& text, std::int32_t* value) {
    if (text.empty() || text.size() > 9) return false;
    std::int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

FileError OpenForBatch(OpenFile& file, const std::string& path, std::uint8_t lineEnd) {
    file.OpenFileName = path;
    file.LineEndChar = lineEnd;
    FileError err = file.ReopenFile();
    if (err.kind == FileError::Kind::InUse) err.text = InUseText(path, ReportMode::Reference);
    return err;
}

int Index(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, {"--cr", "--offsets"}, &args); !bad.empty()) {
        return Fail("unknown option " + bad + " for index");
    }
    if (args.positional.size() != 1) return Fail("index takes one FILE");
    OpenFile file;
    if (FileError err = OpenForBatch(file, args.positional[0], args.Has("--cr") ? CarriageReturn : LineFeed)) {
        return Fail(err.text);
    }
    std::string out = std::to_string(file.LineCount) + "\n";
    if (args.Has("--offsets")) {
        out.reserve(out.size() + static_cast<std::size_t>(file.LineCount + 1) * 9);
        char number[16];
        for (std::int32_t n = 1; n <= file.LineCount + 1; ++n) {
            const int len = std::snprintf(number, sizeof number, "%d\n", file.LineStartOffset(n));
            out.append(number, static_cast<std::size_t>(len));
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    }
    return 0;
}

int DeleteLines(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, {"--backup"}, &args); !bad.empty()) {
        return Fail("unknown option " + bad + " for delete-lines");
    }
    if (args.positional.size() != 3) return Fail("delete-lines takes FIRST LAST FILE");
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (!ParseLineNumber(args.positional[0], &first) || !ParseLineNumber(args.positional[1], &last)) {
        return Fail("FIRST and LAST must be line numbers, not \"" + args.positional[0] + "\" \"" +
                    args.positional[1] + "\"");
    }
    const std::string& path = args.positional[2];
    OpenFile file;
    if (FileError err = OpenForBatch(file, path, LineFeed)) return Fail(err.text);
    if (first < 1 || first > last || last > file.LineCount) {
        return Fail("lines " + std::to_string(first) + "-" + std::to_string(last) + " are out of range: " + path +
                    " has " + std::to_string(file.LineCount) + " lines (1 <= FIRST <= LAST <= " +
                    std::to_string(file.LineCount) + ")");
    }
    // Like the viewer, make sure no other program holds the file first.
    if (FileError err = ProbeExclusive(file)) {
        return Fail(err.kind == FileError::Kind::InUse ? InUseText(path, ReportMode::Update) : err.text);
    }
    if (FileError err = ReplaceLineRange(file, first, last, RangeMode::Delete, {}, !args.Has("--backup"))) {
        return Fail(err.text);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return ExitBad;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (command == "index") return Index(argc, argv);
    if (command == "delete-lines") return DeleteLines(argc, argv);
    return Fail("unknown command " + command + " (try --help)");
}
