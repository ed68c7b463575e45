/*
 * Runs a program behind `unshare` and a small shell script that mounts first and then becomes the
 * program. The mounts exist only in that namespace and vanish with it.
 */
#include "support/SmallDisk.h"

namespace testing_support {
namespace {

const QStringList kInNamespace{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount")};

bool namespacesAllowed()
{
    // Tries the same namespace flags on `true`, so a refusal is known before the caller's process
    // is touched.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), kInNamespace + QStringList{QStringLiteral("true")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

}  // namespace

bool startInMountNamespace(QProcess& process, const QString& mounts, const QStringList& mountArguments,
                           const QString& program, const QStringList& arguments)
{
    if (!namespacesAllowed())
        return false;
    // The mount arguments are shifted away before the program takes over "$@".
    const QString script = QStringLiteral("%1 && shift %2 && exec \"$@\"").arg(mounts).arg(mountArguments.size());
    // The second "sh" fills "$0", so the mount arguments begin at "$1". With one folder the script
    // shifts by 1, and "$@" is then the program and its arguments.
    process.start(QStringLiteral("unshare"), kInNamespace +
                                                 QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script,
                                                             QStringLiteral("sh")} +
                                                 mountArguments + QStringList{program} + arguments);
    // True means that `unshare` started; a mount that fails stops the script before the program
    // and shows in the exit code.
    return process.waitForStarted();
}

bool startOnSmallDisk(QProcess& process, const QString& folder, const QString& size, const QString& program,
                      const QStringList& arguments)
{
    return startInMountNamespace(process, QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$1\"").arg(size), {folder},
                                 program, arguments);
}

}  // namespace testing_support
