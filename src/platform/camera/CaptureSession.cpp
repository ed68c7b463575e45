/*
 * Joins a camera input, still outputs and previews, and owns the open picture source between them.
 * Adding an input or output connects it to those already there, and the source exists only while
 * the session runs with an input that offers the preset. Opening and closing happen on the main
 * thread, with the mutex guarding what other threads may read. The mutex is not recursive, so
 * public methods take it themselves and release it before calling another that locks, while
 * helpers ending in Locked expect it to be held.
 */
#include "platform/camera/CaptureSession.h"

#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/StillImageOutput.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"

namespace platform::camera {

std::shared_ptr<CaptureSession> CaptureSession::create()
{
    // The camera's picture objects live on the main thread, so they are destroyed there.
    return std::shared_ptr<CaptureSession>(new CaptureSession, [](CaptureSession* session) {
        // Off the main thread the delete is queued, so the session outlives its last shared_ptr
        // until the main thread gets to it. By then weak pointers to it no longer lock.
        if (dispatch::isMainThread())
            delete session;
        else
            dispatch::mainAsync([session] { delete session; });
    });
}

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession()
{
    closeSource();
}

bool CaptureSession::canSetSessionPreset(SessionPreset preset) const
{
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<CaptureDeviceInput> input = videoInputLocked();
    // Without a camera there is nothing to refuse the preset; addInput later checks the camera
    // against whichever preset was chosen.
    return !input || input->device()->sizeForPreset(preset).has_value();
}

void CaptureSession::setSessionPreset(SessionPreset preset)
{
    if (!canSetSessionPreset(preset)) {
        log(QStringLiteral("Camera session refused the preset %1").arg(presetName(preset)));
        return;
    }
    std::optional<QSize> size;
    {
        std::lock_guard lock(m_mutex);
        m_preset = preset;
        size = sensorSizeLocked();
        // With no input there is no port to update and size stays empty, so only the preset is
        // remembered.
        if (const std::shared_ptr<CaptureDeviceInput> input = videoInputLocked(); input && size)
            input->videoPort()->setCleanAperture(QRectF(QPointF(0, 0), *size));
    }
    // The main thread alone changes m_source, so it can be read here without the lock. A running
    // source takes the new size without being reopened.
    if (m_source && size)
        m_source->setSensorSize(*size);
}

SessionPreset CaptureSession::sessionPreset() const
{
    std::lock_guard lock(m_mutex);
    return m_preset;
}

QSize CaptureSession::sensorSize() const
{
    std::lock_guard lock(m_mutex);
    return sensorSizeLocked().value_or(QSize());
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    std::lock_guard lock(m_mutex);
    return input && !videoInputLocked() && input->device()->sizeForPreset(m_preset).has_value();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    // canAddInput takes the mutex itself, so it has to run before the lock below.
    if (!canAddInput(input)) {
        log(QStringLiteral("Camera session refused an input"));
        return;
    }
    bool running = false;
    {
        std::lock_guard lock(m_mutex);
        m_inputs.append(input);
        // The size can be dereferenced because canAddInput has just found one for this preset, and
        // presets change only on this same thread.
        input->videoPort()->setCleanAperture(QRectF(QPointF(0, 0), *input->device()->sizeForPreset(m_preset)));
        // Outputs get a weak reference to the session, because the session owns them and a strong
        // one would form a cycle that keeps both alive.
        for (const std::shared_ptr<StillImageOutput>& output : std::as_const(m_outputs))
            output->connectInput(weak_from_this(), input);
        // The flag is copied out so that openSource, which locks the mutex again, runs after it is
        // released.
        running = m_running;
    }
    if (running)
        openSource();
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    {
        std::lock_guard lock(m_mutex);
        // An input that is not in the session leaves the source open.
        if (!m_inputs.removeOne(input))
            return;
        for (const std::shared_ptr<StillImageOutput>& output : std::as_const(m_outputs))
            output->disconnectInput(input);
    }
    // m_running is left as it was, so swapping cameras in a running session works by removing one
    // input and adding another: addInput then opens the new source.
    closeSource();
}

QList<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const
{
    std::lock_guard lock(m_mutex);
    return m_inputs;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<StillImageOutput>& output) const
{
    std::lock_guard lock(m_mutex);
    return output && !m_outputs.contains(output);
}

void CaptureSession::addOutput(const std::shared_ptr<StillImageOutput>& output)
{
    if (!canAddOutput(output)) {
        log(QStringLiteral("Camera session refused an output"));
        return;
    }
    std::lock_guard lock(m_mutex);
    m_outputs.append(output);
    // This mirrors the loop in addInput, so input and output end up connected whichever is added
    // first.
    for (const std::shared_ptr<CaptureDeviceInput>& input : std::as_const(m_inputs))
        output->connectInput(weak_from_this(), input);
}

void CaptureSession::removeOutput(const std::shared_ptr<StillImageOutput>& output)
{
    std::lock_guard lock(m_mutex);
    if (m_outputs.removeOne(output))
        for (const std::shared_ptr<CaptureDeviceInput>& input : std::as_const(m_inputs))
            output->disconnectInput(input);
}

QList<std::shared_ptr<StillImageOutput>> CaptureSession::outputs() const
{
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

void CaptureSession::startRunning()
{
    {
        std::lock_guard lock(m_mutex);
        // A second start does nothing, so the source is opened once.
        if (m_running)
            return;
        m_running = true;
    }
    openSource();
}

void CaptureSession::stopRunning()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    closeSource();
}

bool CaptureSession::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void CaptureSession::attachPreview()
{
    // The count is kept even without a source; openSource reads it, so a preview attached before
    // the start still gets its picture.
    ++m_previewViews;
    if (m_source)
        m_source->setPreviewWanted(true);
}

void CaptureSession::detachPreview()
{
    // An extra detach stops at zero. A negative count would make the next attach come out at zero
    // or less, and a source opened then would be told that no preview is wanted.
    m_previewViews = std::max(0, m_previewViews - 1);
    if (m_source)
        m_source->setPreviewWanted(m_previewViews > 0);
}

void CaptureSession::setPreviewOrientation(VideoOrientation orientation)
{
    m_previewOrientation = orientation;
    if (m_source)
        m_source->setPreviewOrientation(orientation);
}

void CaptureSession::captureStill(VideoOrientation orientation, detail::StillDelivery delivered)
{
    // Under the lock, so the main thread cannot close the source during the request.
    std::lock_guard lock(m_mutex);
    // The reply is made at once and with the mutex held, so the callback must not call session
    // methods that lock it.
    if (!m_source) {
        delivered({}, QStringLiteral("The camera is not running"));
        return;
    }
    m_source->captureStill(orientation, std::move(delivered));
}

std::shared_ptr<CaptureDeviceInput> CaptureSession::videoInputLocked() const
{
    for (const std::shared_ptr<CaptureDeviceInput>& input : m_inputs)
        if (input->videoPort())
            return input;
    return nullptr;
}

std::optional<QSize> CaptureSession::sensorSizeLocked() const
{
    const std::shared_ptr<CaptureDeviceInput> input = videoInputLocked();
    return input ? input->device()->sizeForPreset(m_preset) : std::nullopt;
}

void CaptureSession::openSource()
{
    std::shared_ptr<CaptureDeviceInput> input;
    std::optional<QSize> size;
    {
        std::lock_guard lock(m_mutex);
        // addInput and startRunning both lead here, so an open source is kept as it is.
        if (m_source)
            return;
        input = videoInputLocked();
        size = sensorSizeLocked();
    }
    // A session started without an input stays marked as running but has no source until addInput
    // brings one.
    if (!input || !size)
        return;
    std::unique_ptr<detail::VideoSource> source = input->device()->openSource();
    // Signal is connected to signal, so frames pass straight on to the session's listeners, who
    // need not reconnect when the source changes.
    connect(source.get(), &detail::VideoSource::previewFrame, this, &CaptureSession::previewFrame);
    // The orientation and the preview wish may have been set while there was no source, so they
    // are handed over before it starts.
    source->setPreviewOrientation(m_previewOrientation);
    source->setPreviewWanted(m_previewViews > 0);
    source->start(*size);
    // The source is published only once started, so captureStill on another thread finds either
    // none or one that is already running.
    std::lock_guard lock(m_mutex);
    m_source = std::move(source);
}

void CaptureSession::closeSource()
{
    std::unique_ptr<detail::VideoSource> closing;
    {
        std::lock_guard lock(m_mutex);
        // Taking the source out under the lock waits for a still request in progress and makes
        // later ones get the "not running" reply. Stopping and destroying it then happen without
        // holding up other threads.
        closing = std::move(m_source);
    }
    if (closing)
        closing->stop();
}

}  // namespace platform::camera
