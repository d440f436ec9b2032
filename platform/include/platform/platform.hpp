#pragma once
// Every service the programs use of the operating system. The core receives
// this and nothing else.
#include "platform/accounts.hpp"
#include "platform/application.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/failure.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/registry.hpp"
#include "platform/settings.hpp"
#include "platform/shell.hpp"
#include "platform/windows.hpp"

namespace platform {

struct Platform {
    Dialogs& dialogs;
    Windows& windows;
    Registry& registry;
    Settings& settings;
    FileSystem& files;
    Processes& processes;
    Shell& shell;
    Clock& clock;
    Application& application;
    Accounts& accounts;
};

}  // namespace platform
