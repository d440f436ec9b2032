/*
 * Holds at most one DDEML client conversation, opened from the stored topic and used by execute.
 * In mode 0 a topic is only stored, and setMode with another mode connects to it; while the mode
 * is not 0, a new topic reconnects. The DDEML instance is made at the first connection and kept
 * for later ones. The destructor ends the conversation before the instance it belongs to.
 */
#include "dde_conversation.hpp"

#include <algorithm>

#include "platform/failure.hpp"
#include "wide_text.hpp"

namespace platform::win32 {
namespace {

// The runtime's numbers for the ways a DDE link fails.
constexpr auto kNoServerAnswered = static_cast<ErrorNumber>(282);
constexpr auto kCommandRefused = static_cast<ErrorNumber>(285);
constexpr auto kTimedOut = static_cast<ErrorNumber>(286);
constexpr auto kNoConversation = static_cast<ErrorNumber>(293);

// DDEML wants a callback even from a client. Results come back from DdeClientTransaction itself,
// so nothing is handled here.
HDDEDATA CALLBACK ignoreServerMessages(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// A string handle that DDEML frees with the conversation's instance.
class DdeString {
public:
    DdeString(DWORD instance, const std::wstring& text)
        : instance_(instance), handle_(DdeCreateStringHandleW(instance, text.c_str(), CP_WINUNICODE)) {}
    ~DdeString() {
        if (handle_) DdeFreeStringHandle(instance_, handle_);
    }
    // A copy would free the same handle twice.
    DdeString(const DdeString&) = delete;
    DdeString& operator=(const DdeString&) = delete;
    HSZ get() const { return handle_; }

private:
    DWORD instance_;
    HSZ handle_;
};

}  // namespace

DdeConversation::~DdeConversation() {
    disconnect();
    if (instance_) DdeUninitialize(instance_);
}

void DdeConversation::ensureInstance() {
    if (instance_) return;
    if (DdeInitializeW(&instance_, ignoreServerMessages, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        // Back to 0, so that a later connect tries again and the destructor has nothing to
        // release.
        instance_ = 0;
        throw Failure(kNoServerAnswered, "Nenhum aplicativo respondeu à conversação DDE");
    }
}

void DdeConversation::connect() {
    // The old conversation ends first, so a connection that fails leaves none open and execute
    // then reports that.
    disconnect();
    const auto bar = topic_.find(L'|');
    if (topic_.empty() || bar == std::wstring::npos)
        throw Failure(kNoServerAnswered, "Nenhum aplicativo respondeu à conversação DDE");
    ensureInstance();
    // Only the first bar separates: "a|b|c" asks service "a" for topic "b|c".
    DdeString service(instance_, topic_.substr(0, bar));
    DdeString topic(instance_, topic_.substr(bar + 1));
    conversation_ = DdeConnect(instance_, service.get(), topic.get(), nullptr);
    if (!conversation_) throw Failure(kNoServerAnswered, "Nenhum aplicativo respondeu à conversação DDE");
}

void DdeConversation::disconnect() noexcept {
    if (conversation_) DdeDisconnect(conversation_);
    conversation_ = nullptr;
}

void DdeConversation::setTopic(const std::string& topic) {
    topic_ = widenAnyText(topic);
    if (mode_ == 0) return;
    // The mode is kept here, so the next topic that is not empty connects again.
    if (topic_.empty()) {
        disconnect();
        return;
    }
    connect();
}

void DdeConversation::setMode(int mode) {
    if (mode == 0) {
        // The topic is kept, so a later mode other than 0 can connect to it again.
        disconnect();
    } else if (!conversation_) {
        connect();
    }
    // Reached only when connect did not throw, so a refused connection leaves the former mode. A
    // change from 1 to 2 with a conversation open keeps that conversation.
    mode_ = mode;
}

void DdeConversation::setTimeout(int tenthsOfSecond) {
    // Takes effect at the next execute, which turns it into milliseconds: 50 gives 5000, and 0
    // gives 1.
    timeoutTenths_ = tenthsOfSecond;
}

void DdeConversation::execute(const std::string& command) {
    if (!conversation_) throw Failure(kNoConversation, "Nenhuma conversação DDE aberta");
    std::wstring text = widenAnyText(command);
    // A negative time-out waits as long as a link allows (65535 tenths).
    const DWORD milliseconds =
        timeoutTenths_ < 0 ? 65535u * 100u : std::max<DWORD>(1u, static_cast<DWORD>(timeoutTenths_) * 100u);
    DWORD transactionResult = 0;
    // The size is in bytes and includes the closing null: a command of 10 wchar_t units sends 22
    // bytes.
    HDDEDATA done = DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()),
                                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), conversation_,
                                         nullptr, CF_UNICODETEXT, XTYP_EXECUTE, milliseconds, &transactionResult);
    if (done) return;
    // Tells a server that did not acknowledge in time from the other failures, which are all
    // reported as a refused command.
    if (DdeGetLastError(instance_) == DMLERR_EXECACKTIMEOUT)
        throw Failure(kTimedOut, "Tempo esgotado na espera de resposta DDE");
    throw Failure(kCommandRefused, "O aplicativo externo não executou o comando DDE");
}

}  // namespace platform::win32
