// The served drive and its volume.
#include "extension/cd_drive.h"

namespace cdx {

cd_drive served_drive;

uint16_t refresh_volume(cd_drive& cd) {
    if (cd.cache.device->medium_changed()) {
        cache_drop(cd.cache);
        cd.mounted = false;
    }
    if (cd.mounted) {
        return pc::DOS_OK;
    }
    uint16_t result = read_volume(cd.cache, &cd.volume);
    cd.mounted = result == pc::DOS_OK;
    return result;
}

}  // namespace cdx
