#pragma once
// The account whose desktop the store's program runs on (the operator), and
// where Windows keeps that account's virtualized copies. An old program
// without a manifest that writes under Program Files or HKLM\SOFTWARE
// without administrator rights writes into the account's VirtualStore
// instead, and from then on reads its copies back from there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.hpp"

namespace platform {

constexpr RegistryHandle kHiveUsers = 0x80000003u;

struct OperatorAccount {
    std::string name;  // "LOJA\maria"
    // Someone could be named: the desktop shell's account, or the account
    // of this session. False: neither could be found, and the per-user
    // parts reach only the account that runs this program.
    bool found = true;
    // This program runs as another account (an elevation approved by an
    // administrator who is not the operator).
    bool otherThanRunning = false;
    // The Settings and Shell services write into the operator's own
    // settings and start-up folder; false where they could only reach the
    // running account's.
    bool settingsReachOperator = true;
    bool startupReachesOperator = true;
    friend bool operator==(const OperatorAccount&, const OperatorAccount&) = default;
};

struct RegistryLocation {
    RegistryHandle hive = 0;
    std::string subKey;
    friend bool operator==(const RegistryLocation&, const RegistryLocation&) = default;
};

// A VirtualStore folder of an account that is not the operator's.
struct AccountVirtualStore {
    std::string account;
    std::string folder;
    friend bool operator==(const AccountVirtualStore&, const AccountVirtualStore&) = default;
};

// What Windows decides, for the store's program, whether it reads and
// writes the installation folder or the operator's VirtualStore from; read
// by the backend, judged by the core. Nothing of it is a guess: where a
// fact cannot be read it says so.
struct VirtualizationFacts {
    // The system virtualizes at all (Windows Vista and later; not XP, not Linux).
    bool systemVirtualizes = false;
    // 64-bit Windows: the 32-bit store program's HKLM\SOFTWARE is Wow6432Node.
    bool windows64 = false;
    // User account control (EnableLUA) and the policy that virtualizes the
    // writes of programs without rights (EnableVirtualization).
    bool userAccountControl = false;
    bool virtualizationPolicy = false;
    // Whether the operator's programs start with virtualization allowed (a
    // standard or filtered token); nothing where the operator's token could
    // not be read.
    std::optional<bool> operatorVirtualizationAllowed;
    // The installation folder's final path (junctions followed, "C:\Program
    // Files\Lúmitape"); empty where the system cannot say.
    std::string folder;
    // The folders Windows virtualizes, as final paths: the system volume's
    // Program Files (both), ProgramData and Windows.
    std::vector<std::string> virtualizedRoots;
    // The operator's local application data folder, and where the operator's
    // HKEY_CURRENT_USER is (the running account's, or HKEY_USERS\<sid>);
    // nothing where the operator's profile is out of reach.
    std::optional<std::string> operatorLocalAppData;
    std::optional<RegistryLocation> operatorUserKey;
    // The compatibility layers set for the store's program file
    // (AppCompatFlags\Layers: "RUNASADMIN", "WINXPSP3", ...), in the
    // operator's settings and the machine's.
    std::vector<std::string> operatorLayers;
    std::vector<std::string> machineLayers;
    friend bool operator==(const VirtualizationFacts&, const VirtualizationFacts&) = default;
};

// Who the operator is, from the accounts' security identifiers ("S-1-5-21-…";
// empty where unknown): the desktop shell's account where its token could
// be read, else the account of this program's session; the running account
// when that is the one found; nobody when neither could be found.
enum class OperatorSource { Running, Shell, Session, NotFound };
OperatorSource chooseOperator(const std::string& runningSid, const std::string& shellSid,
                              const std::string& sessionSid);

// An account a person logs on with, whose profile may hold a VirtualStore:
// local and domain accounts (S-1-5-21-…) and cloud accounts (Azure AD,
// S-1-12-1-…); not the system's own (S-1-5-18, -19, -20).
bool isPersonAccount(std::string_view sid);

class Accounts {
public:
    virtual ~Accounts() = default;
    virtual OperatorAccount desktopOperator() = 0;
    // The facts for an installation folder and its program file (the
    // folder's Lumitape.exe). Failures escape.
    virtual VirtualizationFacts virtualizationFacts(const std::string& folder, const std::string& programFile) = 0;
    // The VirtualStore folder mirroring the installation folder in the
    // profile of every other account of this computer, where one exists.
    virtual std::vector<AccountVirtualStore> otherVirtualStoreFolders(const std::string& folder) = 0;
};

}  // namespace platform
