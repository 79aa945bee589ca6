// The pass of every rewrite command: the open file, line by line through
// the line reader, into a work file, strictly in sequence.
#pragma once

#include "core/convert/transforms.h"
#include "core/convert/whole_line_pass.h"
#include "core/document/open_file.h"
#include "core/files/file_error.h"
#include "core/files/work_file.h"

#include <cstdint>
#include <string>

namespace soramit {

// A LineSink over a work file.
class WorkFileSink final : public LineSink {
public:
    explicit WorkFileSink(WorkFile& file) : file_(file) {}
    void NewLine() override { lineStarted_ = false; }
    FileError Write(const std::uint8_t* bytes, std::size_t n) override;
    FileError TakeBackLast() override;

private:
    WorkFile& file_;
    bool lineStarted_ = false;
    std::int64_t lastLineStart_ = 0;
};

// Runs the transform over lines firstLine … of the open file, as its line
// reader delivers them, and writes the result into `work` (already created).  Past the last indexed line the pass
// goes on reading lines the same way — each from the end of the one before,
// at most 1,024 bytes, cut at the line end — to the end of the file, so a
// rewrite always covers the whole file.  A transform that only writes the
// converted lines gets RunWholeLinePass instead: each line whole.  The
// line-end rewrites over lines ending in line feeds take runs of whole
// lines at once under LinePassPath::Blocks, and each line alone under
// Lines; both write the same bytes.
FileError RunRewritePass(OpenFile& file, LineNumber firstLine, LineTransform& transform, WorkFile& work,
                         LinePassPath path = LinePassPath::Blocks);

// The whole rewrite into `work` (not yet created): created new, filled by
// the pass, given the open file's permissions and flushed to the disk;
// *read, when given, receives the open file as the pass began to read it.
// On failure the work file is gone and the open file untouched.
FileError WriteRewrite(OpenFile& file, LineNumber firstLine, LineTransform& transform, WorkFile& work,
                       FileInfo* read = nullptr);

}  // namespace soramit
