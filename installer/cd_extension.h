// Choosing the CD-ROM extension that will serve the new drive.
#pragma once

namespace zkinst {

enum class cd_extension { mscdex, corelcdx };

// The existence test on c:\dos\mscdex.exe: it opens for update. A read-only
// file counts as absent.
bool mscdex_file_present();

// True when C:\DOS\MSCDEX.EXE is present, whether an extension is active
// (it reports CD-ROM letters) or not; prints what it found either way.
bool detect_mscdex();

// MSCDEX when detect_mscdex finds it, else CorelCDX.
cd_extension choose_cd_extension();

}  // namespace zkinst
