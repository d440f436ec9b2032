#pragma once
// The memo store: texts back to back in Memos.lpd, and RegMemos.lpd, a
// record file of 8-byte records {start (1-based byte position), length}.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/guard.hpp"
#include "common/installation_folder.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"

namespace renovex {

class MemoStore {
public:
    MemoStore(platform::FileSystem& files, platform::Dialogs& dialogs, InstallationFolder installationFolder);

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

    // Saves made while records are converted ahead: from beginAhead on, a
    // save hands out its number as usual but keeps its text and index record
    // in memory. writeAhead writes all of them at once, texts first;
    // endAhead ends it, the saves done. abandonAhead ends it undone instead:
    // the saves are forgotten and both files are as they were at beginAhead,
    // cut back when writeAhead had begun putting them there.
    void beginAhead();
    void writeAhead();
    void endAhead();
    void abandonAhead();

private:
    // A file of the store kept open from the first save on, so that a save
    // costs two writes and no open, with its length as the store's own
    // writes left it.
    template <class File>
    struct KeptFile {
        std::unique_ptr<File> file;
        std::int64_t length = 0;
        bool open() const { return file && file->isOpen(); }
    };

    struct Ahead {
        bool active = false;
        bool writing = false;
        Lengths before;              // the files' lengths before the first save kept
        std::int64_t firstPosition = 0;
        std::int32_t firstNumber = 0;
        std::vector<std::uint8_t> texts;
        std::vector<std::uint8_t> index;
        bool kept() const { return !index.empty(); }
    };
    // Keeps a save while converting ahead; saves follow one another in both
    // files, so what is kept is written with one write to each.
    void keep(std::int64_t position, std::span<const std::uint8_t> text, std::int32_t number,
              std::span<const std::uint8_t> entry);

    // Files closed behind the store's back (every open file closed before
    // an error box) are opened again when next needed.
    void forgetClosedFiles();
    // After a failure nothing the store knew is trusted: the next save
    // starts again from what the disk holds.
    void closeFiles() noexcept;

    platform::FileSystem& files_;
    InstallationFolder folder_;
    // A failed save's box, with the files closed before it.
    Guard guard_;
    KeptFile<platform::ByteFile> texts_;
    KeptFile<platform::RecordFile> index_;
    Ahead ahead_;
};

}  // namespace renovex
