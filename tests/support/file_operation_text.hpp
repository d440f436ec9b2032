/*
 * Turns one planned operation into one line of text: std::visit picks the overload of
 * FileOperationText that matches the alternative the variant holds. A line is a verb followed by
 * the operation's names, separated by spaces and not quoted, so a name that holds a space reads
 * like two.
 */
#pragma once
// A planned file operation as a failing case shows it.
#include <string>
#include <variant>

#include "common/file_operations.hpp"

namespace testsupport {

struct FileOperationText {
    // Only the virtual store is marked; another place adds nothing, so "sync" and "sync (store)"
    // tell the two apart.
    static std::string in(renovex::Where where) { return where == renovex::Where::VirtualStore ? " (store)" : ""; }
    std::string operator()(const renovex::RenameIfPresent& o) const {
        return "rename-if-present " + o.from + " " + o.to + in(o.where);
    }
    std::string operator()(const renovex::Rename& o) const { return "rename " + o.from + " " + o.to + in(o.where); }
    std::string operator()(const renovex::Remove& o) const { return "remove " + o.name; }
    std::string operator()(const renovex::RemoveIfPresent& o) const {
        return "remove-if-present " + o.name + in(o.where);
    }
    std::string operator()(const renovex::SyncFolder& o) const { return "sync" + in(o.where); }
    std::string operator()(const renovex::SyncFolderIfChanged& o) const { return "sync-if-changed" + in(o.where); }
    std::string operator()(const renovex::VerifyOriginal& o) const { return "verify " + o.name; }
    std::string operator()(const renovex::TakeNameBackIfSetAside& o) const {
        return "take-name-back " + o.setAside + " " + o.name + in(o.where);
    }
    std::string operator()(const renovex::RequireCopy& o) const { return "require " + o.name + in(o.where); }
    std::string operator()(const renovex::ReplaceWithBackupIfPresent& o) const {
        return "replace-with-backup " + o.backup + " " + o.name;
    }
    std::string operator()(const renovex::CopyInChecked& o) const {
        return "copy-in " + o.from + " (store) via " + o.temporary + " to " + o.name;
    }
};

inline std::string operationText(const renovex::FileOperation& operation) {
    // There is no catch-all overload, and std::visit needs one for each alternative, so a new kind
    // of operation stops the build until it has its text above.
    return std::visit(FileOperationText{}, operation);
}

}  // namespace testsupport
