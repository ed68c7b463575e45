/*
 * Passes still requests to the session of their connection and turns each delivered picture into
 * JPEG on a serial queue. The queue and the count of open requests live in a core shared with the
 * requests, so one can finish after the output is destroyed. Connections are added and removed per
 * input, and the mutex guards their list.
 */
#include "platform/camera/StillImageOutput.h"

#include <atomic>

#include "platform/camera/CaptureConnection.h"
#include "platform/camera/CaptureSession.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/image/JpegWriter.h"

namespace platform::camera {

struct StillImageOutput::Core {
    dispatch::SerialQueue callbacks{QStringLiteral("camera stills")};
    std::atomic<int> inFlight{0};

    void complete(const Completion& completion, std::shared_ptr<const StillImageSample> sample, const QString& error)
    {
        // The count drops before the completion runs, so a completion that asks
        // isCapturingStillImage() no longer sees its own request.
        --inFlight;
        completion(std::move(sample), error);
    }
};

StillImageOutput::StillImageOutput() : m_core(std::make_shared<Core>()) {}

QByteArray StillImageOutput::encodeStill(const QImage& picture)
{
    return picture.isNull() ? QByteArray() : image::encodeJpeg(picture, jpegQuality);
}

StillImageOutput::~StillImageOutput() = default;

QList<std::shared_ptr<CaptureConnection>> StillImageOutput::connections() const
{
    // The caller gets a copy of the list and can walk it without the lock.
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool StillImageOutput::isCapturingStillImage() const
{
    return m_core->inFlight.load() > 0;
}

void StillImageOutput::captureStillImageAsynchronouslyFromConnection(
    const std::shared_ptr<CaptureConnection>& connection, Completion completion)
{
    const std::shared_ptr<Core> core = m_core;
    // Raised before any check, so each path from here has to end in complete(), which lowers it
    // again. With two open requests the count goes 2, 1, 0, and the output reports capturing until
    // it reaches 0.
    ++core->inFlight;
    const std::shared_ptr<CaptureSession> session = connection ? connection->session() : nullptr;
    // Refuses a null connection, one without a session and one that is not in this output's list.
    // The refusal goes through the queue too, so it arrives on the same thread as a normal result.
    if (!session || !connections().contains(connection)) {
        core->callbacks.async([core, completion] {
            core->complete(completion, nullptr, QStringLiteral("The connection is not one of this output"));
        });
        return;
    }
    session->captureStill(connection->videoOrientation(),
                          [core, completion](detail::StillPicture picture, const QString& error) {
        core->callbacks.async([core, completion, picture = std::move(picture), error] {
            if (!picture) {
                core->complete(completion, nullptr, error);
                return;
            }
            // The delivered picture is a function. Calling it here puts the drawing and the
            // encoding on the callback queue rather than on the delivering thread.
            const QImage image = picture();
            QByteArray jpeg = encodeStill(image);
            if (jpeg.isEmpty()) {
                core->complete(completion, nullptr, QStringLiteral("The still could not be encoded"));
                return;
            }
            core->complete(completion,
                           std::make_shared<const StillImageSample>(StillImageSample{std::move(jpeg), image.size()}),
                           {});
        });
    });
}

void StillImageOutput::connectInput(const std::weak_ptr<CaptureSession>& session,
                                    const std::shared_ptr<CaptureDeviceInput>& input)
{
    std::lock_guard lock(m_mutex);
    m_connections.append(std::make_shared<CaptureConnection>(session, input));
}

void StillImageOutput::disconnectInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    std::lock_guard lock(m_mutex);
    // A caller may still hold the removed connection; a later request through it fails the
    // contains check.
    m_connections.removeIf([&](const std::shared_ptr<CaptureConnection>& c) { return c->input() == input; });
}

}  // namespace platform::camera
