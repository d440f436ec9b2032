/*
 * Names the operator after the effective user of the process.
 */
#include "posix_accounts.hpp"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform::posix {

OperatorAccount PosixAccounts::desktopOperator() {
    OperatorAccount account;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with found null means the user has no entry; the number, such as 1000, then
    // serves as the name.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        account.name = found->pw_name;
    } else {
        account.name = std::to_string(geteuid());
    }
    return account;
}

}  // namespace platform::posix
