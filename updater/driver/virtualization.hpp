#pragma once
// Which copy of its data the store's program sees: the installation
// folder's files, or the operator's VirtualStore copies. Decided from what
// Windows decides it from, never from the files alone, because copies stay
// behind in the VirtualStore when virtualization stops (user account control
// turned off, the program set to run as administrator) and are stale from
// then on.
//
// What Windows documents ("User Account Control: Virtualize file and
// registry write failures to per-user locations"; "Registry
// Virtualization"; "Registry Keys Affected by WOW64"):
// - virtualization exists from Windows Vista on, only while user account
//   control and the virtualization policy are on;
// - it applies to a process whose token allows it: a program without a
//   manifest started without elevation (a program set to run as
//   administrator, RUNASADMIN among its compatibility layers for the user
//   or the machine, runs elevated and is never virtualized);
// - only writes under the system volume's Program Files, ProgramData and
//   Windows folders are redirected, to
//   %LOCALAPPDATA%\VirtualStore\<the path without its drive>, the final
//   path (a junction such as "C:\Arquivos de Programas" is followed first);
// - HKLM\SOFTWARE is virtualized into the user's
//   Software\Classes\VirtualStore\MACHINE\SOFTWARE, and a 32-bit program on
//   64-bit Windows writes HKLM\SOFTWARE\Wow6432Node, so its copy is
//   ...\VirtualStore\MACHINE\SOFTWARE\Wow6432Node; a virtualized value is
//   read before the machine's.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/accounts.hpp"

namespace renovex {

struct VirtualizationVerdict {
    // The store's program reads and writes through the operator's
    // VirtualStore now: a copy there is its live data.
    bool inForce = false;
    // The operator's VirtualStore folder mirroring the installation folder,
    // whether in force or not (copies there are then stale); nothing where
    // Windows would never virtualize that folder or the operator's profile
    // is out of reach.
    std::optional<std::string> store;
    // The operator's virtualized copy of the product key, where the old
    // program's writes land and where it reads first.
    std::optional<platform::RegistryLocation> versionKey;
    // Why the store's program sees the folder (empty while in force), for
    // the operator's box and the record.
    std::string folderBecause;
    friend bool operator==(const VirtualizationVerdict&, const VirtualizationVerdict&) = default;
};

VirtualizationVerdict judgeVirtualization(const platform::VirtualizationFacts& facts, const std::string& productSubKey);

// Which copy of one file the update takes, from the verdict and the two
// copies' times (seconds; nothing: no such copy). The copy the program sees
// is taken; `newerLeftBehind` when the other copy was written later, which
// the facts do not explain and the operator must hear before any change.
enum class TakenCopy { Folder, VirtualStore };
struct CopyChoice {
    TakenCopy taken = TakenCopy::Folder;
    bool newerLeftBehind = false;
    friend bool operator==(const CopyChoice&, const CopyChoice&) = default;
};
CopyChoice chooseCopy(bool inForce, std::optional<std::int64_t> folderWritten, std::optional<std::int64_t> storeWritten);

}  // namespace renovex
