#pragma once
// A client conversation over DDEML, driven the way a label's link
// properties drive one: a topic "service|topic", a mode (0 none, 1 automatic,
// 2 manual, 3 notify), a time-out in tenths of a second and execute commands.
#include "win32_api.hpp"
#include <ddeml.h>

#include <string>

namespace platform::win32 {

class DdeConversation {
public:
    DdeConversation() = default;
    ~DdeConversation();
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    // With a link active, a new topic reconnects at once; a server that does
    // not answer raises a Failure.
    void setTopic(const std::string& topic);
    // Any mode but 0 opens the conversation (Failure when refused); 0 ends it.
    void setMode(int mode);
    void setTimeout(int tenthsOfSecond);
    // Failure when no conversation is open or the server refuses the command.
    void execute(const std::string& command);

private:
    void connect();
    void disconnect() noexcept;
    void ensureInstance();

    std::wstring topic_;
    int mode_ = 0;
    int timeoutTenths_ = 50;
    DWORD instance_ = 0;
    HCONV conversation_ = nullptr;
};

}  // namespace platform::win32
