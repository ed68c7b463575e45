#pragma once

#include "platform/media/ExportSession.h"

namespace platform {

// Exports the sound of any audio file as an M4A file (AAC in an MP4 audio container)
// at the file's own sample rate, in mono or stereo as the file is (wider sound is
// folded to stereo). Decoded and encoded block by block.
class AudioExportSession : public ExportSession {
public:
    static constexpr const char* outputFileType = "com.apple.m4a-audio";

    explicit AudioExportSession(QString sourcePath) : m_sourcePath(std::move(sourcePath)) {}

protected:
    bool write(const QString& path) override;

private:
    QString m_sourcePath;
};

}  // namespace platform
