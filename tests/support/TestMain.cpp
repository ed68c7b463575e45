// Runs every test binary inside a QApplication, with the XDG folders pointed at a
// private temporary home so that tests never read or write the user's own files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::temp().filePath(QStringLiteral("morvik-test-XXXXXX")));
    if (!qEnvironmentVariableIsSet("MORVIK_TEST_HOME")) {
        const QString root = home.path();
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
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    return RUN_ALL_TESTS();
}
