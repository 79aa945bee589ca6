// A failed file operation, as the program reports it.
#pragma once

#include <string>

namespace soramit {

struct [[nodiscard]] FileError {
    enum class Kind {
        None,   // no error
        InUse,  // another program holds the file (a lock that cannot be had)
        Other,  // any other failure; `text` says what happened
    };
    Kind kind = Kind::None;
    int code = 0;      // errno value, 0 when not from the system
    std::string text;  // the system's text, with the file named

    explicit operator bool() const { return kind != Kind::None; }

    static FileError InUse(int code = 0) { return {Kind::InUse, code, {}}; }
    // "「path」" + what + ": " + the system's text.
    static FileError FromErrno(int code, const std::string& path, const std::string& what);
    static FileError Message(std::string text) { return {Kind::Other, 0, std::move(text)}; }
};

}  // namespace soramit
