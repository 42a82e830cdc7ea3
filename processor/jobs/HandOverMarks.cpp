/*
 * Keeps one small text file per job that records how far the job's output got, and turns it into a
 * decision when it is read back. MarkPending, MarkMade and MarkHanded each replace the whole file,
 * so only the latest state is on the disk. ResolveMark takes the first line as the state and the
 * second as the print counts, so the words and the count format must stay the same on both sides.
 */
#include "processor/jobs/HandOverMarks.h"

#include "platform/posix/AtomicFile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace handover {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".handover";
constexpr const char* kPendingWord = "pending ";
constexpr const char* kHandedWord = "handed";
constexpr const char* kCountWord = "count ";
constexpr const char* kMadeWord = "made";

bool WriteMark(const fs::path& jobFile, const std::string& text) {
    return posix::WriteFileAtomically(MarkPathFor(jobFile), text.data(), text.size(), 0600);
}

} // namespace

fs::path MarkPathFor(const fs::path& jobFile) {
    return jobFile.parent_path() / ("." + jobFile.filename().string() + kSuffix);
}

// The size test asks for at least one character between the dot and the suffix, so ".handover"
// alone is no mark. Names that begin with "._" are refused even when the suffix fits.
bool IsMarkName(const std::string& name) {
    const std::string suffix = kSuffix;
    return name.size() > suffix.size() + 1 && name[0] == '.' && name.rfind("._", 0) != 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Matches a name such as "..job.handover.tmp-1": two leading dots, and the suffix followed by
// ".tmp-".
bool IsUnfinishedMarkName(const std::string& name) {
    return name.rfind("..", 0) == 0 && name.find(std::string(kSuffix) + ".tmp-") != std::string::npos;
}

// Undoes MarkPathFor, for a name that has passed IsMarkName: ".job1.handover" has 14 characters,
// and without the dot and the 9 of the suffix "job1" is left.
fs::path JobFileOfMark(const fs::path& mark) {
    const std::string name = mark.filename().string();
    return mark.parent_path() / name.substr(1, name.size() - 1 - std::string(kSuffix).size());
}

std::string CountLine(const tHandOverCount& count) {
    char counts[64];
    std::snprintf(counts, sizeof counts, "%s%d %d %d %d\n", kCountWord, int(count.quantity), int(count.countKind),
                  int(count.printerKind), int(count.canvas));
    return counts;
}

bool MarkPending(const fs::path& jobFile, const fs::path& pendingFile, const tHandOverCount& count) {
    return WriteMark(jobFile, kPendingWord + pendingFile.string() + "\n" + CountLine(count));
}

bool MarkMade(const fs::path& jobFile, const tHandOverCount& count) {
    return WriteMark(jobFile, std::string(kMadeWord) + "\n" + CountLine(count));
}

bool MarkHanded(const fs::path& jobFile) {
    return WriteMark(jobFile, std::string(kHandedWord) + "\n");
}

void ClearMark(const fs::path& jobFile) {
    std::error_code ec;
    fs::remove(MarkPathFor(jobFile), ec);
}

Resolution ResolveMark(const fs::path& jobFile) {
    std::ifstream in(MarkPathFor(jobFile), std::ios::binary);
    if (!in)
        return {};
    std::string line, countLine;
    std::getline(in, line);
    std::getline(in, countLine);
    if (line == kHandedWord)
        return {Outcome::kHanded, std::nullopt};
    std::optional<tHandOverCount> count;
    int quantity = 0, countKind = 0, printerKind = 0, canvas = 0;
    // Unless all four numbers parse, the count stays empty and a handed outcome is reported
    // without prints.
    if (std::sscanf(countLine.c_str(), "count %d %d %d %d", &quantity, &countKind, &printerKind, &canvas) == 4)
        count = tHandOverCount{SInt16(quantity), SInt16(countKind), SInt16(printerKind), SInt16(canvas)};
    if (line == kMadeWord)
        return {Outcome::kHanded, count};
    if (line.rfind(kPendingWord, 0) != 0)
        return {Outcome::kNotHanded, std::nullopt}; // the atomic writer leaves no part of a mark: another kind
    const fs::path pending = line.substr(std::string(kPendingWord).size());
    std::error_code ec;
    // Gone from a folder that is still there: it took its final name. A folder that is gone (a processed-jobs
    // folder removed meanwhile) says nothing of the page, which is then drawn again rather than lost.
    if (fs::symlink_status(pending, ec).type() == fs::file_type::not_found)
        return fs::is_directory(pending.parent_path(), ec) ? Resolution{Outcome::kHanded, count}
                                                           : Resolution{Outcome::kNotHanded, std::nullopt};
    std::error_code counted;
    // The links must be counted before the remove below, which takes one away. With two links the
    // remove drops just the temporary name and the page lives on under the other; a count that
    // fails is treated as not handed on.
    const std::uintmax_t links = fs::hard_link_count(pending, counted);
    fs::remove(pending, ec);
    if (!counted && links >= 2)
        return {Outcome::kHanded, count};
    return {Outcome::kNotHanded, std::nullopt};
}

} // namespace handover
