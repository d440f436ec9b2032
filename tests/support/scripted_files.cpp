// Files of the scripted platform: the real file system below the temporary
// root, with opens, closes, deletes, renames and copies transcribed and any
// call failing on demand before it touches the disk.
#include <algorithm>
#include <fstream>
#include <optional>

#include "scripted_state.hpp"

namespace testsupport {

// Lower-cases A to Z and leaves other bytes alone, so accented letters differing in case give
// different keys: "C:\App\A.DAT" becomes "c:\app\a.dat". The lookups of read-only files, write
// times and files in use, and the names in the power cut model, go through this key.
std::string inUseKey(const std::string& windowsPath) {
    std::string key = windowsPath;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

void ScriptedPlatform::State::forgetOpenFile(std::uint64_t token) {
    // Goes by token and not by path, because one path may be open several times. A token that is
    // already gone changes nothing, so a close followed by the destructor works.
    std::erase_if(openFiles, [token](const auto& entry) { return entry.first == token; });
}

namespace {

using State = ScriptedPlatform::State;

// Keeps the program's list of open files: an entry from opening until an
// explicit close, the object's end or "close all".
class OpenFileEntry {
public:
    // The token is read through state_, which is declared before token_ and so is set first; the
    // members have to keep that order.
    OpenFileEntry(std::shared_ptr<State> state, std::string path)
        : state_(std::move(state)), path_(std::move(path)), token_(state_->nextOpenToken++) {
        state_->openFiles.emplace_back(token_, path_);
        // The identity is taken after the host has opened or created the file, since the model
        // looks up the name as it stands on the disk.
        if (state_->powerCut) durableId_ = state_->powerCut->opened(hostPathBelow(state_->root, path_));
    }
    // A copy would carry the same token, and its end would take the entry off the list while the
    // first object still lives.
    OpenFileEntry(const OpenFileEntry&) = delete;
    OpenFileEntry& operator=(const OpenFileEntry&) = delete;
    // Covers a file dropped without a close: it leaves the list with no line in the transcript.
    ~OpenFileEntry() { state_->forgetOpenFile(token_); }

    State& state() const { return *state_; }
    const std::string& path() const { return path_; }

    // A flush makes the data durable: what a power cut leaves of the file.
    void flushed() {
        if (state_->powerCut && durableId_) state_->powerCut->flushed(*durableId_);
    }

    // An explicit close: transcribed, failing on demand, then off the list.
    template <class File>
    void close(File& inner) {
        state_->transcribed("file: close " + path_, [&] {
            // Comes before the real close: if it throws, the file stays open and listed, and close
            // can be called again.
            state_->failures.check("close", {path_});
            inner.close();
            state_->forgetOpenFile(token_);
        });
    }

private:
    std::shared_ptr<State> state_;
    std::string path_;
    std::uint64_t token_;
    std::optional<PowerCutModel::FileId> durableId_;
};

// Wraps a host file: the checks come first and the call is then passed on, so a failure they raise
// leaves buffer and disk as they were. The record length and isOpen are answered without a check.
class ScriptedRecordFile final : public platform::RecordFile {
public:
    ScriptedRecordFile(std::shared_ptr<State> state, std::string path, std::unique_ptr<platform::RecordFile> inner)
        : entry_(std::move(state), std::move(path)), inner_(std::move(inner)) {}

    std::size_t recordLength() const override { return inner_->recordLength(); }

    void read(std::int64_t record, std::span<std::uint8_t> buffer) override {
        entry_.state().checkFile("read", {entry_.path()});
        inner_->read(record, buffer);
    }
    void write(std::int64_t record, std::span<const std::uint8_t> data) override {
        entry_.state().checkFile("write", {entry_.path()});
        // The power cut model hears nothing of a write; the new bytes become durable only with
        // flush.
        inner_->write(record, data);
    }
    // A block counts as one read or write per record it holds.
    void readRecords(std::int64_t first, std::span<std::uint8_t> buffer) override {
        // Stands before the count, so a refused block uses up none of the reads that scripted
        // failures count. Block writes have no such switch.
        if (entry_.state().blockReadsRefused) throw platform::Failure(platform::ErrorNumber::DeviceIoError);
        if (entry_.state().poweredDown()) throw platform::Failure(platform::ErrorNumber::DeviceIoError);
        // With records of 128 bytes, a buffer of 1280 counts as ten reads, so a failure can be
        // scripted for a record in the middle of a block.
        entry_.state().failures.checkMany("read", {entry_.path()}, recordsIn(buffer.size()));
        inner_->readRecords(first, buffer);
    }
    void writeRecords(std::int64_t first, std::span<const std::uint8_t> data) override {
        if (entry_.state().poweredDown()) throw platform::Failure(platform::ErrorNumber::DeviceIoError);
        // The whole block is counted before any of it is written, so if this throws, no part of
        // the block reaches the disk.
        entry_.state().failures.checkMany("write", {entry_.path()}, recordsIn(data.size()));
        inner_->writeRecords(first, data);
    }
    std::int64_t length() override {
        entry_.state().checkFile("length", {entry_.path()});
        return inner_->length();
    }
    void flush() override {
        entry_.state().checkFile("flush", {entry_.path()});
        inner_->flush();
        // Only after the real flush, because the model reads the file's bytes back from the disk.
        entry_.flushed();
    }
    void close() override { entry_.close(*inner_); }
    bool isOpen() const override { return inner_->isOpen(); }

private:
    // At least one, so a buffer shorter than a record still meets the failure check; 300 bytes at
    // 128 a record count as two.
    std::size_t recordsIn(std::size_t bytes) const { return std::max<std::size_t>(1, bytes / inner_->recordLength()); }

    // Declared before inner_ and so destroyed after it: the real file goes first and its entry
    // leaves the list last.
    OpenFileEntry entry_;
    std::unique_ptr<platform::RecordFile> inner_;
};

// The same order as for record files, but positions are in bytes and a call counts once whatever
// its length.
class ScriptedByteFile final : public platform::ByteFile {
public:
    ScriptedByteFile(std::shared_ptr<State> state, std::string path, std::unique_ptr<platform::ByteFile> inner)
        : entry_(std::move(state), std::move(path)), inner_(std::move(inner)) {}

    void write(std::int64_t position, std::span<const std::uint8_t> data) override {
        entry_.state().checkFile("write", {entry_.path()});
        inner_->write(position, data);
    }
    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        entry_.state().checkFile("read", {entry_.path()});
        return inner_->read(position, buffer);
    }
    std::int64_t length() override {
        entry_.state().checkFile("length", {entry_.path()});
        return inner_->length();
    }
    void flush() override {
        entry_.state().checkFile("flush", {entry_.path()});
        inner_->flush();
        entry_.flushed();
    }
    void close() override { entry_.close(*inner_); }
    bool isOpen() const override { return inner_->isOpen(); }

private:
    OpenFileEntry entry_;
    std::unique_ptr<platform::ByteFile> inner_;
};

// For reading only, so there is no flush to report. Its path is public for copyFrom, which names
// the source in the transcript.
class ScriptedReadOnlyFile final : public platform::ReadOnlyFile {
public:
    ScriptedReadOnlyFile(std::shared_ptr<State> state, std::string path, std::unique_ptr<platform::ReadOnlyFile> inner)
        : entry_(std::move(state), std::move(path)), inner_(std::move(inner)) {}

    std::size_t read(std::int64_t position, std::span<std::uint8_t> buffer) override {
        entry_.state().checkFile("read", {entry_.path()});
        return inner_->read(position, buffer);
    }
    std::int64_t length() override {
        entry_.state().checkFile("length", {entry_.path()});
        return inner_->length();
    }
    std::uint32_t attributes() override {
        entry_.state().checkFile("attributes", {entry_.path()});
        // The test's mark is added to the attributes the disk reports and clears none of them.
        return inner_->attributes() | (entry_.state().isReadOnly(entry_.path()) ? platform::kAttrReadOnly : 0u);
    }
    void close() override { entry_.close(*inner_); }
    bool isOpen() const override { return inner_->isOpen(); }
    const std::string& path() const { return entry_.path(); }

private:
    OpenFileEntry entry_;
    std::unique_ptr<platform::ReadOnlyFile> inner_;
};

// Offers nothing but the close, which is transcribed and can fail like that of the other files.
class ScriptedOutputFile final : public platform::OutputFile {
public:
    ScriptedOutputFile(std::shared_ptr<State> state, std::string path, std::unique_ptr<platform::OutputFile> inner)
        : entry_(std::move(state), std::move(path)), inner_(std::move(inner)) {}

    void close() override { entry_.close(*inner_); }

private:
    OpenFileEntry entry_;
    std::unique_ptr<platform::OutputFile> inner_;
};

// A changing call keeps one order: transcript line, failure check, read-only refusal, host call,
// and last the power cut model. A call stopped on the way therefore leaves the model as it was.
// The queries are checked but not transcribed.
class ScriptedFileSystem final : public platform::FileSystem {
public:
    explicit ScriptedFileSystem(State& state) : state_(state) {}

    std::unique_ptr<platform::RecordFile> openRecordFile(const std::string& path, std::size_t recordLength,
                                                         bool emptyFirst) override {
        // Gives "file: open X (128)", or "file: open X (128, emptied)" when the contents are
        // dropped.
        const std::string line = "file: open " + path + " (" + std::to_string(recordLength) +
                                 (emptyFirst ? ", emptied)" : ")");
        return state_.transcribed(line, [&]() -> std::unique_ptr<platform::RecordFile> {
            // Both checks come before the host call, which may empty the file.
            state_.checkFile("openRecordFile", {path});
            state_.refuseWriteTo(path);
            auto inner = state_.hostFiles->openRecordFile(path, recordLength, emptyFirst);
            // The file shares ownership of the state, where this class holds a mere reference, so
            // it may outlive the file system object. The emptying is not reported to the power cut
            // model: the old durable bytes stand until a flush.
            return std::make_unique<ScriptedRecordFile>(state_.shared_from_this(), path, std::move(inner));
        });
    }

    std::unique_ptr<platform::ByteFile> openByteFile(const std::string& path) override {
        // withoutByteFiles recognizes this ending and the "(reading)" one below, so the texts have
        // to change together.
        return state_.transcribed("file: open " + path + " (bytes)", [&]() -> std::unique_ptr<platform::ByteFile> {
            state_.checkFile("openByteFile", {path});
            state_.refuseWriteTo(path);
            auto inner = state_.hostFiles->openByteFile(path);
            return std::make_unique<ScriptedByteFile>(state_.shared_from_this(), path, std::move(inner));
        });
    }

    std::unique_ptr<platform::OutputFile> openForOutput(const std::string& path) override {
        // Worded as a creation and not as an opening, so withoutByteFiles keeps the line.
        return state_.transcribed("file: create " + path, [&]() -> std::unique_ptr<platform::OutputFile> {
            state_.checkFile("openForOutput", {path});
            state_.refuseWriteTo(path);
            auto inner = state_.hostFiles->openForOutput(path);
            return std::make_unique<ScriptedOutputFile>(state_.shared_from_this(), path, std::move(inner));
        });
    }

    std::unique_ptr<platform::ReadOnlyFile> openForReading(const std::string& path) override {
        return state_.transcribed("file: open " + path + " (reading)", [&]() -> std::unique_ptr<platform::ReadOnlyFile> {
            // No read-only refusal follows, since reading does not change the file.
            state_.checkFile("openForReading", {path});
            auto inner = state_.hostFiles->openForReading(path);
            return std::make_unique<ScriptedReadOnlyFile>(state_.shared_from_this(), path, std::move(inner));
        });
    }

    std::int64_t fileLength(const std::string& path) override {
        state_.checkFile("fileLength", {path});
        return state_.hostFiles->fileLength(path);
    }

    void remove(const std::string& path) override {
        state_.transcribed("file: delete " + path, [&] {
            state_.checkFile("remove", {path});
            state_.refuseWriteTo(path);
            state_.hostFiles->remove(path);
            // Told only once the host has deleted the file; the name can still come back at a cut
            // until the folder is synced.
            if (state_.powerCut) state_.powerCut->removed(hostPathBelow(state_.root, path));
        });
    }

    void rename(const std::string& from, const std::string& to) override {
        state_.transcribed("file: rename " + from + " -> " + to, [&] {
            state_.checkFile("rename", {from, to});
            // The file's own attribute does not stop a rename; its folder's does.
            state_.refuseNameChangeBeside(from);
            // Both ends are checked, because a move between folders changes the names in each of
            // them.
            state_.refuseNameChangeBeside(to);
            state_.hostFiles->rename(from, to);
            // The mark is kept by name, so it has to move along, or the renamed file would lose it
            // and a later file of the old name would inherit it.
            if (state_.readOnly.erase(inUseKey(from)) != 0) state_.readOnly.insert(inUseKey(to));
            if (state_.powerCut) state_.powerCut->renamed(hostPathBelow(state_.root, from), hostPathBelow(state_.root, to));
        });
    }

    void copy(const std::string& from, const std::string& to) override {
        state_.transcribed("file: copy " + from + " -> " + to, [&] {
            state_.checkFile("copy", {from, to});
            state_.refuseWriteTo(to);
            state_.hostFiles->copy(from, to);
            // Before the model is told, because it takes the copy's durable bytes from the disk
            // and they have to be the altered ones.
            alterIfScripted(to);
            if (state_.powerCut) state_.powerCut->copied(hostPathBelow(state_.root, to));
        });
    }

    // Through the source's own reads, so that a failure scripted on them
    // meets the copy too.
    void copyFrom(platform::ReadOnlyFile& source, const std::string& to) override {
        // The cast gives null for a source that is not one of these wrappers; the copy still runs,
        // with a fixed text in place of its path.
        const auto* scripted = dynamic_cast<const ScriptedReadOnlyFile*>(&source);
        const std::string from = scripted != nullptr ? scripted->path() : std::string("(not scripted)");
        state_.transcribed("file: copy " + from + " (opened) -> " + to, [&] {
            state_.checkFile("copyFrom", {from, to});
            state_.refuseWriteTo(to);
            state_.hostFiles->copyFrom(source, to);
            alterIfScripted(to);
            if (state_.powerCut) state_.powerCut->copied(hostPathBelow(state_.root, to));
        });
    }

    platform::WriteTime lastWritten(const std::string& path) override {
        state_.checkFile("lastWritten", {path});
        // Asked even when a scripted time will replace the answer, so a failure of the host's own
        // still reaches the caller.
        const platform::WriteTime real = state_.hostFiles->lastWritten(path);
        const auto scripted = state_.writeTimes.find(inUseKey(path));
        return scripted != state_.writeTimes.end() ? scripted->second : real;
    }

    void truncate(const std::string& path, std::int64_t length) override {
        state_.transcribed("file: truncate " + path + " to " + std::to_string(length), [&] {
            state_.checkFile("truncate", {path});
            state_.refuseWriteTo(path);
            state_.hostFiles->truncate(path, length);
            // The model reads the shortened file, so everything left in it becomes durable,
            // earlier unflushed writes included.
            if (state_.powerCut) state_.powerCut->truncated(hostPathBelow(state_.root, path));
        });
    }

    void syncFolder(const std::string& folder) override {
        state_.checkFile("syncFolder", {folder});
        state_.hostFiles->syncFolder(folder);
        // From here on the creations, renames and deletions made in this folder survive a cut.
        if (state_.powerCut) state_.powerCut->folderSynced(hostPathBelow(state_.root, folder));
    }

    std::vector<std::string> list(const std::string& pattern, bool includeFolders) override {
        state_.checkFile("list", {pattern});
        return state_.hostFiles->list(pattern, includeFolders);
    }

    std::uint32_t attributes(const std::string& path) override {
        state_.checkFile("attributes", {path});
        return state_.hostFiles->attributes(path) | (state_.isReadOnly(path) ? platform::kAttrReadOnly : 0u);
    }

    std::int64_t freeSpace(const std::string& folder) override {
        state_.checkFile("freeSpace", {folder});
        // The scripted number belongs to no real disk, so a missing folder has to be caught here.
        if (!std::filesystem::is_directory(hostPathBelow(state_.root, folder))) {
            throw platform::Failure(platform::ErrorNumber::PathNotFound);
        }
        // The same number for every folder, and writing files through this class does not lower
        // it.
        return state_.freeSpace;
    }

    bool inUse(const std::string& path) override {
        state_.checkFile("inUse", {path});
        // The mark counts only while the file exists, so one set for a deleted or not yet created
        // file has no effect.
        return state_.filesInUse.count(inUseKey(path)) != 0 && std::filesystem::exists(hostPathBelow(state_.root, path));
    }

    // The real lock below the root: a second platform on the same root, or
    // a test's own hold, meets it as another program would.
    std::unique_ptr<platform::FolderHold> holdFolder(const std::string& folder) override {
        state_.failures.check("holdFolder", {folder});
        return state_.hostFiles->holdFolder(folder);
    }

    void closeAll() override {
        state_.transcribed("file: close all", [&] {
            state_.checkFile("closeAll", {});
            state_.hostFiles->closeAll();
            // The file objects may still live; when they end, their tokens are no longer listed
            // and nothing more is erased.
            state_.openFiles.clear();
        });
    }

private:
    // A copy the test asked to arrive changed: its first byte flipped.
    void alterIfScripted(const std::string& target) {
        for (const auto& [pathContains, occurrence] : state_.alteredCopies) {
            if (!containsIgnoringCase(target, pathContains)) continue;
            // The count rises with each copy whose target contains the text. With occurrence 2 the
            // first copy stays whole, the second is altered and the third stays whole again.
            if (++state_.copiesSeen[pathContains] != occurrence) continue;
            std::fstream file(hostPathBelow(state_.root, target), std::ios::in | std::ios::out | std::ios::binary);
            char first = 0;
            // An empty copy has no first byte, so it stays as it is.
            if (file.get(first)) {
                // Reading moved the position on; going back makes the write replace the first
                // byte, and a stream needs such a seek between a read and a write.
                file.seekp(0);
                // An exclusive or with a value other than zero always changes the byte: 0x41
                // becomes 0x1b. The length stays the same, so only a comparison of contents can
                // notice it.
                file.put(static_cast<char>(first ^ 0x5a));
            }
        }
    }

    State& state_;
};

}  // namespace

std::unique_ptr<platform::FileSystem> makeScriptedFileSystem(ScriptedPlatform::State& state) {
    // The file system keeps only a reference to the state. The state must also be owned by a
    // shared_ptr, or shared_from_this throws at the first open.
    return std::make_unique<ScriptedFileSystem>(state);
}

}  // namespace testsupport
