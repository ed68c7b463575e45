/*
 * Checks the settings store by what it returns, what reaches its file, what it logs and which
 * changes it signals. Most tests open a store on a file in their own scratch folder; one uses the
 * shared standard store and removes its keys afterwards. Types are also checked from a separate
 * process, so values cannot merely come from the first process's memory. Saving is deferred, so
 * the tests that hand a file to the probe first end the store's scope or run the event loop.
 */
#include "TypedValues.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringDecoder>
#include <atomic>
#include <limits>
#include <random>
#include <ostream>
#include <thread>
#include <vector>

using platform::UserDefaults;
using testing_support::ScratchDir;

namespace {

// Runs the probe on a settings file; returns its report, empty when every sample
// value came back with its type.
QString probeReport(const QString& settingsFile)
{
    QProcess probe;
    probe.start(QStringLiteral(MORVIK_DEFAULTS_PROBE), {settingsFile});
    // This is also false when the program cannot be started, so the message covers that case as
    // well as a run longer than 30 seconds.
    if (!probe.waitForFinished(30000))
        return QStringLiteral("probe did not finish");
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    // A crash shows in the exit status and differing values in exit code 1; either way the probe's
    // printed differences go into the report.
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(probe.exitCode()).arg(output);
    return {};
}

// setObject takes the value first and the key second, the reverse of the map's order.
void storeSamples(UserDefaults& store)
{
    const QVariantMap samples = typed_values::samples();
    for (auto it = samples.cbegin(); it != samples.cend(); ++it)
        store.setObject(it.value(), it.key());
}

TEST(UserDefaultsTest, ValuesKeepTheirTypesInAnotherProcess)
{
    ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("store.conf"));
    {
        UserDefaults store(file);
        storeSamples(store);
        // These repeat three sample values through the typed setters, so the probe passes only if
        // they store the same types as setObject, such as qlonglong for the integer.
        store.setInteger(5, QStringLiteral("probe.integer"));
        store.setString(QStringLiteral("24"), QStringLiteral("probe.numericText"));
        store.setBool(false, QStringLiteral("probe.false"));
    }  // the store writes its file at the latest when it goes
    EXPECT_EQ(probeReport(file), QString());
}

// The app's own store saves itself from the event loop, in the XDG config folder.
TEST(UserDefaultsTest, StandardStoreSavesItselfUnderTheConfigFolder)
{
    UserDefaults& store = UserDefaults::standard();
    storeSamples(store);
    // Nothing else runs the event loop here, and the standard store outlives the test, so without
    // this call the samples might not be in the file when the probe opens it.
    QCoreApplication::processEvents();
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("Morvik/Morvik.conf"));
    // The path must lie in the test home, which keeps the samples out of the user's own settings.
    EXPECT_TRUE(file.startsWith(testing_support::testHome()));
    EXPECT_EQ(probeReport(file), QString());
    // The standard store is shared by the whole process, so the samples would otherwise stay
    // visible to later tests.
    for (const QString& key : typed_values::samples().keys())
        store.removeObjectForKey(key);
}

TEST(UserDefaultsTest, UnwritableFileIsLoggedAndValuesStayReadable)
{
    ScratchDir dir;
    // A plain file stands where the store needs a folder. Opening a path below it fails whatever
    // rights the user has, unlike a folder that is only write-protected.
    QFile blocker(dir.filePath(QStringLiteral("notAFolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = dir.filePath(QStringLiteral("notAFolder/store.conf"));
    UserDefaults store(file);
    platform::LogCapture logged;
    store.setInteger(5, QStringLiteral("captureinterval"));
    // Gives the deferred save its chance to run and fail, while the capture is listening.
    QCoreApplication::processEvents();
    EXPECT_TRUE(logged.contains(QStringLiteral("User defaults not saved: %1 is not writable").arg(file)))
        << qPrintable(logged.lines().join(QLatin1Char('\n')));
    EXPECT_EQ(store.integerForKey(QStringLiteral("captureinterval")), 5);
}

TEST(UserDefaultsTest, StoredValuesWinOverRegisteredDefaults)
{
    ScratchDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("store.conf")));
    const QString key = QStringLiteral("captureinterval");
    // The key passes through three states: the default 5, then the stored 7, which a new default
    // of 9 does not replace, and after removal the latest default 9, not the first one.
    store.registerDefaults({{key, 5}});
    // The default was given as a plain int, yet it must come back as qlonglong, the type a stored
    // integer has.
    EXPECT_TRUE(typed_values::same(store.objectForKey(key), qlonglong(5)));

    store.setInteger(7, key);
    store.registerDefaults({{key, 9}});  // as at the next launch
    EXPECT_EQ(store.integerForKey(key), 7);

    store.removeObjectForKey(key);
    EXPECT_EQ(store.integerForKey(key), 9);

    // With neither a stored value nor a default, the generic read is invalid and the typed reads
    // give zero, false or a null text.
    const QString absent = QStringLiteral("nowhere");
    EXPECT_FALSE(store.objectForKey(absent).isValid());
    EXPECT_EQ(store.integerForKey(absent), 0);
    EXPECT_EQ(store.stringForKey(absent), QString());
    EXPECT_FALSE(store.boolForKey(absent));
    EXPECT_EQ(store.doubleForKey(absent), 0.0);
}

TEST(UserDefaultsTest, RegisteredDefaultsAreNotWrittenToTheFile)
{
    ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("store.conf"));
    {
        UserDefaults store(file);
        store.registerDefaults({{QStringLiteral("renderfps"), QStringLiteral("24")}});
    }
    // This fresh store registers nothing, so a value found here could only have come from the
    // file.
    EXPECT_FALSE(UserDefaults(file).objectForKey(QStringLiteral("renderfps")).isValid());
}

// One stored value and what each of the four typed getters must make of it.
struct TypedRead {
    const char* name;
    QVariant value;
    qint64 integer;
    QString text;
    bool flag;
    double real;
};

void PrintTo(const TypedRead& c, std::ostream* os)
{
    *os << c.name;
}

class UserDefaultsReadTest : public testing::TestWithParam<TypedRead> {};

// Writes once and reads through all the getters from the same store, so the rows test conversion
// alone and not the file format.
TEST_P(UserDefaultsReadTest, ReadsEachValueAsEveryType)
{
    const TypedRead& c = GetParam();
    ScratchDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("store.conf")));
    const QString key = QStringLiteral("value");
    store.setObject(c.value, key);
    EXPECT_EQ(store.integerForKey(key), c.integer);
    EXPECT_EQ(store.stringForKey(key), c.text);
    EXPECT_EQ(store.boolForKey(key), c.flag);
    EXPECT_DOUBLE_EQ(store.doubleForKey(key), c.real);
}

// Numbers are read from the start of a text, after spaces, and the rest is ignored: "  -12abc"
// gives -12. The integer read stops at the point, so "2.5e3 fps" gives 2 as an integer but 2500 as
// a double. Reals are cut towards zero, and a too large number is held at the qint64 maximum. As a
// flag, "0.75" is false although the real 2.9 is true, and "YES" is true although its number is 0.
// A list gives the empty result for every getter.
INSTANTIATE_TEST_SUITE_P(
    Conversions, UserDefaultsReadTest,
    testing::Values(
        TypedRead{"integer", qlonglong(24), 24, "24", true, 24},
        TypedRead{"plainInt", int(-3), -3, "-3", true, -3},
        TypedRead{"numericText", QStringLiteral("24"), 24, "24", true, 24},
        TypedRead{"leadingNumber", QStringLiteral("  -12abc"), -12, "  -12abc", true, -12},
        TypedRead{"fraction", QStringLiteral("0.75"), 0, "0.75", false, 0.75},
        TypedRead{"exponent", QStringLiteral("2.5e3 fps"), 2, "2.5e3 fps", true, 2500},
        TypedRead{"words", QStringLiteral("abc"), 0, "abc", false, 0},
        TypedRead{"yes", QStringLiteral("YES"), 0, "YES", true, 0},
        TypedRead{"hugeNumber", QStringLiteral("99999999999999999999"), std::numeric_limits<qint64>::max(),
                  "99999999999999999999", true, 1e20},
        TypedRead{"real", 2.9, 2, "2.9", true, 2.9},
        TypedRead{"negativeReal", -2.9, -2, "-2.9", true, -2.9},
        TypedRead{"true", true, 1, "1", true, 1},
        TypedRead{"false", false, 0, "0", false, 0},
        TypedRead{"list", QVariantList{qlonglong(1)}, 0, "", false, 0}),
    [](const testing::TestParamInfo<TypedRead>& testCase) { return std::string(testCase.param.name); });

TEST(UserDefaultsTest, EntriesWithoutTypeAreKeptAsText)
{
    ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("edited.conf"));
    // Three cases: no type tag, a tag whose value does not fit it, and a proper tag. The first two
    // are kept whole as text, so "integer:abc" keeps its prefix, while "string:30" loses it and
    // gives the text "30".
    const QByteArray contents =
        "[General]\ncapturetimescale=seconds\ncaptureinterval=integer:abc\nrenderfps=string:30\n";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    platform::LogCapture logged;
    {
        const UserDefaults store(file);
        EXPECT_TRUE(typed_values::same(store.objectForKey(QStringLiteral("capturetimescale")),
                                       QStringLiteral("seconds")));
        EXPECT_TRUE(typed_values::same(store.objectForKey(QStringLiteral("captureinterval")),
                                       QStringLiteral("integer:abc")));
        EXPECT_TRUE(typed_values::same(store.objectForKey(QStringLiteral("renderfps")), QStringLiteral("30")));
    }
    EXPECT_TRUE(logged.contains(
        QStringLiteral("User defaults: value of \"capturetimescale\" in %1 has no type, read as the text \"seconds\"")
            .arg(file)));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Opening, reading and destroying the store must leave a hand-edited file byte for byte as it
    // was; the untyped entries are not rewritten with tags.
    EXPECT_EQ(in.readAll(), contents);
}

// A settings file of garbage: every key and value it yields is logged, and the log
// file still holds only printable UTF-8 lines.
TEST(UserDefaultsTest, GarbageFileLeavesOnlyPrintableLinesInTheLog)
{
    ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("garbage.conf"));
    {
        // With a fixed seed, mt19937 yields the same sequence on every platform, so a failure can
        // be repeated.
        std::mt19937 random(12);
        QByteArray garbage = "[General]\n\x1b[2J\x07key\x01\x7f\xff\xfe=\x00\x9b\xc3\n";
        // Newlines and equals signs are planted at regular steps, so the noise splits into entries
        // with keys and values. The newline test comes first: i = 0 divides by both and gives a
        // newline, i = 17 gives an equals sign.
        for (int i = 0; i < 4096; ++i)
            garbage += i % 61 == 0 ? '\n' : i % 17 == 0 ? '=' : char(random() & 0xff);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(garbage);
    }
    const QString previousLog = platform::Log::file();
    const QString logFile = dir.filePath(QStringLiteral("morvik.log"));
    platform::Log::setFile(logFile);
    { const UserDefaults store(file); }
    // The log file is a process-wide setting. It is put back before the first assertion on the
    // log, since a fatal one would leave the test with logging still aimed at the scratch folder.
    platform::Log::setFile(previousLog);

    QFile in(logFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray logged = in.readAll();
    // Without this, an empty log would pass all the checks below.
    ASSERT_TRUE(logged.contains("has no type")) << logged.toStdString();
    for (const char byte : logged) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the
        // range test although they are legal in UTF-8.
        const auto code = static_cast<unsigned char>(byte);
        ASSERT_TRUE((code >= 0x20 && code != 0x7f) || code == '\n' || code == '\t') << "raw byte " << int(code);
    }
    // The byte loop lets every value from 0x80 up through, so broken sequences are caught here by
    // decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(logged);
    EXPECT_FALSE(utf8.hasError());
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Control characters from U+0080 to U+009F take two bytes that both pass the byte loop, so
        // they can be seen only in the decoded text.
        for (const QChar c : line)
            ASSERT_TRUE(c == QLatin1Char('\t') || c.category() != QChar::Other_Control) << line.toStdString();
    }
}

TEST(UserDefaultsTest, LogWritesControlCharactersAsEscapes)
{
    struct Row {
        QString message;
        QString line;
    };
    const Row rows[] = {
        {QStringLiteral("plain text stays"), QStringLiteral("plain text stays")},
        {QStringLiteral("tab\tstays"), QStringLiteral("tab\tstays")},
        {QStringLiteral("a\x1b[2Jb"), QStringLiteral("a\\x1b[2Jb")},
        {QStringLiteral("\n\nRunning\r\n"), QStringLiteral("\n\nRunning\\x0d\n")},
        {QString::fromUtf8("nul \0 del \x7f c1 \xc2\x9b", 17), QStringLiteral("nul \\x00 del \\x7f c1 \\x9b")},
        {QString::fromUtf8("line\xe2\x80\xa8sep"), QStringLiteral("line\\u{2028}sep")},
        {QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\xac"), QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\xac")},
        {QString(QChar(0xd800)) + QStringLiteral("x"), QStringLiteral("\\u{d800}x")},
    };
    for (const Row& row : rows) {
        platform::LogCapture logged;
        platform::log(row.message);
        // A new capture for each row means the list holds this message alone; a message with
        // newlines in it still counts as one entry.
        EXPECT_EQ(logged.lines(), QStringList{row.line}) << row.line.toStdString();
    }
}

TEST(UserDefaultsTest, SignalsChangesAndRefusesBadWrites)
{
    ScratchDir dir;
    const QString file = dir.filePath(QStringLiteral("store.conf"));
    UserDefaults store(file);
    QSignalSpy changes(&store, &UserDefaults::changed);
    const QString key = QStringLiteral("copytoroll");

    store.setBool(true, key);
    platform::LogCapture logged;
    // A type the store cannot keep is refused without touching the old value, which the next check
    // still finds true.
    store.setObject(QPoint(1, 2), key);
    EXPECT_TRUE(store.boolForKey(key));
    EXPECT_TRUE(logged.contains(QStringLiteral("User defaults: value for \"copytoroll\" has an unsupported type QPoint, not stored")));
    store.removeObjectForKey(QString());  // not "every key"
    EXPECT_TRUE(UserDefaults(file).boolForKey(key));
    // Storing an invalid QVariant acts as a removal.
    store.setObject(QVariant(), key);
    EXPECT_FALSE(store.objectForKey(key).isValid());

    // Only setBool and the final removal count. The refused QPoint and the removal with an empty
    // key must stay silent.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).toString(), key);
    EXPECT_EQ(changes.at(1).at(0).toString(), key);
}

// Worker threads read while the main thread keeps rewriting the value and its type.
TEST(UserDefaultsTest, ReadsFromWorkerThreadsSeeWholeValues)
{
    ScratchDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("store.conf")));
    const QString key = QStringLiteral("captureinterval");
    constexpr int writes = 2000;
    // Stored before the readers start, because a read of an absent key gives an invalid type and
    // would count as bad.
    store.setInteger(0, key);
    std::atomic<bool> done = false;
    // Several threads add to this at once, so it is atomic; the result is asserted only on the
    // main thread.
    std::atomic<int> badReads = 0;
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            while (!done) {
                const QVariant v = store.objectForKey(key);
                const bool wellTyped = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::QString;
                // This is a second, separate read, and a write may fall between the two. Type and
                // number are therefore judged independently and never compared with each other.
                const qint64 n = store.integerForKey(key);
                if (!wellTyped || n < 0 || n >= writes)
                    ++badReads;
            }
        });
    // Even numbers go in as integers and odd ones as text, so the type changes with every write,
    // yet integerForKey must always give a number from 0 to 1999.
    for (int i = 0; i < writes; ++i) {
        if (i % 2)
            store.setString(QString::number(i), key);
        else
            store.setInteger(i, key);
    }
    // The readers loop until this is set, so joining them first would never return.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(badReads, 0);
}

}  // namespace
