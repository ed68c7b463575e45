#include "support/SmallDisk.h"

namespace testing_support {

bool startOnSmallDisk(QProcess& process, const QString& folder, const QString& size, const QString& program,
                      const QStringList& arguments)
{
    const QStringList inNamespace{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount")};
    QProcess probe;
    probe.start(QStringLiteral("unshare"), inNamespace + QStringList{QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return false;
    process.start(QStringLiteral("unshare"),
                  inNamespace
                      + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$0\" && exec \"$@\"").arg(size),
                                    folder, program}
                      + arguments);
    return process.waitForStarted();
}

}  // namespace testing_support
