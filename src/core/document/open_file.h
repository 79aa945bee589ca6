// The open text file: its name, handle, length, date and lock, with the
// line index and the line reader that work on it.
//
// The viewer never loads a file whole.  When a file is opened it records
// where each line begins (the LineIndex); afterwards any line is read by
// positioning at its start through the LineReader.  To the page view and
// the commands that work on line numbers the open file is a LineSource.
#pragma once

#include "core/document/file_change.h"
#include "core/document/line_index.h"
#include "core/document/line_reader.h"
#include "core/document/line_source.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/positions.h"
#include "core/files/writer_watch.h"
#include "core/text/ascii.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace soramit {

// With a background index, the bytes of a file indexed before ReopenFile
// returns: at least a page of lines, and all of an ordinary log, so that it
// shows complete at once.
inline constexpr std::int64_t ForegroundIndexBytes = 4 << 20;

class OpenFile final : public LineSource {
public:
    explicit OpenFile(FileSystem& fs = SystemFileSystem());
    ~OpenFile() override;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // ---- the open-file state -------------------------------------------
    // The name as the user or the command line gave it; SetOpenFileName
    // names the file that the next ReopenFile opens.
    const std::string& OpenFileName() const { return openFileName_; }
    void SetOpenFileName(std::string name) { openFileName_ = std::move(name); }
    // The name as messages show it: in capitals where names are shown so
    // (the viewer sets it), else as given.
    std::string ShownName() const { return namesInCapitals_ ? UpperCaseName(openFileName_) : openFileName_; }
    void SetNamesInCapitals(bool on) { namesInCapitals_ = on; }
    // `error` naming the file by ShownName where it quotes it as given.
    FileError NamedAsShown(FileError error) const;
    // Non-zero while a file is open.
    int OpenFileNumber() const { return openFileNumber_; }
    bool IsOpen() const { return openFileNumber_ != 0; }
    // Length and modification time, taken when the file was opened.
    std::int64_t OpenFileLength() const { return openFileLength_; }
    std::time_t OpenFileStamp() const { return openFileStamp_; }
    // The file as it was when it was opened (device, inode, size, date): what
    // the line index describes.
    const FileInfo& OpenedInfo() const { return openedInfo_; }
    // Just past the last byte the file had when it was opened.
    FilePosition EndOfFile() const { return FilePosition::FromOffset(openFileLength_); }
    // The byte lines end in; a change applies to the reads and the index
    // built from then on.
    std::uint8_t LineEndChar() const { return reader_.LineEnd(); }
    void SetLineEndChar(std::uint8_t lineEnd) { reader_.SetLineEnd(lineEnd); }

    // The most lines the index holds (every line of the file unless set
    // otherwise); it applies to the index built from then on.
    std::int32_t LineLimit() const { return lineLimit_; }
    void SetLineLimit(std::int32_t lines) { lineLimit_ = lines; }

    // With a background index, ReopenFile indexes the file's first
    // ForegroundIndexBytes bytes and leaves the rest to a thread of its own;
    // LineCount and LineStart give the lines found so far, and grow until
    // IndexComplete.  Off unless set: the index is built whole.
    bool BackgroundIndex() const { return backgroundIndex_; }
    void SetBackgroundIndex(bool on) { backgroundIndex_ = on; }
    // Whether the index holds all the lines it will (also when no file is
    // open).
    bool IndexComplete() const { return indexDone_.load(std::memory_order_acquire); }
    // The bytes of the file indexed so far.
    std::int64_t IndexedBytes() const { return indexedBytes_.load(std::memory_order_relaxed); }
    // Waits for the background index to be complete; returns 0 or the errno
    // of a failed read (the index then ends where the read failed).
    [[nodiscard]] int FinishIndex();

    // Indexes what was appended to the file since its index was built (a log
    // being written), once the index is complete: the index then reaches the
    // file's end, and OpenFileLength, OpenFileStamp and OpenedInfo are the
    // file's as it was when the appended bytes were looked for.  Returns 0
    // or the errno of a failed read (the index then ends where it failed).
    [[nodiscard]] int ExtendIndex();
    // How the file under OpenFileName and behind the handle differs from
    // what the index describes now.
    FileChange ChangeOnDisk();

    // The file's first HeadBytes bytes (all of a shorter file) as the index
    // build read them; empty until an index is built.
    const std::vector<std::uint8_t>& Head() const { return head_; }

    // ---- its parts ---------------------------------------------------------
    const soramit::LineIndex& LineIndex() const { return index_; }
    LineReader& Reader() { return reader_; }
    const LineReader& Reader() const { return reader_; }
    soramit::DisplayCode DisplayCode() const { return reader_.DisplayCode(); }
    void SetDisplayCode(soramit::DisplayCode code) { reader_.SetDisplayCode(code); }

    // ---- the LineSource -------------------------------------------------------
    std::int32_t LineCount() const override { return index_.LineCount(); }
    FilePosition LineStart(LineNumber n) const override { return index_.LineStart(n); }
    std::optional<LineView> ReadLine(LineNumber n) override {
        reader_.Seek(index_.LineStart(n));
        if (!reader_.ReadLine()) return std::nullopt;
        return reader_.Line();
    }
    [[nodiscard]] int ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got) override {
        return reader_.ReadAt(pos, buf, n, got);
    }
    std::optional<std::uint8_t> StoredLineEnd() const override {
        if (reader_.DisplayCode() != soramit::DisplayCode::Standard) return std::nullopt;
        return reader_.LineEnd();
    }

    // ---- the lifecycle -------------------------------------------------------
    // Opens OpenFileName anew with LineEndChar, takes its length and date
    // and builds the index (unless told not to: a pass that reads the file
    // from start to end finds the lines as it goes).  Any previous file is
    // closed first.  The file is held under a shared lock while it is open; a
    // file that another program holds exclusively gives FileError::Kind::InUse.
    FileError ReopenFile(bool buildIndex = true);
    // Closes the file (OpenFileNumber becomes 0); the index stays as it is,
    // a background index ending where it had got to.
    void Close();
    // Builds the index from the start of the file and positions the reader
    // at 1.  Returns 0 or the errno of a failed read (the index then ends
    // where the read failed).
    [[nodiscard]] int BuildLineIndex();

    FileSystem& Files() { return fs_; }
    Handle RawHandle() const { return handle_; }

    // Used by the exclusive probe: close the handle but keep the number, and
    // open the same name again under it with the lock asked for (a
    // background index is finished first, since it reads the handle).  With
    // takeInfo, OpenFileLength, OpenFileStamp and OpenedInfo are taken anew.
    void CloseHandleKeepNumber();
    FileError OpenHandle(LockMode lock, bool takeInfo);
    // The watch for other programs writing the file, on the current handle,
    // from the exclusive probe to the replacement (see WriterWatch); it ends
    // when the handle is closed.
    FileError WatchWriters() { return writers_.Start(fs_, handle_, openFileName_); }
    FileError CheckWriters() { return writers_.Check(); }
    void StopWatchingWriters() { writers_.Stop(); }

private:
    // Indexes the first ForegroundIndexBytes and starts the thread for the
    // rest; returns what BuildLineIndex returns for what it indexed.
    int StartIndex();
    // The thread's work: the build's steps until it is over or stopped.
    void RunIndex();
    // Stops the background index where it is and waits for its thread.
    void StopIndex();
    void SetHandle(Handle h) {
        handle_ = h;
        reader_.Attach(h);
    }

    FileSystem& fs_;
    std::string openFileName_;
    int openFileNumber_ = 0;
    std::int64_t openFileLength_ = 0;
    std::time_t openFileStamp_ = 0;
    FileInfo openedInfo_;
    Handle handle_ = -1;
    soramit::LineIndex index_;
    std::int32_t lineLimit_ = MaxLineCount;
    LineReader reader_;
    std::vector<std::uint8_t> head_;
    WriterWatch writers_;
    bool backgroundIndex_ = false;
    bool namesInCapitals_ = false;
    // The background index: the build, its thread, the request to stop, and
    // what it publishes.  build_ and indexResult_ belong to the thread
    // while it runs.
    std::unique_ptr<IndexBuild> build_;
    std::thread builder_;
    std::atomic<bool> stopIndex_ = false;
    std::atomic<bool> indexDone_ = true;
    std::atomic<std::int64_t> indexedBytes_ = 0;
    int indexResult_ = 0;
};

// While it lives, the file's index is built whole when it is opened again:
// a rewrite that shows the page where it was needs every line at once.
class WholeIndexScope {
public:
    explicit WholeIndexScope(OpenFile& file) : file_(file), was_(file.BackgroundIndex()) {
        file_.SetBackgroundIndex(false);
    }
    ~WholeIndexScope() { file_.SetBackgroundIndex(was_); }
    WholeIndexScope(const WholeIndexScope&) = delete;
    WholeIndexScope& operator=(const WholeIndexScope&) = delete;

private:
    OpenFile& file_;
    bool was_;
};

// "yyyy/mm/dd hh:mm:ss" in local time.
std::string FormatStamp(std::time_t t);

}  // namespace soramit
