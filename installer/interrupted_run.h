// Finishing what an installation cut short (a power cut, a reset) left.
#pragma once

namespace zkinst {

// The replace steps delete both startup files, then rename the new copies
// into place; the backups are checked before the first delete. A run cut
// among those steps leaves a startup file missing while its .NEW copy is
// there, and perhaps the other file already replaced. Before new backups
// are taken (they would go over the only copies of the originals), both
// files get their .ZK backups back, so that this run starts from the
// user's files. Says what it put back; a backup that is missing or does
// not come back whole ends the program with EXIT_CODE_FAILED, leaving the
// files as they are.
void recover_interrupted_installation();

}  // namespace zkinst
