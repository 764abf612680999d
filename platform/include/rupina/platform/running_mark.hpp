// SPDX-License-Identifier: MIT
#pragma once

namespace rupina::platform {

// While it lives, the game is seen to be running: on Windows it holds a
// named mutex for the user's session, which the installer and the
// uninstaller look for before they replace or remove the program (Windows
// keeps a running program's file, and the player would be left with a copy
// nothing can remove). It owns nothing else and stops nobody: two copies of
// the game hold the same mark side by side. Elsewhere it does nothing.
class RunningMark {
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

    // Whether the mark is held (false where the system refused it, and
    // always off Windows).
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

}  // namespace rupina::platform
