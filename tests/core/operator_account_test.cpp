// Who the operator is, from the accounts Windows can name: never a guess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accounts.hpp"

namespace operator_account_test {
namespace {

using platform::chooseOperator;
using platform::OperatorSource;

// Passed as the running account in every case below; 500 is the ending Windows gives the built-in
// Administrator.
const std::string kAdmin = "S-1-5-21-111-222-333-500";
const std::string kMaria = "S-1-5-21-111-222-333-1001";
const std::string kCloud = "S-1-12-1-3957284632-1234567-98765-43210";

TEST(OperatorAccount, TheDesktopsAccountThenTheSessionsThenNobody) {
    // An empty shell or session means that source gave no account.
    struct Case {
        const char* name;
        std::string shell;
        std::string session;
        OperatorSource expected;
    };
    // A shell account settles the answer and the session counts only without one; either yields
    // Running when it equals kAdmin. With shell kMaria and session kAdmin the result is Shell,
    // where reading the session first would give Running.
    const std::vector<Case> cases = {
        {"the operator approved her own elevation", kAdmin, "", OperatorSource::Running},
        {"another administrator approved it", kMaria, "", OperatorSource::Shell},
        {"the shell's token refused, the session's user known", "", kMaria, OperatorSource::Session},
        {"the session is the running account's", "", kAdmin, OperatorSource::Running},
        {"the shell's token is read first", kMaria, kAdmin, OperatorSource::Shell},
        {"a cloud account at the desktop", kCloud, "", OperatorSource::Shell},
        {"no shell and no session user", "", "", OperatorSource::NotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseOperator(kAdmin, c.shell, c.session), c.expected) << c.name;
}

TEST(OperatorAccount, LocalDomainAndCloudAccountsArePeopleTheSystemsAreNot) {
    EXPECT_TRUE(platform::isPersonAccount(kMaria));
    EXPECT_TRUE(platform::isPersonAccount(kCloud));
    // The two bare prefixes end at the dash with no account after them, so matching the prefix
    // alone must not be enough; S-1-5-32-544 is the Administrators group.
    for (const char* system : {"S-1-5-18", "S-1-5-19", "S-1-5-20", "S-1-5-21-", "S-1-12-1-", "", "S-1-5-32-544"}) {
        EXPECT_FALSE(platform::isPersonAccount(system)) << system;
    }
}

}  // namespace
}  // namespace operator_account_test
