// The file the binary display window shows: its name, and its size and
// block count, taken once (at load, or by the first file written after a
// load that could not take them).
#pragma once

#include "core/dump/dump_files.h"

#include <optional>
#include <string>

namespace soramit {

struct AppState;

class DumpSourceFile {
public:
    DumpSourceFile(AppState& app, std::string name);

    // Takes the size; a file out of reach and an empty file are reported.
    // True when there are pages to show.
    bool Load();
    // The size taken now when the load could not take it; a file still out
    // of reach is reported as it was then.  False when it is out of reach.
    bool Take();

    const std::string& Name() const { return name_; }
    const DumpSource& Source() const { return source_; }
    bool Loaded() const { return loaded_; }

private:
    AppState& app_;
    std::string name_;
    DumpSource source_;
    bool taken_ = false;   // the size was taken (it may be 0)
    bool loaded_ = false;  // and it is not 0: pages can be shown
};

// The binary display window's file writers: each asks for the name of its
// file (or takes the default one), checks it and writes the file whole.
class DumpFileWriter {
public:
    DumpFileWriter(AppState& app, DumpSourceFile& file) : app_(app), file_(file) {}

    // Asks for the name (unless ask is false), checks it and writes kind's
    // file, bytesPerLine a line.  Returns the name written, or nothing when
    // the command ended without writing.
    std::optional<std::string> Write(DumpFileKind kind, int bytesPerLine, bool ask);

private:
    // The typed name may be written to: not empty, not the file shown, not
    // a directory, and an existing file only when the user says so.
    bool NameAccepted(const std::string& typed);

    AppState& app_;
    DumpSourceFile& file_;
};

}  // namespace soramit
