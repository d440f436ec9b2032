/*
 * Loads each hive from its file the first time it is asked for and keeps it in a slot together
 * with the code of that load. status() triggers the load, hive() hands out a pointer only when the
 * load succeeded, and save() goes through hive() before writing. Changes made through the pointer
 * stay in memory until save() is called.
 */
#include "registry_hives.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

#include "atomic_file.hpp"
#include "reg_file_format.hpp"

namespace platform::posix {

long registryCodeFor(int error) {
    switch (error) {
    case 0: return kRegSuccess;
    case EACCES:
    case EPERM:
    case EROFS: return kRegAccessDenied;
    case ENOSPC:
    case EDQUOT: return kRegDiskFull;
    default: return kRegIoFailed;
    }
}

RegistryHives::RegistryHives(std::string folder) : folder_(std::move(folder)) {}

RegistryHives::Slot* RegistryHives::slot(RegistryHandle predefined) {
    if (predefined == kHiveLocalMachine) return &localMachine_;
    if (predefined == kHiveCurrentUser) return &currentUser_;
    return nullptr;
}

std::string RegistryHives::fileOf(RegistryHandle predefined) const {
    const char* name = predefined == kHiveLocalMachine ? localMachine_.fileName : currentUser_.fileName;
    return folder_.empty() ? std::string() : folder_ + "/" + name;
}

void RegistryHives::load(Slot& target) {
    // Set before anything can fail, so a failed load is remembered and the file is not tried again
    // by this object.
    target.loaded = true;
    if (folder_.empty()) {
        target.status = kRegIoFailed;
        return;
    }
    const std::string path = fileOf(target.handle);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // No file yet means an empty hive, not an error; the file first appears with save().
        if (errno == ENOENT || errno == ENOTDIR) {
            target.hive.emplace(target.rootName);
        } else {
            target.status = registryCodeFor(errno);
        }
        return;
    }
    // A link or anything else in the hive's place is not the registry: it is
    // neither read nor, through it, written.
    if (!S_ISREG(info.st_mode)) {
        target.status = kRegIoFailed;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        target.status = registryCodeFor(errno);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        target.status = kRegIoFailed;
        return;
    }
    // A text the parser refuses leaves the optional empty, and the status set below then keeps
    // hive() from dereferencing it.
    target.hive = parseRegFile(text.str(), target.rootName);
    if (!target.hive) target.status = kRegCorrupt;
}

long RegistryHives::status(RegistryHandle predefined) {
    Slot* found = slot(predefined);
    if (found == nullptr) return kRegInvalidHandle;
    if (!found->loaded) load(*found);
    return found->status;
}

RegHive* RegistryHives::hive(RegistryHandle predefined) {
    if (status(predefined) != kRegSuccess) return nullptr;
    return &*slot(predefined)->hive;
}

long RegistryHives::save(RegistryHandle predefined) {
    RegHive* kept = hive(predefined);
    // A hive that failed to load stops here with its load code, so its file is not replaced by an
    // empty one.
    if (kept == nullptr) return status(predefined);
    // The folder is made at save time, so merely reading creates nothing on disk. Mode 0700 here
    // and 0600 for the file ask for access by the owner alone.
    if (int error = makeFolders(folder_, 0700); error != 0) return registryCodeFor(error);
    return registryCodeFor(writeFileAtomically(fileOf(predefined), formatRegFile(*kept), 0600));
}

}  // namespace platform::posix
