/*
 * Switches an object off, when it is enabled or taken from the pool, if the running platform is
 * not on its list.
 */
#include "core/ActivatedPerPlatform.h"

#include "core/PlatformDetect.h"

bool ActivatedPerPlatform::CheckActivated() {
    for (auto platform : platforms)
        if (PlatformDetect::IsPlatform(platform)) return true;
    if (!root) root = gameObject();
    root->SetActive(false);
    return false;
}

void ActivatedPerPlatform::PoolStart(bool /*firstTime*/) { CheckActivated(); }

void ActivatedPerPlatform::OnEnable() { CheckActivated(); }
