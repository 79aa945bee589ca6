// The settings loader on random files of 0 to 400 bytes (and on a missing
// file, a read-only one and one whose read fails): no crash, every checked
// field of the result inside its range, the other fields as the file holds
// them, and the file itself unchanged.  Saving the loaded record and
// loading it again gives the same record, and leaves the delete-line
// entries behind it as they were.
#include "core/document/settings.h"
#include "memory_file_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace soramit {
namespace {

using fuzz::MemoryFileSystem;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

std::int16_t Int16(const std::array<std::uint8_t, SettingsRecordSize>& raw, int at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw[at] | (raw[at + 1] << 8)));
}

void CheckRanges(const SettingsRecord& r) {
    Check(r.LayoutMarker == CurrentLayoutMarker, "layout marker");
    Check(r.RowsPerPage >= 22 && r.RowsPerPage <= 32 && r.RowsPerPage % 2 == 0, "rows per page");
    Check(std::isfinite(r.PageFontSize) && r.PageFontSize > 0.0f, "page font size");
    Check(r.ResultRow >= 1 && r.ResultRow <= 20, "result row");
    Check(r.BackColor >= 0 && r.BackColor <= 15 && r.TextColor >= 0 && r.TextColor <= 15, "colour index");
    Check(r.ToolbarTips == 0 || r.ToolbarTips == 1, "toolbar tips");
    Check(r.WrapBytes >= 2 && r.WrapBytes <= 256, "word-wrap bytes");
    Check(r.OpenSavedCopy == 0 || r.OpenSavedCopy == 1, "open saved copy");
    Check(r.EditorLinesBefore == 0 && r.EditorLinesAfter == 60, "editor lines");
    Check(r.PrintFontName.size() == PrintFontNameWidth && r.PrintFontSize.size() == PrintFontSizeWidth, "text widths");
}

// The fields that loading takes over unchecked hold the file's values.
void CheckCarried(const SettingsRecord& r, const std::array<std::uint8_t, SettingsRecordSize>& raw) {
    Check(r.raw == raw, "the record's bytes are not the file's");
    Check(r.HiddenMode == Int16(raw, 2) && r.ToolbarShown == Int16(raw, 6) && r.WindowWidth == Int16(raw, 14),
          "carried field");
    Check(r.DeleteEntryCount == Int16(raw, 66) && r.RulerShown == Int16(raw, 72) && r.StatusBarShown == Int16(raw, 78),
          "carried field");
    Check(std::memcmp(r.PrintFontName.data(), raw.data() + 30, PrintFontNameWidth) == 0, "print font name");
    Check(std::memcmp(r.PrintFontSize.data(), raw.data() + 56, PrintFontSizeWidth) == 0, "print font size");
    const std::int16_t marker = Int16(raw, 0);
    if (marker < CurrentLayoutMarker || marker > 99)
        Check(r.BackColor == 15 && r.NoBackup == TrueValue, "an older layout was not reset");
    else
        Check(r.NoBackup == Int16(raw, 74), "no-backup flag");
}

bool SameFields(const SettingsRecord& a, const SettingsRecord& b) {
    return EncodeSettings(a) == EncodeSettings(b) && a.PrintFontName == b.PrintFontName &&
           a.PrintFontSize == b.PrintFontSize && std::memcmp(&a.PageFontSize, &b.PageFontSize, sizeof(float)) == 0;
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    using fuzz::MemoryFileSystem;
    FuzzedDataProvider in(data, size);
    const int setting = in.ConsumeIntegralInRange(0, 7);  // 0 missing file, 1 read-only, 2 failing read
    const std::string bytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 400));
    const std::string path = "SORAMIT.DAT";

    MemoryFileSystem fs;
    if (setting != 0) fs.Put(path, bytes);
    if (setting == 1) fs.SetReadOnly(true);
    const std::int64_t failFrom = setting == 2 ? in.ConsumeIntegralInRange<std::int64_t>(0, 300) : -1;
    fs.FailReadsFrom(failFrom);
    const SettingsRecord r = LoadSettings(fs, path);
    CheckRanges(r);
    Check(fs.OpenHandles() == 0, "the settings file was left open");

    if (setting == 0) {
        Check(fs.Contents(path) != nullptr && fs.Contents(path)->empty(), "a missing file was not created empty");
    } else {
        Check(*fs.Contents(path) == bytes, "loading changed the settings file");
    }
    std::array<std::uint8_t, SettingsRecordSize> raw{};
    // A read that fails before the record's end counts as no file.
    const auto recordEnd = static_cast<std::int64_t>(std::min<std::size_t>(bytes.size(), SettingsRecordSize));
    const bool read = setting != 0 && !bytes.empty() && (failFrom < 0 || failFrom >= recordEnd);
    if (read) {
        std::memcpy(raw.data(), bytes.data(), std::min<std::size_t>(bytes.size(), SettingsRecordSize));
        CheckCarried(r, raw);
        Check(EncodeSettings(DecodeSettings(raw.data())) == raw, "decoding and encoding changed the bytes");
    } else {
        Check(SameFields(r, NewSettings()), "a new or empty file did not give the defaults");
    }

    // Saved and loaded again, the record stays; the entries behind it too.
    fs.SetReadOnly(false);
    fs.FailReadsFrom(-1);
    Check(!SaveSettings(fs, path, r), "the record cannot be saved");
    const std::string saved = *fs.Contents(path);
    const auto encoded = EncodeSettings(r);
    Check(saved.size() == std::max<std::size_t>(bytes.size(), SettingsRecordSize) || setting == 0,
          "saving changed the file's length");
    Check(std::memcmp(saved.data(), encoded.data(), SettingsRecordSize) == 0, "the saved record differs");
    if (bytes.size() > SettingsRecordSize && setting != 0)
        Check(saved.substr(SettingsRecordSize) == bytes.substr(SettingsRecordSize), "saving changed the entries");
    Check(SameFields(LoadSettings(fs, path), r), "loading the saved record gave another record");
    return 0;
}
