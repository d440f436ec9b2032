#pragma once
// The memo store: texts back to back in Memos.lpd, and RegMemos.lpd, a
// record file of 8-byte records {start (1-based byte position), length}.
#include <cstdint>
#include <string>

#include "platform/dialogs.hpp"
#include "platform/files.hpp"

namespace renovex {

class MemoStore {
public:
    MemoStore(platform::FileSystem& files, platform::Dialogs& dialogs, std::string installationFolder);

    // memoNumber is 0 on entry. Trims spaces (0x20 only) from both ends of
    // text, in place; an empty result leaves memoNumber at 0 and touches no
    // file. Otherwise appends the text and its index record and sets
    // memoNumber to that record's number. A failure is shown in an OK box
    // (no title of its own) and absorbed; memoNumber is then left at 0.
    void salvaMemo(std::int32_t& memoNumber, std::string& text);

    struct Lengths {
        std::int64_t texts = 0;
        std::int64_t index = 0;
    };
    // The two files' lengths; a missing file counts as empty.
    Lengths lengths();
    // Cuts both files back to lengths taken earlier: the memos a cut-short
    // conversion saved go, and the numbers it handed out are handed out again.
    void truncateTo(const Lengths& lengths);
    // Puts both files on the disk, before any converted record that points
    // into them takes its file's place.
    void flushToDisk();

private:
    platform::FileSystem& files_;
    platform::Dialogs& dialogs_;
    std::string folder_;
};

}  // namespace renovex
