// SPDX-License-Identifier: MIT
// Under the sanitizers the game checks its own leaks at its exit, and its exit
// code says how that went. The end-to-end tests only drive it; the leak check
// at their own exit looks at nothing of the game's, and now and then the
// checker's thread-stopping helper crashed there on a test that had passed.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif
