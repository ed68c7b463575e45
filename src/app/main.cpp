/*
 * Answers --version and --help before any application object exists, and otherwise sets up the
 * camera system and hands control to the platform's main loop with a factory for the delegate.
 */
#include "BuildSettings.h"
#include "app/MorvikAppDelegate.h"
#include "app/MorvikStartUp.h"
#include "platform/camera/CameraSystem.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

// Matches whole arguments only and starts at 1 to pass over the program name.
bool hasArgument(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (hasArgument(argc, argv, "--version")) {
        std::printf("Morvik %s\n", build::version);
        return 0;
    }
    if (hasArgument(argc, argv, "--help")) {
        std::printf("Usage: morvik [--version] [--help] [--synthetic-camera]\n"
                    "  --synthetic-camera        use the synthetic camera (also MORVIK_CAMERA=synthetic)\n");
        return 0;
    }

    // The list keeps the program name at index 0, and the camera system gets it before the
    // application starts.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    platform::camera::CameraSystem::configure(arguments);

    return platform::applicationMain(argc, argv, []() -> std::unique_ptr<platform::ApplicationDelegate> {
        return MorvikStartUp::makeDelegate();
    });
}
