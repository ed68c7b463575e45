/*
 * Decides where the app's list of cameras comes from and hands that list out. One process-wide
 * Choice holds the decision, which configure or a direct call to either use function sets;
 * videoDevices goes through isSynthetic, so a first use without a decision makes one. Synthetic
 * devices are built when chosen and owned here, while system devices are built on demand and
 * remembered only weakly.
 */
#include "platform/camera/CameraSystem.h"

#include <QMediaDevices>
#include <map>
#include <optional>

#include "platform/camera/QtCaptureDevice.h"
#include "platform/core/Log.h"

namespace platform::camera::CameraSystem {
namespace {

struct Choice {
    std::optional<bool> synthetic;  // unset until chosen
    QList<std::shared_ptr<CaptureDevice>> syntheticDevices;
    std::map<QByteArray, std::weak_ptr<CaptureDevice>> systemDevices;  // by camera id
};

Choice& choice()
{
    static Choice chosen;
    return chosen;
}

bool environmentAsksForSynthetic()
{
    return qEnvironmentVariable(environmentVariable) == QLatin1String("synthetic");
}

QList<std::shared_ptr<CaptureDevice>> systemVideoDevices()
{
    QList<std::shared_ptr<CaptureDevice>> devices;
    auto& known = choice().systemDevices;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        // A camera not seen before gets an empty entry from operator[], and one whose last holder
        // let go has an expired entry; both lock to null, so a new device is made and remembered
        // under the id.
        std::shared_ptr<CaptureDevice> device = known[camera.id()].lock();
        if (!device) {
            device = std::make_shared<QtCaptureDevice>(camera);
            known[camera.id()] = device;
        }
        devices.append(device);
    }
    return devices;
}

}  // namespace

void configure(const QStringList& arguments)
{
    if (environmentAsksForSynthetic() || arguments.contains(QLatin1String(syntheticCameraOption)))
        useSyntheticCameras();
    else
        useSystemCameras();
}

void useSystemCameras()
{
    choice().synthetic = false;
    choice().syntheticDevices.clear();
}

void useSyntheticCameras(const QList<SyntheticCameraSpec>& cameras)
{
    Choice& chosen = choice();
    chosen.synthetic = true;
    chosen.syntheticDevices.clear();
    // The position in the list becomes the id, so the two default cameras are "synthetic-0" and
    // "synthetic-1".
    for (qsizetype i = 0; i < cameras.size(); ++i)
        chosen.syntheticDevices.append(
            std::make_shared<SyntheticCaptureDevice>(QStringLiteral("synthetic-%1").arg(i), cameras[i]));
    log(QStringLiteral("Using %1 synthetic camera(s)").arg(cameras.size()));
}

bool isSynthetic()
{
    // Both use functions set the flag, so it holds a value once configure returns. The empty list
    // means only the environment can ask for synthetic cameras here.
    if (!choice().synthetic)
        configure({});
    return *choice().synthetic;
}

QList<std::shared_ptr<CaptureDevice>> videoDevices()
{
    return isSynthetic() ? choice().syntheticDevices : systemVideoDevices();
}

}  // namespace platform::camera::CameraSystem
