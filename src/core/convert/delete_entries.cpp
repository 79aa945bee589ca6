/*
 * Loads and stores the delete-line list as fixed 64-byte records behind the settings record,
 * converting between raw bytes and DeleteEntry. Reading is bounded by both the caller's count and
 * the file's size, and yields the whole list or none of it. Writing builds the records in memory
 * and puts them down with one positioned write. It never shortens the file, so after a shorter
 * list the old records remain and the caller's count must exclude them.
 */
#include "core/convert/delete_entries.h"

#include "core/document/settings.h"
#include "core/text/ascii.h"
#include "core/text/shift_jis.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace soramit {

std::string DeleteEntry::Match() const { return TrimTrailingBlanks(text); }

// With 47 one-byte characters before a double-byte one, the cut falls at 47 and one blank fills
// the field.
std::string DeleteField(const std::string& text) {
    std::string field = text.substr(0, WholeCharactersWithin(text, DeleteTextWidth));
    field.resize(DeleteTextWidth, ' ');
    return field;
}

FileError ReadDeleteEntries(FileSystem& fs, const std::string& path, std::int32_t count,
                            std::vector<DeleteEntry>* out) {
    out->clear();
    // A count of zero or less succeeds with an empty list without opening the file, so a missing
    // file is no error then.
    if (count <= 0) return {};
    Handle h = -1;
    if (int err = fs.Open(path, OpenMode::Read, &h); err != 0) {
        return FileError::FromErrno(err, path, "を開けません");
    }
    FileInfo info;
    if (int err = fs.StatHandle(h, &info); err != 0) {
        CloseReadOnly(fs, h);
        return FileError::FromErrno(err, path, "を読み込めません");
    }
    const std::int64_t present = DeleteEntriesPresent(info.size);
    const std::int64_t n = std::min<std::int64_t>(count, present);
    FileError result;
    for (std::int64_t k = 0; k < n; ++k) {
        char record[DeleteEntrySize];
        std::size_t got = 0;
        // k counts from 0, so the third entry (k = 2) is read at 256 + 128 = 384.
        const std::int64_t offset = SettingsRecordSize + DeleteEntrySize * k;
        // A short read without an error code is still a failure, reported as EIO, so a partly
        // filled record is never decoded.
        if (int err = ReadFully(fs, h, offset, record, sizeof record, &got); err != 0 || got != sizeof record) {
            result = FileError::FromErrno(err != 0 ? err : EIO, path, "を読み込めません");
            break;
        }
        DeleteEntry e;
        e.text.assign(record, DeleteTextWidth);
        e.spare.assign(record + DeleteTextWidth, DeleteSpareWidth);
        // The bytes 2C 01 give 300. The unsigned casts keep a low byte of 80 or more from
        // sign-extending over the high byte.
        e.lineCount = static_cast<std::int16_t>(static_cast<unsigned char>(record[62]) |
                                                (static_cast<unsigned char>(record[63]) << 8));
        out->push_back(std::move(e));
    }
    CloseReadOnly(fs, h);
    if (result) out->clear();
    return result;
}

FileError WriteDeleteEntries(FileSystem& fs, const std::string& path, const std::vector<DeleteEntry>& entries) {
    Handle h = -1;
    if (int err = fs.Open(path, OpenMode::ReadWrite, &h); err != 0) {
        return FileError::FromErrno(err, path, "を開けません");
    }
    std::string bytes;
    bytes.reserve(entries.size() * DeleteEntrySize);
    for (const DeleteEntry& e : entries) {
        std::string record = DeleteField(e.text);
        std::string spare = e.spare;
        // Exactly 14 bytes are needed here, so that the line count lands at bytes 62 and 63.
        spare.resize(DeleteSpareWidth, ' ');
        record += spare;
        record.push_back(static_cast<char>(e.lineCount & 0xFF));
        record.push_back(static_cast<char>((e.lineCount >> 8) & 0xFF));
        bytes += record;
    }
    FileError result;
    if (!bytes.empty()) {
        if (int err = fs.WriteAt(h, SettingsRecordSize, bytes.data(), bytes.size()); err != 0) {
            result = FileError::FromErrno(err, path, "に書き込めません");
        } else if (int ferr = fs.Flush(h); ferr != 0) {
            result = FileError::FromErrno(ferr, path, "に書き込めません");
        }
    }
    // The handle is closed on failure too, and an earlier write or flush error is kept over the
    // one from closing.
    if (int err = fs.Close(h); err != 0 && !result) result = FileError::FromErrno(err, path, "に書き込めません");
    return result;
}

}  // namespace soramit
