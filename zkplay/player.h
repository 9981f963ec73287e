// ZKPLAY: a CD audio player for DOS that speaks only the CD-ROM extension
// interface (2Fh 1500h and 1510h), so it works with MSCDEX, SHSUCDX or
// CORELCDX and any CD-ROM driver with audio.
#pragma once

namespace zkplay {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;

int main(int argc, char** argv);

}  // namespace zkplay
