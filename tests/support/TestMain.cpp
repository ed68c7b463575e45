// Runs every test binary inside a QApplication, with the XDG folders pointed at a
// private temporary home so that tests never read or write the user's own files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {

// The XDG folders of the test process under one temporary directory, unless a parent
// test process has set them up already.
class PrivateHome {
public:
    PrivateHome()
    {
        if (qEnvironmentVariableIsSet("MORVIK_TEST_HOME"))
            return;
        m_dir.emplace(QDir::temp().filePath(QStringLiteral("morvik-test-XXXXXX")));
        const QString root = m_dir->path();
        for (const char* sub : {"data", "config", "cache", "Documents", "Videos", "Music"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        qputenv("MORVIK_TEST_HOME", root.toUtf8());
        qputenv("HOME", root.toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toUtf8());
        qputenv("XDG_VIDEOS_DIR", (root + QStringLiteral("/Videos")).toUtf8());
        qputenv("XDG_MUSIC_DIR", (root + QStringLiteral("/Music")).toUtf8());
        // Qt would fall back to a /tmp/runtime-<user> folder that outlives the run.
        const QString runtime = root + QStringLiteral("/runtime");
        QDir(root).mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

}  // namespace

int main(int argc, char** argv)
{
    // Static, and made before anything else: statics made later (the shared settings,
    // which save themselves once more at exit) are destroyed first, so their last
    // writes land in this home and are removed with it rather than making it again.
    static const PrivateHome home;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    return RUN_ALL_TESTS();
}
