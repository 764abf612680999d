// SPDX-License-Identifier: MIT
#include "rupina/platform/running_mark.hpp"

#include <windows.h>

namespace rupina::platform {

// The name is the installer's too (packaging/windows/rupina.nsi.in): the
// build gives both the same one. "Local\" keeps it to the user's session,
// where the installer and the uninstaller run.
RunningMark::RunningMark()
    : handle_(::CreateMutexW(nullptr, FALSE, L"Local\\" RUPINA_RUNNING_MARK)) {}

RunningMark::~RunningMark() {
    if (handle_) ::CloseHandle(handle_);
}

}  // namespace rupina::platform
