// SPDX-License-Identifier: MIT
// A program that carries the game's resources and does nothing else.
int main() {
    return 0;
}
