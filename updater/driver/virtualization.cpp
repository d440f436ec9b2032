/*
 * Works out whether Windows redirects the program's writes for an installation folder, and which
 * of two copies of a file the program then sees. Nothing here asks the system: judgeVirtualization
 * gets the facts already gathered, and chooseCopy gets the verdict and two times. The store's path
 * and the version key are filled in apart from the verdict, so leftovers can be found even where
 * virtualization is off.
 */
#include "driver/virtualization.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

namespace renovex {

namespace {

char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameText(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return folded(x) == folded(y); });
}

// The folder is the root or lies below it. The system spells both final
// paths, so letters outside ASCII match as they stand.
bool isWithin(const std::string& folder, std::string root) {
    while (!root.empty() && root.back() == '\\') root.pop_back();
    // A root that is empty, or was only backslashes, would otherwise be a prefix of any folder.
    if (root.empty() || folder.size() < root.size()) return false;
    if (!sameText(folder.substr(0, root.size()), root)) return false;
    // The match must end at a path boundary: "C:\Program Files (x86)\X" starts with "C:\Program
    // Files", but the next character is a space, so it is not below that root.
    return folder.size() == root.size() || folder[root.size()] == '\\';
}

// A compatibility value is words ("~ RUNASADMIN WINXPSP3"); each entry may
// hold several.
bool hasLayer(const std::vector<std::string>& layers, const std::string& wanted) {
    for (const std::string& value : layers) {
        std::size_t at = 0;
        while (at < value.size()) {
            const std::size_t start = value.find_first_not_of(" \t", at);
            if (start == std::string::npos) break;
            // For the last word find_first_of gives npos, and the minimum brings that back to the
            // end of the value. In "~ RUNASADMIN" the words are "~" and then "RUNASADMIN", each
            // compared whole.
            const std::size_t end = std::min(value.find_first_of(" \t", start), value.size());
            if (sameText(value.substr(start, end - start), wanted)) return true;
            at = end;
        }
    }
    return false;
}

// "C:\Program Files\Lúmitape" -> "\Program Files\Lúmitape".
std::optional<std::string> withoutDrive(const std::string& path) {
    // A network path such as "\\servidor\dados" has no drive to drop and gives nothing, so no
    // store is named for it.
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return std::nullopt;
    return path.substr(2);
}

// HKLM\SOFTWARE\X as a 32-bit program on 64-bit Windows writes it.
std::string asThe32BitProgramWritesIt(const std::string& subKey, bool windows64) {
    constexpr std::string_view kSoftware = "SOFTWARE\\";
    if (!windows64 || subKey.size() < kSoftware.size() || !sameText(subKey.substr(0, kSoftware.size()), std::string(kSoftware))) {
        return subKey;
    }
    // "SOFTWARE\Norvel\Lumitape" becomes "SOFTWARE\Wow6432Node\Norvel\Lumitape"; on 32-bit Windows
    // the key stays as given.
    return subKey.substr(0, kSoftware.size()) + "Wow6432Node\\" + subKey.substr(kSoftware.size());
}

}  // namespace

VirtualizationVerdict judgeVirtualization(const platform::VirtualizationFacts& facts, const std::string& productSubKey) {
    VirtualizationVerdict verdict;
    if (!facts.systemVirtualizes) {
        verdict.folderBecause = "este Windows não guarda cópias no VirtualStore";
        return verdict;
    }
    if (facts.operatorUserKey) {
        std::string subKey = facts.operatorUserKey->subKey;
        // The separator is added only after a non-empty key, so an empty one does not yield a path
        // that starts with a backslash.
        if (!subKey.empty() && subKey.back() != '\\') subKey += '\\';
        verdict.versionKey = platform::RegistryLocation{
            facts.operatorUserKey->hive,
            subKey + "Software\\Classes\\VirtualStore\\MACHINE\\" +
                asThe32BitProgramWritesIt(productSubKey, facts.windows64)};
    }
    const bool underVirtualizedFolder =
        !facts.folder.empty() && std::any_of(facts.virtualizedRoots.begin(), facts.virtualizedRoots.end(),
                                             [&](const std::string& root) { return isWithin(facts.folder, root); });
    const std::optional<std::string> relative = withoutDrive(facts.folder);
    if (underVirtualizedFolder && relative && facts.operatorLocalAppData) {
        std::string base = *facts.operatorLocalAppData;
        while (!base.empty() && base.back() == '\\') base.pop_back();
        // The relative path keeps its leading backslash, so "D:\Local" and "C:\Program Files\X"
        // give "D:\Local\VirtualStore\Program Files\X".
        verdict.store = base + "\\VirtualStore" + *relative;
    }
    // Any one of these conditions keeps virtualization out of force; their order only decides
    // which reason the operator reads.
    if (!underVirtualizedFolder) {
        verdict.folderBecause = "a pasta do Lumitape não fica em Arquivos de Programas, ProgramData ou Windows "
                                "do disco do sistema";
    } else if (!facts.userAccountControl) {
        verdict.folderBecause = "o controle de conta de usuário está desligado";
    } else if (!facts.virtualizationPolicy) {
        verdict.folderBecause = "a virtualização de arquivos do Windows está desligada";
    } else if (hasLayer(facts.operatorLayers, "RUNASADMIN") || hasLayer(facts.machineLayers, "RUNASADMIN")) {
        verdict.folderBecause = "o Lumitape.exe está marcado para ser executado como administrador";
    } else if (facts.operatorVirtualizationAllowed == false) {
        verdict.folderBecause = "a conta que usa o Lumitape executa os programas como administrador";
    } else {
        // Where the operator's token could not be read, a standard or
        // filtered token is what user account control gives: virtualized.
        verdict.inForce = true;
    }
    return verdict;
}

CopyChoice chooseCopy(bool inForce, std::optional<std::int64_t> folderWritten, std::optional<std::int64_t> storeWritten) {
    CopyChoice choice;
    // The program sees a VirtualStore copy only while virtualization is in
    // force, and only where there is one.
    choice.taken = inForce && storeWritten ? TakenCopy::VirtualStore : TakenCopy::Folder;
    const std::optional<std::int64_t> taken = choice.taken == TakenCopy::VirtualStore ? storeWritten : folderWritten;
    const std::optional<std::int64_t> other = choice.taken == TakenCopy::VirtualStore ? folderWritten : storeWritten;
    // Strictly later, so equal times raise no warning. A copy left behind also counts as newer
    // when the one taken does not exist; with no other copy the answer is false.
    choice.newerLeftBehind = other && (!taken || *other > *taken);
    return choice;
}

}  // namespace renovex
