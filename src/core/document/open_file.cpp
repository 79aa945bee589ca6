/*
 * Opens a named file under a lock and keeps its handle, line index and reader in step. ReopenFile
 * closes what was open, takes a new handle, then indexes the file at once or, with the background
 * index on, does the first part itself and leaves the rest to a thread in RunIndex. That thread
 * publishes progress and completion through atomics. It also reads the handle, so it has to end
 * before the handle is closed.
 */
#include "core/document/open_file.h"

#include "core/files/file_checks.h"

#include <cstdio>

namespace soramit {

OpenFile::OpenFile(FileSystem& fs) : fs_(fs), reader_(fs) {}

OpenFile::~OpenFile() { Close(); }

// The brackets are part of the search, so a one-letter name does not match inside other words; a
// text without the quoted name comes back unchanged.
FileError OpenFile::NamedAsShown(FileError error) const {
    const std::string given = "「" + openFileName_ + "」";
    if (const auto at = error.text.find(given); at != std::string::npos) {
        error.text.replace(at, given.size(), "「" + ShownName() + "」");
    }
    return error;
}

void OpenFile::Close() {
    StopIndex();
    CloseHandleKeepNumber();
    openFileNumber_ = 0;
}

// A thread still indexing is waited for here, as it reads handle_. Close avoids that wait by
// calling StopIndex first, which leaves no thread to join.
void OpenFile::CloseHandleKeepNumber() {
    writers_.Stop();
    if (builder_.joinable()) (void)FinishIndex();
    if (handle_ >= 0) CloseReadOnly(fs_, handle_);
    SetHandle(-1);
}

FileError OpenFile::OpenHandle(LockMode lock, bool takeInfo) {
    CloseHandleKeepNumber();
    Handle h = -1;
    FileInfo info;
    if (FileError err = OpenRegularFile(fs_, openFileName_, &h, &info)) return NamedAsShown(err);
    if (FileError err = TakeLock(fs_, h, lock, openFileName_)) {
        if (err.kind == FileError::Kind::InUse) {
            // Keep the handle: the caller decides whether to go on unlocked.
            SetHandle(h);
            return err;
        }
        CloseReadOnly(fs_, h);
        return NamedAsShown(err);
    }
    SetHandle(h);
    if (takeInfo) {
        openFileLength_ = info.size;
        openFileStamp_ = info.mtime;
        openedInfo_ = info;
    }
    return {};
}

FileError OpenFile::ReopenFile(bool buildIndex) {
    Close();
    head_.clear();
    FileError err = OpenHandle(LockMode::Shared, true);
    if (err) {
        // OpenHandle returns InUse with the handle still open, so it is closed here.
        Close();
        return err;
    }
    openFileNumber_ = 1;
    if (!buildIndex) {
        index_.Clear();
        return {};
    }
    if (int e = backgroundIndex_ ? StartIndex() : BuildLineIndex(); e != 0) {
        Close();
        return NamedAsShown(FileError::FromErrno(e, openFileName_, "を読み込めません"));
    }
    return {};
}

int OpenFile::BuildLineIndex() {
    StopIndex();
    const int error = index_.Build(fs_, handle_, reader_.LineEnd(), &head_, lineLimit_);
    indexResult_ = error;
    indexedBytes_.store(index_.LineStart(LineNumber(index_.LineCount() + 1)).Offset(), std::memory_order_relaxed);
    indexDone_.store(true, std::memory_order_release);
    reader_.Seek(FilePosition(1));
    reader_.DropCache();
    return error;
}

int OpenFile::StartIndex() {
    StopIndex();
    indexResult_ = 0;
    // Room for every line the file can hold, and a block more for a file
    // that grows while it is indexed: the table readers look into never
    // moves.
    build_ = std::make_unique<IndexBuild>(index_, fs_, handle_, reader_.LineEnd(), &head_, lineLimit_,
                                          openFileLength_ + static_cast<std::int64_t>(IndexBlockBytes));
    while (build_->BytesRead() < ForegroundIndexBytes && build_->Step()) {}
    indexedBytes_.store(build_->BytesRead(), std::memory_order_relaxed);
    reader_.Seek(FilePosition(1));
    reader_.DropCache();
    if (build_->Done()) {
        indexResult_ = build_->Result();
        build_.reset();
        indexDone_.store(true, std::memory_order_release);
        return indexResult_;
    }
    // Cleared before the thread starts: done afterwards, it could overwrite the true of a thread
    // that had already finished, and IndexComplete would stay false.
    indexDone_.store(false, std::memory_order_release);
    stopIndex_.store(false, std::memory_order_relaxed);
    builder_ = std::thread([this] { RunIndex(); });
    return 0;
}

void OpenFile::RunIndex() {
    while (!stopIndex_.load(std::memory_order_relaxed) && build_->Step()) {
        indexedBytes_.store(build_->BytesRead(), std::memory_order_relaxed);
    }
    indexedBytes_.store(build_->BytesRead(), std::memory_order_relaxed);
    // A build stopped early leaves indexDone_ false; StopIndex sets it after the join.
    if (!build_->Done()) return;
    indexResult_ = build_->Result();
    // Stored after indexResult_: the release pairs with the acquire in IndexComplete, so whoever
    // sees true also sees the result.
    indexDone_.store(true, std::memory_order_release);
}

int OpenFile::FinishIndex() {
    if (builder_.joinable()) builder_.join();
    build_.reset();
    return indexResult_;
}

int OpenFile::ExtendIndex() {
    // While the background build still runs this returns 0 at once, without waiting or extending
    // anything.
    if (handle_ < 0 || !IndexComplete()) return 0;
    if (const int error = FinishIndex(); error != 0) return error;
    FileInfo info;
    // Taken before the steps, so bytes appended while they run leave the recorded size behind the
    // file's, not ahead of it.
    if (const int error = fs_.StatHandle(handle_, &info); error != 0) return error;
    IndexBuild build(index_, fs_, handle_, reader_.LineEnd(), IndexBuild::Continue{}, lineLimit_);
    while (build.Step()) {}
    indexResult_ = build.Result();
    indexedBytes_.store(build.BytesRead(), std::memory_order_relaxed);
    openFileLength_ = info.size;
    openFileStamp_ = info.mtime;
    openedInfo_ = info;
    reader_.DropCache();
    return indexResult_;
}

FileChange OpenFile::ChangeOnDisk() {
    if (handle_ < 0) return FileChange::None;
    FileInfo handle;
    FileInfo named;
    if (fs_.StatHandle(handle_, &handle) != 0) return FileChange::None;
    // A name that cannot be looked at holds no file that could be shown.
    if (fs_.Stat(openFileName_, &named) != 0) named = FileInfo{};
    // The handle stays with the file that was opened even when another is renamed over its name,
    // so both are compared with the opened state.
    return CompareFile(openedInfo_, handle, named);
}

void OpenFile::StopIndex() {
    if (!builder_.joinable()) return;
    stopIndex_.store(true, std::memory_order_relaxed);
    builder_.join();
    build_.reset();
    // What was indexed stays; nothing more will come.
    indexDone_.store(true, std::memory_order_release);
}

std::string FormatStamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0: 100 and 0 print as 2000/01.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

}  // namespace soramit
