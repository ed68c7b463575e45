#pragma once

#include "../online_upload/UploadFixture.h"
#include "ServiceTestServer.h"
#include "YouTubeTestService.h"
#include "VimeoTestService.h"

class MorvikUploadScreen;

// The upload fixture's window, store and clip, with the video services on loopback:
// the YouTube and Vimeo address settings point at one test server.
class VideoScreenFixture : public UploadFixture {
protected:
    VideoScreenFixture();
    ~VideoScreenFixture() override;

    // The message of the progress panel over the top screen, empty when there is none.
    QString progressMessage();
    // Presses Cancel on the progress panel.
    void pressProgressCancel();
    bool idleTimerOff() const;

    testing_support::ServiceTestServer services;
    testing_support::YouTubeTestService youTube{services, QStringLiteral("timelapser"), QStringLiteral("pa ss&word"),
                                                QStringLiteral("dev_key_1")};
    testing_support::VimeoTestService vimeo{services};
};
