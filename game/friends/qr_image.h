// Shows the QR image of a remote setting's text (a web address to share, say) in its raw image when it
// starts, and releases that texture when it goes.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/raw_image.h"

class QRImage : public engine::Component {
public:
    engine::RawImage* qrImage = nullptr;  // scene
    std::string key;                      // the remote setting whose text is encoded

    void Start() override;
    void OnDestroy() override;

private:
    engine::TextureId shown_ = 0;
};
